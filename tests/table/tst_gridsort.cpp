/*
 * Exercises GridSorter's sorts on CellStore grids built by makeCells from rows written with '|'
 * between fields and compared through dump. Every sort takes the same one-header shape; setters
 * called before it pick direction, key type, header handling, blank rows last and an explicit key
 * order. A sort leaves an index that UndoSort uses to switch the grid between its sorted and
 * earlier order, and the tests check that a failed sort keeps the earlier undo and that undo after
 * a shrink changes nothing. initTestCase sets the default locale to Japanese before any test runs.
 */
#include "platform/sjis.h"
#include "table/gridsort.h"

#include "tests/table/celltable.h"

#include <QLocale>

#include <QTest>

using namespace kelvari;
using namespace Qt::StringLiterals;
using kelvari::test::dump;
using kelvari::test::makeCells;

namespace {

// Row 0 and column 0 are the headers; with hfNot they stay where they are.
const GridShape kOneHeader{1, 1};

// Selects which sorter entry point run calls, so data rows can carry it as an int.
enum Op { CompleteRows, CompleteColumns, Col, Row, AllRows, AllCols };

// line is the key row or column for the first four entries and is ignored by AllRows and AllCols,
// which sort every row or column on its own.
void run(GridSorter &sorter, CellStore &cells, Op op, int line) {
    switch (op) {
    case CompleteRows:
        sorter.SortCompleteRows(cells, kOneHeader, line);
        break;
    case CompleteColumns:
        sorter.SortCompleteColumns(cells, kOneHeader, line);
        break;
    case Col:
        sorter.SortCol(cells, kOneHeader, line);
        break;
    case Row:
        sorter.SortRow(cells, kOneHeader, line);
        break;
    case AllRows:
        sorter.SortAllRows(cells, kOneHeader);
        break;
    case AllCols:
        sorter.SortAllCols(cells, kOneHeader);
        break;
    }
}

} // namespace

class TestGridSort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void sortCompleteRows_data() {
        QTest::addColumn<int>("useFixed");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QString head = QStringLiteral("#|読み|単語");
        // Whole rows move by column 1, but with hfNot the header column keeps 1, 2, 3 in place.
        QTest::newRow("C B A ascending, row numbers stay")
            << int(hfNot) << false
            << QStringList{head, QStringLiteral("1|C|c"), QStringLiteral("2|B|b"),
                           QStringLiteral("3|A|a")}
            << QStringList{head, QStringLiteral("1|A|a"), QStringLiteral("2|B|b"),
                           QStringLiteral("3|C|c")};
        // B and b compare equal when case is ignored, so they keep their earlier order: the sort
        // is stable.
        QTest::newRow("equal keys keep their order")
            << int(hfNot) << false
            << QStringList{head, QStringLiteral("1|B|first"), QStringLiteral("2|A|x"),
                           QStringLiteral("3|b|second")}
            << QStringList{head, QStringLiteral("1|A|x"), QStringLiteral("2|B|first"),
                           QStringLiteral("3|b|second")};
        // Descending is not the ascending result reversed: B stays before b.
        QTest::newRow("descending: equal keys still in earlier order")
            << int(hfNot) << true
            << QStringList{head, QStringLiteral("1|B|first"), QStringLiteral("2|A|x"),
                           QStringLiteral("3|b|second")}
            << QStringList{head, QStringLiteral("1|B|first"), QStringLiteral("2|b|second"),
                           QStringLiteral("3|A|x")};
        // With hfSmart the header column travels with its row, so 2 comes first.
        QTest::newRow("smart: header column moves with its row")
            << int(hfSmart) << false
            << QStringList{head, QStringLiteral("1|C|c"), QStringLiteral("2|A|a")}
            << QStringList{head, QStringLiteral("2|A|a"), QStringLiteral("1|C|c")};
        // With hfYes the header row is sorted with the rest: its key B lands between A and C.
        QTest::newRow("yes: header row joins the order")
            << int(hfYes) << false
            << QStringList{QStringLiteral("#|B|h"), QStringLiteral("1|C|c"),
                           QStringLiteral("2|A|a")}
            << QStringList{QStringLiteral("2|A|a"), QStringLiteral("#|B|h"),
                           QStringLiteral("1|C|c")};
    }
    void sortCompleteRows() {
        QFETCH(int, useFixed);
        QFETCH(bool, descending);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        CellStore cells = makeCells(before);
        GridSorter sorter;
        sorter.setUseFixed(HandleFixed(useFixed));
        sorter.setSortDescending(descending);
        sorter.SortCompleteRows(cells, kOneHeader, 1);
        QCOMPARE(dump(cells), after);
        // failedDateSortChangesNothing checks this value again after a failed sort.
        QCOMPARE(sorter.lastSortKind(), 1);
    }

    // The word list's sort: blank rows stay at the end in either direction, and a
    // list of names orders the keys it holds before the others.
    void wordListRows_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QString head = QStringLiteral("#|読み|単語|品詞");
        // Rows 1 and 3 are blank in every column; row 5 has only a word, so it is not blank but
        // has an empty reading.
        const QStringList mixed{head,
                                QStringLiteral("1|||"),
                                QStringLiteral("2|か|下|副詞"),
                                QStringLiteral("3|||"),
                                QStringLiteral("4|あ|亜|名詞"),
                                QStringLiteral("5||語|"),
                                QStringLiteral("6|い|伊|形容詞")};
        // Ascending, the empty reading sorts first as the smallest key, while the two blank rows
        // go to the end.
        QTest::newRow("ascending: blank rows last, an empty reading first")
            << false << QStringList() << 1 << mixed
            << QStringList{head,
                           QStringLiteral("1||語|"),
                           QStringLiteral("2|あ|亜|名詞"),
                           QStringLiteral("3|い|伊|形容詞"),
                           QStringLiteral("4|か|下|副詞"),
                           QStringLiteral("5|||"),
                           QStringLiteral("6|||")};
        // Descending puts the empty reading after the others, yet the blank rows stay below it.
        QTest::newRow("descending: blank rows still last")
            << true << QStringList() << 1 << mixed
            << QStringList{head,
                           QStringLiteral("1|か|下|副詞"),
                           QStringLiteral("2|い|伊|形容詞"),
                           QStringLiteral("3|あ|亜|名詞"),
                           QStringLiteral("4||語|"),
                           QStringLiteral("5|||"),
                           QStringLiteral("6|||")};
        const QStringList names{QStringLiteral("名詞"), QStringLiteral("副詞"),
                                QStringLiteral("形容詞")};
        const QStringList parts{head,
                                QStringLiteral("1|a|a|形容詞"),
                                QStringLiteral("2|b|b|ぞ"),
                                QStringLiteral("3|c|c|名詞"),
                                QStringLiteral("4|d|d|副詞"),
                                QStringLiteral("5|e|e|名詞"),
                                QStringLiteral("6|f|f|あ")};
        // Keys in the list rank by list position (名詞, 副詞, 形容詞); the two 名詞 rows keep their order,
        // and keys outside the list, あ and ぞ, come after in normal order.
        QTest::newRow("names in list order, equal ones kept, others after")
            << false << names << 3 << parts
            << QStringList{head,
                           QStringLiteral("1|c|c|名詞"),
                           QStringLiteral("2|e|e|名詞"),
                           QStringLiteral("3|d|d|副詞"),
                           QStringLiteral("4|a|a|形容詞"),
                           QStringLiteral("5|f|f|あ"),
                           QStringLiteral("6|b|b|ぞ")};
        // Descending reverses the ranks, so the unlisted keys lead, yet the two 名詞 rows still keep
        // c before e.
        QTest::newRow("names descending, equal ones kept")
            << true << names << 3 << parts
            << QStringList{head,
                           QStringLiteral("1|b|b|ぞ"),
                           QStringLiteral("2|f|f|あ"),
                           QStringLiteral("3|a|a|形容詞"),
                           QStringLiteral("4|d|d|副詞"),
                           QStringLiteral("5|c|c|名詞"),
                           QStringLiteral("6|e|e|名詞")};
    }
    void wordListRows() {
        QFETCH(bool, descending);
        QFETCH(QStringList, names);
        QFETCH(int, col);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        CellStore cells = makeCells(before);
        GridSorter sorter;
        sorter.setSortDescending(descending);
        sorter.setBlankLinesLast(true);
        std::vector<QByteArray> order;
        for (const QString &name : names)
            order.push_back(sj(name));
        sorter.setKeyOrder(order);
        sorter.SortCompleteRows(cells, kOneHeader, col);
        QCOMPARE(dump(cells), after);
        // One undo brings back the input exactly.
        sorter.UndoSort(cells);
        QCOMPARE(dump(cells), before);
    }

    // Without blank rows, keeping them last changes nothing: the shorter way
    // by ranks orders as the engine does, equal keys (a and A) included.
    void blankRowsLastOrdersAsTheEngine() {
        QStringList rows{QStringLiteral("#|読み|単語")};
        // Keys include duplicates (b twice), case pairs and hiragana-katakana pairs, and column 2
        // holds each row's original index, so any difference in how ties are broken shows in the
        // dump.
        const QStringList keys{u"b"_s, u"A"_s, u"か"_s, u"a"_s, u"カ"_s, u"b"_s, u"あ"_s, u"B"_s};
        for (int i = 0; i < keys.size(); ++i)
            rows << QString::number(i + 1) + u'|' + keys[i] + u'|' + QString::number(i);
        for (bool descending : {false, true}) {
            CellStore engine = makeCells(rows);
            CellStore ranked = makeCells(rows);
            // a sorts the default way and b with blank rows last; both must give the same grid in
            // each direction.
            GridSorter a, b;
            a.setSortDescending(descending);
            b.setSortDescending(descending);
            b.setBlankLinesLast(true);
            a.SortCompleteRows(engine, kOneHeader, 1);
            b.SortCompleteRows(ranked, kOneHeader, 1);
            QCOMPARE(dump(ranked), dump(engine));
        }
    }

    void numericRowsKeepZerosInPlace() {
        // Texts without a number all read 0; the whole-row sort keeps their order.
        CellStore cells =
            makeCells({QStringLiteral("#|n"), QStringLiteral("1|10"), QStringLiteral("2|abc"),
                       QStringLiteral("3|"), QStringLiteral("4|2x"), QStringLiteral("5|9")});
        GridSorter sorter;
        sorter.setKeyType(soNumeric);
        sorter.SortCompleteRows(cells, kOneHeader, 1);
        // "2x" also reads as 0, so abc, the empty cell and 2x keep rows 2 to 4 in their original
        // order before 9 and 10.
        QCOMPARE(dump(cells), (QStringList{QStringLiteral("#|n"), QStringLiteral("1|abc"),
                                           QStringLiteral("2|"), QStringLiteral("3|2x"),
                                           QStringLiteral("4|9"), QStringLiteral("5|10")}));
        // Sorting one column orders the zeros as text.
        cells = makeCells({QStringLiteral("#|n"), QStringLiteral("1|10"), QStringLiteral("2|9"),
                           QStringLiteral("3|abc"), QStringLiteral("4|"), QStringLiteral("5|2x")});
        // The key type is still numeric; only column 1 moves, the header column stays, and the
        // expected order puts the empty cell first among the zeros.
        sorter.SortCol(cells, kOneHeader, 1);
        QCOMPARE(dump(cells), (QStringList{QStringLiteral("#|n"), QStringLiteral("1|"),
                                           QStringLiteral("2|abc"), QStringLiteral("3|2x"),
                                           QStringLiteral("4|9"), QStringLiteral("5|10")}));
    }

    void otherSorts_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("useFixed");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("after");
        // Before: the same 3 x 3 table each time (see otherSorts).
        QTest::newRow("complete columns by row 1, header row stays")
            << int(CompleteColumns) << int(hfNot) << 1
            << QStringList{QStringLiteral("h|x|y"), QStringLiteral("r1|a|c"),
                           QStringLiteral("r2|f|b")};
        // Row 1 holds c and a, so columns 1 and 2 swap in both body rows; with hfNot the header
        // row keeps x, y, while with hfSmart it swaps to y, x.
        QTest::newRow("complete columns, smart: header row moves")
            << int(CompleteColumns) << int(hfSmart) << 1
            << QStringList{QStringLiteral("h|y|x"), QStringLiteral("r1|a|c"),
                           QStringLiteral("r2|f|b")};
        // Only column 1 is sorted: c and b become b and c, and column 2 is untouched.
        QTest::newRow("one column")
            << int(Col) << int(hfNot) << 1
            << QStringList{QStringLiteral("h|x|y"), QStringLiteral("r1|b|a"),
                           QStringLiteral("r2|c|f")};
        // Row 2 with hfYes sorts its header cell as well: r2, b, f become b, f, r2.
        QTest::newRow("one row, yes: header cell joins")
            << int(Row) << int(hfYes) << 2
            << QStringList{QStringLiteral("h|x|y"), QStringLiteral("r1|c|a"),
                           QStringLiteral("b|f|r2")};
        // Each row is sorted on its own: row 1 becomes a, c, and row 2 is already b, f.
        QTest::newRow("all rows") << int(AllRows) << int(hfNot) << 0
                                  << QStringList{QStringLiteral("h|x|y"), QStringLiteral("r1|a|c"),
                                                 QStringLiteral("r2|b|f")};
        // Each column is sorted on its own: column 1 becomes b, c, and column 2 is already a, f.
        QTest::newRow("all columns")
            << int(AllCols) << int(hfNot) << 0
            << QStringList{QStringLiteral("h|x|y"), QStringLiteral("r1|b|a"),
                           QStringLiteral("r2|c|f")};
    }
    void otherSorts() {
        QFETCH(int, op);
        QFETCH(int, useFixed);
        QFETCH(int, line);
        QFETCH(QStringList, after);
        CellStore cells = makeCells(
            {QStringLiteral("h|x|y"), QStringLiteral("r1|c|a"), QStringLiteral("r2|b|f")});
        GridSorter sorter;
        sorter.setUseFixed(HandleFixed(useFixed));
        run(sorter, cells, Op(op), line);
        QCOMPARE(dump(cells), after);
    }

    void undoTwice_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("useFixed");
        // Every entry point, with and without header handling.
        for (int op = CompleteRows; op <= AllCols; ++op) {
            for (int fixed : {int(hfNot), int(hfYes)})
                QTest::addRow("op %d, fixed %d", op, fixed) << op << fixed;
        }
    }
    void undoTwice() {
        QFETCH(int, op);
        QFETCH(int, useFixed);
        const QStringList original{QStringLiteral("z|q|p|o"), QStringLiteral("3|d|b|a"),
                                   QStringLiteral("1|a|c|b"), QStringLiteral("2|c|a|e")};
        CellStore cells = makeCells(original);
        GridSorter sorter;
        sorter.setUseFixed(HandleFixed(useFixed));
        run(sorter, cells, Op(op), 2);
        const QStringList sorted = dump(cells);
        // Guards that the sort moved something, so the undo checks below mean something.
        QVERIFY(sorted != original);
        sorter.UndoSort(cells);
        QCOMPARE(dump(cells), original);
        // A second undo brings the sorted grid back: undo switches between the two orders.
        sorter.UndoSort(cells);
        QCOMPARE(dump(cells), sorted);
    }

    void sortIndexHoldsTheUndoOrder() {
        CellStore cells = makeCells({QStringLiteral("h|k"), QStringLiteral("1|c"),
                                     QStringLiteral("2|a"), QStringLiteral("3|b")});
        GridSorter sorter;
        sorter.SortCompleteRows(cells, kOneHeader, 1);
        // Rows 2, 3, 1 moved to 1, 2, 3: row 1 went to 3, and so on.
        QList<QByteArray> texts;
        for (int k = 0; k < sorter.SortIndex().count(); ++k)
            texts << sorter.SortIndex().string(k);
        // Entries are read as text; entry 0 is the header row, which stays at 0.
        QCOMPARE(texts, (QList<QByteArray>{"0", "3", "1", "2"}));
    }

    void failedDateSortChangesNothing() {
        const QStringList dates{QStringLiteral("h|d"), QStringLiteral("1|1:00 PM"),
                                QStringLiteral("2|12:00 AM")};
        CellStore cells = makeCells(dates);
        GridSorter sorter;
        sorter.setKeyType(soDate);
        sorter.setDateTimeFormat("H:MM AMPM");
        // "12:00 AM" sorts before "1:00 PM", so the two rows swap.
        sorter.SortCompleteRows(cells, kOneHeader, 1);
        const QStringList sorted = dump(cells);
        cells.setCell(1, 1, "12:00"); // no AM or PM
        const QStringList broken = dump(cells);
        // The edited cell no longer fits the format, so the column sort throws and the cells stay
        // as they were.
        QVERIFY_THROWS_EXCEPTION(E_Format_Invalid, sorter.SortCol(cells, kOneHeader, 1));
        QCOMPARE(dump(cells), broken);
        QCOMPARE(sorter.lastSortKind(), 1);
        sorter.UndoSort(cells); // the earlier sort can still be undone
        // Undo swaps the rows back, carrying the edited 12:00 to row 2.
        QCOMPARE(dump(cells),
                 (QStringList{dates[0], QStringLiteral("1|1:00 PM"), QStringLiteral("2|12:00")}));
    }

    void undoAfterShrinkDoesNothing() {
        CellStore cells = makeCells({QStringLiteral("h|k"), QStringLiteral("1|c"),
                                     QStringLiteral("2|a"), QStringLiteral("3|b")});
        GridSorter sorter;
        sorter.SortCompleteRows(cells, kOneHeader, 1);
        // The index was made for 4 rows; with one row gone, UndoSort leaves the grid as it is.
        cells.deleteRows(3, 1);
        const QStringList now = dump(cells);
        sorter.UndoSort(cells);
        QCOMPARE(dump(cells), now);
    }

    void sortIndexReadsTheSortersSettings() {
        GridSorter sorter;
        // The index reads the sorter's own settings object, so each setter below is seen through
        // SortIndex at once.
        QCOMPARE(&sorter.SortIndex().settings(), &sorter.settings());
        QCOMPARE(sorter.DateTimeFormat(), sorter.SortIndex().DateTimeFormat());
        // Defaults: short year border 10 and expansion on.
        QCOMPARE(sorter.ShortYearBorder(), 10);
        QVERIFY(sorter.ShortYearExpand());
        sorter.setShortYearBorder(50);
        sorter.setShortYearExpand(false);
        sorter.setKeyType(soNumeric);
        sorter.setKeyPos(0); // kept as set, read as 1
        sorter.setSortDescending(true);
        QCOMPARE(sorter.SortIndex().ShortYearBorder(), 50);
        QVERIFY(!sorter.SortIndex().ShortYearExpand());
        QCOMPARE(sorter.SortIndex().keyType(), soNumeric);
        QCOMPARE(sorter.KeyPos(), 0);
        QCOMPARE(sorter.SortIndex().keyPos(), 1);
        QVERIFY(sorter.SortIndex().descending());
        // An invalid format throws, yet the text is still stored, as both readers show.
        QVERIFY_THROWS_EXCEPTION(E_Format_Invalid, sorter.setDateTimeFormat("yy/qq/dd"));
        QCOMPARE(sorter.DateTimeFormat(), QByteArray("yy/qq/dd"));
        QCOMPARE(sorter.SortIndex().DateTimeFormat(), QByteArray("yy/qq/dd"));
    }
};

QTEST_GUILESS_MAIN(TestGridSort)
#include "tst_gridsort.moc"
