// The about component's installation record on temporary folders: the first
// start of a version, the uninstaller's place, the uninstall entry, the help
// file, the default folder for new files and the generated uninstall script.

#include "install/aboutdlg.h"
#include "install/uninstallerplacement.h"
#include "install/uninstallscript.h"
#include "platform/fileowner.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "settings/savefolder.h"
#include "settings/settingsstore.h"
#include "tests/install/installfixture.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace kelvari;
using namespace kelvari::test;

namespace {

enum class Copy { None, Older, Newer };

// Maps a Copy to one of the fixture's two timestamps. Anything other than Newer gives the older
// date, None included, but callers pass None only in rows where no file is written.
QDateTime dateOf(Copy copy) {
    return copy == Copy::Newer ? InstallFixture::newer() : InstallFixture::older();
}

// Reads the Version value under the product key of the current-user root. It returns nullopt when
// the value is absent, so a comparison can tell a value never written from any bytes that were
// written.
std::optional<QByteArray> installedVersion() {
    const Registry registry = Registry::forDataRoot();
    const std::optional<RegValue> value =
        registry.readValue(RegRoot::CurrentUser, SettingsStore::kProductKey, "Version");
    return value ? std::optional<QByteArray>(value->data) : std::nullopt;
}

} // namespace

// Registers the row types with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// them through the data tables.
Q_DECLARE_METATYPE(Copy)
Q_DECLARE_METATYPE(UninstallerPlacement)
Q_DECLARE_METATYPE(std::optional<uint>)

class TestInstallationRecord : public QObject {
    Q_OBJECT
private slots:
    // Each row names a TAboutDlg property and gives its value right after construction and after
    // applyEditorValues. For example, ProductLeft goes from 60 to 58, and InstFinishDlg goes from
    // true to false.
    void properties_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("byDefault");
        QTest::addColumn<QVariant>("editor");
        QTest::newRow("ProductName") << QByteArray("ProductName") << QVariant(QString())
                                     << QVariant(QStringLiteral("Kelvari"));
        QTest::newRow("ProductTop") << QByteArray("ProductTop") << QVariant(16) << QVariant(16);
        QTest::newRow("ProductLeft") << QByteArray("ProductLeft") << QVariant(60) << QVariant(58);
        QTest::newRow("Version") << QByteArray("Version") << QVariant(QString())
                                 << QVariant(QStringLiteral("2.0b"));
        QTest::newRow("VerTop") << QByteArray("VerTop") << QVariant(45) << QVariant(40);
        QTest::newRow("VerLeft") << QByteArray("VerLeft") << QVariant(137) << QVariant(137);
        QTest::newRow("Number") << QByteArray("Number") << QVariant(QString())
                                << QVariant(QStringLiteral("14.2"));
        QTest::newRow("FontSize") << QByteArray("FontSize") << QVariant(13) << QVariant(12);
        QTest::newRow("HelpFile") << QByteArray("HelpFile") << QVariant(QString())
                                  << QVariant(QStringLiteral("Ruvex"));
        QTest::newRow("InstFinishDlg")
            << QByteArray("InstFinishDlg") << QVariant(true) << QVariant(false);
        QTest::newRow("MoveUninst") << QByteArray("MoveUninst") << QVariant(true) << QVariant(true);
        QTest::newRow("UninstFile") << QByteArray("UninstFile") << QVariant(QString())
                                    << QVariant(QStringLiteral("UnRuvex"));
    }
    // Reads the property by name through Qt's property system, so each row also checks that the
    // name is a declared property. An unknown name yields an invalid QVariant, and the comparison
    // fails.
    void properties() {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, byDefault);
        QFETCH(QVariant, editor);
        TAboutDlg about;
        // Checked before applyEditorValues so that the defaults are pinned apart from the editor's
        // values.
        QCOMPARE(about.property(name.constData()), byDefault);
        applyEditorValues(about);
        QCOMPARE(about.property(name.constData()), editor);
    }

    // What one start does, by the recorded version and the two copies of the
    // uninstaller; each copy's content tells where it came from.
    void checkInstallation_data() {
        QTest::addColumn<QByteArray>("recorded"); // empty: no InstalledVersion yet
        // Which copy lies beside the program and which lies in the Windows folder, each given by
        // its date.
        QTest::addColumn<Copy>("inProgram");
        QTest::addColumn<Copy>("inWindows");
        QTest::addColumn<bool>("moveUninst");
        // Whether CheckInstallation reported that its first-start steps ran.
        QTest::addColumn<bool>("stepsRun");
        QTest::addColumn<QByteArray>("windowsAfter"); // content; empty: no file
        // Whether the program folder's copy still exists afterwards. False means it was moved away
        // or removed.
        QTest::addColumn<bool>("programKeeps");

        // No recorded version and nothing in the Windows folder, so the program's copy is moved.
        // The Windows folder then holds "program" and the program folder holds nothing.
        QTest::newRow("first start moves it") << QByteArray() << Copy::Newer << Copy::None << true
                                              << true << QByteArray("program") << false;
        // The recorded 2.0b equals the editor's version, so nothing runs and both copies stay as
        // they were.
        QTest::newRow("next start does nothing") << QByteArray("2.0b") << Copy::Newer << Copy::Older
                                                 << true << false << QByteArray("windows") << true;
        // The steps run, but the Windows copy is newer, so it stays. The program's older copy is
        // still gone afterwards.
        QTest::newRow("newer one in Windows stays")
            << QByteArray() << Copy::Older << Copy::Newer << true << true << QByteArray("windows")
            << false;
        // Equal dates count as not newer, so the Windows folder keeps its copy and the program's
        // copy is removed all the same.
        QTest::newRow("same date: Windows keeps its own")
            << QByteArray() << Copy::Older << Copy::Older << true << true << QByteArray("windows")
            << false;
        // Any recorded version other than 2.0b triggers the steps, and the newer program copy
        // replaces the older one.
        QTest::newRow("older version 2.0a runs again")
            << QByteArray("2.0a") << Copy::Newer << Copy::Older << true << true
            << QByteArray("program") << false;
        // "2.0B" differs from "2.0b" only in case, yet it still counts as another version, so the
        // steps run.
        QTest::newRow("version compared exactly")
            << QByteArray("2.0B") << Copy::Newer << Copy::Older << true << true
            << QByteArray("program") << false;
        // With no copy beside the program, the Windows copy is left as it is.
        QTest::newRow("nothing beside the program")
            << QByteArray() << Copy::None << Copy::Older << true << true << QByteArray("windows")
            << false;
        // A run from the build tree recorded 2.0b without an uninstaller to move;
        // the first real installation must still place its own.
        QTest::newRow("version recorded, uninstaller never placed")
            << QByteArray("2.0b") << Copy::Older << Copy::None << true << true
            << QByteArray("program") << false;
        // With MoveUninst off the steps still run and record the version, but nothing reaches the
        // Windows folder and the program's copy stays.
        QTest::newRow("MoveUninst off")
            << QByteArray() << Copy::Newer << Copy::None << false << true << QByteArray() << true;
    }
    // Lays down the recorded version and the dated copies, then runs one CheckInstallation with
    // the editor's values and the row's MoveUninst. It then checks the result flags, the version
    // now recorded, both files and, after a move, the moved file's date and execute bit.
    void checkInstallation() {
        QFETCH(QByteArray, recorded);
        QFETCH(Copy, inProgram);
        QFETCH(Copy, inWindows);
        QFETCH(bool, moveUninst);
        QFETCH(bool, stepsRun);
        QFETCH(QByteArray, windowsAfter);
        QFETCH(bool, programKeeps);

        InstallFixture f;
        Registry registry = Registry::forDataRoot();
        // An empty row value means no Version value is written at all, which is not the same as
        // writing empty bytes.
        if (!recorded.isEmpty())
            registry.writeString(RegRoot::CurrentUser, SettingsStore::kProductKey, "Version",
                                 recorded);
        if (inProgram != Copy::None)
            QVERIFY(f.writeDated(f.programUninstaller(), "program", dateOf(inProgram)));
        if (inWindows != Copy::None)
            QVERIFY(f.writeDated(f.windowsUninstaller(), "windows", dateOf(inWindows)));

        TAboutDlg about;
        applyEditorValues(about);
        about.setMoveUninst(moveUninst);
        const InstallationCheck check = about.CheckInstallation();

        QCOMPARE(check.stepsRan, stepsRun);
        QVERIFY(!check.finishMessageDue); // the editor leaves the message off
        // The version afterwards is 2.0b in every row, including the one where nothing ran.
        QCOMPARE(installedVersion(), std::optional<QByteArray>("2.0b"));
        // The table reads an empty result as "no file". The MoveUninst-off row relies on this.
        QCOMPARE(readFileBytes(f.windowsUninstaller()), windowsAfter);
        QCOMPARE(QFileInfo::exists(f.programUninstaller()), programKeeps);
        // Only rows where the program's copy ended up in the Windows folder check its date and its
        // owner-execute permission.
        if (windowsAfter == "program") {
            // Moved with its date and still a program, so that the next version's
            // comparison and the uninstall entry both work.
            const QFileInfo moved(f.windowsUninstaller());
            QCOMPARE(moved.lastModified(), dateOf(inProgram));
            QVERIFY(moved.permissions().testFlag(QFileDevice::ExeOwner));
        }
    }

    // An installation for all users: the program's folder refuses deletions, so
    // the uninstaller is copied. The Windows folder must hold a working copy either
    // way, and the only copy is never deleted when the Windows folder refuses.
    void placementWhenAFolderRefuses_data() {
        QTest::addColumn<Copy>("inProgram");
        QTest::addColumn<Copy>("inWindows");
        // When false, the target path lies under a folder that does not exist, so any write there
        // fails.
        QTest::addColumn<bool>("windowsWritable");
        QTest::addColumn<UninstallerPlacement>("expected");
        QTest::addColumn<QByteArray>("windowsAfter");

        // A newer program copy over an older Windows copy is copied. The source stays, because the
        // folder callback refuses deletion.
        QTest::newRow("newer: copied") << Copy::Newer << Copy::Older << true
                                       << UninstallerPlacement::Copied << QByteArray("program");
        QTest::newRow("missing in Windows: copied")
            << Copy::Older << Copy::None << true << UninstallerPlacement::Copied
            << QByteArray("program");
        // The program copy is older than the Windows one, so nothing is written and the Windows
        // copy stays.
        QTest::newRow("older: kept where it is")
            << Copy::Older << Copy::Newer << true << UninstallerPlacement::SourceKept
            << QByteArray("windows");
        // The target folder is missing, so placement fails and no file appears there.
        QTest::newRow("Windows folder refuses")
            << Copy::Newer << Copy::None << false << UninstallerPlacement::Failed << QByteArray();
    }
    // Calls placeUninstaller directly with a callback that records each path it is asked about and
    // answers false. This makes every deletion from the program folder refused.
    void placementWhenAFolderRefuses() {
        QFETCH(Copy, inProgram);
        QFETCH(Copy, inWindows);
        QFETCH(bool, windowsWritable);
        QFETCH(UninstallerPlacement, expected);
        QFETCH(QByteArray, windowsAfter);

        InstallFixture f;
        const QString target = windowsWritable
                                   ? f.windowsUninstaller()
                                   : f.root.filePath(QStringLiteral("no such folder/OrlinUninst"));
        QVERIFY(f.writeDated(f.programUninstaller(), "program", dateOf(inProgram)));
        // No row with windowsWritable false has a Windows copy, so this write never aims at the
        // missing folder.
        if (inWindows != Copy::None)
            QVERIFY(f.writeDated(target, "windows", dateOf(inWindows)));
        QStringList refused;
        const auto readOnlyFolder = [&refused](const QString &path) {
            refused.append(path);
            return false;
        };

        QCOMPARE(placeUninstaller(f.programUninstaller(), target, readOnlyFolder), expected);
        QCOMPARE(readFileBytes(target), windowsAfter);
        // In every row, including the failed one, the program's copy survives with its content.
        QCOMPARE(readFileBytes(f.programUninstaller()), QByteArray("program"));
        // A copy keeps the source's modification date. For example, in the "newer" row the target
        // ends up with newer().
        if (expected == UninstallerPlacement::Copied)
            QCOMPARE(QFileInfo(target).lastModified(), dateOf(inProgram));
        // After a failed placement the callback was never called, so deleting the only copy was
        // never attempted.
        if (expected == UninstallerPlacement::Failed)
            QVERIFY(refused.isEmpty());
    }

    // Whose the program folder is decides whether its uninstaller may be taken
    // out of it; every doubt keeps it there.
    void programFolderOwnership_data() {
        // Each id is optional, and nullopt means the id is not known.
        QTest::addColumn<std::optional<uint>>("user");
        QTest::addColumn<std::optional<uint>>("folderOwner");
        QTest::addColumn<std::optional<uint>>("fileOwner");
        QTest::addColumn<bool>("systemLocation");
        QTest::addColumn<bool>("mayChange");
        using U = std::optional<uint>;
        const U none;
        // Permission to change holds only when all three known ids agree and the location is not a
        // system one.
        QTest::newRow("a user's own folder") << U(1000) << U(1000) << U(1000) << false << true;
        QTest::newRow("root's own folder") << U(0) << U(0) << U(0) << false << true;
        // A system location gives false even when root owns everything.
        QTest::newRow("root in a system folder") << U(0) << U(0) << U(0) << true << false;
        QTest::newRow("a user's folder in /opt") << U(1000) << U(1000) << U(1000) << true << false;
        QTest::newRow("a user in root's folder") << U(1000) << U(0) << U(0) << false << false;
        QTest::newRow("root in a user's folder") << U(0) << U(1000) << U(1000) << false << false;
        QTest::newRow("another user's uninstaller")
            << U(1000) << U(1000) << U(1001) << false << false;
        // A single unknown id among known ones gives false.
        QTest::newRow("folder owner unknown") << U(1000) << none << U(1000) << false << false;
        // When no id is known at all, only systemLocation decides.
        QTest::newRow("no owner ids: permissions decide") << none << none << none << false << true;
        QTest::newRow("no owner ids, program files") << none << none << none << true << false;
    }
    void programFolderOwnership() {
        QFETCH(std::optional<uint>, user);
        QFETCH(std::optional<uint>, folderOwner);
        QFETCH(std::optional<uint>, fileOwner);
        QFETCH(bool, systemLocation);
        QFETCH(bool, mayChange);
        // The brace list fills the parameter's fields in order: user, folder owner, file owner,
        // system location.
        QCOMPARE(mayChangeProgramFolder({user, folderOwner, fileOwner, systemLocation}), mayChange);
    }

    void systemProgramLocations_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("system");
        // Folders under /usr, /usr/local and /opt count as system locations, with or without a
        // trailing separator.
        QTest::newRow("package folder") << QStringLiteral("/usr/lib/kelvari") << true;
        QTest::newRow("local install") << QStringLiteral("/usr/local/lib/kelvari/") << true;
        QTest::newRow("opt") << QStringLiteral("/opt/kelvari") << true;
        // The path is judged after resolving "..", so /home/../usr/lib/x is /usr/lib/x and counts.
        QTest::newRow("dot-dot back into usr") << QStringLiteral("/home/../usr/lib/x") << true;
        // Prefixes match whole folder names, so "/usrlocal" is not under /usr.
        QTest::newRow("only a similar name") << QStringLiteral("/usrlocal/kelvari") << false;
        QTest::newRow("home") << QStringLiteral("/home/someone/kelvari") << false;
        // /usr/../home/x resolves to /home/x, which is not a system location.
        QTest::newRow("dot-dot out of usr") << QStringLiteral("/usr/../home/x") << false;
    }
    void systemProgramLocations() {
#ifndef Q_OS_UNIX
        QSKIP("Unix folder names");
#endif
        QFETCH(QString, path);
        QFETCH(bool, system);
        QCOMPARE(FileOwner::inSystemProgramLocation(path), system);
    }

    // What the disk says of the test's own folder: ours, wherever tests run.
    void ownFolderFacts() {
        InstallFixture f;
        // The file is written first, because the facts include the uninstaller's owner.
        QVERIFY(f.writeDated(f.programUninstaller(), "program", f.older()));
        const ProgramFolderFacts facts =
            programFolderFacts(f.programFolder(), f.programUninstaller());
        QVERIFY(!facts.systemLocation);
        // The fixture's folder and file were made by the running process, so both owners equal the
        // current user, whoever runs the tests.
        QCOMPARE(facts.folderOwner, facts.user);
        QCOMPARE(facts.fileOwner, facts.user);
        QVERIFY(mayChangeProgramFolder(facts));
    }

    // A first start as root in a folder of another user copies the uninstaller
    // and leaves the folder as it was. Only root can give a file away.
    void foreignFolderKeepsItsUninstaller_data() {
        // True gives the program folder to another user; false gives only the uninstaller file.
        QTest::addColumn<bool>("giveFolder");
        QTest::newRow("folder of another user") << true;
        QTest::newRow("uninstaller of another user") << false;
    }
    void foreignFolderKeepsItsUninstaller() {
        QFETCH(bool, giveFolder);
#ifdef Q_OS_UNIX
        // Only root may chown a file to another user, so other users skip.
        if (geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        InstallFixture f;
        QVERIFY(f.writeDated(f.programUninstaller(), "program", f.newer()));
        const QString given = giveFolder ? f.programFolder() : f.programUninstaller();
        constexpr uid_t kNobody = 65534;
        // gid_t(-1) leaves the group unchanged, and 0 means chown succeeded.
        QCOMPARE(::chown(QFile::encodeName(given).constData(), kNobody, gid_t(-1)), 0);

        TAboutDlg about;
        applyEditorValues(about);
        // The steps run, but the folder or file is not the user's, so the uninstaller is copied
        // rather than moved, and both places hold "program".
        QVERIFY(about.CheckInstallation().stepsRan);
        QCOMPARE(readFileBytes(f.windowsUninstaller()), QByteArray("program"));
        QCOMPARE(readFileBytes(f.programUninstaller()), QByteArray("program"));
        // The copy keeps the source's newer date, which the next start's comparison uses.
        QCOMPARE(QFileInfo(f.windowsUninstaller()).lastModified(), f.newer());
        // The next start finds the copy in place and does nothing.
        QVERIFY(!about.CheckInstallation().stepsRan);
#else
        // Marks the fetched-but-unread column as used on platforms without user ids.
        Q_UNUSED(giveFolder);
        QSKIP("files carry no user id here");
#endif
    }

    void finishMessageWhenAsked() {
        InstallFixture f;
        TAboutDlg about;
        applyEditorValues(about);
        about.setInstFinishDlg(true);
        // The first start reports the message due. The second finds the version recorded and does
        // not.
        QVERIFY(about.CheckInstallation().finishMessageDue);
        QVERIFY(!about.CheckInstallation().finishMessageDue);
    }

    // The entry in the list of installed programs after a close: nothing quoted,
    // blanks in the program's folder included.
    void registerUninstall() {
        // The fixture's program folder has blanks in its path, so the check covers an unquoted
        // command with spaces.
        InstallFixture f(QStringLiteral("Program Files/My Editor/"));
        TAboutDlg about;
        applyEditorValues(about);
        QVERIFY(about.RegisterUninstall());

        const Registry registry = Registry::forDataRoot();
        const QByteArray key =
            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pomwick2.0b";
        // valueNames must give exactly these two names in this order. Any extra value under the
        // key fails the comparison.
        QCOMPARE(registry.valueNames(RegRoot::LocalMachine, key),
                 (QList<QByteArray>{"DisplayName", "UninstallString"}));
        QCOMPARE(registry.readValue(RegRoot::LocalMachine, key, "DisplayName")->data,
                 QByteArray("Kelvari 2.0b"));
        // The script's path as the fixture laid the folder out, blank and all.
        const QString expected = Folders::windowsFolder() + QStringLiteral("OrlinUninst /u ") +
                                 QDir::toNativeSeparators(f.root.filePath(
                                     QStringLiteral("Program Files/My Editor/UnRuvex.inf")));
        const std::optional<RegValue> command =
            registry.readValue(RegRoot::LocalMachine, key, "UninstallString");
        // A plain string value whose bytes are Shift JIS, decoded here before comparing.
        QCOMPARE(command->type, RegType::Sz);
        QCOMPARE(sjis::decode(command->data), expected);

        // Rewritten at every close: the entry follows a program that moved.
        Folders::setProgramPathOverride(f.root.filePath(QStringLiteral("moved/Ruvex")));
        QVERIFY(about.RegisterUninstall());
        // Only the end of the command is checked here: the script path in the moved folder.
        QVERIFY(sjis::decode(Registry::forDataRoot()
                                 .readValue(RegRoot::LocalMachine, key, "UninstallString")
                                 ->data)
                    .endsWith(f.root.filePath(QStringLiteral("moved/UnRuvex.inf"))));
    }

    void helpFilePath() {
        InstallFixture f;
        TAboutDlg about;
        applyEditorValues(about);
        // The program folder, which ends in a separator, joined with the help file name and
        // ".hlp".
        QCOMPARE(about.HelpFilePath(), f.programFolder() + QStringLiteral("Ruvex.hlp"));
    }

    void defaultSaveDir_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("program folder writable") << true;
        QTest::newRow("installed for all users") << false;
    }
    void defaultSaveDir() {
        QFETCH(bool, writable);
        InstallFixture f;
        // The lambda answers the writability question with the row's value, whatever path it is
        // given.
        const QString folder =
            DefaultSaveDir(f.programFolder(), [writable](const QString &) { return writable; });
        if (writable) {
            // A writable program folder is used as it is, minus its trailing separator.
            QCOMPARE(folder, f.programFolder().chopped(1));
        } else {
            // Otherwise the user's documents folder is used, with native separators.
            QCOMPARE(folder, QDir::toNativeSeparators(QStandardPaths::writableLocation(
                                 QStandardPaths::DocumentsLocation)));
        }
    }

    void uninstallScript() {
        // The list gives program, script, help file and uninstaller. The DeleteFile section below
        // lists the script last.
        const std::optional<QByteArray> script =
            editorUninstallScript({QStringLiteral("Ruvex"), QStringLiteral("UnRuvex.inf"),
                                   QStringLiteral("Ruvex.qch"), QStringLiteral("OrlinUninst")});
        QVERIFY(script);
        // sj encodes the text to the expected bytes. Lines end in CRLF, and each section closes
        // with "end;".
        const QByteArray expected = sj(u"//Orlin-Uninstaller  Kelvari 2.0b\r\n"
                                       u"[Warning]\r\n"
                                       u"Kelvari 2.0b をパソコンから削除します。\r\n"
                                       u"作成した辞書ファイル(*.jmf)は削除されません。\r\n"
                                       u"end;\r\n"
                                       u"[DeleteReg]\r\n"
                                       u"Uninst=Pomwick2.0b\r\n"
                                       u"Inst=Pomwick\r\n"
                                       u"Key=HCR\\.jmf\r\n"
                                       u"Key=HCR\\JishoMakeFile\r\n"
                                       u"end;\r\n"
                                       u"[DeleteFile]\r\n"
                                       u"Ruvex\r\n"
                                       u"Ruvex.qch\r\n"
                                       u"OrlinUninst\r\n"
                                       u"UnRuvex.inf\r\n"
                                       u"end;\r\n");
        QCOMPARE(*script, expected);
    }

    // Each row breaks one rule: the script is absent, a name is repeated, a name has a folder
    // part, or a name cannot be stored.
    void uninstallScriptNeedsACompleteList_data() {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("without the script")
            << QStringList{QStringLiteral("Ruvex"), QStringLiteral("OrlinUninst")};
        QTest::newRow("named twice") << QStringList{
            QStringLiteral("Ruvex"), QStringLiteral("UnRuvex.inf"), QStringLiteral("Ruvex")};
        QTest::newRow("with a folder")
            << QStringList{QStringLiteral("help/Ruvex.qch"), QStringLiteral("UnRuvex.inf")};
        QTest::newRow("not storable")
            << QStringList{QStringLiteral("Ruvexé"), QStringLiteral("UnRuvex.inf")};
    }
    void uninstallScriptNeedsACompleteList() {
        QFETCH(QStringList, files);
        QString problem;
        // Every incomplete list yields nullopt and fills in a non-empty problem text.
        QVERIFY(!editorUninstallScript(files, &problem));
        QVERIFY(!problem.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstallationRecord)
#include "tst_installationrecord.moc"
