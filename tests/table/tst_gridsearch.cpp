/*
 * Exercises GridSorter's search over a CellStore: FindFirst takes a key, a shape with one header
 * row and column, and a row- or column-wise order, and reports the first matching cell as column
 * and row; FindNext continues from the sorter's remembered position until it fails with -1, -1.
 * Settings applied before FindFirst choose header handling, direction, key type, substring and
 * kana matching, a cut of the key, and a one-time start cell. readSystemDateTime is tested on its
 * own, and initTestCase sets the default locale to Japanese before any test runs.
 */
#include "platform/sjis.h"
#include "table/gridsearch.h"
#include "table/gridsort.h"

#include "tests/table/celltable.h"

#include <QLocale>

#include <QTest>

using namespace kelvari;
using namespace Qt::StringLiterals;
using kelvari::test::makeCells;

namespace {

using Hits = QList<QPoint>; // (column, row)

// Every match of a search, FindFirst's and then FindNext's until it fails.
Hits allHits(GridSorter &sorter, const CellStore &cells, bool found, int col, int row) {
    Hits hits;
    // FindNext overwrites col and row on each call, so after the loop they hold what the failing
    // call left; any value but -1, -1 is appended and makes the comparison fail.
    while (found) {
        hits << QPoint(col, row);
        found = sorter.FindNext(cells, col, row);
    }
    if (col != -1 || row != -1)
        hits << QPoint(col, row); // a failed search must answer -1, -1
    return hits;
}

// With this shape row 0 and column 0 are headers, which the "headers not searched" row shows are
// skipped by default.
const GridShape kOneHeader{1, 1};

CellStore smallGrid() {
    // Header row and header column around a 3 x 2 body; the key "k" sits at (1, 1), (3, 1) and (2,
    // 2).
    return makeCells(
        {QStringLiteral("#|A|B|C"), QStringLiteral("1|k|x|k"), QStringLiteral("2|y|k|z")});
}

} // namespace

class TestGridSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void findFirstAndNext_data() {
        QTest::addColumn<int>("useFixed");
        QTest::addColumn<bool>("rowWise");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<Hits>("hits");
        // Row-wise reads row 1 left to right before row 2; column-wise reads column 1 top to
        // bottom, then 2, then 3, so (2, 2) comes before (3, 1).
        QTest::newRow("row-wise") << int(hfNot) << true << false << QByteArray("k")
                                  << Hits{{1, 1}, {3, 1}, {2, 2}};
        QTest::newRow("column-wise")
            << int(hfNot) << false << false << QByteArray("k") << Hits{{1, 1}, {2, 2}, {3, 1}};
        QTest::newRow("reverse: bottom-right first")
            << int(hfNot) << true << true << QByteArray("k") << Hits{{2, 2}, {3, 1}, {1, 1}};
        QTest::newRow("reverse column-wise")
            << int(hfNot) << false << true << QByteArray("k") << Hits{{3, 1}, {2, 2}, {1, 1}};
        // "2" appears only in the header column, so whether a header is searched decides the whole
        // result.
        QTest::newRow("headers not searched")
            << int(hfNot) << true << false << QByteArray("2") << Hits{};
        QTest::newRow("smart row-wise: header column searched")
            << int(hfSmart) << true << false << QByteArray("2") << Hits{{0, 2}};
        QTest::newRow("smart column-wise: header column not searched")
            << int(hfSmart) << false << false << QByteArray("2") << Hits{};
        // With hfYes the header row is searched too, and "b" matches "B" because the default text
        // type ignores case.
        QTest::newRow("yes: header row searched")
            << int(hfYes) << true << false << QByteArray("b") << Hits{{2, 0}};
    }
    void findFirstAndNext() {
        QFETCH(int, useFixed);
        QFETCH(bool, rowWise);
        QFETCH(bool, reverse);
        QFETCH(QByteArray, key);
        QFETCH(Hits, hits);
        const CellStore cells = smallGrid();
        GridSorter sorter;
        // The data columns hold the enum as int, so it is cast back here.
        sorter.setUseFixed(HandleFixed(useFixed));
        sorter.SetReverseSearch(cells, reverse);
        int col = 0, row = 0;
        const bool found = sorter.FindFirst(cells, kOneHeader, key, rowWise, col, row);
        QCOMPARE(allHits(sorter, cells, found, col, row), hits);
        // The search is still known after it has run out.
        QVERIFY(sorter.SearchExists());
        QVERIFY(!sorter.FindNext(cells, col, row)); // stays finished
    }

    void continuesAfterTheMatch() {
        // The main window's grid: a word in column 2 of row 7.
        CellStore cells(4, 10);
        cells.setCell(2, 7, sj(u"単語"));
        GridSorter sorter;
        int col = 0, row = 0;
        QVERIFY(sorter.FindFirst(cells, kOneHeader, sj(u"単語"), true, col, row));
        QCOMPARE(QPoint(col, row), QPoint(2, 7));
        // The remembered position has already moved one column past the match, to (3, 7), so
        // FindNext does not find the same cell again.
        QCOMPARE(sorter.searchArea().currentCol, 3);
        QCOMPARE(sorter.searchArea().currentRow, 7);
    }

    void findInRowAndColumn() {
        const CellStore cells = smallGrid();
        GridSorter sorter;
        int col = 0, row = 0;
        // Limited to row 1, so only the two "k" cells of that row are found.
        bool found = sorter.FindFirstInRow(cells, kOneHeader, "k", 1, col, row);
        QCOMPARE(allHits(sorter, cells, found, col, row), (Hits{{1, 1}, {3, 1}}));
        sorter.SetReverseSearch(cells, true);
        found = sorter.FindFirstInRow(cells, kOneHeader, "k", 1, col, row);
        QCOMPARE(QPoint(col, row), QPoint(3, 1)); // starts at the last column
        // Reverse is still set; column 2 holds a single "k", at row 2.
        found = sorter.FindFirstInCol(cells, kOneHeader, "k", 2, col, row);
        QCOMPARE(allHits(sorter, cells, found, col, row), (Hits{{2, 2}}));
    }

    void matching_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("substring");
        QTest::addColumn<int>("keyPos");
        QTest::addColumn<int>("keyLen");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<bool>("match");
        // 2147483647, the largest int, as key length takes the whole cell, so no cut applies.
        const int all = 2147483647;
        QTest::newRow("text ignores case")
            << int(soString) << false << 1 << all << QByteArray("abc") << QByteArray("ABC") << true;
        QTest::newRow("text is whole") << int(soString) << false << 1 << all << QByteArray("abc")
                                       << QByteArray("abcd") << false;
        QTest::newRow("substring ignores case") << int(soString) << true << 1 << all
                                                << QByteArray("abc") << QByteArray("xABCd") << true;
        QTest::newRow("japanese") << int(soString) << false << 1 << all << sj(u"読み")
                                  << sj(u"読み") << true;
        // Position 2 and length 3 take "abc" out of "xabcz", positions counting from 1, which
        // equals the key.
        QTest::newRow("key cut 2,3")
            << int(soString) << false << 2 << 3 << QByteArray("abc") << QByteArray("xabcz") << true;
        // The cut would leave only "c", yet the row expects a match, so substring mode compares
        // against the whole cell.
        QTest::newRow("substring ignores the cut")
            << int(soString) << true << 4 << 1 << QByteArray("abc") << QByteArray("xabcz") << true;
        // テ is 83 65: its second byte is an 'e'. Capitalised byte by byte it
        // would read 83 45, which is ウ.
        QTest::newRow("substring: a second byte is no letter (cell)")
            << int(soString) << true << 1 << all << sj(u"ウ") << sj(u"テスト") << false;
        QTest::newRow("substring: a second byte is no letter (key)")
            << int(soString) << true << 1 << all << sj(u"テ") << sj(u"ウス") << false;
        QTest::newRow("substring: double-byte and ASCII letters")
            << int(soString) << true << 1 << all << sj(u"aテ") << sj(u"xAテスト") << true;
        QTest::newRow("case-sensitive") << int(soStringCaseSensitive) << false << 1 << all
                                        << QByteArray("abc") << QByteArray("ABC") << false;
        QTest::newRow("case-sensitive substring") << int(soStringCaseSensitive) << true << 1 << all
                                                  << QByteArray("bc") << QByteArray("abcd") << true;
        // The cell differs from 1 only in the thirteenth decimal place, which the expected result
        // treats as equal.
        QTest::newRow("number at real48 precision")
            << int(soNumeric) << false << 1 << all << QByteArray("1")
            << QByteArray("1.0000000000001") << true;
        QTest::newRow("number differs")
            << int(soNumeric) << false << 1 << all << QByteArray("2") << QByteArray("2.5") << false;
        // Dates compare by value: "2024/1/2" equals midnight of that day written with zeros, and
        // 1:05 PM equals 13:05.
        QTest::newRow("date written differently")
            << int(soDate) << false << 1 << all << QByteArray("2024/1/2")
            << QByteArray("2024/01/02 0:00") << true;
        QTest::newRow("date and time")
            << int(soDate) << false << 1 << all << QByteArray("2024/1/2 1:05 PM")
            << QByteArray("2024/01/02 13:05:00") << true;
    }
    void matching() {
        QFETCH(int, type);
        QFETCH(bool, substring);
        QFETCH(int, keyPos);
        QFETCH(int, keyLen);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, cell);
        QFETCH(bool, match);
        // A 2 x 2 store has a single body cell, (1, 1), so FindFirst's result says only whether
        // that cell matches.
        CellStore cells(2, 2);
        cells.setCell(1, 1, cell);
        GridSorter sorter;
        sorter.setKeyType(TMSortType(type));
        sorter.setSearchSubstring(substring);
        sorter.setKeyPos(keyPos);
        sorter.setKeyLen(keyLen);
        int col = 0, row = 0;
        QCOMPARE(sorter.FindFirst(cells, kOneHeader, key, true, col, row), match);
    }

    // A match begins on a character (ア is 83 41: its second byte is an "A"),
    // and hiragana and katakana match each other when asked.
    void charactersAndKana_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("substring");
        QTest::addColumn<bool>("kana");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("match");
        // text ignores case and bytes does not; both are used to show the character rules hold for
        // either type.
        const int text = int(soString), bytes = int(soStringCaseSensitive);
        QTest::newRow("A is not inside ア") << text << true << false << u"A"_s << u"ア"_s << false;
        QTest::newRow("A is not inside ア, case-sensitive")
            << bytes << true << false << u"A"_s << u"ア"_s << false;
        QTest::newRow("A after ア") << bytes << true << false << u"A"_s << u"アA"_s << true;
        // Ignoring case, the search goes past ア and its second byte and finds "a" later.
        QTest::newRow("a second byte passed, a later match found")
            << text << true << false << u"A"_s << u"アxa"_s << true;
        QTest::newRow("kana off: かな is not カナ")
            << bytes << true << false << u"かな"_s << u"カナ"_s << false;
        QTest::newRow("kana: かな in カナダ")
            << bytes << true << true << u"かな"_s << u"カナダ"_s << true;
        // Kana folding and case folding together: katakana カナ matches hiragana かな, and A matches
        // a.
        QTest::newRow("kana: カナ in かなだ, ignoring case")
            << text << true << true << u"カナA"_s << u"xかなa"_s << true;
        QTest::newRow("kana: whole cell")
            << text << false << true << u"みかん"_s << u"ミカン"_s << true;
        QTest::newRow("kana: whole cell, case-sensitive")
            << bytes << false << true << u"ミカン"_s << u"みかん"_s << true;
        // Folding does not loosen a whole-cell match: the extra だ keeps it from matching.
        QTest::newRow("kana: whole cell is still whole")
            << bytes << false << true << u"みかん"_s << u"ミカンだ"_s << false;
        QTest::newRow("kana: ヴ has no hiragana")
            << bytes << true << true << u"う"_s << u"ヴ"_s << false;
    }
    void charactersAndKana() {
        QFETCH(int, type);
        QFETCH(bool, substring);
        QFETCH(bool, kana);
        QFETCH(QString, key);
        QFETCH(QString, cell);
        QFETCH(bool, match);
        CellStore cells(2, 2);
        cells.setCell(1, 1, sj(cell));
        GridSorter sorter;
        sorter.setKeyType(TMSortType(type));
        sorter.setSearchSubstring(substring);
        sorter.setSearchKanaInsensitive(kana);
        int col = 0, row = 0;
        QCOMPARE(sorter.FindFirst(cells, kOneHeader, sj(key), true, col, row), match);
    }

    void foldKanaCoversEveryKatakana() {
        // For each hiragana from ぁ to ん the katakana at the same distance in Unicode is built;
        // folding "katakana, A, hiragana" must give the hiragana twice with A untouched, so
        // katakana folds while ASCII and hiragana pass through.
        for (char16_t hiragana = u'ぁ'; hiragana <= u'ん'; ++hiragana) {
            const QString h(QChar{hiragana});
            const QString k(QChar{char16_t(hiragana + (u'ア' - u'あ'))});
            QCOMPARE(sjis::decode(foldKana(sj(k) + "A" + sj(h))), h + u"A"_s + h);
        }
    }

    void startsAtAGivenCell_data() {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<bool>("after");
        QTest::addColumn<Hits>("hits");
        // setSearchStart with after false tests the start cell itself; with after true the search
        // begins at the next cell in its order, and (3, 2) is the last one row-wise.
        QTest::newRow("at a match") << false << QPoint(3, 1) << false << Hits{{3, 1}, {2, 2}};
        QTest::newRow("after a match") << false << QPoint(3, 1) << true << Hits{{2, 2}};
        QTest::newRow("after the last cell") << false << QPoint(3, 2) << true << Hits{};
        // Backwards from (3, 1) the next cell is (2, 1), which holds "x", so (1, 1) is the only
        // hit.
        QTest::newRow("backwards after a match") << true << QPoint(3, 1) << true << Hits{{1, 1}};
        // (0, 0) is a header cell outside the searched area, so the search begins at the usual
        // first corner.
        QTest::newRow("outside: from the corner")
            << false << QPoint(0, 0) << true << Hits{{1, 1}, {3, 1}, {2, 2}};
    }
    void startsAtAGivenCell() {
        QFETCH(bool, reverse);
        QFETCH(QPoint, start);
        QFETCH(bool, after);
        QFETCH(Hits, hits);
        const CellStore cells = smallGrid();
        GridSorter sorter;
        sorter.SetReverseSearch(cells, reverse);
        sorter.setSearchStart(start.x(), start.y(), after);
        int col = 0, row = 0;
        const bool found = sorter.FindFirst(cells, kOneHeader, "k", true, col, row);
        QCOMPARE(allHits(sorter, cells, found, col, row), hits);
        // Used once: the next start begins at the corner again.
        QVERIFY(sorter.FindFirst(cells, kOneHeader, "k", true, col, row));
        // Forward the first match is (1, 1); backwards it is (2, 2), the match nearest the
        // bottom-right.
        QCOMPARE(QPoint(col, row), reverse ? QPoint(2, 2) : QPoint(1, 1));
    }

    void substringCapitalisesTheKey() {
        CellStore cells(2, 2);
        GridSorter sorter;
        sorter.setSearchSubstring(true);
        int col = 0, row = 0;
        // The grid is empty and the result is ignored; only the key the sorter keeps is checked.
        sorter.FindFirst(cells, kOneHeader, sj(u"abcテ"), true, col, row);
        QCOMPARE(sorter.SearchKey(), sj(u"ABCテ")); // only the ASCII letters
    }

    void reverseSwitch() {
        const CellStore cells = smallGrid();
        GridSorter sorter;
        int col = 0, row = 0;
        QVERIFY(sorter.FindFirst(cells, kOneHeader, "k", true, col, row));
        // Forward from the start the first two hits are (1, 1) and then (3, 1).
        QVERIFY(sorter.FindNext(cells, col, row));
        QCOMPARE(QPoint(col, row), QPoint(3, 1));
        // Turned around while running: continues from the last match backwards.
        sorter.SetReverseSearch(cells, true);
        QVERIFY(sorter.FindNext(cells, col, row));
        QCOMPARE(QPoint(col, row), QPoint(1, 1));
        // Nothing matching lies before (1, 1), so the backward search ends here.
        QVERIFY(!sorter.FindNext(cells, col, row));
        QCOMPARE(QPoint(col, row), QPoint(-1, -1));
        // Turned around after the end: starts again from the other end.
        sorter.SetReverseSearch(cells, false);
        QVERIFY(sorter.FindNext(cells, col, row));
        QCOMPARE(QPoint(col, row), QPoint(1, 1));
    }

    void notADate() {
        CellStore cells = makeCells(
            {QStringLiteral("#|A"), QStringLiteral("1|2024/1/2"), QStringLiteral("2|soon")});
        GridSorter sorter;
        sorter.setKeyType(soDate);
        int col = 0, row = 0;
        const QString expected = QStringLiteral("'soon' は日付または時刻ではありません");
        // "2024/1/2" in row 1 reads but does not match; "soon" in row 2 does not read as a date,
        // and the error names the cell's text. The current row stays 2 after the throw, so
        // FindNext meets the same cell and throws again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    sorter.FindFirst(cells, kOneHeader, "2030/1/1", true, col, row);
                else
                    sorter.FindNext(cells, col, row); // meets the same cell again
                QFAIL("no conversion error");
            } catch (const AppError &e) {
                QCOMPARE(e.message(), expected);
            }
            QCOMPARE(sorter.searchArea().currentRow, 2);
        }
        try {
            // Here the key itself cannot be read as a date, and the message names the key.
            sorter.FindFirst(cells, kOneHeader, "13/45/99", true, col, row);
            QFAIL("no conversion error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("'13/45/99' は日付または時刻ではありません"));
        }
    }

    void readSystemDateTime_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // Valid: a date, a date with seconds, or a time alone with AM or PM. Invalid: Feb 29
        // outside a leap year, empty text, trailing text, and hour 24.
        QTest::newRow("date") << QByteArray("2024/2/29") << true;
        QTest::newRow("date and seconds") << QByteArray("2024/2/29 23:59:59") << true;
        QTest::newRow("time alone") << QByteArray("12:30 AM") << true;
        QTest::newRow("no such day") << QByteArray("2023/2/29") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("trailing junk") << QByteArray("2024/1/1 x") << false;
        QTest::newRow("hour 24") << QByteArray("24:00") << false;
    }
    void readSystemDateTime() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        // ok turns false only when AppError is thrown; the parsed value is not checked.
        bool ok = true;
        try {
            kelvari::readSystemDateTime(text);
        } catch (const AppError &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }
};

QTEST_GUILESS_MAIN(TestGridSearch)
#include "tst_gridsearch.moc"
