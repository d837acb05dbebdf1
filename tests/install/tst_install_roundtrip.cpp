// The real installation, end to end: `cmake --install` into a temporary prefix,
// the installed editor started through its desktop entry on a temporary data
// root and closed, then the registered uninstall command run by the installed
// kelvari-uninstall, every question answered with Yes.

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "tests/support/testdataroot.h"
#include "uninstaller/uninstalltexts.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Local Machine key holding one entry per installed program. The trailing backslash lets a
// program's key be appended directly, as with "Pomwick2.0b" for this product and "OtherApp" for
// the unrelated entry planted beside it.
const QByteArray kUninstallList = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The product's own Current User key. The first start of the editor must give it Version "2.0b",
// and the uninstall must remove the key entirely.
const QByteArray kProduct = "Software\\Vesk\\Pomwick";

// Result of a child process run. exitCode stays -1 when the child timed out or did not exit
// normally, so an exitCode == 0 check fails in either case; output then serves as the failure
// message.
struct Finished {
    int exitCode = -1;
    QByteArray output;
};

// Starts the program with the given environment and waits up to 120 seconds. On timeout the child
// is killed and waited for again, so the QProcess is not destroyed with a child still running;
// whatever output was read is still returned with -1.
Finished run(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    // Both streams go into one channel, so a single readAll returns everything the child printed,
    // in order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// Every key and value of every root, one line each, for comparing whole registries.
QStringList dump(const Registry &registry) {
    QStringList lines;
    // Only roots whose backing file exists are walked (see the loop below), so a root that was
    // never written adds no lines.
    const RegRoot roots[] = {RegRoot::ClassesRoot, RegRoot::CurrentUser,   RegRoot::LocalMachine,
                             RegRoot::Users,       RegRoot::CurrentConfig, RegRoot::DynData};
    // A std::function lets the lambda call itself. Each key gives one line with its root name and
    // decoded path, then one line per value with its type number and hex data, then recurses into
    // subkeys. Top-level subkeys get no leading backslash. The order is whatever the Registry
    // returns, so comparing two dumps also compares that order.
    std::function<void(RegRoot, const QByteArray &)> walk = [&](RegRoot root,
                                                                const QByteArray &path) {
        const QString where =
            QString::fromLatin1(Registry::rootName(root)) + u'\\' + sjis::decode(path);
        lines.append(where);
        for (const QByteArray &name : registry.valueNames(root, path)) {
            const RegValue value = *registry.readValue(root, path, name);
            lines.append(where + QStringLiteral(" : ") + sjis::decode(name) + u'=' +
                         QString::number(int(value.type)) + u':' +
                         QString::fromLatin1(value.data.toHex()));
        }
        for (const QByteArray &sub : registry.subkeyNames(root, path))
            walk(root, path.isEmpty() ? sub : path + '\\' + sub);
    };
    for (RegRoot root : roots) {
        if (QFileInfo::exists(registry.fileFor(root)))
            walk(root, {});
    }
    return lines;
}

// The [DeleteFile] names of an uninstall script.
QStringList deletedFiles(const QByteArray &script) {
    // Lines between a "[DeleteFile]" header and the next "end;" are file names. trimmed() drops
    // the trailing \r of CRLF lines, so "[DeleteFile]\r\nRuvex\r\nend;\r\n" yields {"Ruvex"}.
    // Names are decoded from Shift-JIS.
    QStringList names;
    bool inSection = false;
    for (const QByteArray &line : script.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text == "[DeleteFile]")
            inSection = true;
        else if (text == "end;")
            inSection = false;
        else if (inSection)
            names.append(sjis::decode(text));
    }
    return names;
}

} // namespace

// QtTest runs the slots in declaration order. initTestCase installs once, and the later slots
// share m_prefix and m_programFolder. roundTrip deletes the program folder, so it has to stay the
// last slot.
class TestInstallRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A blank in the prefix: the registered command line is not quoted. And a
        // Japanese name: the registration is Shift-JIS, the file system's names UTF-8.
        m_prefix = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("my 辞書 prefix"));
        // Installs the build directory into the prefix. On failure, cmake's own output becomes the
        // message.
        const Finished install =
            run(QStringLiteral(KELVARI_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(KELVARI_BUILD_DIR),
                 QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(install.exitCode == 0, install.output.constData());
        // canonicalFilePath is empty for a missing folder, which would leave just "/", hence the
        // size check below. The canonical form also makes the later comparisons with resolved
        // symlinks match. The trailing slash lets file names be appended directly.
        m_programFolder =
            QFileInfo(m_prefix + QStringLiteral("/lib/kelvari")).canonicalFilePath() + u'/';
        QVERIFY(m_programFolder.size() > 1);
    }

    void installedLayout() {
        for (const char *program : {"Ruvex", "OrlinUninst"})
            QVERIFY2(QFileInfo(m_programFolder + QLatin1String(program)).isExecutable(), program);
        // The installed script must be byte-identical to the one in the build tree.
        const QByteArray script = readFileBytes(m_programFolder + QStringLiteral("UnRuvex.inf"));
        QCOMPARE(script, readFileBytes(QStringLiteral(KELVARI_UNINSTALL_SCRIPT)));
        // Everything in the program folder is named by its uninstall script.
        const QStringList named = deletedFiles(script);
        // Hidden is included so a dot file left in the program folder would also have to be named
        // by the script.
        const QStringList present = QDir(m_programFolder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &file : present)
            QVERIFY2(named.contains(file), qPrintable(file));
        // The script names only files, so a subdirectory could never be removed by it.
        QVERIFY(QDir(m_programFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // What a distribution expects around the programs.
        for (const char *file :
             {"bin/kelvari-uninstall", "share/doc/kelvari/copyright",
              "share/doc/kelvari/changelog.gz", "share/man/man1/ruvex.1.gz",
              "share/man/man1/ruvex-check.1.gz", "share/man/man1/kelvari-uninstall.1.gz",
              "share/man/ja/man1/ruvex.1.gz", "share/metainfo/org.kelvari.Ruvex.metainfo.xml"})
            QVERIFY2(QFileInfo::exists(m_prefix + u'/' + QLatin1String(file)), file);

        // bin/ruvex must be a symlink that resolves to Ruvex in the canonical program folder.
        const QFileInfo launcher(m_prefix + QStringLiteral("/bin/ruvex"));
        QVERIFY(launcher.isSymLink());
        QCOMPARE(launcher.canonicalFilePath(), m_programFolder + QStringLiteral("Ruvex"));
        QVERIFY(QFileInfo(m_prefix + QStringLiteral("/bin/ruvex-check")).isExecutable());
        QVERIFY(QFileInfo::exists(m_prefix +
                                  QStringLiteral("/share/applications/org.kelvari.Ruvex.desktop")));
        QVERIFY(QFileInfo::exists(m_prefix + QStringLiteral("/share/mime/packages/kelvari.xml")));
        // A missing or unreadable PNG gives a null QImage of size 0x0, which fails the size
        // comparison.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(
                m_prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/kelvari.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }
        const QString scalable =
            m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/kelvari.svg");
        QVERIFY(readFileBytes(scalable).contains("<svg"));
    }

    // What a file manager reads: the compiled MIME database and the desktop
    // entries' index both send word lists to the editor.
    void desktopKnowsWordLists() {
        const QString updateMime =
            QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        const QString updateDesktop =
            QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        // QSKIP ends only this slot; roundTrip does not depend on these caches.
        if (updateMime.isEmpty() || updateDesktop.isEmpty())
            QSKIP("update-mime-database or update-desktop-database is not installed "
                  "(tools/install-deps installs them)");
        const QString share = m_prefix + QStringLiteral("/share/");
        // Compiles the prefix's MIME packages into globs2, magic and one XML file per type.
        Finished step = run(updateMime, {share + QStringLiteral("mime")});
        QVERIFY2(step.exitCode == 0, step.output.constData());
        const QByteArray globs = readFileBytes(share + QStringLiteral("mime/globs2"));
        // globs2 lines have the form weight:type:pattern, so this checks that *.jmf maps to the
        // word-list type.
        QVERIFY2(globs.contains(":text/x-kelvari-jmf:*.jmf"), globs.constData());
        // The magic data must hold the signature that a word list starts with, as the file written
        // in roundTrip does.
        QVERIFY(readFileBytes(share + QStringLiteral("mime/magic")).contains("!!DICUT10"));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("mime/text/x-kelvari-jmf.xml")));

        // Writes mimeinfo.cache, which maps each MIME type to the desktop entries that handle it.
        step = run(updateDesktop, {share + QStringLiteral("applications")});
        QVERIFY2(step.exitCode == 0, step.output.constData());
        QVERIFY(readFileBytes(share + QStringLiteral("applications/mimeinfo.cache"))
                    .contains("text/x-kelvari-jmf=org.kelvari.Ruvex.desktop;"));
    }

    void roundTrip() {
        TestDataRoot root;
        Registry registry(Folders::registryFolder());
        // Unrelated keys in three roots. The snapshot taken next must equal the dump after the
        // uninstall, which shows that everything the editor and installer added is gone and
        // nothing else was touched.
        registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\OtherApp", "a", "1");
        registry.writeString(RegRoot::LocalMachine, kUninstallList + "OtherApp", "DisplayName",
                             "x");
        registry.writeString(RegRoot::ClassesRoot, ".txt", {}, "txtfile");
        const QStringList othersBefore = dump(registry);
        const QString wordList = root.filePath(QStringLiteral("Documents/mine.jmf"));
        // A word list with the signature line and one Shift-JIS entry, both ending in CRLF. It
        // must survive the uninstall byte for byte.
        const QByteArray words = "!!DICUT10\r\n" + sj(u"よみ,読み,名詞") + "\r\n";
        QVERIFY(writeFileBytes(wordList, words));

        const QString answers = root.filePath(QStringLiteral("answers.txt"));
        const QString log = root.filePath(QStringLiteral("dialogs.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the editor build its window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KELVARI_HOME"), root.path());
        env.insert(QStringLiteral("KELVARI_DIALOG_SCRIPT"), answers);
        env.insert(QStringLiteral("KELVARI_DIALOG_LOG"), log);

        // The editor, started as the desktop starts it for a word list.
        QVERIFY(writeFileBytes(answers, {}));
        // The Exec line must be exactly "ruvex %f", where %f is the desktop entry code for one
        // file path. The launcher is then searched for only in the prefix's bin folder.
        const QStringList exec = execLine().split(u' ');
        QCOMPARE(exec, (QStringList{QStringLiteral("ruvex"), QStringLiteral("%f")}));
        const QString launcher =
            QStandardPaths::findExecutable(exec.first(), {m_prefix + QStringLiteral("/bin")});
        QVERIFY(!launcher.isEmpty());
        QProcess editor;
        editor.setProcessEnvironment(env);
        // The editor's own output goes straight to the test's output.
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(launcher, {wordList});
        QVERIFY(editor.waitForStarted());
        // The association is written while the window is built, after the check.
        const QByteArray program = sj(m_programFolder + QStringLiteral("Ruvex"));
        QTRY_VERIFY_WITH_TIMEOUT(
            registry.readValue(RegRoot::ClassesRoot, "JishoMakeFile\\shell\\open\\command", {})
                    .value_or(RegValue{})
                    .data == '"' + program + "\" %1",
            30000);
        // Half a second after the association appears, the editor must still be running and not
        // have exited on its own.
        QTest::qWait(500);
        QCOMPARE(editor.state(), QProcess::Running);
        editor.terminate(); // the window's normal close
        QVERIFY(editor.waitForFinished(30000));
        // With no dialog expected, the run must leave no log file; otherwise its contents become
        // the message.
        QCOMPARE(editor.exitCode(), 0);
        QVERIFY2(!QFileInfo::exists(log), readFileBytes(log).constData());

        // First start: installed, the uninstaller moved out of the program folder.
        QCOMPARE(registry.readValue(RegRoot::CurrentUser, kProduct, "Version")->data,
                 QByteArray("2.0b"));
        // After the first start the uninstaller lives in Folders::windowsFolder() and no longer in
        // the program folder.
        const QString uninstaller = Folders::windowsFolder() + QStringLiteral("OrlinUninst");
        QVERIFY(QFileInfo(uninstaller).isExecutable());
        QVERIFY(!QFileInfo::exists(m_programFolder + QStringLiteral("OrlinUninst")));
        // First close: the entry in the list of installed programs.
        const QByteArray key = kUninstallList + "Pomwick2.0b";
        QCOMPARE(registry.readValue(RegRoot::LocalMachine, key, "DisplayName")->data,
                 QByteArray("Kelvari 2.0b"));
        // The registered command is unquoted: the uninstaller, " /u ", then the script path, which
        // contains a blank.
        const QString command =
            sjis::decode(registry.readValue(RegRoot::LocalMachine, key, "UninstallString")->data);
        QCOMPARE(command, uninstaller + QStringLiteral(" /u ") + m_programFolder +
                              QStringLiteral("UnRuvex.inf"));

        // The user's way to run it where no list of installed programs is.
        QVERIFY(writeFileBytes(answers, "1\n6\n6\n1\n")); // warning, start, settings, report
        // Runs with the same environment, so the uninstaller reads the four queued answers and
        // logs every dialog it shows.
        const Finished uninstall =
            run(m_prefix + QStringLiteral("/bin/kelvari-uninstall"), {}, env);
        QVERIFY2(uninstall.exitCode == 0, uninstall.output.constData());
        const QString shown = QString::fromUtf8(readFileBytes(log));
        QVERIFY2(shown.contains(uninst::startQuestionText()), qPrintable(shown));
        QVERIFY(shown.contains(uninst::settingsQuestionText()));
        // The log must contain the start and settings questions and the final report built with
        // both flags true.
        QVERIFY2(shown.contains(uninst::finalReportText(true, true)), qPrintable(shown));

        // The program folder, the product's entry, its Current User key and both file-association
        // keys must all be gone.
        QVERIFY(!QFileInfo::exists(m_programFolder));
        QVERIFY(!registry.keyExists(RegRoot::LocalMachine, key));
        QVERIFY(!registry.keyExists(RegRoot::CurrentUser, kProduct));
        QVERIFY(!registry.keyExists(RegRoot::ClassesRoot, ".jmf"));
        QVERIFY(!registry.keyExists(RegRoot::ClassesRoot, "JishoMakeFile"));
        // The whole registry, apart from what was removed, must equal the snapshot taken before
        // the editor ran.
        QCOMPARE(dump(registry), othersBefore);
        QCOMPARE(readFileBytes(wordList), words);
        // One uninstaller serves every program that registers a script for it.
        QVERIFY(QFileInfo::exists(uninstaller));
    }

private:
    // Returns the value of the first line starting with "Exec=", trimmed. An entry without one
    // gives an empty string, which fails the comparison in roundTrip.
    QString execLine() const {
        const QByteArray entry = readFileBytes(
            m_prefix + QStringLiteral("/share/applications/org.kelvari.Ruvex.desktop"));
        for (const QByteArray &line : entry.split('\n')) {
            if (line.startsWith("Exec="))
                return QString::fromUtf8(line.mid(5).trimmed());
        }
        return {};
    }

    // The temporary directory holding the prefix; it is removed with everything inside it when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    QString m_prefix;
    // The canonical lib/kelvari folder with a trailing slash, set by initTestCase.
    QString m_programFolder;
};

QTEST_GUILESS_MAIN(TestInstallRoundTrip)
#include "tst_install_roundtrip.moc"
