// Runs the built ruvex-check program as a user or a script would.

#include "check/grammarcheck.h"
#include "document/jmfreader.h"
#include "document/wordlist.h"
#include "platform/sjis.h"
#include "tests/support/fedfifo.h"
#include "tests/support/testdataroot.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Result of one run. status stays -1 when the program did not finish within the wait or did not
// exit normally, so every test that compares it with 0, 1, 2 or 64 then fails.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// `input`, when given, is written to the program's standard input; `stdoutFile`
// replaces its standard output.
Run ruvexCheck(const QStringList &args, const QByteArray *input = nullptr,
               const QString &stdoutFile = {}) {
    // A fresh QProcess for each call, so nothing carries over from one run to the next.
    QProcess process;
    // With a file given, output goes straight to it and run.out stays empty; the tests pass
    // /dev/full here to make every write to standard output fail.
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(QStringLiteral(RUVEX_CHECK_PATH), args);
    // Closing the write channel lets the program see the end of its input; without it, a program
    // that reads standard input would wait until the 60-second timeout.
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    Run run;
    // If the wait times out or the program crashes, output is not read and run keeps status -1
    // with empty out and err.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    // Read only after the program has finished, so all buffered output from the whole run is
    // returned together.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Builds a list file's bytes: the header line, then each line passed through sj and ended with CR
// LF. For example, {"よみ,読み,名詞"} gives the header, the sj bytes of that row, and "\r\n".
QByteArray jmf(const QStringList &lines) {
    QByteArray out = "!!DICUT10\r\n";
    for (const QString &line : lines)
        out += sj(line) + "\r\n";
    return out;
}

// Output is decoded as UTF-8 for comparison with QString literals; tests run with --sjis compare
// raw bytes instead.
QString utf8(const QByteArray &bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace

// Each slot starts the built program in its own process. m_dir is shared by every slot, so a later
// slot that writes a file of the same name (ok.jmf, for example) replaces the earlier one.
class TestRuvexCheck : public QObject {
    Q_OBJECT
private slots:
    // Every file() call writes into m_dir, so nothing can run without it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One valid row: exit status 0, only the clean message on standard output, nothing on standard
    // error.
    void cleanFile() {
        const QString path =
            file(QStringLiteral("clean.jmf"), jmf({QStringLiteral("よみ,読み,名詞")}));
        const Run run = ruvexCheck({path});
        QCOMPARE(run.status, 0);
        QCOMPARE(utf8(run.out), QStringLiteral("文法エラーはありませんでした。\n"));
        QVERIFY(run.err.isEmpty());
    }

    // --rows prints each row as its number, then reading, word and part of speech separated by
    // tabs, numbered from 1 after the header. The report follows in a fixed section order: each
    // section's heading appears even when empty, and a blank line ends every section but the last.
    // Any error gives status 1.
    void reportWithRows() {
        const QString path =
            file(QStringLiteral("errors.jmf"),
                 jmf({QStringLiteral("よみ,読み,名詞"), QStringLiteral(",単語,名詞"),
                      QStringLiteral("漢字,a,動詞")}));
        const Run run = ruvexCheck({QStringLiteral("--rows"), path});
        QCOMPARE(run.status, 1);
        QCOMPARE(utf8(run.out),
                 QStringLiteral("1\tよみ\t読み\t名詞\n"
                                "2\t\t単語\t名詞\n"
                                "3\t漢字\ta\t動詞\n"
                                "<読みエラー>\n"
                                "3行目：読みに漢字・括弧・特殊記号(①,☆など)は使えません。\n"
                                "\n"
                                "<単語エラー>\n"
                                "\n"
                                "<品詞エラー>\n"
                                "3行目：品詞が間違っています。\n"
                                "\n"
                                "<空欄エラー>\n"
                                "2行目：読みがありません。\n"));
    }

    // With --sjis the whole output is compared as bytes against sj of the expected text instead of
    // being decoded as UTF-8.
    void sjisOutput() {
        const QString path =
            file(QStringLiteral("sjis.jmf"), jmf({QStringLiteral("よみ,表,名詞")}));
        const Run run = ruvexCheck({QStringLiteral("--sjis"), QStringLiteral("--rows"), path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, sj(u"1\tよみ\t表\t名詞\n文法エラーはありませんでした。\n"));
    }

    // A header with a space before CR LF is refused with status 2, a message on standard error and
    // nothing on standard output; a missing file also gives 2.
    void refusedAndUnreadableFiles() {
        const QString refused = file(QStringLiteral("refused.jmf"), "!!DICUT10 \r\n");
        Run run = ruvexCheck({refused});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.err).contains(QStringLiteral("有効な辞書作成ファイルではありません。")));
        QVERIFY(run.out.isEmpty());

        run = ruvexCheck({m_dir.filePath(QStringLiteral("missing.jmf"))});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.err).contains(QStringLiteral("ﾌｧｲﾙが見つかりません")));

        // A refused file among others still lets the others be checked.
        const QString clean =
            file(QStringLiteral("ok.jmf"), jmf({QStringLiteral("よみ,読み,名詞")}));
        // The clean file is still checked and reported, but the refusal alone makes the status 2.
        run = ruvexCheck({clean, refused});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.out).contains(QStringLiteral("文法エラーはありませんでした。")));
    }

    // A list saved as UTF-8 would be checked as unreadable characters: it is
    // refused by name, in the check and in the rewrite, and the others are still checked.
    void utf8ListRefused() {
        // An ASCII header followed by the UTF-8 bytes of a row; the error message is prefixed with
        // the file's path.
        const QString saved = file(QStringLiteral("utf8.jmf"),
                                   "!!DICUT10\r\n" + QStringLiteral("よみ,読み,名詞\r\n").toUtf8());
        const QString clean =
            file(QStringLiteral("ok.jmf"), jmf({QStringLiteral("よみ,読み,名詞")}));
        Run run = ruvexCheck({QStringLiteral("--rows"), saved, clean});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.err).contains(
            saved +
            QStringLiteral(": このファイルは Shift-JIS ではなく UTF-8 で保存されています。")));
        // No rows of it were printed: only the other file's one.
        QCOMPARE(utf8(run.out).count(QStringLiteral("\t名詞")), 1);
        QVERIFY(utf8(run.out).contains(QStringLiteral("文法エラーはありませんでした。")));

        const QString out = m_dir.filePath(QStringLiteral("from-utf8.jmf"));
        // --rewrite takes OUT and then one FILE; a refused input must leave OUT uncreated.
        run = ruvexCheck({QStringLiteral("--rewrite"), out, saved});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.err).contains(QStringLiteral("UTF-8 で保存されています")));
        QVERIFY(!QFile::exists(out));
    }

    // A list on disk is read again for every section instead of being held. It
    // gives the rows and the report that the editor's reader and check give,
    // also where a line end or a line crosses the end of the reader's first
    // piece (256 KiB).
    void streamedFileReadsAsTheEditorReads_data() {
        // The filler line ends at kPiece + crOffset, so its CR sits at that index: -2 ends the
        // piece right after LF, -1 makes CR the piece's last byte and LF the next piece's first,
        // and 0 makes CR the next piece's first byte.
        QTest::addColumn<int>("crOffset"); // where a CR stands, from the piece's end
        QTest::newRow("CR LF end the piece") << -2;
        QTest::newRow("CR ends the piece, LF begins the next") << -1;
        QTest::newRow("CR begins the next piece") << 0;
    }
    void streamedFileReadsAsTheEditorReads() {
        QFETCH(int, crOffset);
        constexpr qsizetype kPiece = 256 * 1024;
        // Mixed lines for both readers: valid rows, a line with no comma, an empty line, !! lines,
        // a row with 、 separators and a quoted field, a bare LF inside a line, empty fields, and a
        // line whose own CR is followed by CR LF.
        const QList<QByteArray> block{sj(u"よみ,単語,名詞"),   QByteArray("x"),
                                      sj(u"ー漢!,語,動詞$"),   QByteArray(),
                                      QByteArray("!!skipped"), sj(u"よみ、\"A、B\"、名詞*"),
                                      QByteArray("a\nb,c"),    QByteArray("ab,,"),
                                      sj(u"!!コメント：途中"), sj(u"かな\r")};
        // Appends whole blocks until the size reaches at least until, so the result can run past
        // it by up to one block.
        const auto addBlocks = [&block](QByteArray &bytes, qsizetype until) {
            while (bytes.size() < until) {
                for (const QByteArray &line : block)
                    bytes += line + "\r\n";
            }
        };
        // The header is in lower case, and the expected status 1 rather than 2 shows it is still
        // accepted.
        QByteArray bytes = "!!dicut10\r\n";
        addBlocks(bytes, kPiece - 200);
        // Pads with 'f' so that exactly kPiece + crOffset bytes come before this line's CR LF;
        // this needs the blocks to have stopped short of that point.
        bytes += QByteArray(kPiece + crOffset - bytes.size(), 'f') + "\r\n";
        // A single line longer than a whole piece, so it must run across a piece end.
        bytes += QByteArray(kPiece + 1000, 'L') + "\r\n"; // longer than a piece
        addBlocks(bytes, 3 * kPiece);
        // A 0x1a byte inside a line, followed by one more row. The expected text is whatever
        // parseJmf makes of it, so the test asks only that the program and the editor agree.
        bytes += "last,line,without end\x1a" + sj(u"後,ろ,名詞\r\n");
        const QString path = file(QStringLiteral("streamed.jmf"), bytes);

        // The expected output is built with the editor's own reader and grid and formatted as
        // --rows prints: blank rows skipped, number and three fields separated by tabs.
        CellStore cells = newWordGrid(100);
        applyWordList(cells, parseJmf(bytes), LoadMode::Open, 1, 100);
        QByteArray expected;
        for (int row = 1; row < cells.rowCount(); ++row) {
            if (isBlankWordRow(cells, row))
                continue;
            expected += QByteArray::number(row) + '\t' + cells.cell(WordColumn::Reading, row) +
                        '\t' + cells.cell(WordColumn::Word, row) + '\t' +
                        cells.cell(WordColumn::PartOfSpeech, row) + '\n';
        }
        // errorsFound must be true, so the comparison covers report lines and not just the clean
        // message.
        const GrammarReport report = runGrammarCheck(cells);
        QVERIFY(report.errorsFound);
        for (const QByteArray &line : report.lines)
            expected += line + '\n';

        const Run streamed = ruvexCheck({QStringLiteral("--sjis"), QStringLiteral("--rows"), path});
        QCOMPARE(streamed.status, 1);
        QVERIFY(streamed.out.endsWith(sj(u"行目：単語がありません。\n")));
        // Comparing the sizes first gives a short, readable failure before the byte-for-byte
        // comparison of the large buffers.
        QCOMPARE(streamed.out.size(), expected.size());
        QVERIFY(streamed.out == expected);
        QVERIFY(streamed.err.isEmpty());
    }

    // A named pipe would keep the checker waiting in open() for a writer, and a
    // device may never end: only regular files are read.
    void onlyRegularFilesAreRead() {
#ifdef Q_OS_UNIX
        const QString pipe = m_dir.filePath(QStringLiteral("pipe.jmf"));
        // The pipe at this path is fed with a valid list; isValid must hold, or the pipe would
        // never have been set up.
        const FedFifo fed(pipe, jmf({QStringLiteral("よみ,読み,名詞")}));
        QVERIFY(fed.isValid());
        // A named pipe and /dev/null, a character device, are both refused by name with exactly
        // this message and status 2.
        for (const QString &path : {pipe, QStringLiteral("/dev/null")}) {
            const Run run = ruvexCheck({path});
            QCOMPARE(run.status, 2);
            QCOMPARE(utf8(run.err), path + QStringLiteral(": 不正なﾌｧｲﾙ名です\n"));
        }
        const QString out = m_dir.filePath(QStringLiteral("from-pipe.jmf"));
        // A rewrite from the pipe is refused too and creates no OUT.
        QCOMPARE(ruvexCheck({QStringLiteral("--rewrite"), out, pipe}).status, 2);
        QVERIFY(!QFile::exists(out));
#else
        QSKIP("needs named pipes");
#endif
    }

    // Output that nobody received is a failure, whether the writes fail while the
    // report streams out or only the last flush does.
    void failedStandardOutput_data() {
        QTest::addColumn<int>("rows");
        // One row's output stays small until the final flush; 5000 rows write while the report is
        // still streaming. Both paths must fail.
        QTest::newRow("short output") << 1;
        QTest::newRow("long output") << 5000;
    }
    void failedStandardOutput() {
        QFETCH(int, rows);
        QStringList lines;
        for (int i = 0; i < rows; ++i)
            lines << QStringLiteral("x");
        const QString path = file(QStringLiteral("full.jmf"), jmf(lines));
        // Writes to /dev/full fail for lack of space. The rows have errors that would give status
        // 1, yet the failed output makes it 2, with exactly this message.
        const Run run =
            ruvexCheck({QStringLiteral("--rows"), path}, nullptr, QStringLiteral("/dev/full"));
        QCOMPARE(run.status, 2);
        QCOMPARE(utf8(run.err),
                 QStringLiteral("ruvex-check: standard output: ﾃﾞｨｽｸがいっぱいです\n"));

        // Even a clean list, which would give 0, ends with 2 when its output cannot be written.
        const Run clean =
            ruvexCheck({QStringLiteral(KELVARI_SAMPLE_JMF)}, nullptr, QStringLiteral("/dev/full"));
        QCOMPARE(clean.status, 2);
        QVERIFY(!clean.err.isEmpty());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("a.jmf")};
        QTest::newRow("rewrite without files")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("out.jmf")};
        QTest::newRow("rewrite with two files")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("o"), QStringLiteral("a"),
                           QStringLiteral("b")};
    }
    // Every malformed command line gives 64 and prints the usage text on standard error.
    void usageErrors() {
        QFETCH(QStringList, args);
        const Run run = ruvexCheck(args);
        QCOMPARE(run.status, 64);
        QVERIFY(run.err.contains("usage: ruvex-check"));
    }

    // A usage error names its problem; the first argument that settles the line
    // decides which, as nothing after it is read.
    void usageProblems_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("problem");
        const QByteArray unknown = "unknown option";
        const QByteArray oneOut = "--rewrite needs one OUT file";
        // --bogus settles the line before --help is reached, so the unknown option is reported.
        QTest::newRow("an unknown option before --help")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("--help")} << unknown;
        QTest::newRow("--rewrite=OUT")
            << QStringList{QStringLiteral("--rewrite=o"), QStringLiteral("a")} << unknown;
        QTest::newRow("Qt's -v joined to -h")
            << QStringList{QStringLiteral("--rows"), QStringLiteral("-hv"), QStringLiteral("a")}
            << unknown;
        // The second --rewrite settles the problem before --bogus would be read.
        QTest::newRow("--rewrite twice, then an unknown option")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("o"),
                           QStringLiteral("--rewrite"), QStringLiteral("p"),
                           QStringLiteral("--bogus")}
            << oneOut;
        QTest::newRow("--rewrite without OUT")
            << QStringList{QStringLiteral("a"), QStringLiteral("--rewrite")} << oneOut;
        QTest::newRow("--rewrite without FILE")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("o")}
            << QByteArray("no FILE given");
    }
    void usageProblems() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, problem);
        const Run run = ruvexCheck(args);
        QCOMPARE(run.status, 64);
        QVERIFY(run.out.isEmpty());
        // The problem comes first, after the program name, then the usage line. On failure,
        // QVERIFY2 prints the actual standard error.
        QVERIFY2(run.err.startsWith("ruvex-check: " + problem + "\nusage: ruvex-check [--sjis]"),
                 run.err.constData());
    }

    // The input has a comment line, a row separated by 、 with a quoted field and a $ marker, an
    // empty line, and a field in curly quotes.
    void rewrite() {
        const QString in =
            file(QStringLiteral("in.txt"),
                 jmf({QStringLiteral("!!コメント：メモ"), QStringLiteral("よみ、\"A、B\"、名詞$"),
                      QString(), QStringLiteral("かず,“1,000”,名詞")}));
        const QString out = m_dir.filePath(QStringLiteral("out.jmf"));
        const Run run = ruvexCheck({QStringLiteral("--rewrite"), out, in});
        QCOMPARE(run.status, 0);
        // Splitting at LF keeps each line's CR and leaves an empty last element after the final CR
        // LF, which makes 11 elements.
        const QList<QByteArray> lines = readFileBytes(out).split('\n');
        QCOMPARE(lines.size(),
                 11); // eight header lines, two data lines, nothing after the last CR LF
        QCOMPARE(lines[0], QByteArray("!!DICUT10\r"));
        // The file-name line names OUT, not the input.
        QCOMPARE(lines[4], sj(u"!!ファイル名：out.jmf\r"));
        // The date changes from run to run, so only the line's start is checked.
        QVERIFY(lines[5].startsWith(sj(u"!!出力日時：")));
        QCOMPARE(lines[6], sj(u"!!コメント：メモ\r"));
        QCOMPARE(lines[7], QByteArray("\r"));
        // The 、 separators become commas, the quoted field keeps its inner 、, and the $ marker is
        // dropped.
        QCOMPARE(lines[8], sj(u"よみ,\"A、B\",名詞\r"));
        // The curly quotes become ASCII quotes because the field contains a comma.
        QCOMPARE(lines[9], sj(u"かず,\"1,000\",名詞\r"));
    }

    // The commands for other input methods answer through the same program.
    void interopCommands() {
        const QString in = file(
            QStringLiteral("dup.jmf"),
            jmf({QStringLiteral("たなか,田中,固有人姓"), QStringLiteral("たなか,田中,固有人姓")}));
        // Two identical rows are reported as rows 1 and 2 with status 1.
        const Run duplicates = ruvexCheck({QStringLiteral("--duplicates"), in});
        QCOMPARE(duplicates.status, 1);
        QVERIFY2(utf8(duplicates.out).contains(u"1,2"), duplicates.out.constData());

        const QString out = m_dir.filePath(QStringLiteral("dup.txt"));
        const Run exported =
            ruvexCheck({QStringLiteral("--export"), QStringLiteral("mozc"), out, in});
        QCOMPARE(exported.status, 0);
        QCOMPARE(utf8(readFileBytes(out)).split(u'\n').first(),
                 QStringLiteral("たなか\t田中\t姓\t"));
        QVERIFY(utf8(ruvexCheck({QStringLiteral("--help")}).out).contains(u"--export"));
    }

    // --help and --version as Qt programs read them; with any of the checker's
    // own options the line keeps the checker's rules.
    void helpAndVersion_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        const QByteArray usage = "usage: ruvex-check";
        // --version and -v print the version line with status 0.
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << 0 << QByteArray("ruvex-check 2.0b\n");
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0
                            << QByteArray("ruvex-check 2.0b\n");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage;
        // -h still asks for help after a file name.
        QTest::newRow("-h after a file")
            << QStringList{QStringLiteral("a.jmf"), QStringLiteral("-h")} << 0 << usage;
        QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << 0 << usage;
        // After --, --version is taken as a file name; the file does not exist, so the status is
        // 2.
        QTest::newRow("a file after --")
            << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << 2 << QByteArray();
        QTest::newRow("with the checker's options")
            << QStringList{QStringLiteral("--rows"), QStringLiteral("--version")} << 64
            << QByteArray();
        // Nothing after -h is read, and --rewrite takes any next argument for OUT.
        QTest::newRow("--help before an unknown option")
            << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")} << 0 << usage;
        // --help is taken as OUT, so the missing relative file a.jmf then gives 2.
        QTest::newRow("an OUT named --help")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("--help"),
                           QStringLiteral("a.jmf")}
            << 2 << QByteArray();
        // - is a file name, not standard input, and no such file exists.
        QTest::newRow("a file named -")
            << QStringList{QStringLiteral("--rows"), QStringLiteral("-")} << 2 << QByteArray();
    }
    void helpAndVersion() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        const Run run = ruvexCheck(args);
        QCOMPARE(run.status, status);
        // Only the start is checked; rows with an empty expected prefix therefore test only the
        // status.
        QVERIFY2(run.out.startsWith(out), run.out.constData());
    }

    void rewriteRefusedByTheGate() {
        const QString in = file(QStringLiteral("bad.jmf"), jmf({QStringLiteral("漢字,単語,名詞")}));
        const QString out = m_dir.filePath(QStringLiteral("never.jmf"));
        // A row with a kanji reading fails the check, so the rewrite gives 1 with this message and
        // creates no OUT.
        const Run run = ruvexCheck({QStringLiteral("--rewrite"), out, in});
        QCOMPARE(run.status, 1);
        QCOMPARE(utf8(run.err),
                 QStringLiteral("文法エラーがあるので保存出来ません。\n文法を直して下さい。\n"));
        QVERIFY(!QFile::exists(out));

        // A comment beginning with "*" lets the list through unchecked.
        const QString starred =
            file(QStringLiteral("starred.jmf"),
                 jmf({QStringLiteral("!!コメント：*下書き"), QStringLiteral("漢字,単語,名詞")}));
        // With the starred comment, the same failing row is written through unchanged.
        QCOMPARE(ruvexCheck({QStringLiteral("--rewrite"), out, starred}).status, 0);
        QVERIFY(readFileBytes(out).endsWith(sj(u"漢字,単語,名詞\r\n")));
    }

    // With the check skipped, a row whose line would read back changed is never
    // written: a last "*" of the part of speech would be taken for a marker.
    void rewriteRefusesRowsThatWouldReadBackChanged() {
        const QString in =
            file(QStringLiteral("marker.jmf"),
                 jmf({QStringLiteral("!!コメント：*下書き"), QStringLiteral("よみ,語,名詞"),
                      QStringLiteral("よみ,語,名詞**")}));
        const QString out = m_dir.filePath(QStringLiteral("changed.jmf"));
        const Run run = ruvexCheck({QStringLiteral("--rewrite"), out, in});
        QCOMPARE(run.status, 1);
        QCOMPARE(utf8(run.err),
                 QStringLiteral("2行目：品詞が「*」か「$」で終わります\n"
                                "読み返すと変わってしまう行があるため書き出しませんでした。\n"));
        QVERIFY(!QFile::exists(out));
    }

    // Nothing replaces an input, nor a word list by an export: the command is
    // refused before anything is written.
    void inputsAreNeverReplaced_data() {
        // {dir} is replaced with m_dir's path when the test runs.
        QTest::addColumn<QStringList>("args"); // OUT is a.jmf, through "{dir}"
        QTest::addColumn<QString>("reason");
        const QString same =
            QStringLiteral("入力ファイル {dir}/a.jmf と同じファイルには書き出せません。");
        QTest::newRow("rewrite over the input")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("{dir}/a.jmf"),
                           QStringLiteral("{dir}/a.jmf")}
            << same;
        QTest::newRow("rewrite over the input by another path")
            << QStringList{QStringLiteral("--rewrite"), QStringLiteral("{dir}/./a.jmf"),
                           QStringLiteral("{dir}/a.jmf")}
            << same;
        QTest::newRow("import over the input")
            << QStringList{QStringLiteral("--import"), QStringLiteral("text"),
                           QStringLiteral("{dir}/a.jmf"), QStringLiteral("{dir}/a.jmf")}
            << same;
        // b.jmf is not an input, but it is a word list, so the export will not replace it.
        QTest::newRow("export over a word list that is no input")
            << QStringList{QStringLiteral("--export"), QStringLiteral("mozc"),
                           QStringLiteral("{dir}/a.jmf"), QStringLiteral("{dir}/b.jmf")}
            << QStringLiteral("辞書作成ファイルなので上書きしません。");
    }
    void inputsAreNeverReplaced() {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const QByteArray list = jmf({QStringLiteral("よみ,読み,名詞")});
        const QString a = file(QStringLiteral("a.jmf"), list);
        // b.jmf exists only so the export row has a word list to refuse.
        file(QStringLiteral("b.jmf"), list);
        args.replaceInStrings(QStringLiteral("{dir}"), m_dir.path());
        const Run run = ruvexCheck(args);
        QCOMPARE(run.status, 2);
        // The message starts with OUT, the second-to-last argument in every row.
        QCOMPARE(utf8(run.err), args[args.size() - 2] + QStringLiteral(": ") +
                                    reason.replace(QStringLiteral("{dir}"), m_dir.path()) + u'\n');
        // In every row, the input's bytes stay untouched.
        QCOMPARE(readFileBytes(a), list);
    }

    void rewriteToUnwritablePlace() {
        const QString in =
            file(QStringLiteral("fine.jmf"), jmf({QStringLiteral("よみ,読み,名詞")}));
        const Run run =
            ruvexCheck({QStringLiteral("--rewrite"), in + QStringLiteral("/x.jmf"), in});
        QCOMPARE(run.status, 2);
        QVERIFY(utf8(run.err).contains(QStringLiteral("ﾌｧｲﾙが見つかりません")));
        QCOMPARE(readFileBytes(in), jmf({QStringLiteral("よみ,読み,名詞")}));
    }

    void shippedSampleIsCleanAndRewritesUnchanged() {
        const QString sample = QStringLiteral(KELVARI_SAMPLE_JMF);
        const Run check = ruvexCheck({QStringLiteral("--rows"), sample});
        QCOMPARE(check.status, 0);
        // The sample must also pass the check with status 0.
        QCOMPARE(check.out.count('\n'), 22); // 21 rows and the clean message
        QVERIFY(utf8(check.out).contains(QStringLiteral("\tよろしく、お願いします\t独立語\n")));

        const QString out = m_dir.filePath(QStringLiteral("sample.jmf"));
        // A rewrite of the clean sample gives the same lines, apart from the date.
        QCOMPARE(ruvexCheck({QStringLiteral("--rewrite"), out, sample}).status, 0);
        QList<QByteArray> original = readFileBytes(sample).split('\n');
        QList<QByteArray> rewritten = readFileBytes(out).split('\n');
        QCOMPARE(rewritten.size(), original.size());
        original.removeAt(5); // the date line
        rewritten.removeAt(5);
        QCOMPARE(rewritten, original);
    }

    void rewriteThatRunsOutOfRoomKeepsOut() {
#ifdef Q_OS_UNIX
        const QByteArray old = jmf({QStringLiteral("ふるい,古い,名詞")});
        const QString out = file(QStringLiteral("kept.jmf"), old);
        QProcess process;
        // The modifier runs in the child before the program starts, so only the child gets the
        // lower limit.
        process.setChildProcessModifier([] {
            // Writes past 512 bytes fail with EFBIG, as on a full disk; the
            // rewritten sample is larger than that.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            // Read first so the hard limit stays as it was; only the soft limit is lowered.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 512;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QStringLiteral(RUVEX_CHECK_PATH),
                      {QStringLiteral("--rewrite"), out, QStringLiteral(KELVARI_SAMPLE_JMF)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(
            utf8(process.readAllStandardError()).contains(QStringLiteral("ﾃﾞｨｽｸがいっぱいです")));
        // OUT keeps its old bytes after the failed rewrite.
        QCOMPARE(readFileBytes(out), old);
        // No other file starting with kept.jmf may be left behind in the directory.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.jmf*")}, QDir::Files),
                 QStringList{QStringLiteral("kept.jmf")});
#else
        QSKIP("needs a file size limit");
#endif
    }

private:
    // Writes the bytes under m_dir and returns the full path for use as an argument.
    QString file(const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        writeFileBytes(path, bytes);
        return path;
    }

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRuvexCheck)
#include "tst_ruvexcheck.moc"
