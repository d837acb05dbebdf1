// Real clients: unzip tests and unpacks a written archive, and plistutil turns
// a written property list into the binary form and back without loss. Skipped
// when the tools are not installed.

#include "interop/propertylist.h"
#include "interop/ziparchive.h"
#include "tests/support/testdataroot.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvari;

namespace {

// The tool's standard output; fails the test when the tool fails.
bool runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr) {
    // Waits up to 60 seconds. A timeout, a crash or a nonzero exit each return false after logging
    // the tool's standard error, and the caller's QVERIFY turns that into the failure.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    // Standard output is handed back only when the caller passed a buffer and the run succeeded.
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

// Empty when no such program is on the search path, which the tests take as the cue to skip.
QString tool(const char *name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

std::vector<PlistEntry> sampleEntries() {
    std::vector<PlistEntry> entries;
    // Five words split at ASCII spaces. They include XML-special characters, one character outside
    // the Basic Multilingual Plane and half-width kana, each a chance for a conversion to lose
    // something.
    const QString words = QString::fromUtf16(u"仮名 A&B <タグ> 𠮷野家 ｶﾅ");
    int index = 0;
    for (const QString &word : words.split(u' ')) {
        ++index;
        // Readings よみ1 to よみ5 and the numbers 1 to 5 keep every entry distinct, so a swapped or
        // dropped entry shows in the comparison.
        entries.push_back({QString::fromUtf16(u"よみ") + QString::number(index), word, index});
    }
    return entries;
}

} // namespace

class TestArchiveTools : public QObject {
    Q_OBJECT

private slots:
    void unzipReadsTheArchive();
    void plistutilConvertsWithoutLoss();
};

void TestArchiveTools::unzipReadsTheArchive() {
    const QString unzip = tool("unzip");
    if (unzip.isEmpty())
        QSKIP("unzip not installed (Debian package unzip)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.zip"));
    // Each copy is 50 bytes (a 30-byte header line and a 20-byte entry line), so the stored file
    // is 50,000 bytes.
    const QByteArray text =
        QString::fromUtf16(u"# Gboard Dictionary version:1\nかな\t仮名\tja-JP\n")
            .toUtf8()
            .repeated(1000);
    QVERIFY(test::writeFileBytes(path, writeZip("dictionary.txt", text)));
    // -t tests the archive quietly with -q. -p then extracts dictionary.txt to standard output for
    // the byte comparison.
    QVERIFY(runTool(unzip, {QStringLiteral("-tq"), path}));
    QByteArray unpacked;
    QVERIFY(
        runTool(unzip, {QStringLiteral("-p"), path, QStringLiteral("dictionary.txt")}, &unpacked));
    QCOMPARE(unpacked, text);
}

void TestArchiveTools::plistutilConvertsWithoutLoss() {
    const QString plistutil = tool("plistutil");
    if (plistutil.isEmpty())
        QSKIP("plistutil not installed (Debian package libplist-utils)");
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("words.plist"));
    const QString bin = dir.filePath(QStringLiteral("words.bin.plist"));
    const QString back = dir.filePath(QStringLiteral("words.back.plist"));
    const std::vector<PlistEntry> entries = sampleEntries();
    QVERIFY(test::writeFileBytes(xml, writeUserDictionaryPlist(entries)));
    // XML to binary, then binary back to XML, each step a separate plistutil run.
    QVERIFY(runTool(plistutil, {QStringLiteral("-i"), xml, QStringLiteral("-o"), bin,
                                QStringLiteral("-f"), QStringLiteral("bin")}));
    QVERIFY(runTool(plistutil, {QStringLiteral("-i"), bin, QStringLiteral("-o"), back,
                                QStringLiteral("-f"), QStringLiteral("xml")}));
    // The binary file must begin with the bplist00 signature, showing plistutil really wrote the
    // binary form.
    QVERIFY(test::readFileBytes(bin).startsWith("bplist00"));
    // Both the binary file and the XML written back must read as entries equal to the originals,
    // so the reader must handle either form.
    for (const QString &path : {bin, back}) {
        QString error;
        const auto read = readUserDictionaryPlist(test::readFileBytes(path), &error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY2(*read == entries, qPrintable(path));
    }
}

QTEST_GUILESS_MAIN(TestArchiveTools)
#include "tst_archivetools.moc"
