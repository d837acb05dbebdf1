/*
 * Tests the grammar check of a word list of readings, words and parts of speech, and the pieces it
 * is built from. NormalizeForCheck maps the text to one width and case. CountChars and
 * HasMoreCharsThan measure it. CheckReading and the part-of-speech table judge single cells.
 * runGrammarCheck gathers their findings into a four-section report that is checked as stored
 * lines, as joined text, as a stream of lines and as a shortened excerpt. The gate helpers build
 * the refusal and bypass rules used before saving or converting.
 */
#include "check/checkchars.h"
#include "check/grammarcheck.h"
#include "check/partsofspeech.h"
#include "check/reportexcerpt.h"
#include "platform/sjis.h"
#include "tests/document/wordlisttestutil.h"

#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Turns Shift JIS report lines back into QStrings so they can be compared with readable literals.
QStringList decoded(const QList<QByteArray> &lines) {
    QStringList out;
    for (const QByteArray &line : lines)
        out << sjis::decode(line);
    return out;
}

// The lines of one section of a report, heading excluded.
QStringList section(const GrammarReport &report, const QString &heading) {
    const QStringList lines = decoded(report.lines);
    QStringList out;
    qsizetype i = lines.indexOf(heading);
    for (++i; i < lines.size() && !lines[i].isEmpty(); ++i)
        out << lines[i];
    return out;
}

const QString kReadingHeading = QStringLiteral("<読みエラー>");
const QString kWordHeading = QStringLiteral("<単語エラー>");

// A list with errors in every section, some rows with several.
CellStore severalErrors() {
    // Row 4 trips one rule in each of the first three sections: a kanji reading, a word of 65
    // characters and an unknown part of speech. Row 5 gives two reading errors and an empty part
    // of speech. Row 6 shows that a cell holding a blank counts as filled but still breaks the
    // reading and part-of-speech rules.
    return wordGrid(
        {
            QStringLiteral("よみ|単語|名詞"), // 1 clean
            QStringLiteral("||名詞"),         // 2 reading and word missing
            QString(),                        // 3 blank row: nothing
            QStringLiteral("漢字|") + QString(65, QChar(u'語')) + QStringLiteral("|動詞"), // 4
            QStringLiteral("ーa b|w|"),                                                    // 5
            QStringLiteral(" | | "), // 6 blanks are not empty
        },
        12);
}

// Ten error lines in all: four reading, one word, two part of speech and three blank-cell. Within
// a section, lines are ordered by row and then by rule, and the last section has no trailing blank
// line, giving 17 lines.
QStringList severalErrorsReport() {
    return {
        QStringLiteral("<読みエラー>"),
        QStringLiteral("4行目：読みに漢字・括弧・特殊記号(①,☆など)は使えません。"),
        QStringLiteral("5行目：先頭に ー ゛ ゜ を使うことは出来ません。"),
        QStringLiteral("5行目：読みに使えない記号が含まれています。"),
        QStringLiteral("6行目：読みに使えない記号が含まれています。"),
        QString(),
        QStringLiteral("<単語エラー>"),
        QStringLiteral("4行目：単語が64文字を越えています。"),
        QString(),
        QStringLiteral("<品詞エラー>"),
        QStringLiteral("4行目：品詞が間違っています。"),
        QStringLiteral("6行目：品詞が間違っています。"),
        QString(),
        QStringLiteral("<空欄エラー>"),
        QStringLiteral("2行目：読みがありません。"),
        QStringLiteral("2行目：単語がありません。"),
        QStringLiteral("5行目：品詞がありません。"),
    };
}

} // namespace

class TestGrammarCheck : public QObject {
    Q_OBJECT
private slots:
    void normalizeForCheck_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // Even empty input yields a single NUL byte, which is why CountChars counts a normalised
        // empty text as one character.
        QTest::newRow("empty gives one NUL") << QByteArray() << QByteArray(1, '\0');
        QTest::newRow("small letters capitalised") << QByteArray("ab-z") << QByteArray("AB-Z");
        QTest::newRow("full-width letters and digits") << sj(u"Ａｚ０９") << QByteArray("AZ09");
        QTest::newRow("full-width symbols")
            << sj(u"　、，。．：；？！＾／～｜‘’′“”″（）［］｛｝＋－＝〓＜＞￥＄％＃＆＊＠")
            << QByteArray(" ,,..:;?!^/~|'''\"\"\"()[]{}+-==<>\\$%#&*@");
        QTest::newRow("half-width katakana") << sj(u"｡｢｣､･ｦｧｯｰｱﾝ") << sj(u"。「」、・ヲァッーアン");
        QTest::newRow("voiced pairs") << sj(u"ｶﾞｳﾞﾄﾞﾊﾞﾎﾞ") << sj(u"ガヴドバボ");
        QTest::newRow("semi-voiced pairs") << sj(u"ﾊﾟﾎﾟ") << sj(u"パポ");
        // A half-width voicing mark after a kana with no voiced form is dropped instead of being
        // kept as a separate character: ｱﾞ becomes ア.
        QTest::newRow("mark after a letter without voiced form is dropped")
            << sj(u"ｱﾞﾅﾟｶﾟ") << sj(u"アナカ");
        // A mark with no kana before it is copied unchanged, while the ASCII letter between the
        // marks is still capitalised.
        QTest::newRow("lone marks copied") << sj(u"ﾞaﾟ") << sj(u"ﾞAﾟ");
        QTest::newRow("kana and kanji unchanged") << sj(u"あア漢ー") << sj(u"あア漢ー");
        // A Shift JIS lead byte with no trail byte is kept as the last byte instead of being
        // dropped or joined.
        QTest::newRow("lead byte at the end") << QByteArray("a\x88", 2) << QByteArray("A\x88", 2);
    }
    void normalizeForCheck() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(NormalizeForCheck(text), expected);
    }

    void countChars_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        // Characters are counted, not bytes: an ASCII letter, a double-byte kana and a half-width
        // kana count one each.
        QTest::newRow("mixed") << sj(u"aあｱ") << 3;
        QTest::newRow("lead byte last counts one") << QByteArray("ab\x81", 3) << 3;
        // The normalised empty text is the single NUL from the first normalisation row, so it
        // counts as 1.
        QTest::newRow("normalised empty") << NormalizeForCheck({}) << 1;
        // After normalisation, ｶﾞ is the single character ガ, so it counts 1 and not 2.
        QTest::newRow("ｶﾞ normalised") << NormalizeForCheck(sj(u"ｶﾞ")) << 1;
        // Each limit is tested at the boundary and one past it, in double-byte and single-byte
        // text, so that a byte count would fail these rows.
        QTest::newRow("32 double-byte") << sj(QString(32, u'あ')) << 32;
        QTest::newRow("33 double-byte") << sj(QString(33, u'あ')) << 33;
        QTest::newRow("32 double-byte and one") << sj(QString(32, u'あ')) + 'a' << 33;
        QTest::newRow("64 single-byte") << QByteArray(64, 'a') << 64;
        QTest::newRow("65 single-byte") << QByteArray(65, 'a') << 65;
    }
    // The length rules stop counting at their limit; they agree with the count.
    void countChars() {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        // Every row is also run through both limits: HasMoreCharsThan must be true exactly when
        // the full count is above 32 or 64.
        QCOMPARE(CountChars(text), qsizetype(count));
        for (const qsizetype limit : {qsizetype(32), qsizetype(64)})
            QCOMPARE(HasMoreCharsThan(text, limit), count > limit);
    }

    void readingRules_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QStringList>("errors");
        const QString start = QStringLiteral("1行目：先頭に ー ゛ ゜ を使うことは出来ません。");
        const QString kanji =
            QStringLiteral("1行目：読みに漢字・括弧・特殊記号(①,☆など)は使えません。");
        const QString symbol = QStringLiteral("1行目：読みに使えない記号が含まれています。");
        const QString tooLong = QStringLiteral("1行目：読みが32文字を越えています。");
        // A leading long-vowel mark or voicing mark is an error, and the half-width ｰ is caught
        // too because the reading is normalised first.
        QTest::newRow("ーあ") << QStringLiteral("ーあ") << QStringList{start};
        QTest::newRow("ーー") << QStringLiteral("ーー") << QStringList{start};
        // One reading can break several rules. The start rule is listed before the kanji rule.
        QTest::newRow("ー漢") << QStringLiteral("ー漢") << QStringList{start, kanji};
        QTest::newRow("゛ at start") << QStringLiteral("゛あ") << QStringList{start};
        QTest::newRow("half-width ｰ at start") << QStringLiteral("ｰｱ") << QStringList{start};
        QTest::newRow("あ1") << QStringLiteral("あ1") << QStringList();
        QTest::newRow("ABC") << QStringLiteral("ABC") << QStringList();
        QTest::newRow("a-b") << QStringLiteral("a-b") << QStringList();
        QTest::newRow("ｱｲｳ") << QStringLiteral("ｱｲｳ") << QStringList();
        QTest::newRow("ｶﾞ") << QStringLiteral("ｶﾞ") << QStringList();
        QTest::newRow("Ａ") << QStringLiteral("Ａ") << QStringList();
        QTest::newRow("marks inside") << QStringLiteral("あ・ー゛゜") << QStringList();
        // Every listed ASCII symbol is accepted in a reading, but blanks, full-width punctuation
        // and a lone half-width voicing mark are not.
        QTest::newRow("all accepted symbols")
            << QStringLiteral("#$%&*+-/:;<=>@\\_^~`'") << QStringList();
        QTest::newRow("blank between kana") << QStringLiteral("あ い") << QStringList{symbol};
        QTest::newRow("ideographic blank") << QStringLiteral("あ　い") << QStringList{symbol};
        QTest::newRow("exclamation") << QStringLiteral("あ！") << QStringList{symbol};
        QTest::newRow("full-width parentheses") << QStringLiteral("（あ）") << QStringList{symbol};
        // Corner brackets and circled digits fall under the kanji and special-symbol rule, while
        // full-width parentheses fall under the symbol rule.
        QTest::newRow("corner brackets") << QStringLiteral("「あ」") << QStringList{kanji};
        // Repeated kanji produce one line for the row, not one per character.
        QTest::newRow("several kanji, one line")
            << QStringLiteral("漢字漢字") << QStringList{kanji};
        QTest::newRow("kanji and symbol") << QStringLiteral("漢.") << QStringList{kanji, symbol};
        QTest::newRow("lone voiced mark") << QStringLiteral("ﾞ") << QStringList{symbol};
        QTest::newRow("special symbol") << QStringLiteral("①") << QStringList{kanji};
        QTest::newRow("32 characters") << QString(32, QChar(u'あ')) << QStringList();
        QTest::newRow("33 characters") << QString(33, QChar(u'あ')) << QStringList{tooLong};
        // Half-width voiced pairs are joined before counting, so 32 pairs, which are 64 bytes, are
        // still within the 32-character limit.
        QTest::newRow("32 voiced half-width pairs")
            << QStringLiteral("ｶﾞ").repeated(32) << QStringList();
        QTest::newRow("33 voiced half-width pairs")
            << QStringLiteral("ｶﾞ").repeated(33) << QStringList{tooLong};
        // The length line comes before the start line, so the length rule runs ahead of the
        // character rules.
        QTest::newRow("too long and bad start")
            << QStringLiteral("ー") + QString(32, QChar(u'あ')) << QStringList{tooLong, start};
    }
    void readingRules() {
        QFETCH(QString, reading);
        QFETCH(QStringList, errors);
        const GrammarReport report =
            runGrammarCheck(wordGrid({reading + QStringLiteral("|単語|名詞")}));
        QCOMPARE(section(report, kReadingHeading), errors);
        QCOMPARE(report.errorsFound, !errors.isEmpty());

        // CheckReading alone gives the character rules' lines, not the length's.
        QList<QByteArray> alone;
        // CheckReading takes text that has already been normalised and a row number, and it
        // reports through a callback. The line's bytes are copied inside the callback.
        CheckReading(NormalizeForCheck(sj(reading)), 1,
                     [&](const ReportLine &line) { alone << line.text.toByteArray(); });
        QStringList characterErrors = errors;
        characterErrors.removeAll(QStringLiteral("1行目：読みが32文字を越えています。"));
        QCOMPARE(decoded(alone), characterErrors);
    }

    void wordLength_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("64") << QString(64, QChar(u'語')) << false;
        QTest::newRow("65") << QString(65, QChar(u'語')) << true;
        QTest::newRow("65 half-width letters in 65 bytes") << QString(65, QChar(u'a')) << true;
        // Length is counted after normalisation: 64 half-width voiced pairs become 64 characters,
        // so the 128 bytes are not too long.
        QTest::newRow("64 voiced pairs in 128 bytes") << QStringLiteral("ｶﾞ").repeated(64) << false;
    }
    void wordLength() {
        QFETCH(QString, word);
        QFETCH(bool, tooLong);
        const GrammarReport report =
            runGrammarCheck(wordGrid({QStringLiteral("よみ|") + word + QStringLiteral("|名詞")}));
        QCOMPARE(section(report, kWordHeading),
                 tooLong ? QStringList{QStringLiteral("1行目：単語が64文字を越えています。")}
                         : QStringList());
    }

    void partOfSpeech_data() {
        QTest::addColumn<QString>("pos");
        QTest::addColumn<bool>("wrong");
        // Every display name must pass, so the table and the check cannot disagree.
        for (const QString &name : partOfSpeechDisplayNames())
            QTest::newRow(qPrintable(name)) << name << false;
        QTest::newRow("trailing blank") << QStringLiteral("名詞 ") << true;
        QTest::newRow("unknown") << QStringLiteral("動詞") << true;
        // The part of speech is not normalised before lookup, so a half-width spelling of a valid
        // name does not match.
        QTest::newRow("not normalised") << QStringLiteral("ﾒｲｼ") << true;
    }
    void partOfSpeech() {
        QFETCH(QString, pos);
        QFETCH(bool, wrong);
        const GrammarReport report =
            runGrammarCheck(wordGrid({QStringLiteral("よみ|単語|") + pos}));
        QCOMPARE(section(report, QStringLiteral("<品詞エラー>")),
                 wrong ? QStringList{QStringLiteral("1行目：品詞が間違っています。")}
                       : QStringList());
    }

    void partOfSpeechList() {
        const QList<QByteArray> &names = partOfSpeechNames();
        // Spot-checks the table order at both ends and at fixed positions, through both the byte
        // and the display lists.
        QCOMPARE(names.size(), kPartOfSpeechCount);
        QCOMPARE(names.front(), sj(u"名詞"));
        QCOMPARE(names[22], sj(u"カ行五段"));
        QCOMPARE(names.back(), sj(u"単漢字"));
        QCOMPARE(partOfSpeechDisplayNames().at(31), QStringLiteral("ハ行四段"));
        QCOMPARE(partOfSpeechIndex(sj(u"形動タリ")), 39);
        // A trailing blank is not trimmed: lookup needs the exact bytes.
        QCOMPARE(partOfSpeechIndex(sj(u"名詞 ")), -1);
    }

    // Only the exact bytes of one of the 41 names give its index: every name,
    // and everything one step away from one.
    void partOfSpeechIndexOfNearNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("index");
        const QList<QByteArray> &names = partOfSpeechNames();
        // The expected index comes from the table itself, so a variant that equals some other name
        // expects that name's index, not -1.
        const auto add = [&names](const QByteArray &name) {
            // Some names are prefixes of others: "名詞" of "名詞サ変", "形容詞" of "形容詞ウ".
            QTest::addRow("%s", name.toHex(' ').constData()) << name << int(names.indexOf(name));
        };
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray &name = names[i];
            QTest::addRow("%d", i) << name << i;
            // Every proper prefix of the name, from one byte up to one short of the whole.
            for (qsizetype size = 1; size < name.size(); ++size)
                add(name.first(size));
            for (qsizetype at = 0; at < name.size(); ++at) {
                // Flipping the low bit changes one byte by one. Flipping the high bit moves a byte
                // between the ASCII and non-ASCII ranges, which changes how the bytes pair into
                // characters.
                for (const int change : {0x01, 0x80}) {
                    QByteArray changed = name;
                    changed[at] = char(changed[at] ^ change);
                    add(changed);
                }
            }
            add(name + '\0'); // the same 64-bit key, one byte longer
            // The name followed by its own first two bytes, and the name with its last byte
            // replaced by NUL, which keeps the length the same.
            add(name + name.first(2));
            add(name.first(name.size() - 1) + '\0');
        }
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("nine bytes") << QByteArray("123456789") << -1;
        // Two valid names joined together are not a name.
        QTest::newRow("two names") << names[0] + names[1] << -1;
        QTest::newRow("zero bytes") << QByteArray(4, '\0') << -1;
    }

    void partOfSpeechIndexOfNearNames() {
        QFETCH(QByteArray, name);
        QFETCH(int, index);
        QCOMPARE(partOfSpeechIndex(name), index);
    }

    void emptyTableIsClean() {
        const GrammarReport report = runGrammarCheck(wordGrid({}, 101));
        QVERIFY(!report.errorsFound);
        // With no errors, the report still has all four headings, each followed by a blank line
        // except the last.
        QCOMPARE(decoded(report.lines), (QStringList{kReadingHeading, QString(), kWordHeading,
                                                     QString(), QStringLiteral("<品詞エラー>"),
                                                     QString(), QStringLiteral("<空欄エラー>")}));
        // text() joins the lines with CRLF and ends the last line with CRLF too.
        QCOMPARE(
            sjis::decode(report.text()),
            QStringLiteral(
                "<読みエラー>\r\n\r\n<単語エラー>\r\n\r\n<品詞エラー>\r\n\r\n<空欄エラー>\r\n"));
    }

    void reportOfSeveralErrors() {
        const GrammarReport report = runGrammarCheck(severalErrors());
        QVERIFY(report.errorsFound);
        QCOMPARE(decoded(report.lines), severalErrorsReport());
    }

    // The report handed over line by line has the list's text and order, with
    // exactly the lines between the headings marked as errors; the same from a
    // list that is not a grid.
    void streamedReport() {
        const CellStore cells = severalErrors();
        QList<ReportLine> streamed;
        QList<QByteArray> texts;
        const auto sink = [&](const ReportLine &line) {
            texts << line.text.toByteArray();
            // Only isError is kept from each line. The text was already copied into texts, so the
            // view is not stored.
            streamed << ReportLine{QByteArrayView(), line.isError};
        };
        // With a sink, runGrammarCheck returns whether any error was found: true here, false for
        // the clean list below.
        QVERIFY(runGrammarCheck(cells, sink));
        QCOMPARE(decoded(texts), severalErrorsReport());
        QList<QByteArray> structure;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (!streamed[i].isError)
                structure << texts[i];
        }
        // Dropping every error line leaves only headings and separators, so exactly the error
        // lines are flagged.
        QCOMPARE(decoded(structure), (QStringList{kReadingHeading, QString(), kWordHeading,
                                                  QString(), QStringLiteral("<品詞エラー>"),
                                                  QString(), QStringLiteral("<空欄エラー>")}));

        QList<QByteArray> fromRows;
        // A RowSource feeds rows to a visitor as row number and three cells, starting at row 1.
        // The bytes must match the grid version exactly.
        const RowSource rows = [&cells](const RowVisitor &visit) {
            for (int row = 1; row < cells.rowCount(); ++row)
                visit({row, cells.cell(1, row), cells.cell(2, row), cells.cell(3, row)});
        };
        QVERIFY(runGrammarCheck(
            rows, [&](const ReportLine &line) { fromRows << line.text.toByteArray(); }));
        QCOMPARE(fromRows, texts);

        int cleanLines = 0;
        QVERIFY(!runGrammarCheck(wordGrid({QStringLiteral("よみ|単語|名詞")}),
                                 [&](const ReportLine &line) { cleanLines += !line.isError; }));
        // The clean report's seven lines are four headings and three blank separators, none of
        // them flagged as errors.
        QCOMPARE(cleanLines, 7);
    }

    // The report window's share of a long report: the first errors, then a line
    // with the count of the others; no headings after an error left out.
    void reportExcerpt_data() {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<int>("keptLines"); // of the full report
        QTest::addColumn<QString>("moreLine");
        // With ten errors, a limit of 10 keeps all 17 lines and adds no count line. A limit of 9
        // cuts only the last blank-cell line.
        QTest::newRow("all fit") << 10 << 17 << QString();
        QTest::newRow("one left out") << 9 << 16 << QStringLiteral("ほかに1件のエラーがあります。");
        // Four errors fill the reading section. The blank line and the word heading that follow
        // are kept because they come before the first omitted error, giving 7 lines and 6 omitted.
        QTest::newRow("cut at a section's end")
            << 4 << 7 << QStringLiteral("ほかに6件のエラーがあります。");
        // With a limit of 0, only the first heading comes before the first error, so 1 line is
        // kept and all 10 errors are counted as omitted.
        QTest::newRow("no errors shown")
            << 0 << 1 << QStringLiteral("ほかに10件のエラーがあります。");
    }
    void reportExcerpt() {
        QFETCH(int, maxErrors);
        QFETCH(int, keptLines);
        QFETCH(QString, moreLine);
        ReportExcerpt excerpt(maxErrors);
        QVERIFY(runGrammarCheck(severalErrors(), excerpt.sink()));
        QStringList expected = severalErrorsReport().first(keptLines);
        if (!moreLine.isEmpty())
            expected << moreLine;
        QCOMPARE(decoded(excerpt.lines()), expected);
        // omittedErrorLines counts only error lines past the limit, so it equals 10 minus the
        // limit and is 0 when everything fits.
        QCOMPARE(excerpt.omittedErrorLines(), moreLine.isEmpty() ? 0 : 10 - maxErrors);
    }

    void gate() {
        // The bypass needs an ASCII asterisk as the very first byte. A leading blank, an empty
        // comment or a full-width asterisk does not count.
        QVERIFY(grammarGateBypassed("*"));
        QVERIFY(grammarGateBypassed("*memo"));
        QVERIFY(!grammarGateBypassed(" *"));
        QVERIFY(!grammarGateBypassed(""));
        QVERIFY(!grammarGateBypassed(sj(u"＊")));
        // The refusal is two lines, and only the first names the action. gateRefusalMessage joins
        // the same two lines with CRLF.
        QCOMPARE(decoded(gateRefusalLines(gateActionText(GateAction::Save))),
                 (QStringList{QStringLiteral("文法エラーがあるので保存出来ません。"),
                              QStringLiteral("文法を直して下さい。")}));
        QCOMPARE(sjis::decode(gateRefusalMessage(gateActionText(GateAction::Convert))),
                 QStringLiteral("文法エラーがあるので変換出来ません。\r\n文法を直して下さい。"));
        QCOMPARE(sjis::decode(noGrammarErrorsMessage()),
                 QStringLiteral("文法エラーはありませんでした。"));
    }
};

QTEST_GUILESS_MAIN(TestGrammarCheck)
#include "tst_grammarcheck.moc"
