// The export, import and duplicates commands as the checker runs them.

#include "interop/interopcli.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace kelvari;

namespace {

// Builds word-list file bytes: the fixed header line, then each given line passed through sj and
// ended with CRLF, so jmf({}) is just the 11 header bytes.
QByteArray jmf(const QStringList &lines) {
    QByteArray out = "!!DICUT10\r\n";
    for (const QString &line : lines)
        out += sj(line) + "\r\n";
    return out;
}

// QVERIFY returns only from this helper, so a failed open marks the test failed but the calling
// test function still runs its next lines.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file reads as an empty array, so a comparison against expected content
// fails instead of throwing.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

// fn is one of runExport, runImport or runDuplicates: it takes the argument list plus two sinks
// and returns the exit status. Every chunk the command writes to either sink is appended to out or
// err, so a test sees the whole stream after the call.
template <typename Fn> Run run(Fn fn, const QStringList &args) {
    Run r{0, {}, {}};
    // --sjis: the lines are compared as the program's own bytes.
    r.status = fn(
        QStringList{QStringLiteral("--sjis")} + args, [&r](QByteArrayView b) { r.out += b; },
        [&r](QByteArrayView b) { r.err += b; });
    return r;
}

} // namespace

// m_dir is made once per test object, so files stay in place across test functions and data rows.
// That is why several tests remove their output file before running.
class TestInteropCli : public QObject {
    Q_OBJECT

private slots:
    // Qt calls init before each test function and each data row, so a failed temporary directory
    // stops every test early.
    void init() { QVERIFY(m_dir.isValid()); }
    void exportWritesOrRefuses();
    void exportJoinsSeveralLists();
    void importWritesAWordList();
    void importGuessesTheFormat_data();
    void importGuessesTheFormat();
    void importReplacesAFileOnlyWithForce();
    void importTakesTheGivenEncoding_data();
    void importTakesTheGivenEncoding();
    void duplicatesExitStatus();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void usageErrors();
    void optionsAsEachCommandReadsThem_data();
    void optionsAsEachCommandReadsThem();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void TestInteropCli::exportWritesOrRefuses() {
    writeFile(path("good.jmf"), jmf({QString::fromUtf16(u"ほん,本,名詞")}));
    Run r = run(runExport, {QStringLiteral("mozc"), path("out.txt"), path("good.jmf")});
    QCOMPARE(r.status, InteropExit::Done);
    // Mozc output is UTF-8 with tab-separated reading, word and part of speech, then an empty
    // fourth field and LF.
    QCOMPARE(readFile(path("out.txt")), QString::fromUtf16(u"ほん\t本\t名詞\t\n").toUtf8());

    // Grammar errors: nothing written without --force, the old file stays.
    writeFile(path("bad.jmf"), jmf({QString::fromUtf16(u"ほん,本,謎")}));
    r = run(runExport, {QStringLiteral("mozc"), path("out.txt"), path("bad.jmf")});
    QCOMPARE(r.status, InteropExit::Findings);
    QVERIFY(r.out.contains(sj(u"<品詞エラー>")));
    // The refused run must leave the first run's bytes in out.txt unchanged.
    QCOMPARE(readFile(path("out.txt")), QString::fromUtf16(u"ほん\t本\t名詞\t\n").toUtf8());

    r = run(runExport,
            {QStringLiteral("--force"), QStringLiteral("skk"), path("out.skk"), path("bad.jmf")});
    QCOMPARE(r.status, InteropExit::Done);
    // Only the tail is checked, so whatever precedes the entries in the SKK file is left
    // unchecked.
    QVERIFY(readFile(path("out.skk")).endsWith(QString::fromUtf16(u"ほん /本/\n").toUtf8()));

    // An input that cannot be opened gives FileFailed, not Findings.
    r = run(runExport, {QStringLiteral("mozc"), path("out.txt"), path("missing.jmf")});
    QCOMPARE(r.status, InteropExit::FileFailed);
}

void TestInteropCli::exportJoinsSeveralLists() {
    writeFile(path("a.jmf"), jmf({QString::fromUtf16(u"ほん,本,名詞")}));
    writeFile(path("b.jmf"),
              jmf({QString::fromUtf16(u"ほん,翻,名詞"), QString::fromUtf16(u"あ,亜,名詞")}));
    const Run r =
        run(runExport, {QStringLiteral("skk"), path("o.skk"), path("a.jmf"), path("b.jmf")});
    QCOMPARE(r.status, InteropExit::Done);
    // ほん appears in both lists. Its candidates join on one line in input order (本 from a.jmf, then
    // 翻), and the あ entry comes before it.
    QVERIFY(
        readFile(path("o.skk")).endsWith(QString::fromUtf16(u"あ /亜/\nほん /本/翻/\n").toUtf8()));
}

void TestInteropCli::importWritesAWordList() {
    writeFile(
        path("in.txt"),
        QString::fromUtf16(u"ほん\t本\t名詞\t\nよし\t𠮷\t名詞\t\nあい\t愛\t名詞形動\t\n").toUtf8());
    const Run r = run(runImport, {QStringLiteral("mozc"), path("out.jmf"), path("in.txt")});
    QCOMPARE(r.status, InteropExit::Findings); // one line left out, and said so
    // Only the digit 2 is checked, which is the position of the left-out line among the three.
    QVERIFY(r.err.contains("2"));
    const QByteArray written = readFile(path("out.jmf"));
    QVERIFY(written.startsWith("!!DICUT10\r\n"));
    // An empty line stands between whatever follows the header and the first kept entry.
    QVERIFY(written.endsWith("\r\n\r\n" + sj(u"ほん,本,名詞") + "\r\n" + sj(u"あい,愛,名詞形動") +
                             "\r\n"));
}

// "auto" takes the format the file shows; a file that shows none, or an archive
// that does not open, is refused and nothing is written.
void TestInteropCli::importGuessesTheFormat_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("said");
    // An empty "said" always passes the contains check, so this row only checks the status and the
    // written entry.
    QTest::newRow("anthy") << QString::fromUtf16(u"ほん 1 本\n品詞 = 名詞\n").toUtf8()
                           << InteropExit::Done << QByteArray();
    QTest::newRow("none")
        << QByteArray("hello\n") << InteropExit::FileFailed
        << sj(u"試した形式: mozc, msime, skk, atok, gboard, macos, kotoeri, anthy)");
    // The error must start with the input's file name and a colon; the bytes only begin like an
    // archive and are cut short.
    QTest::newRow("broken zip") << QByteArray("PK\x03\x04 broken") << InteropExit::FileFailed
                                << QByteArray("in.txt: ");
}

void TestInteropCli::importGuessesTheFormat() {
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QByteArray, said);
    writeFile(path("in.txt"), file);
    // Without this, a file left by an earlier row would make import refuse it for lack of --force,
    // and the "not written" check would fail.
    QFile::remove(path("out.jmf"));
    const Run r = run(runImport, {QStringLiteral("auto"), path("out.jmf"), path("in.txt")});
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said), r.err.constData());
    if (status == InteropExit::Done)
        QVERIFY(readFile(path("out.jmf")).endsWith(sj(u"ほん,本,名詞") + "\r\n"));
    else
        QVERIFY(!QFile::exists(path("out.jmf")));
}

// An existing file is someone's work: import replaces it only when told to.
void TestInteropCli::importReplacesAFileOnlyWithForce() {
    writeFile(path("in.txt"), QString::fromUtf16(u"ほん\t本\t名詞\t\n").toUtf8());
    const QByteArray other = jmf({QString::fromUtf16(u"き,木,名詞")});
    writeFile(path("out.jmf"), other);
    // Without --force the import fails, names the option in its error, and leaves the other list
    // byte for byte.
    Run r = run(runImport, {QStringLiteral("mozc"), path("out.jmf"), path("in.txt")});
    QCOMPARE(r.status, InteropExit::FileFailed);
    QVERIFY2(r.err.contains("--force"), r.err.constData());
    QCOMPARE(readFile(path("out.jmf")), other);
    r = run(runImport,
            {QStringLiteral("--force"), QStringLiteral("mozc"), path("out.jmf"), path("in.txt")});
    QCOMPARE(r.status, InteropExit::Done);
    QVERIFY(readFile(path("out.jmf")).endsWith(sj(u"ほん,本,名詞") + "\r\n"));
}

// The encoding the user names wins over the guess, and the report says so.
void TestInteropCli::importTakesTheGivenEncoding_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("said");
    // "かな" in EUC-JP, which reads as half-width katakana in Shift-JIS.
    QTest::newRow("guessed") << QStringList() << InteropExit::Done << sj(u"EUC-JP (内容から判断)");
    QTest::newRow("given") << QStringList{QStringLiteral("--encoding"), QStringLiteral("shift-jis")}
                           << InteropExit::Done << sj(u"Shift-JIS (指定による)");
    QTest::newRow("given, not valid")
        << QStringList{QStringLiteral("--encoding=utf-8")} << InteropExit::FileFailed
        << sj(u"UTF-8 では 1 行目 (バイト位置 0)");
}

void TestInteropCli::importTakesTheGivenEncoding() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, said);
    writeFile(path("in.txt"), QByteArray("\xA4\xAB\xA4\xCA,x\n"));
    QFile::remove(path("out.jmf"));
    const Run r = run(
        runImport, options + QStringList{QStringLiteral("text"), path("out.jmf"), path("in.txt")});
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said), r.err.constData());
    // The output file exists exactly when the import succeeded. A refused import writes nothing,
    // not even an empty file.
    QCOMPARE(QFile::exists(path("out.jmf")), status == InteropExit::Done);
}

void TestInteropCli::duplicatesExitStatus() {
    writeFile(path("d.jmf"),
              jmf({QString::fromUtf16(u"ほん,本,名詞"), QString::fromUtf16(u"き,木,名詞"),
                   QString::fromUtf16(u"ほん,本,名詞")}));
    writeFile(path("u.jmf"), jmf({QString::fromUtf16(u"ほん,本,名詞")}));
    Run r = run(runDuplicates, {path("d.jmf")});
    QCOMPARE(r.status, InteropExit::Findings);
    QCOMPARE(r.out, sj(u"読み・単語\t1,3\tほん\t本\n読み・単語・品詞\t1,3\tほん\t本\t名詞\n"));
    r = run(runDuplicates, {path("u.jmf")});
    QCOMPARE(r.status, InteropExit::Done);
    QVERIFY(r.out.isEmpty());
}

// OUT that is one of the inputs, however it is named, is refused before
// anything is read or written: the input stays as it was.
void TestInteropCli::outputThatIsAnInputIsRefused_data() {
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("way");
    for (const bool exporting : {true, false}) {
        // Two commands times four ways give eight rows.
        for (const char *way : {"same path", "other spelling", "symbolic link", "hard link"}) {
            QTest::addRow("%s, %s", exporting ? "export" : "import", way)
                << exporting << QString::fromLatin1(way);
        }
    }
}

void TestInteropCli::outputThatIsAnInputIsRefused() {
    QFETCH(bool, exporting);
    QFETCH(QString, way);
    const QByteArray list = jmf({QString::fromUtf16(u"ほん,本,名詞")});
    const QByteArray mozc = QString::fromUtf16(u"ほん\t本\t名詞\t\n").toUtf8();
    writeFile(path("a.jmf"), list);
    // The input is valid for the command in each case, so any refusal comes from the path check
    // alone.
    writeFile(path("b.in"), exporting ? list : mozc);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    QString out = path("b.in");
    if (way == u"other spelling") {
        // This reaches b.in through sub and back out, which is why sub is made above.
        out = path("sub/../b.in");
    } else if (way == u"symbolic link") {
        out = path("sub/link");
        // The link is left over from the other command's row in the shared directory, and making a
        // link fails when the name already exists.
        QFile::remove(out);
        QVERIFY(QFile::link(path("b.in"), out));
    } else if (way == u"hard link") {
#ifdef Q_OS_UNIX
        out = path("sub/hard");
        QFile::remove(out);
        // ::link returns 0 on success.
        QCOMPARE(
            ::link(QFile::encodeName(path("b.in")).constData(), QFile::encodeName(out).constData()),
            0);
#else
        QSKIP("hard links are made here through POSIX");
#endif
    }
    const Run r = exporting
                      ? run(runExport, {QStringLiteral("mozc"), out, path("a.jmf"), path("b.in")})
                      : run(runImport, {QStringLiteral("mozc"), out, path("b.in")});
    QCOMPARE(r.status, InteropExit::FileFailed);
    // err must equal this exactly: OUT as given, then the input's path, with nothing else written.
    QCOMPARE(r.err, sj(out + QStringLiteral(": 入力ファイル ") + path("b.in") +
                       QStringLiteral(" と同じファイルには書き出せません。\n")));
    QCOMPARE(readFile(path("b.in")), exporting ? list : mozc);
}

void TestInteropCli::usageErrors() {
    // ime is not a known format.
    QCOMPARE(run(runExport, {QStringLiteral("ime"), path("o"), path("a.jmf")}).status,
             InteropExit::Usage);
    // Export with an output but no input list is a usage error.
    QCOMPARE(run(runExport, {QStringLiteral("mozc"), path("o")}).status, InteropExit::Usage);
    // latin-1 is not an encoding import accepts.
    QCOMPARE(run(runImport, {QStringLiteral("--encoding"), QStringLiteral("latin-1"),
                             QStringLiteral("mozc"), path("o"), path("i")})
                 .status,
             InteropExit::Usage);
    QCOMPARE(run(runDuplicates, {QStringLiteral("--force"), path("a.jmf")}).status,
             InteropExit::Usage);
    // The only argument left is the --sjis that run adds.
    QCOMPARE(run(runDuplicates, {}).status, InteropExit::Usage);
}

// Options may stand after the files and be given twice, "--" ends them, and
// each command takes only its own.
void TestInteropCli::optionsAsEachCommandReadsThem_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    const QString list = path("one.jmf");
    // run already puts --sjis first, so here it is given twice and also after the file.
    QTest::newRow("an option after the file")
        << QStringLiteral("duplicates") << QStringList{list, QStringLiteral("--sjis")}
        << InteropExit::Done;
    QTest::newRow("a file named --force after --")
        << QStringLiteral("duplicates")
        << QStringList{QStringLiteral("--"), QStringLiteral("--force")} << InteropExit::FileFailed;
    QTest::newRow("--force between the operands, twice")
        << QStringLiteral("import")
        << QStringList{QStringLiteral("mozc"), path("new.jmf"), QStringLiteral("--force"),
                       path("in.txt"), QStringLiteral("--force")}
        << InteropExit::Done;
    QTest::newRow("--encoding without its name")
        << QStringLiteral("import")
        << QStringList{QStringLiteral("mozc"), path("new.jmf"), path("in.txt"),
                       QStringLiteral("--encoding")}
        << InteropExit::Usage;
    QTest::newRow("--encoding, which only import takes")
        << QStringLiteral("export")
        << QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-8"),
                       QStringLiteral("mozc"), path("o.txt"), list}
        << InteropExit::Usage;
}

void TestInteropCli::optionsAsEachCommandReadsThem() {
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    // Both inputs are rewritten for each row, so no row depends on another's leftovers.
    writeFile(path("one.jmf"), jmf({QString::fromUtf16(u"ほん,本,名詞")}));
    writeFile(path("in.txt"), QString::fromUtf16(u"ほん\t本\t名詞\t\n").toUtf8());
    const Run r = command == u"export"   ? run(runExport, args)
                  : command == u"import" ? run(runImport, args)
                                         : run(runDuplicates, args);
    QCOMPARE(r.status, status);
    // Usage errors, and only they, start the error stream with the program-name prefix.
    QCOMPARE(r.err.startsWith("ruvex-check: "), status == InteropExit::Usage);
}

// Gives the test a main with a QCoreApplication, as no widgets are needed.
QTEST_GUILESS_MAIN(TestInteropCli)
#include "tst_interopcli.moc"
