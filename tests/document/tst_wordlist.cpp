/*
 * Checks the word-list file support, from byte-level helpers up to whole files and the grid. It
 * covers the comma and trail-byte helpers on Shift-JIS bytes, parsing and formatting of one data
 * line, and the faults that stop a row from reading back. It then tests the reader's rules for the
 * marker line, line ends, comments, Ctrl-Z and 1 MB pieces, and loading into the grid in Open and
 * Add modes. The writer's header and normalisation, saves that fail without touching the old file,
 * and the snapshot that decides whether the grid differs from what was recorded come last. The
 * helpers below build files and show rows as reading|word|part-of-speech text; the round-trip
 * helpers write a row and parse it back, so the fault rules can be checked against what actually
 * happens. Every slot builds its own bytes, grid or temporary folder, so the slots may run in any
 * order.
 */
#include "document/dataline.h"
#include "document/fileio.h"
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "document/snapshot.h"
#include "document/stringutils.h"
#include "document/wordlist.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/document/wordlisttestutil.h"
#include "tests/support/fedfifo.h"
#include "tests/support/testdataroot.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Encodes each line with sj and ends every one, the last one included, with CR LF.
QByteArray crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &line : lines)
        out += sj(line) + "\r\n";
    return out;
}

// Turns each parsed row into "reading|word|part of speech" so a whole file compares as one string
// list; a line "a,b,c" becomes "a|b|c".
QStringList parsedRows(const JmfContent &content) {
    QStringList rows;
    for (qsizetype i = 0; i < content.rowCount(); ++i) {
        const DataLineFields f = content.row(i);
        rows << sjis::decode(f.reading) + u'|' + sjis::decode(f.word) + u'|' +
                    sjis::decode(f.partOfSpeech);
    }
    return rows;
}

// The data lines of a written file (everything after the eight header lines).
QList<QByteArray> dataLines(const QByteArray &file) {
    // Splitting on LF leaves each line with its CR, which chopped(1) removes; the first eight
    // pieces are the header, and empty pieces, such as the one after the final LF, are skipped.
    QList<QByteArray> lines = file.split('\n');
    QList<QByteArray> out;
    for (qsizetype i = 8; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            out << lines[i].chopped(1); // the CR
    }
    return out;
}

// A fixed name and written-at text keep the output the same on every run; the comment defaults to
// empty.
JmfHeader fixedHeader(const QByteArray &comment = {}) {
    return {QByteArray("x.jmf"), comment, QByteArray("2026/12/09 13:05:07")};
}

// Whether `file` reads back as exactly the one row given (as no row for a blank one).
bool holdsOnly(const QByteArray &file, const QByteArray &reading, const QByteArray &word,
               const QByteArray &pos) {
    // A blank row is never written, so for it the only right result is a file with no rows.
    const JmfContent back = parseJmf(file);
    if (reading.isEmpty() && word.isEmpty() && pos.isEmpty())
        return back.rowCount() == 0;
    return back.rowCount() == 1 && back.row(0).reading == reading && back.row(0).word == word &&
           back.row(0).partOfSpeech == pos;
}

// Whether the row, saved by the writer and read by the reader, comes back as it was.
bool readsBackAsItself(const QByteArray &reading, const QByteArray &word, const QByteArray &pos) {
    // Two rows: row 0 is the title row and row 1 is the single data row under test.
    CellStore cells(WordColumn::Count, 2);
    cells.setCell(WordColumn::Reading, 1, reading);
    cells.setCell(WordColumn::Word, 1, word);
    cells.setCell(WordColumn::PartOfSpeech, 1, pos);
    return holdsOnly(buildWordListFile(fixedHeader(), cells), reading, word, pos);
}

// The same for the data line alone, for many rows.
bool lineReadsBackAsItself(const QByteArray &reading, const QByteArray &word,
                           const QByteArray &pos) {
    // Builds the smallest file the reader accepts, the marker line plus at most one data line,
    // without the writer's header, so only the data line's own encoding is tested.
    QByteArray file = "!!DICUT10\r\n";
    if (!reading.isEmpty() || !word.isEmpty() || !pos.isEmpty()) // a blank row is not written
        appendDataLine(file, reading, word, pos);
    return holdsOnly(file + "\r\n", reading, word, pos);
}

#ifdef Q_OS_UNIX
// Caps the size of files this process may write, to make a save fail halfway.
class FileSizeLimit {
public:
    // Keeps the old limits so the destructor can restore them; with SIGXFSZ ignored, a write over
    // the limit fails with an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered; the hard limit stays as it was, so the destructor may
        // raise the soft limit again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the signal handler when the scope ends, so later tests can write
    // files of any size.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

} // namespace

class TestWordList : public QObject {
    Q_OBJECT
private slots:
    // --- string utilities -------------------------------------------------
    void normalizeCommas_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The ideographic comma, two bytes long, becomes one ASCII comma, so the result is shorter
        // than the input.
        QTest::newRow("ideographic comma") << QStringLiteral("A、B、") << QStringLiteral("A,B,");
        QTest::newRow("ascii comma kept") << QStringLiteral("A,B") << QStringLiteral("A,B");
        // The comma between 表 and ソ is converted, while the characters' own bytes, including 表's
        // trail byte 0x5C, are copied as they are.
        QTest::newRow("other double-byte kept")
            << QStringLiteral("表、ソ") << QStringLiteral("表,ソ");
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizeCommas() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeCommas(sj(text)), sj(expected));
        // containsComma must agree with whether the normalised text holds an ASCII comma, so it
        // counts "、" as a comma too.
        QCOMPARE(containsComma(sj(text)), sj(expected).contains(','));
    }

    void commaInsideDoubleByteCharacterIsNotAComma() {
        // "X、" where X's trail byte is 0x81 and the next bytes are 0x41 'A': no 、 there.
        const QByteArray text("\x88\x81\x41", 3);
        QCOMPARE(NormalizeCommas(text), text);
        QVERIFY(!containsComma(text));
        // A lone lead byte at the end is copied as it is.
        QCOMPARE(NormalizeCommas(QByteArray("a\x81", 2)), QByteArray("a\x81", 2));
    }

    void isTrailByteAt_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("trail");
        // Positions are 1-based and count bytes: 0x83 at 2 is a lead byte, 0x93 at 3 is a trail
        // byte though its value lies in the lead range, and 0x83 at 4 is a lead again, which only
        // a scan from the start can tell.
        const QByteArray mixed = sj(u"aンア表"); // 61 83 93 83 41 95 5C
        QTest::newRow("position 1") << mixed << 1 << false;
        QTest::newRow("lead of ン") << mixed << 2 << false;
        QTest::newRow("trail of ン in lead range") << mixed << 3 << true;
        QTest::newRow("lead of ア after lead-valued trail") << mixed << 4 << false;
        QTest::newRow("trail of ア") << mixed << 5 << true;
        QTest::newRow("trail 0x5C of 表") << mixed << 7 << true;
        // In "ab", position 2 equals the size and is still a valid position.
        QTest::newRow("ascii after ascii") << QByteArray("ab") << 2 << false;
    }
    void isTrailByteAt() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(bool, trail);
        QCOMPARE(IsTrailByteAt(text, pos), trail);
    }

    void isTrailByteAtRejectsPositionsOutside_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        // Valid positions run from 1 to the text's size; 0, one past the size, and any position in
        // an empty text are rejected.
        QTest::newRow("zero") << QByteArray("abc") << 0;
        QTest::newRow("beyond") << QByteArray("abc") << 4;
        QTest::newRow("empty text") << QByteArray() << 1;
    }
    void isTrailByteAtRejectsPositionsOutside() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        try {
            IsTrailByteAt(text, pos);
            QFAIL("no error raised");
        } catch (const AppError &e) {
            // A rejected position must raise AppError with this text; returning normally reaches
            // QFAIL.
            QCOMPARE(e.message(), QStringLiteral("Illegal Index"));
        }
    }

    void lastCharPos() {
        // Returns the 1-based byte position of the last match, or 0 when there is none: the last
        // comma of "a,b,c" is byte 4.
        QCOMPARE(LastCharPos(',', "a,b,c"), qsizetype(4));
        QCOMPARE(LastCharPos(',', "abc"), qsizetype(0));
        QCOMPARE(LastCharPos(',', ""), qsizetype(0));
        // 表 is 95 5C and 0x5C is the byte of '\\', so the trail byte matches at position 2; trail
        // bytes are not skipped.
        QCOMPARE(LastCharPos('\\', sj(u"表")), qsizetype(2)); // bytes, not characters
    }

    // --- data lines ------------------------------------------------------
    void parseDataLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        // With no separator the whole line is the part of speech; with only one separator the word
        // stays empty.
        QTest::newRow("ascii commas") << sj(u"よみ,単語,名詞") << QStringLiteral("よみ|単語|名詞");
        QTest::newRow("ideographic commas")
            << sj(u"よみ、単語、名詞") << QStringLiteral("よみ|単語|名詞");
        // A trailing * or $ is a marker, not text, and is dropped from the part of speech.
        QTest::newRow("marker *") << sj(u"よみ,単語,名詞*") << QStringLiteral("よみ|単語|名詞");
        QTest::newRow("marker $") << sj(u"よみ,単語,名詞$") << QStringLiteral("よみ|単語|名詞");
        QTest::newRow("no separator") << sj(u"名詞") << QStringLiteral("||名詞");
        QTest::newRow("one separator") << sj(u"よみ,名詞") << QStringLiteral("よみ||名詞");
        // Quotes of any of the three kinds keep separators inside the word and are themselves
        // dropped; a lone quote with no comma inside is kept as plain text.
        QTest::newRow("quoted A,B") << sj(u"よみ,\"A,B\",名詞") << QStringLiteral("よみ|A,B|名詞");
        QTest::newRow("quoted A、B")
            << sj(u"よみ,\"A、B\",名詞") << QStringLiteral("よみ|A、B|名詞");
        QTest::newRow("double-byte quotes")
            << sj(u"よみ,“A,B”,名詞") << QStringLiteral("よみ|A,B|名詞");
        QTest::newRow("single quotes") << sj(u"よみ,'A,B',名詞") << QStringLiteral("よみ|A,B|名詞");
        QTest::newRow("quote without comma")
            << sj(u"よみ,A\"B,名詞") << QStringLiteral("よみ|A\"B|名詞");
        QTest::newRow("empty fields") << QByteArray(",,") << QStringLiteral("||");
        // 表's trail byte 0x5C must not disturb the split.
        QTest::newRow("trail byte 0x5C")
            << sj(u"ひょう,表,名詞") << QStringLiteral("ひょう|表|名詞");
        QTest::newRow("a lone comma as word") << QByteArray("a,,,b") << QStringLiteral("a||b");
        // Second bytes in the lead-byte range: the comma still starts a character.
        QTest::newRow("reading of such kana")
            << sj(u"らりるれろ,を,名詞") << QStringLiteral("らりるれろ|を|名詞");
        // A comma right behind a lead byte is that byte's second byte.
        QTest::newRow("comma as a second byte")
            << QByteArray("\x82,a,b") << sjis::decode(QByteArray("\x82,a")) + QStringLiteral("||b");
        QTest::newRow("ascii A") << QByteArray("a,A,b") << QStringLiteral("a|A|b");
        // Past 64 bytes, and a reading of only lead-range bytes ("も" is 82 E0).
        // Past 64 bytes, and readings of only lead-range bytes ("も" is 82 E0),
        // longer than the 128 bytes two chunks of the reader's scan hold.
        for (const int count : {40, 70}) {
            // 40 and 70 of 'も' give 80 and 140 lead-range bytes; only the second goes past the 128
            // bytes that two 64-byte chunks hold.
            const QString mo(count, u'も');
            QTest::addRow("reading of %d lead-range bytes", 2 * count)
                << sj(mo + QStringLiteral(",単語,名詞")) << mo + QStringLiteral("|単語|名詞");
            // One more lead byte makes the comma after it that byte's second byte: as with
            // "\x82,a,b", "\x82,a" joins the reading, the next comma is the only separator, b is
            // the part of speech and the word stays empty.
            const QByteArray leadByte = sj(mo) + "\x82";
            QTest::addRow("comma as a second byte after %d lead-range bytes", 2 * count + 1)
                << leadByte + ",a,b" << sjis::decode(leadByte + ",a") + QStringLiteral("||b");
        }
        // Seventy ASCII bytes put the lead byte and its comma past the first 64-byte chunk.
        QTest::newRow("comma as a second byte far in")
            << QByteArray(70, 'x') + "\x82,a,b"
            << QString(70, u'x') + sjis::decode(QByteArray("\x82,a")) + QStringLiteral("||b");
    }
    void parseDataLine() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // Decodes the three fields and joins them with '|', the form used by the expected column.
        const auto text = [](const DataLineFields &f) {
            return sjis::decode(f.reading) + u'|' + sjis::decode(f.word) + u'|' +
                   sjis::decode(f.partOfSpeech);
        };
        QCOMPARE(text(ParseDataLine(line)), expected);
        // The reader finds the commas on its way through the file: the same
        // fields, from its 64-byte chunks (more lines follow) or from its last bytes.
        for (const QByteArray &after : {QByteArray(), "!!" + QByteArray(128, 'p') + "\r\n"}) {
            // With nothing after it the line is the file's last bytes; followed by the long header
            // line it sits among more bytes. The header line is skipped, so one row is expected
            // either way.
            const JmfContent read = parseJmf("!!DICUT10\r\n" + line + "\r\n" + after);
            QCOMPARE(read.rowCount(), 1);
            QCOMPARE(text(read.row(0)), expected);
        }
    }

    void formatDataLine_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("単語") << QStringLiteral("よみ,単語,名詞");
        // A separator of either kind in the word makes the writer quote it, so the reader keeps
        // the word whole.
        QTest::newRow("ascii comma quoted")
            << QStringLiteral("A,B") << QStringLiteral("よみ,\"A,B\",名詞");
        QTest::newRow("ideographic comma quoted")
            << QStringLiteral("A、B") << QStringLiteral("よみ,\"A、B\",名詞");
        // A double quote with no separator gets no quoting, and the writer leaves it unescaped.
        QTest::newRow("double quote not escaped")
            << QStringLiteral("A\"B") << QStringLiteral("よみ,A\"B,名詞");
    }
    void formatDataLine() {
        QFETCH(QString, word);
        QFETCH(QString, written);
        const QByteArray line = kelvari::formatDataLine(sj(u"よみ"), sj(word), sj(u"名詞"));
        QCOMPARE(sjis::decode(line), written);
        // ... and it reads back as it was.
        QCOMPARE(sjis::decode(ParseDataLine(line).word), word);
    }

    // A row either reads back from a saved list as exactly itself, or
    // dataLineFault() says why not.
    void dataLineFault_data() {
        QTest::addColumn<QByteArray>("reading");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QByteArray>("partOfSpeech");
        QTest::addColumn<int>("fault");
        // The fault goes into the data column as an int and is compared as an int below.
        const auto row = [](const char *name, QByteArray reading, QByteArray word, QByteArray pos,
                            DataLineFault fault) {
            QTest::newRow(name) << reading << word << pos << int(fault);
        };
        using F = DataLineFault;
        row("plain", sj(u"よみ"), sj(u"単語"), sj(u"名詞"), F::None);
        row("quoted word", sj(u"こすもす"), sj(u"Kosmos, Cosmos"), sj(u"固有一般"), F::None);
        row("blank row", {}, {}, {}, F::None);
        // 0x81 followed by ',' is one character, so the reading holds no separator and the row
        // reads back.
        row("comma as second byte", "\x81,", "a", "b", F::None);
        // This word is quoted because of its comma, so it reads back even with 0x81 last, unlike
        // the same byte in the unquoted word at the end of the table.
        row("word ending in a lead byte, quoted", "a", "b,\x81", "c", F::None);
        row("reading with 、", sj(u"こすもす、こすもす"), sj(u"Kosmos, Cosmos"), sj(u"固有一般"),
            F::SeparatorInReading);
        row("reading with ,", "a,b", "c", "d", F::SeparatorInReading);
        row("part of speech with 、", "a", "b", sj(u"名詞、副詞"), F::SeparatorInPartOfSpeech);
        row("part of speech ending in *", "a", "b", sj(u"名詞*"), F::MarkerEndsPartOfSpeech);
        row("part of speech $", "a", "b", "$", F::MarkerEndsPartOfSpeech);
        // A line starting with "!!" is a header line that the reader skips, so the row would be
        // lost.
        row("reading beginning with !!", "!!a", "b", "c", F::CommentMark);
        // A CR ends the line and Ctrl-Z ends the file, so either byte inside a cell cuts the row
        // short.
        row("CR in the word", "a", "b\rc", "d", F::LineEnd);
        row("Ctrl-Z in the part of speech", "a", "b", "c\x1A", F::LineEnd);
        // A lead byte at the end of an unquoted cell takes the separator after it as its second
        // byte.
        row("reading ending in a lead byte", "a\x81", "b", "c", F::LoneLeadByte);
        row("word ending in a lead byte", "a", "b\x81", "c", F::LoneLeadByte);
    }
    void dataLineFault() {
        QFETCH(QByteArray, reading);
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, partOfSpeech);
        QFETCH(int, fault);
        QCOMPARE(int(kelvari::dataLineFault(reading, word, partOfSpeech)), fault);
        // The fault must be None exactly when the row, written and parsed again, comes back as
        // itself.
        QCOMPARE(readsBackAsItself(reading, word, partOfSpeech), fault == int(DataLineFault::None));
        // Every fault must also come with text that can be shown to the user.
        if (fault != int(DataLineFault::None))
            QVERIFY(!dataLineFaultText(DataLineFault(fault)).isEmpty());
    }

    // Every row of up to two bytes a cell from the bytes that matter to the
    // reader: the fault is named exactly when the row would not read back.
    void dataLineFaultDecidesEveryShortRow() {
        // Seven bytes give the empty cell, seven one-byte cells and 49 two-byte cells, 57 in all,
        // so the loops try 57 x 57 x 57 = 185193 rows.
        const QByteArray alphabet("\x81,A\"*!\r", 7); // 0x81 0x41 is "、"
        QList<QByteArray> cells{QByteArray()};
        for (char a : alphabet) {
            cells << QByteArray(1, a);
            for (char b : alphabet)
                cells << QByteArray(1, a) + b;
        }
        for (const QByteArray &reading : cells) {
            for (const QByteArray &word : cells) {
                for (const QByteArray &pos : cells) {
                    const bool held =
                        kelvari::dataLineFault(reading, word, pos) == DataLineFault::None;
                    // On the first disagreement the failure message names the three cells in hex,
                    // so the row can be rebuilt.
                    if (held != lineReadsBackAsItself(reading, word, pos))
                        QFAIL(qPrintable(QStringLiteral("%1 | %2 | %3")
                                             .arg(QString::fromLatin1(reading.toHex(' ')),
                                                  QString::fromLatin1(word.toHex(' ')),
                                                  QString::fromLatin1(pos.toHex(' ')))));
                }
            }
        }
    }

    // --- reader ----------------------------------------------------------
    void readerLineRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("rows");
        const QStringList one{QStringLiteral("a|b|c")};
        // The marker is matched without regard to case, but nothing may follow it on its line.
        QTest::newRow("marker in small letters")
            << QByteArray("!!dicut10\r\na,b,c\r\n") << true << one;
        QTest::newRow("marker with trailing blank")
            << QByteArray("!!DICUT10 \r\na,b,c\r\n") << false << QStringList();
        QTest::newRow("empty file") << QByteArray() << false << QStringList();
        // A marker with no line end after it is accepted and gives no rows.
        QTest::newRow("marker only, no line end")
            << QByteArray("!!DICUT10") << true << QStringList();
        QTest::newRow("CR alone ends a line")
            << QByteArray("!!DICUT10\ra,b,c\rd,e,f") << true
            << QStringList{QStringLiteral("a|b|c"), QStringLiteral("d|e|f")};
        // Since LF does not end a line, the marker line runs on into the data and no longer
        // matches, so the file is refused.
        QTest::newRow("bare LF does not end a line")
            << QByteArray("!!DICUT10\na,b,c\n") << false << QStringList();
        // The LF before the CR LF stays in the line and ends up at the end of the part of speech.
        QTest::newRow("bare LF stays in the line") << QByteArray("!!DICUT10\r\na,b,c\n\r\n") << true
                                                   << QStringList{QStringLiteral("a|b|c\n")};
        // The line after the marker begins with LF; it has no separator, so all of "\nx" is its
        // part of speech.
        QTest::newRow("CR LF LF: the second LF starts a line")
            << QByteArray("!!DICUT10\r\n\nx\r\n") << true << QStringList{QStringLiteral("||\nx")};
        // Nothing after Ctrl-Z is read, so the second data line is lost.
        QTest::newRow("Ctrl-Z ends the file") << QByteArray("!!DICUT10\r\na,b,c\r\n\x1a"
                                                            "d,e,f\r\n")
                                              << true << one;
        QTest::newRow("Ctrl-Z inside the marker line") << QByteArray("!!DICUT\x1a"
                                                                     "10\r\n")
                                                       << false << QStringList();
        // Lines starting with "!!", even "!!" alone, and empty lines give no rows.
        QTest::newRow("header and empty lines skipped")
            << QByteArray("!!DICUT10\r\n!!anything\r\n\r\na,b,c\r\n!!\r\n") << true << one;
        QTest::newRow("a single ! is data") << QByteArray("!!DICUT10\r\n!a,b,c\r\n") << true
                                            << QStringList{QStringLiteral("!a|b|c")};
    }
    void readerLineRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QStringList, rows);
        const JmfContent content = parseJmf(bytes);
        QCOMPARE(content.accepted(), accepted);
        QCOMPARE(parsedRows(content), rows);
    }

    void readerComment_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasComment");
        QTest::addColumn<QString>("comment");
        // With no comment line comment() is empty; with several, the last one counts; an empty
        // comment line yields an empty but present value that replaces what an earlier line set.
        QTest::newRow("none") << crlf({QStringLiteral("!!DICUT10"), QStringLiteral("a,b,c")})
                              << false << QString();
        QTest::newRow("last wins")
            << crlf({QStringLiteral("!!DICUT10"), QStringLiteral("!!コメント：一つ目"),
                     QStringLiteral("a,b,c"), QStringLiteral("!!コメント：二つ目")})
            << true << QStringLiteral("二つ目");
        QTest::newRow("empty comment line empties it")
            << crlf({QStringLiteral("!!DICUT10"), QStringLiteral("!!コメント：前"),
                     QStringLiteral("!!コメント：")})
            << true << QString();
    }
    void readerComment() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasComment);
        QFETCH(QString, comment);
        const JmfContent content = parseJmf(bytes);
        QVERIFY(content.accepted());
        QCOMPARE(content.comment().has_value(), hasComment);
        if (hasComment)
            QCOMPARE(sjis::decode(*content.comment()), comment);
    }

    // A file is read in pieces of 1 MB: whatever falls on a piece's border (a
    // CR LF, a double-byte character, the comment line, Ctrl-Z) reads as it does
    // from one piece.
    void readerPieceBordersChangeNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.jmf"));
        // piece is 1 << 20 = 1048576 bytes.
        const qsizetype piece = 1 << 20;
        const QByteArray tail =
            sj(u"よみ,読み,名詞\r\n!!コメント：メモ\r\nか,\"A,B\",名詞$\r\r\nx,y,z\r\n");
        for (const bool ctrlZ : {false, true}) {
            // Ctrl-Z stands just after the border: a few places of the tail do.
            for (qsizetype shift = 0; shift <= tail.size(); shift += ctrlZ ? 9 : 1) {
                // shift runs over every byte of the tail, so each of its bytes falls on the border
                // once; with Ctrl-Z only every ninth shift is tried.
                QByteArray bytes = "!!DICUT10\r\n";
                // One long header line up to `shift` bytes before the border, then the tail.
                bytes += "!!" + QByteArray(piece - shift - bytes.size() - 4, 'p') + "\r\n";
                // The marker line is 11 bytes and "!!" plus CR LF another 4, so the header line
                // fills the rest: with shift 0 the tail starts exactly on the border.
                QCOMPARE(bytes.size(), piece - shift);
                bytes += tail;
                // Ctrl-Z goes one byte past the border, or three bytes before the end if that
                // comes first, so some of the tail always lies after it.
                if (ctrlZ)
                    bytes.insert(std::min(piece + 1, bytes.size() - 3), '\x1a');
                QVERIFY(writeFileBytes(path, bytes));
                // parseJmf reads the bytes in one go and readJmfFile reads the file in pieces; the
                // two must agree on the rows and the comment.
                const JmfContent whole = parseJmf(bytes);
                const JmfContent pieces = readJmfFile(path);
                const QString where = QStringLiteral("shift %1, Ctrl-Z %2").arg(shift).arg(ctrlZ);
                QVERIFY2(pieces.accepted(), qPrintable(where));
                QVERIFY2(parsedRows(pieces) == parsedRows(whole), qPrintable(where));
                QVERIFY2(pieces.comment() == whole.comment(), qPrintable(where));
                // Without Ctrl-Z the tail gives three rows; its CR CR LF is one line ending and
                // then an empty line.
                if (!ctrlZ)
                    QCOMPARE(parsedRows(pieces).size(), 3);
            }
        }
        // A first line longer than the marker is refused without reading on.
        QVERIFY(writeFileBytes(path, QByteArray(2 * piece, '!')));
        QVERIFY(!readJmfFile(path).accepted());
    }

    void readerIoErrors() {
        QTemporaryDir dir;
        try {
            // A missing file and a folder path both raise IoError, each with its own message.
            readJmfFile(dir.filePath(QStringLiteral("missing.jmf")));
            QFAIL("no error raised");
        } catch (const IoError &e) {
            QCOMPARE(e.message(), QStringLiteral("ﾌｧｲﾙが見つかりません"));
        }
        try {
            readJmfFile(dir.path());
            QFAIL("no error raised");
        } catch (const IoError &e) {
            QCOMPARE(e.message(), QStringLiteral("不正なﾌｧｲﾙ名です"));
        }
    }

    // A named pipe would keep a reader waiting in open() until something writes
    // to it, and a device may never end: every reader refuses them at once.
    void readersReadOnlyRegularFiles_data() {
        QTest::addColumn<int>("reader");
        QTest::newRow("the editor's open") << 0;
        QTest::newRow("the import's whole file") << 1;
        QTest::newRow("the checker's pieces") << 2;
    }
    void readersReadOnlyRegularFiles() {
#ifdef Q_OS_UNIX
        QFETCH(int, reader);
        // 0 is readJmfFile, 1 is readWholeFile, and 2 is JmfFileReader with a callback that
        // ignores every row.
        const auto read = [reader](const QString &path) {
            if (reader == 0)
                readJmfFile(path);
            else if (reader == 1)
                readWholeFile(path);
            else
                JmfFileReader(path).readRows([](const DataLineFields &){});
        };
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.jmf"));
        // The pipe is given the bytes of a valid list, so only the kind of file can make a reader
        // refuse it.
        const FedFifo fed(pipe, "!!DICUT10\r\na,b,c\r\n");
        QVERIFY(fed.isValid());
        // /dev/null is a device, not a regular file; both it and the pipe must be refused with the
        // bad-name message.
        for (const QString &path : {pipe, QStringLiteral("/dev/null")}) {
            try {
                read(path);
                QFAIL(qPrintable(path + QStringLiteral(" was read")));
            } catch (const IoError &e) {
                QCOMPARE(e.message(), QStringLiteral("不正なﾌｧｲﾙ名です"));
            }
        }
        // A link to a regular file is read as the file.
        const QString target = dir.filePath(QStringLiteral("list.jmf"));
        QVERIFY(writeFileBytes(target, "!!DICUT10\r\na,b,c\r\n"));
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("link.jmf"))));
        // Reading through the link must not throw; an exception here fails the test.
        read(dir.filePath(QStringLiteral("link.jmf")));
#else
        QSKIP("needs named pipes");
#endif
    }

    // --- applying a load to the grid --------------------------------------
    void openFillsRowsAndSpareRows() {
        // 130 data lines, more than MaxRow 100, so the loaded rows must be kept past it.
        QByteArray bytes = "!!DICUT10\r\n";
        for (int i = 1; i <= 130; ++i)
            bytes += "r" + QByteArray::number(i) + ",w,p\r\n";
        // A 300-row grid with an old row and stale text at row 250 shows that Open replaces every
        // old row and cuts the grid down.
        CellStore cells = wordGrid({QStringLiteral("old|old|old")}, 300);
        cells.setCell(1, 250, "stale");
        // Open loads from row 1 although row 5 is passed, and MaxRow 100 sets the number of spare
        // rows.
        const LoadResult result = applyWordList(cells, parseJmf(bytes), LoadMode::Open, 5, 100);
        QCOMPARE(result.lastRow, 130);
        // 180 is the last loaded row plus MaxRow / 2, 130 + 50, with the title row counted.
        QCOMPARE(result.rowCount, 180); // 130 filled rows and 49 blank ones
        QCOMPARE(cells.rowCount(), 180);
        // Open with no comment line returns an empty comment, not none, so the comment box is
        // cleared.
        QCOMPARE(result.comment, std::optional<QByteArray>(QByteArray()));
        QCOMPARE(rowText(cells, 1), QStringLiteral("r1|w|p"));
        QCOMPARE(rowText(cells, 130), QStringLiteral("r130|w|p"));
        for (int row = 131; row < 180; ++row)
            QVERIFY(isBlankWordRow(cells, row));
        // Column 0 holds each row's number as text, written over the whole new row range.
        for (int row = 1; row < 180; ++row)
            QCOMPARE(cells.cell(0, row), QByteArray::number(row));
    }

    void addOpenBelowCursorRow() {
        QStringList existing;
        for (int i = 1; i <= 20; ++i)
            existing << QStringLiteral("old%1|w|p").arg(i);
        CellStore cells = wordGrid(existing, 101);
        QByteArray bytes = "!!DICUT10\r\n";
        for (int i = 1; i <= 5; ++i)
            bytes += "new" + QByteArray::number(i) + ",w,p\r\n";
        // Add writes below row 10: rows 11 to 15 take the new lines over the old ones, and lastRow
        // is the last row written, not the last filled one.
        const LoadResult result = applyWordList(cells, parseJmf(bytes), LoadMode::Add, 10, 100);
        QCOMPARE(result.lastRow, 15);
        // 15 + 100 / 2 = 65 rows.
        QCOMPARE(result.rowCount, 65);
        QVERIFY(
            !result.comment.has_value()); // the file has no comment line: the box keeps its text
        for (int row = 1; row <= 10; ++row)
            QCOMPARE(rowText(cells, row), QStringLiteral("old%1|w|p").arg(row));
        for (int row = 11; row <= 15; ++row)
            QCOMPARE(rowText(cells, row), QStringLiteral("new%1|w|p").arg(row - 10));
        for (int row = 16; row <= 20; ++row) // below the added rows: kept
            QCOMPARE(rowText(cells, row), QStringLiteral("old%1|w|p").arg(row));
        // Row numbers are written up to the new last row, 64.
        QCOMPARE(cells.cell(0, 64), QByteArray("64"));

        // When the file has a comment line, Add returns that comment.
        const LoadResult withComment = applyWordList(
            cells,
            parseJmf(crlf({QStringLiteral("!!DICUT10"), QStringLiteral("!!コメント：追加")})),
            LoadMode::Add, 1, 100);
        QCOMPARE(withComment.comment, std::optional<QByteArray>(sj(u"追加")));
    }

    void addOpenShrinksTheList() {
        // Rows from the new row count on are no longer part of the list.
        CellStore cells = wordGrid({QStringLiteral("a|b|c")}, 101);
        // The new row goes below row 2, at row 3, and 3 + 4 / 2 = 5 rows shrink the 101-row grid.
        const LoadResult result =
            applyWordList(cells, parseJmf("!!DICUT10\r\nx,y,z\r\n"), LoadMode::Add, 2, 4);
        QCOMPARE(result.rowCount, 5);
        QCOMPARE(cells.rowCount(), 5);
        QCOMPARE(rowText(cells, 1), QStringLiteral("a|b|c"));
        QCOMPARE(rowText(cells, 3), QStringLiteral("x|y|z"));
    }

    void rowCountKeepsLoadedRows_data() {
        QTest::addColumn<int>("maxRow");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rowCount");
        // Expected counts are the last loaded row plus MaxRow / 2 rounded down, with at least one
        // spare row and two rows in all: MaxRow 1 with three lines gives 3 + 1 = 4, and MaxRow 2
        // with none gives 0 + 1, raised to 2.
        QTest::newRow("MaxRow 1, three lines") << 1 << 3 << 4;
        QTest::newRow("MaxRow 1, no lines") << 1 << 0 << 2;
        QTest::newRow("MaxRow 0") << 0 << 2 << 3;
        QTest::newRow("MaxRow 2, no lines") << 2 << 0 << 2;
        QTest::newRow("MaxRow 3 rounds down") << 3 << 2 << 3;
        QTest::newRow("default") << 100 << 10 << 60;
    }
    void rowCountKeepsLoadedRows() {
        QFETCH(int, maxRow);
        QFETCH(int, lines);
        QFETCH(int, rowCount);
        QByteArray bytes = "!!DICUT10\r\n";
        for (int i = 1; i <= lines; ++i)
            bytes += "r" + QByteArray::number(i) + ",w,p\r\n";
        CellStore cells = wordGrid({}, 101);
        const LoadResult result = applyWordList(cells, parseJmf(bytes), LoadMode::Open, 1, maxRow);
        QCOMPARE(result.rowCount, rowCount);
        QCOMPARE(cells.rowCount(), rowCount);
        // The last loaded line must land on the row with its own number.
        if (lines > 0)
            QCOMPARE(rowText(cells, lines), QStringLiteral("r%1|w|p").arg(lines));
    }

    // --- writer ----------------------------------------------------------
    void headerLines() {
        CellStore cells = wordGrid({QStringLiteral("よみ|単語|名詞")});
        // A fixed moment and the Japanese locale make the written-at line predictable; only the
        // file's own name, without its folders, goes into the header.
        const QDateTime when(QDate(2026, 12, 9), QTime(13, 5, 7));
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        const QByteArray file = buildWordListFile(
            makeJmfHeader(QStringLiteral("/tmp/dir/辞書.jmf"), sj(u"メモ"), when, japanese), cells);
        // Eight header lines, the marker, six "!!" lines and one empty line, come before the data;
        // dataLines skips exactly these.
        QCOMPARE(sjis::decode(file),
                 QStringLiteral("!!DICUT10\r\n"
                                "!![Kelvari 2.0b] にて作成\r\n"
                                "!!注：ファイル内容を改変しないで下さい。\r\n"
                                "!!注：改変すると読み込めなくなるおそれがあります。\r\n"
                                "!!ファイル名：辞書.jmf\r\n"
                                "!!出力日時：2026/12/09 13時05分07秒\r\n"
                                "!!コメント：メモ\r\n"
                                "\r\n"
                                "よみ,単語,名詞\r\n"));
    }

    void writtenAt_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("japanese") << japanese << QTime(9, 5, 7)
                                  << QStringLiteral("2026/12/09 9時05分07秒");
        // At exactly midnight only the date is written; one second later the time comes back.
        QTest::newRow("midnight: date only")
            << japanese << QTime(0, 0) << QStringLiteral("2026/12/09");
        QTest::newRow("one second past midnight")
            << japanese << QTime(0, 0, 1) << QStringLiteral("2026/12/09 0時00分01秒");
        // Other locales format through QLocale, each in its own order and style.
        QTest::newRow("C locale") << QLocale::c() << QTime(13, 5, 7)
                                  << QStringLiteral("9 Dec 2026 13:05:07");
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << QTime(13, 5, 7)
                            << QStringLiteral("12/9/26 1:05:07 PM");
    }
    void writtenAt() {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(sjis::decode(formatWrittenAt(QDateTime(QDate(2026, 12, 9), time), locale)),
                 expected);
    }

    void emptyCommentStillWritten() {
        // Even with no rows, the comment line and the empty line after it are written, and the
        // file ends there.
        const QByteArray file = buildWordListFile(fixedHeader(), wordGrid({}));
        QVERIFY(file.contains(sj(u"\r\n!!コメント：\r\n\r\n")));
        QVERIFY(file.endsWith(sj(u"!!コメント：\r\n\r\n")));
    }

    void blankRowsSkippedAndClosedUpOnLoad() {
        // Data row 2 is blank and row 3 has only a reading.
        const CellStore cells =
            wordGrid({QStringLiteral("a|b|名詞"), QString(), QStringLiteral("c||")}, 10);
        const QByteArray file = buildWordListFile(fixedHeader(), cells);
        // The blank row is not written, while a row with empty fields is written with its
        // separators.
        QCOMPARE(dataLines(file), (QList<QByteArray>{sj(u"a,b,名詞"), QByteArray("c,,")}));
        CellStore loaded = wordGrid({}, 101);
        applyWordList(loaded, parseJmf(file), LoadMode::Open, 1, 100);
        // On loading the rows close up, so "c||" moves from row 3 to row 2.
        QCOMPARE(rowText(loaded, 1), QStringLiteral("a|b|名詞"));
        QCOMPARE(rowText(loaded, 2), QStringLiteral("c||"));
        QVERIFY(isBlankWordRow(loaded, 3));
    }

    void loadSaveNormalisesLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("saved");
        // One load and save writes separators and quotes in ASCII and drops the marker; a quoted
        // word with 、 keeps its quotes because it still holds a separator.
        QTest::newRow("ideographic commas become ASCII")
            << QStringLiteral("よみ、単語、名詞") << QStringLiteral("よみ,単語,名詞");
        QTest::newRow("marker dropped")
            << QStringLiteral("よみ,単語,名詞$") << QStringLiteral("よみ,単語,名詞");
        QTest::newRow("double-byte quotes become ASCII quotes")
            << QStringLiteral("よみ,“A,B”,名詞") << QStringLiteral("よみ,\"A,B\",名詞");
        QTest::newRow("A、B stays quoted")
            << QStringLiteral("よみ,\"A、B\",名詞") << QStringLiteral("よみ,\"A、B\",名詞");
    }
    void loadSaveNormalisesLine() {
        QFETCH(QString, line);
        QFETCH(QString, saved);
        CellStore cells = wordGrid({}, 101);
        applyWordList(cells, parseJmf(crlf({QStringLiteral("!!DICUT10"), line})), LoadMode::Open, 1,
                      100);
        QCOMPARE(dataLines(buildWordListFile(fixedHeader(), cells)), QList<QByteArray>{sj(saved)});
    }

    // None of the 41 names ends in "*" or "$", so such a part of speech reaches a
    // file only past the grammar gate (a comment beginning with "*"). The reader
    // takes one such last byte for the line's marker at every load.
    void markerBytesOfPartOfSpeechGoOneByOneLoad_data() {
        QTest::addColumn<QString>("partOfSpeech");
        QTest::addColumn<QStringList>("afterLoads");
        QTest::newRow("two stars") << QStringLiteral("名詞**")
                                   << QStringList{QStringLiteral("名詞*"), QStringLiteral("名詞")};
        QTest::newRow("mixed markers")
            << QStringLiteral("x*$")
            << QStringList{QStringLiteral("x*"), QStringLiteral("x"), QStringLiteral("x")};
        QTest::newRow("marker only") << QStringLiteral("$") << QStringList{QString(), QString()};
        // A full-width star is a double-byte character, not the marker byte, so it survives.
        QTest::newRow("full-width star is no marker")
            << QStringLiteral("名詞＊") << QStringList{QStringLiteral("名詞＊")};
    }
    void markerBytesOfPartOfSpeechGoOneByOneLoad() {
        QFETCH(QString, partOfSpeech);
        QFETCH(QStringList, afterLoads);
        CellStore cells = wordGrid({QStringLiteral("よみ|単語|") + partOfSpeech});
        // Each pass saves, loads into a fresh grid and checks; one marker byte is lost per load,
        // so "名詞**" becomes "名詞*" and then "名詞".
        for (const QString &expected : std::as_const(afterLoads)) {
            const QByteArray file = buildWordListFile(fixedHeader("*"), cells);
            cells = wordGrid({}, 101);
            applyWordList(cells, parseJmf(file), LoadMode::Open, 1, 100);
            QCOMPARE(rowText(cells, 1), QStringLiteral("よみ|単語|") + expected);
        }
    }

    void invalidShiftJisRoundTripsByteForByte() {
        // Bytes that are no Shift-JIS at all, a lead byte before a comma byte, 0xFF, NUL,
        // a lead byte at the end of the line, a word that needs quotes.
        const auto bytesOf = [](const char *text, qsizetype size) {
            // Built with an explicit size so embedded NUL bytes are kept instead of ending the
            // string.
            return QByteArray(text, size);
        };
        // The three lines are 8, 9 and 11 bytes long, matching the sizes given.
        const QList<QByteArray> lines{bytesOf("\x80\xa0\xfd,\xff\xfe,p", 8),
                                      bytesOf("a\x81,,w\x00x,\xfc", 9),
                                      bytesOf("\xef\xbb\xbf,\"q\x81,\",c", 11)};
        QByteArray bytes = "!!DICUT10\r\n";
        for (const QByteArray &line : lines)
            bytes += line + "\r\n";
        CellStore cells = wordGrid({}, 101);
        applyWordList(cells, parseJmf(bytes), LoadMode::Open, 1, 100);
        // Loading and saving must give back every data line byte for byte.
        QCOMPARE(dataLines(buildWordListFile(fixedHeader(), cells)), lines);
    }

    void writeFileAndReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.jmf"));
        const CellStore cells = wordGrid({QStringLiteral("よみ|A,B|名詞")});
        writeWordListFile(path, fixedHeader(sj(u"コメント")), cells);
        const QByteArray written = readFileBytes(path);
        // The file on disk must equal what buildWordListFile makes from the same header and grid.
        QCOMPARE(written, buildWordListFile(fixedHeader(sj(u"コメント")), cells));
        const JmfContent content = readJmfFile(path);
        QCOMPARE(parsedRows(content), QStringList{QStringLiteral("よみ|A,B|名詞")});
        QCOMPARE(content.comment(), std::optional<QByteArray>(sj(u"コメント")));
    }

    void failedSaveKeepsOldFile_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("message");
        // A path below a regular file, a path in a missing folder, and a folder itself all fail,
        // each with the message given.
        QTest::newRow("parent is a regular file")
            << QStringLiteral("old.jmf/new.jmf") << QStringLiteral("ﾌｧｲﾙが見つかりません");
        QTest::newRow("vanished folder")
            << QStringLiteral("gone/new.jmf") << QStringLiteral("ﾌｧｲﾙが見つかりません");
        QTest::newRow("a folder") << QStringLiteral("sub") << QStringLiteral("不正なﾌｧｲﾙ名です");
    }
    void failedSaveKeepsOldFile() {
        QFETCH(QString, relative);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.jmf"));
        QVERIFY(writeFileBytes(old, "!!DICUT10\r\nold,old,old\r\n"));
        // sub is the existing folder the third case tries to write over.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        try {
            writeWordListFile(dir.filePath(relative), fixedHeader(),
                              wordGrid({QStringLiteral("a|b|c")}));
            QFAIL("no error raised");
        } catch (const IoError &e) {
            QCOMPARE(e.message(), message);
        }
        // After any failed save the old file keeps its bytes.
        QCOMPARE(readFileBytes(old), QByteArray("!!DICUT10\r\nold,old,old\r\n"));
    }

#ifdef Q_OS_UNIX
    void saveFailingHalfwayKeepsOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.jmf"));
        const QByteArray old = "!!DICUT10\r\nold,old,old\r\n";
        QVERIFY(writeFileBytes(path, old));
        QStringList rows;
        // 2000 rows make the file far longer than the 4096-byte limit, so the write fails partway
        // through.
        for (int i = 0; i < 2000; ++i)
            rows << QStringLiteral("よみ|単語|名詞");
        const CellStore cells = wordGrid(rows);
        {
            // The limit's scope closes before the checks below, so they can read and list files
            // normally.
            FileSizeLimit limit(4096); // the write runs out of room as on a full disk
            try {
                writeWordListFile(path, fixedHeader(), cells);
                QFAIL("no error raised");
            } catch (const IoError &e) {
                // A write stopped by the limit is reported as a full disk.
                QCOMPARE(e.failure(), IoFailure::DiskFull);
                QCOMPARE(e.message(), QStringLiteral("ﾃﾞｨｽｸがいっぱいです"));
            }
        }
        QCOMPARE(readFileBytes(path), old);
        // Afterwards the folder holds only the old file, so the failed save left no other file
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.jmf")});
    }
#endif

    void headerRefusesUnstorableFileName() {
        try {
            // '€' cannot be put into the header's bytes, so fileNameForHeader raises AppError
            // naming the character.
            fileNameForHeader(QStringLiteral("/tmp/list€.jmf"));
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QVERIFY(e.message().contains(QStringLiteral("€")));
        }
        // Backslashes count as path separators too, so only "a.jmf" is kept.
        QCOMPARE(fileNameForHeader(QStringLiteral("C:\\辞書\\a.jmf")), QByteArray("a.jmf"));
    }

    // --- snapshot --------------------------------------------------------
    void snapshot() {
        CellStore cells = wordGrid({QStringLiteral("a|b|c"), QStringLiteral("d|e|f")}, 10);
        // The snapshot records the grid and the comment; isModified compares both.
        const DocumentSnapshot snap = DocumentSnapshot::record(cells, "memo");
        QVERIFY(!snap.isModified(cells, "memo"));
        QVERIFY(snap.isModified(cells, "memo2"));

        cells.setCell(2, 1, "x"); // typed ...
        QVERIFY(snap.isModified(cells, "memo"));
        cells.setCell(2, 1, "b"); // ... and typed back
        QVERIFY(!snap.isModified(cells, "memo"));

        // Inserted blank rows and row numbers in column 0 are not saved, so neither counts as a
        // change.
        cells.insertRows(2, 3); // blank rows change nothing a save would write
        QVERIFY(!snap.isModified(cells, "memo"));
        cells.deleteRows(2, 3);
        cells.setCell(0, 1, "99"); // row numbers never count
        QVERIFY(!snap.isModified(cells, "memo"));

        // Moving row 2 to row 1 swaps two different rows; row order is saved, so this is a change,
        // and moving back undoes it.
        cells.moveRow(2, 1); // a swap of two different rows
        QVERIFY(snap.isModified(cells, "memo"));
        cells.moveRow(2, 1);
        QVERIFY(!snap.isModified(cells, "memo"));

        // Text moved across a cell border is a change: the file would differ.
        cells.setCell(1, 1, "ab");
        // "a" and "b" become "ab" and "": the joined text is the same, but the saved line would
        // differ.
        cells.setCell(2, 1, "");
        QVERIFY(snap.isModified(cells, "memo"));
    }

    // The snapshot shares the rows it recorded with the grid; rows of the grid
    // that are not those rows are compared by their text, blank rows skipped on
    // both sides.
    void snapshotComparesRowsItDoesNotShare_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("modified");
        // These rows build a new grid that shares nothing with the recorded one, so the comparison
        // is by text; the same three word rows with blank rows elsewhere count as unchanged.
        QTest::newRow("same words, other blank rows")
            << QStringList{QString(), QStringLiteral("a|b|c"), QString(),
                           QString(), QStringLiteral("d|e|f"), QStringLiteral("g|h|i"),
                           QString()}
            << false;
        QTest::newRow("one word changed")
            << QStringList{QStringLiteral("a|b|c"), QStringLiteral("d|x|f"),
                           QStringLiteral("g|h|i")}
            << true;
        QTest::newRow("last row missing")
            << QStringList{QStringLiteral("a|b|c"), QStringLiteral("d|e|f")} << true;
        // "||j" is a word row, not a blank one, because it has a part of speech.
        QTest::newRow("one row more")
            << QStringList{QStringLiteral("a|b|c"), QStringLiteral("d|e|f"),
                           QStringLiteral("g|h|i"), QStringLiteral("||j")}
            << true;
    }
    void snapshotComparesRowsItDoesNotShare() {
        QFETCH(QStringList, rows);
        QFETCH(bool, modified);
        const CellStore recorded = wordGrid(
            {QStringLiteral("a|b|c"), QString(), QStringLiteral("d|e|f"), QStringLiteral("g|h|i")},
            10);
        const DocumentSnapshot snap = DocumentSnapshot::record(recorded, "");
        QCOMPARE(snap.isModified(wordGrid(rows, 12), ""), modified);

        // The same with rows shared: the recorded grid with one row replaced.
        CellStore cells = recorded;
        // A copy of the recorded grid holds the recorded rows; data row 3 is "d|e|f", and its word
        // becomes x and then e again.
        cells.setCell(2, 3, "x");
        QVERIFY(snap.isModified(cells, ""));
        cells.setCell(2, 3, "e");
        cells.setCell(4, 1, "wide"); // never saved, so never a change
        QVERIFY(!snap.isModified(cells, ""));
    }

    void emptySnapshotMatchesEmptyGrid() {
        // A default snapshot stands for a list with no word rows.
        const DocumentSnapshot empty;
        QVERIFY(!empty.isModified(wordGrid({}, 101), ""));
        // A row with only a part of speech is a word row, so it counts as a change.
        QVERIFY(empty.isModified(wordGrid({QStringLiteral("||名詞")}, 101), ""));
    }
};

// Builds main around a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestWordList)
#include "tst_wordlist.moc"
