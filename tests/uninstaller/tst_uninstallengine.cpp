// The uninstall engine on a temporary data root: the platform registry, real
// files in the test's folder, scripted message boxes.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"
#include "uninstaller/platformhost.h"
#include "uninstaller/uninstallerprogram.h"
#include "uninstaller/uninstalltexts.h"

using namespace kelvari;
using namespace kelvari::uninst;
using kelvari::test::ScriptedDialogs;

namespace {

// Tests the uninstall engine and the uninstaller's command-line entry point against a file-backed
// Registry, DiskFiles and ScriptedDialogs, all rooted in a temporary TestDataRoot. Each test
// builds a Fixture, seeds registry values and files, and writes a script whose lines are converted
// by sj and ended with CRLF. It then queues the boxes it expects, with the answer each one
// returns, and runs either the engine alone (runEngine) or the whole program (runProgram).
// Afterwards it checks the boxes shown, the result flags or exit code, and exactly which keys and
// files are left. kUninstallList is the LocalMachine prefix to which an Uninst= line's name is
// appended: Uninst=AppOne removes kUninstallList + "AppOne".
const QByteArray kUninstallList = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Every line, the last one included, gets its own CRLF, and an empty list yields empty bytes.
// Tests that need bytes sj would not produce insert a raw QByteArray between two scriptText
// pieces.
QByteArray scriptText(const QStringList &lines) {
    QByteArray text;
    for (const QString &line : lines)
        text += sj(line) + "\r\n";
    return text;
}

// Refuses every value of one name, the way a registry refuses a write.
class RefusingRegistry : public UninstallRegistry {
public:
    // Holds only a reference to inner, so the wrapped registry must outlive this object. In
    // refusedValueStops the wrapped registry is the fixture's platformRegistry.
    RefusingRegistry(UninstallRegistry &inner, QByteArray refusedName)
        : m_inner(inner), m_refused(std::move(refusedName)) {}
    void deleteKeyTree(RegRoot root, const QByteArray &path) override {
        m_inner.deleteKeyTree(root, path);
    }
    void createKey(RegRoot root, const QByteArray &path) override { m_inner.createKey(root, path); }
    void writeString(RegRoot root, const QByteArray &path, const QByteArray &name,
                     const QByteArray &text) override {
        // The match is an exact byte comparison on the value name alone, whatever the root or
        // path. Every other name passes through to the inner registry, so values written before
        // the refused one really land there.
        if (name == m_refused)
            throw RegistryError(QStringLiteral("書き込みが拒否されました"));
        m_inner.writeString(root, path, name, text);
    }

private:
    UninstallRegistry &m_inner;
    QByteArray m_refused;
};

// Member order matters because members are built in declaration order. root comes first, then
// registry, then platformRegistry, which wraps registry. What the engine writes through
// platformRegistry can therefore be read back through f.registry. The tree walk in
// fileLinesStayInTheirFolders shows the registry and Windows folders lying inside root.
struct Fixture {
    test::TestDataRoot root;
    Registry registry{Folders::registryFolder()};
    PlatformRegistry platformRegistry{registry};
    DiskFiles files;
    ScriptedDialogs dialogs;
    // The trailing '/' lets inApp build paths by plain concatenation. scriptPath is
    // App/UnRuvex.inf, which is why scripts list "UnRuvex.inf" in [DeleteFile] to remove
    // themselves.
    QString appFolder = root.filePath(QStringLiteral("App")) + QLatin1Char('/');
    QString scriptPath = appFolder + QStringLiteral("UnRuvex.inf");

    // Creates the App folder up front, so scripts and seed files can be written into it before any
    // test body runs.
    Fixture() { QDir().mkpath(appFolder); }

    // On failure, QVERIFY inside this void helper records the failure and returns from the helper
    // only. The calling test keeps running, so later checks may fail as well.
    void writeScript(const QStringList &lines) const {
        QVERIFY(test::writeFileBytes(scriptPath, scriptText(lines)));
    }
    void writeFile(const QString &path) const {
        // Every seeded file holds "data". Tests read that content back to prove a file was neither
        // replaced nor overwritten.
        QVERIFY(test::writeFileBytes(path, QByteArray("data")));
    }
    QString inApp(const QString &name) const { return appFolder + name; }

    UninstallResult runEngine(UninstallRegistry *registryOverride = nullptr) {
        UninstallEngine engine(dialogs, registryOverride ? *registryOverride : platformRegistry,
                               files, {Folders::windowsFolder(), Folders::systemFolder()});
        return engine.run(locateScript(scriptPath));
    }
    // Runs the full program with the same collaborators plus scriptPath. It returns the exit code:
    // 0 when the run completes or the user declines, and 1 in the error cases tested below.
    int runProgram(const QStringList &arguments) {
        ProgramContext context{dialogs,
                               platformRegistry,
                               files,
                               {Folders::windowsFolder(), Folders::systemFolder()},
                               scriptPath};
        return runUninstaller(arguments, context);
    }
    // The ordinary uninstall command line: the "/u" switch followed by the script's path.
    int runProgram() { return runProgram({QStringLiteral("/u"), scriptPath}); }

    // Every box of a run is ownerless and carries the uninstaller's caption.
    void verifyBoxes() const {
        // Checks every box shown, not how many there were. Tests that care about the count or the
        // order check shown() themselves.
        for (const test::ShownDialog &shown : dialogs.shown()) {
            QCOMPARE(shown.kind, test::DialogKind::Message);
            QCOMPARE(shown.owner, nullptr);
            QCOMPARE(shown.caption, captionText());
        }
    }
};

} // namespace

class TestUninstallEngine : public QObject {
    Q_OBJECT

private slots:
    void commandLineFindsScript_data();
    void commandLineFindsScript();
    void aboutMessage();
    void warningsInOrderThenStartQuestionNo();
    void deleteRegLines();
    void settingsQuestionNoKeepsKeys();
    void createRegLines();
    void passesRunInTheirOrder();
    void finalReports_data();
    void finalReports();
    void renameFileLines();
    void deleteFileDeletesOnlyNamedFiles();
    void fileLinesStayInTheirFolders_data();
    void fileLinesStayInTheirFolders();
    void inexactFileNamesAreNotActedOn_data();
    void inexactFileNamesAreNotActedOn();
    void inexactRegistryLinesStop_data();
    void inexactRegistryLinesStop();
    void copyAndMoveSectionsAreSkipped();
    void scriptDeletedByEarlierSectionStops();
    void stoppingErrors_data();
    void stoppingErrors();
    void refusedValueStops();
    void damagedRegistryFileIsReported_data();
    void damagedRegistryFileIsReported();
};

// In each row, the script is created at folderName/scriptName under the root. The program's
// arguments are "/u" followed by argumentsAfterRoot.
void TestUninstallEngine::commandLineFindsScript_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("scriptName");
    // Appended to the root with no separator in between. "/My" becomes root + "/My", and the next
    // piece follows as a separate argument, as a path split at its space would arrive.
    QTest::addColumn<QStringList>("argumentsAfterRoot"); // the first is appended to the root
    QTest::addColumn<QString>("missingName");            // empty: the script is found
    QTest::newRow("path with a space arrives in pieces")
        << QStringLiteral("My App") << QStringLiteral("UnRuvex.inf")
        << QStringList{QStringLiteral("/My"), QStringLiteral("App/UnRuvex.inf")} << QString();
    QTest::newRow("folder with separator") << QStringLiteral("App") << QStringLiteral("Uninst.inf")
                                           << QStringList{QStringLiteral("/App/")} << QString();
    QTest::newRow("script-style separators")
        << QStringLiteral("App") << QStringLiteral("Uninst.inf")
        << QStringList{QStringLiteral("\\App\\")} << QString();
    // Here the folder argument has no trailing separator, so the default script name "Uninst.inf"
    // is appended straight after "App". The program then looks for AppUninst.inf and reports that
    // name as missing.
    QTest::newRow("folder without separator")
        << QStringLiteral("App") << QStringLiteral("Uninst.inf")
        << QStringList{QStringLiteral("/App")} << QStringLiteral("AppUninst.inf");
}

// The script holds only the signature line. Once it is found, the next box is therefore the start
// question, and answering No gives exit code 0. A missing script instead gives one error box and
// exit code 1.
void TestUninstallEngine::commandLineFindsScript() {
    QFETCH(QString, folderName);
    QFETCH(QString, scriptName);
    QFETCH(QStringList, argumentsAfterRoot);
    QFETCH(QString, missingName);
    Fixture f;
    const QString script = f.root.filePath(folderName + QLatin1Char('/') + scriptName);
    QVERIFY(test::writeFileBytes(script, scriptText({QStringLiteral("//Orlin-Uninstaller")})));
    QStringList arguments{QStringLiteral("/u")};
    // The first piece is glued onto the root path, and mid(1) adds each remaining piece as its own
    // argument.
    arguments << f.root.path() + argumentsAfterRoot.first() << argumentsAfterRoot.mid(1);

    // A box that is expected but never shown, or shown but not expected, is presumably caught by
    // ScriptedDialogs. The test itself only checks the exit code and the box properties.
    if (missingName.isEmpty())
        f.dialogs.expectMessage(startQuestionText(), ResultNo);
    else
        f.dialogs.expectMessage(scriptMissingText(missingName));
    QCOMPARE(f.runProgram(arguments), missingName.isEmpty() ? 0 : 1);
    f.verifyBoxes();
    if (!missingName.isEmpty())
        QCOMPARE(f.dialogs.shown().first().messageKind, MessageKind::Error);
}

// None of these command lines is "/u" followed by a script path. The bare "/u", the empty list and
// the "-u" form each show the about box instead, and return 0 without touching the script.
void TestUninstallEngine::aboutMessage() {
    Fixture f;
    f.writeScript({QStringLiteral("//Orlin-Uninstaller")});
    // The date shown is the script file's modification date, formatted in the system locale's
    // short format.
    const QDate date = QFileInfo(f.scriptPath).lastModified().date();
    const QString expected = aboutText(QLocale::system().toString(date, QLocale::ShortFormat));
    const QList<QStringList> commandLines{
        {}, {QStringLiteral("/u")}, {QStringLiteral("-u"), f.scriptPath}};
    for (const QStringList &arguments : commandLines) {
        // Clears the previous run's boxes, so the count of exactly one box applies to each command
        // line separately.
        f.dialogs.reset();
        f.dialogs.expectMessage(expected);
        QCOMPARE(f.runProgram(arguments), 0);
        QCOMPARE(f.dialogs.shown().size(), 1);
        const test::ShownDialog &about = f.dialogs.shown().first();
        QCOMPARE(about.text, expected);
        QCOMPARE(about.caption, QStringLiteral("バージョン情報"));
        QCOMPARE(about.messageKind, MessageKind::Information);
        QCOMPARE(about.buttons, MessageButtons(MessageButton::Ok));
    }
    QVERIFY(QFileInfo::exists(f.scriptPath));
}

// Every [Warning] section is shown before the start question, in script order, even with a
// [DeleteReg] section between two of them. Answering No to the start question then ends the run
// with no changes and no report.
void TestUninstallEngine::warningsInOrderThenStartQuestionNo() {
    Fixture f;
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick", "a", "1");
    f.writeFile(f.inApp(QStringLiteral("Ruvex")));
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[Warning]"),
                   QStringLiteral("最初の警告"), QStringLiteral("二行目"), QStringLiteral("end;"),
                   QStringLiteral("[DeleteReg]"), QStringLiteral("Inst=Pomwick"),
                   QStringLiteral("end;"), QStringLiteral("[Warning]"), QStringLiteral("次の警告"),
                   QStringLiteral("end;"), QStringLiteral("[DeleteFile]"), QStringLiteral("Ruvex"),
                   QStringLiteral("UnRuvex.inf"), QStringLiteral("end;")});
    f.dialogs.expectMessage(QStringLiteral("最初の警告"))
        .expectMessage(QStringLiteral("次の警告"))
        .expectMessage(startQuestionText(), ResultNo);
    QCOMPARE(f.runProgram(), 0); // no report follows a No

    f.verifyBoxes();
    const QList<test::ShownDialog> &shown = f.dialogs.shown();
    // Lines inside one [Warning] section are joined with CRLF into a single box.
    QCOMPARE(shown.at(0).text, QStringLiteral("最初の警告\r\n二行目"));
    QCOMPARE(shown.at(0).messageKind, MessageKind::Warning);
    QCOMPARE(shown.at(1).text, QStringLiteral("次の警告"));
    QCOMPARE(shown.at(2).text, startQuestionText());
    QCOMPARE(shown.at(2).messageKind, MessageKind::Confirmation);
    QCOMPARE(shown.at(2).buttons, MessageButton::Yes | MessageButton::No);
    // Nothing changed.
    QVERIFY(f.registry.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("Ruvex"))));
    QVERIFY(QFileInfo::exists(f.scriptPath));
}

// Traces each kind of [DeleteReg] line. Key=HCU\path removes that key with all its subkeys.
// Uninst=name removes kUninstallList+name under LocalMachine. Inst=name removes Software\Vesk\name
// under CurrentUser, including subkeys such as Window. Unknown roots, missing keys and lines with
// an empty name remove nothing.
void TestUninstallEngine::deleteRegLines() {
    Fixture f;
    Registry &r = f.registry;
    r.writeString(RegRoot::LocalMachine, kUninstallList + "AppOne", "DisplayName", "one");
    r.writeString(RegRoot::LocalMachine, kUninstallList + "AppTwo", "DisplayName", "two");
    r.writeString(RegRoot::LocalMachine, kUninstallList + "Other", "DisplayName", "other");
    r.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick\\Window", "Top", "1");
    r.writeString(RegRoot::CurrentUser, "Software\\Vesk\\App\\Sub\\Deep", "x", "1");
    r.writeString(RegRoot::CurrentUser, "Software\\Vesk\\App", "y", "2");
    r.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Kept", "z", "3");
    r.writeString(RegRoot::ClassesRoot, ".jmf", "", "JMFFile");
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[DeleteReg]"),
                   QStringLiteral("Key=HCU\\Software\\Vesk\\App"), QStringLiteral("Uninst=AppOne"),
                   QStringLiteral("Uninst=AppTwo"), QStringLiteral("Inst=Pomwick"),
                   QStringLiteral("Key=XYZ\\Software\\Vesk\\Kept"),
                   QStringLiteral("Key=HCU\\Software\\Vesk\\NoSuchKey"),
                   // Nameless lines would take the whole list, vendor key or root.
                   QStringLiteral("Uninst="), QStringLiteral("Inst="), QStringLiteral("Key=HCR"),
                   QStringLiteral("Key=HCR\\"), QStringLiteral("end;")});
    // A [DeleteReg] section adds a settings question after the start question, and answering Yes
    // sets settingsDeleted.
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(settingsQuestionText(), ResultYes);
    const UninstallResult result = f.runEngine();
    f.verifyBoxes();
    QVERIFY(result.runCompleted);
    QVERIFY(result.settingsDeleted);
    // No [DeleteFile] section runs, so the App folder is not removed.
    QVERIFY(!result.folderRemoved);

    QVERIFY(!r.keyExists(RegRoot::LocalMachine, kUninstallList + "AppOne"));
    QVERIFY(!r.keyExists(RegRoot::LocalMachine, kUninstallList + "AppTwo"));
    QVERIFY(r.keyExists(RegRoot::LocalMachine, kUninstallList + "Other"));
    QVERIFY(!r.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"));
    QVERIFY(!r.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\App\\Sub\\Deep"));
    QVERIFY(!r.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\App"));
    QVERIFY(r.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Kept"));
    // The default value of .jmf under ClassesRoot survives, which shows that "Key=HCR" and
    // "Key=HCR\" did not clear that root.
    QVERIFY(r.readValue(RegRoot::ClassesRoot, ".jmf", ""));
}

// Each [DeleteReg] section asks its own settings question. Here the first is answered No, so
// Pomwick stays, and the second Yes, so Second goes. The final report then reads
// finalReportText(false, true): a single Yes is enough to report the settings as deleted.
void TestUninstallEngine::settingsQuestionNoKeepsKeys() {
    Fixture f;
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick", "a", "1");
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Second", "a", "1");
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[DeleteReg]"),
                   QStringLiteral("Inst=Pomwick"), QStringLiteral("end;"),
                   QStringLiteral("[DeleteReg]"), QStringLiteral("Inst=Second"),
                   QStringLiteral("end;")});
    // Each section asks on its own.
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(settingsQuestionText(), ResultNo)
        .expectMessage(settingsQuestionText(), ResultYes)
        .expectMessage(finalReportText(false, true));
    QCOMPARE(f.runProgram(), 0);
    QVERIFY(f.registry.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"));
    QVERIFY(!f.registry.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Second"));
}

// Lines in a [CreateReg] section write to the key opened by the most recent Key= line. No settings
// question is asked for creation alone, and settingsDeleted stays false.
void TestUninstallEngine::createRegLines() {
    Fixture f;
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[CreateReg]"),
                   QStringLiteral("Key=HCU\\Software\\Vesk\\New\\Sub"),
                   QStringLiteral("String=,hello"), QStringLiteral("String=Name,a,b"),
                   QStringLiteral("String=表示,ソフト"), QStringLiteral("Key=HCR\\.abc"),
                   QStringLiteral("String=,AbcFile"), QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes);
    const UninstallResult result = f.runEngine();
    QVERIFY(result.runCompleted);
    QVERIFY(!result.settingsDeleted);

    auto value = [&f](RegRoot root, const QByteArray &path, const QByteArray &name) {
        const std::optional<RegValue> v = f.registry.readValue(root, path, name);
        return v && v->type == RegType::Sz ? v->data : QByteArray("<none>");
    };
    const QByteArray key = "Software\\Vesk\\New\\Sub";
    QCOMPARE(value(RegRoot::CurrentUser, key, ""), QByteArray("hello"));
    // The value text is split off at the first comma only, so "Name,a,b" gives the name "Name" and
    // the text "a,b".
    QCOMPARE(value(RegRoot::CurrentUser, key, "Name"), QByteArray("a,b"));
    QCOMPARE(value(RegRoot::CurrentUser, key, sj(u"表示")), sj(u"ソフト"));
    QCOMPARE(value(RegRoot::ClassesRoot, ".abc", ""), QByteArray("AbcFile"));
    // Later values went to the key opened last, not to the first one.
    QCOMPARE(f.registry.valueNames(RegRoot::CurrentUser, key).size(), 3);
}

// Traces the order of the passes. On the registry side, Pomwick is deleted, old value included,
// before Fresh is created, so only Fresh remains. On the file side, a.txt becomes b.txt, then
// b.txt and c.txt are deleted, then d.txt becomes c.txt. That leaves only c.txt, holding what
// d.txt held.
void TestUninstallEngine::passesRunInTheirOrder() {
    Fixture f;
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick", "Old", "1");
    f.writeFile(f.inApp(QStringLiteral("a.txt")));
    f.writeFile(f.inApp(QStringLiteral("c.txt")));
    f.writeFile(f.inApp(QStringLiteral("d.txt")));
    // Registry deletions, then creations, whatever their places; file sections in file order.
    f.writeScript(
        {QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[RenameFile]"),
         QStringLiteral("a.txt,b.txt"), QStringLiteral("end;"), QStringLiteral("[CreateReg]"),
         QStringLiteral("Key=HCU\\Software\\Vesk\\Pomwick"), QStringLiteral("String=Fresh,1"),
         QStringLiteral("end;"), QStringLiteral("[DeleteFile]"), QStringLiteral("b.txt"),
         QStringLiteral("c.txt"), QStringLiteral("end;"), QStringLiteral("[DeleteReg]"),
         QStringLiteral("Inst=Pomwick"), QStringLiteral("end;"), QStringLiteral("[RenameFile]"),
         QStringLiteral("d.txt,c.txt"), QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(settingsQuestionText(), ResultYes);
    QVERIFY(f.runEngine().runCompleted);
    QCOMPARE(f.registry.valueNames(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"),
             QList<QByteArray>{"Fresh"});
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("a.txt"))));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("b.txt"))));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("d.txt"))));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("c.txt"))));
}

// The script's [DeleteFile] list names every file in App. The folder is therefore removed exactly
// when SaveFolder is absent, whatever the settings answer.
void TestUninstallEngine::finalReports_data() {
    QTest::addColumn<int>("settingsAnswer");
    QTest::addColumn<bool>("saveFolder");
    QTest::addColumn<bool>("folderRemoved");
    QTest::newRow("everything deleted") << int(ResultYes) << false << true;
    QTest::newRow("SaveFolder keeps the folder") << int(ResultYes) << true << false;
    QTest::newRow("settings kept") << int(ResultNo) << false << true;
    QTest::newRow("settings and folder kept") << int(ResultNo) << true << false;
}

// Each row checks that the final report's two flags follow the settings answer and SaveFolder
// independently, and that the files are deleted in all four cases.
void TestUninstallEngine::finalReports() {
    QFETCH(int, settingsAnswer);
    QFETCH(bool, saveFolder);
    QFETCH(bool, folderRemoved);
    Fixture f;
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick", "a", "1");
    f.writeFile(f.inApp(QStringLiteral("Ruvex")));
    f.writeFile(f.inApp(QStringLiteral("Ruvex.hlp")));
    QStringList lines{QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[DeleteReg]"),
                      QStringLiteral("Inst=Pomwick"),        QStringLiteral("end;"),
                      QStringLiteral("[DeleteFile]"),        QStringLiteral("Ruvex"),
                      QStringLiteral("Ruvex.hlp"),           QStringLiteral("UnRuvex.inf")};
    if (saveFolder)
        lines << QStringLiteral("SaveFolder");
    lines << QStringLiteral("end;");
    f.writeScript(lines);

    // ResultYes is the only answer that removes the Pomwick key. The last check compares keyExists
    // against this flag.
    const bool settingsDeleted = settingsAnswer == ResultYes;
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(settingsQuestionText(), settingsAnswer)
        .expectMessage(finalReportText(folderRemoved, settingsDeleted));
    QCOMPARE(f.runProgram(), 0);
    f.verifyBoxes();
    const test::ShownDialog &report = f.dialogs.shown().last();
    QCOMPARE(report.text, finalReportText(folderRemoved, settingsDeleted));
    QCOMPARE(report.messageKind, MessageKind::Information);
    QCOMPARE(QFileInfo::exists(f.appFolder), !folderRemoved);
    QVERIFY(!QFileInfo::exists(f.scriptPath));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("Ruvex.hlp"))));
    QCOMPARE(f.registry.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"),
             !settingsDeleted);
}

// Traces [RenameFile] lines. "WinDir\old.ini,new.ini" leaves new.ini in the Windows folder, so the
// new name is resolved in the source's folder. A missing source, an existing target, and a line
// without a comma all rename nothing, and the run still completes.
void TestUninstallEngine::renameFileLines() {
    Fixture f;
    const QString windows = Folders::windowsFolder();
    f.writeFile(windows + QStringLiteral("old.ini"));
    f.writeFile(f.inApp(QStringLiteral("a.txt")));
    f.writeFile(f.inApp(QStringLiteral("keep.txt")));
    f.writeFile(f.inApp(QStringLiteral("taken.txt")));
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[RenameFile]"),
                   QStringLiteral("WinDir\\old.ini,new.ini"), QStringLiteral("a.txt,b.txt"),
                   QStringLiteral("keep.txt,taken.txt"), QStringLiteral("missing.txt,x.txt"),
                   QStringLiteral("keep.txt"), QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes);
    QVERIFY(f.runEngine().runCompleted);
    QVERIFY(!QFileInfo::exists(windows + QStringLiteral("old.ini")));
    QVERIFY(QFileInfo::exists(windows + QStringLiteral("new.ini")));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("b.txt"))));
    // An existing file is never replaced by a rename.
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("keep.txt"))));
    // taken.txt still holds the seeded content, so keep.txt was not moved over it.
    QCOMPARE(test::readFileBytes(f.inApp(QStringLiteral("taken.txt"))), QByteArray("data"));
}

void TestUninstallEngine::deleteFileDeletesOnlyNamedFiles() {
    Fixture f;
    const QString windows = Folders::windowsFolder();
    const QString system = Folders::systemFolder();
    f.writeFile(windows + QStringLiteral("app.ini"));
    f.writeFile(system + QStringLiteral("app.dll"));
    f.writeFile(f.inApp(QStringLiteral("sub/inner.txt")));
    f.writeFile(f.inApp(QStringLiteral("表.txt")));
    f.writeFile(f.inApp(QStringLiteral("Ruvex")));
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[DeleteFile]"),
                   QStringLiteral("WinDir\\app.ini"), QStringLiteral("SysDir\\app.dll"),
                   QStringLiteral("表.txt"),
                   // Lines that name no file or a folder delete nothing.
                   QString(), QStringLiteral("sub"), QStringLiteral("sub\\"),
                   QStringLiteral("WinDir\\"), QStringLiteral("SysDir\\"),
                   QStringLiteral("missing.txt"), QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes);
    const UninstallResult result = f.runEngine();
    QVERIFY(result.runCompleted);
    QVERIFY(!QFileInfo::exists(windows + QStringLiteral("app.ini")));
    QVERIFY(!QFileInfo::exists(system + QStringLiteral("app.dll")));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("表.txt"))));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("sub/inner.txt"))));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("Ruvex"))));
    QVERIFY(QFileInfo(windows).isDir());
    QVERIFY(QFileInfo(system).isDir());
    // Files remain, so the folder stays.
    QVERIFY(!result.folderRemoved);
    QVERIFY(QFileInfo(f.appFolder).isDir());
}

// File lines on a tree with a folder outside every folder a script may touch,
// reached by "..", and links from the script's folder to it: "App/linkdir" to
// the folder, "App/linkfile" to its file. What the line may change is named;
// everything else must be left as it was.
void TestUninstallEngine::fileLinesStayInTheirFolders_data() {
    // gone and added are paths relative to the test root. The expected tree is the tree before the
    // run, minus gone, plus added.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("added");
    const QString del = QStringLiteral("[DeleteFile]");
    const QString ren = QStringLiteral("[RenameFile]");
    const QStringList nothing;
    QTest::newRow("delete up and out")
        << del << QStringLiteral("..\\outside\\f") << nothing << nothing;
    QTest::newRow("delete out of the Windows folder")
        << del << QStringLiteral("WinDir\\..\\f") << nothing << nothing;
    QTest::newRow("delete out of the system folder")
        << del << QStringLiteral("SysDir\\..\\..\\outside\\f") << nothing << nothing;
    QTest::newRow("delete down, then out")
        << del << QStringLiteral("sub\\..\\..\\outside\\f") << nothing << nothing;
    QTest::newRow("delete through a folder link")
        << del << QStringLiteral("linkdir\\f") << nothing << nothing;
    // Deleting a link removes the link itself, while the folder it points to and that folder's
    // file are left in place.
    QTest::newRow("delete a link to a folder: the link goes")
        << del << QStringLiteral("linkdir") << QStringList{QStringLiteral("App/linkdir")}
        << nothing;
    QTest::newRow("delete a link to a file: the link goes")
        << del << QStringLiteral("linkfile") << QStringList{QStringLiteral("App/linkfile")}
        << nothing;
    QTest::newRow("delete down and back inside")
        << del << QStringLiteral("sub\\..\\inside") << QStringList{QStringLiteral("App/inside")}
        << nothing;
    QTest::newRow("rename to outside")
        << ren << QStringLiteral("inside,..\\outside\\moved") << nothing << nothing;
    QTest::newRow("rename from outside")
        << ren << QStringLiteral("..\\outside\\f,taken") << nothing << nothing;
    QTest::newRow("rename out of the Windows folder")
        << ren << QStringLiteral("WinDir\\w,..\\outside\\w") << nothing << nothing;
    QTest::newRow("rename through a folder link")
        << ren << QStringLiteral("linkdir\\f,taken") << nothing << nothing;
    QTest::newRow("rename into a folder link")
        << ren << QStringLiteral("inside,linkdir\\moved") << nothing << nothing;
    QTest::newRow("rename within the folder")
        << ren << QStringLiteral("inside,sub\\moved") << QStringList{QStringLiteral("App/inside")}
        << QStringList{QStringLiteral("App/sub/moved")};
}

// QFile::link makes symbolic links only on Unix, so the rows have nothing to test elsewhere.
void TestUninstallEngine::fileLinesStayInTheirFolders() {
#ifndef Q_OS_UNIX
    QSKIP("needs symbolic links");
#endif
    QFETCH(QString, header);
    QFETCH(QString, line);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, added);
    Fixture f;
    const QDir root(f.root.path());
    // The seed files sit at the root, outside App, inside App, in an App subfolder, and in the
    // Windows folder. The system folder is created empty, so SysDir paths start from a real
    // folder.
    for (const char *file : {"f", "outside/f", "App/inside", "App/sub/g", "windows/w"})
        f.writeFile(root.filePath(QString::fromLatin1(file)));
    QDir().mkpath(Folders::systemFolder());
    // Both links are relative to App, so they point at the outside folder and its file f.
    QVERIFY(QFile::link(QStringLiteral("../outside"), f.inApp(QStringLiteral("linkdir"))));
    QVERIFY(QFile::link(QStringLiteral("../outside/f"), f.inApp(QStringLiteral("linkfile"))));
    // SaveFolder keeps App in place even if a line empties it. Folder removal therefore never
    // changes the compared tree.
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), header, line,
                   QStringLiteral("SaveFolder"), QStringLiteral("end;")});

    // Everything in the tree, links as themselves, the registry aside.
    const auto tree = [&root] {
        QStringList entries;
        QDirIterator it(root.path(),
                        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = root.relativeFilePath(it.next());
            if (!entry.startsWith(QStringLiteral("registry")))
                entries.append(entry);
        }
        entries.sort();
        return entries;
    };
    // The snapshot is taken before the run, so the expected tree reflects exactly what the line is
    // allowed to change.
    QStringList expected = tree();
    for (const QString &entry : gone)
        QVERIFY(expected.removeOne(entry));
    expected.append(added);
    expected.sort();

    f.dialogs.expectMessage(startQuestionText(), ResultYes);
    QVERIFY(f.runEngine().runCompleted);
    QCOMPARE(tree(), expected);
    // The tree compares names only. This check also proves the outside file's content was not
    // rewritten.
    QCOMPARE(test::readFileBytes(root.filePath(QStringLiteral("outside/f"))), QByteArray("data"));
}

// A name whose bytes are not exact Shift-JIS is never decoded into some other
// name: the display decoder would turn "lead" + lone lead byte into "lead".
void TestUninstallEngine::inexactFileNamesAreNotActedOn_data() {
    // The survivor is the name the inexact bytes would display as. The test creates that file and
    // checks that it was neither deleted, renamed nor overwritten.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>(
        "survivor"); // in the app folder, or the Windows folder after "WinDir/"
    const QString del = QStringLiteral("[DeleteFile]");
    const QString ren = QStringLiteral("[RenameFile]");
    QTest::newRow("delete: lone lead byte")
        << del << QByteArray("lead\x82") << QStringLiteral("lead");
    QTest::newRow("delete: lead byte before a blank")
        << del << QByteArray("a\x82 b") << QStringLiteral("a\uFFFD b");
    QTest::newRow("delete: code without a character")
        << del << QByteArray("a\x85\x40") << QStringLiteral("a\uFFFD");
    QTest::newRow("delete in the Windows folder")
        << del << QByteArray("WinDir\\lead\x82") << QStringLiteral("WinDir/lead");
    QTest::newRow("rename from an inexact name")
        << ren << QByteArray("lead\x82,renamed") << QStringLiteral("lead");
    QTest::newRow("rename to an inexact name")
        << ren << QByteArray("lead,new\x82") << QStringLiteral("lead");
}

// The line's raw bytes are spliced between sj-encoded pieces, so they reach the engine unchanged.
// The after.txt line that follows must still be acted on, either deleted or renamed to later.txt.
// That proves the inexact line is skipped rather than stopping the run.
void TestUninstallEngine::inexactFileNamesAreNotActedOn() {
    QFETCH(QString, header);
    QFETCH(QByteArray, line);
    QFETCH(QString, survivor);
    Fixture f;
    const QString windowsPrefix = QStringLiteral("WinDir/");
    const QString survivorPath = survivor.startsWith(windowsPrefix)
                                     ? Folders::windowsFolder() + survivor.mid(windowsPrefix.size())
                                     : f.inApp(survivor);
    f.writeFile(survivorPath);
    f.writeFile(f.inApp(QStringLiteral("after.txt")));
    const bool rename = header == QStringLiteral("[RenameFile]");
    // The line is passed over; the lines after it still run.
    QVERIFY(test::writeFileBytes(
        f.scriptPath, scriptText({QStringLiteral("//Orlin-Uninstaller"), header}) + line + "\r\n" +
                          scriptText({rename ? QStringLiteral("after.txt,later.txt")
                                             : QStringLiteral("after.txt"),
                                      QStringLiteral("end;")})));
    // The final report reads (false, false). App keeps files, so it is not removed, and no
    // [DeleteReg] section ran.
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(finalReportText(false, false));
    QCOMPARE(f.runProgram(), 0);
    f.verifyBoxes();

    QCOMPARE(test::readFileBytes(survivorPath), QByteArray("data"));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("after.txt"))));
    // App should hold exactly the script, the survivor unless it lives in the Windows folder, and
    // later.txt after a rename.
    QStringList expected{QStringLiteral("UnRuvex.inf")};
    if (!survivor.startsWith(windowsPrefix))
        expected << survivor;
    if (rename)
        expected << QStringLiteral("later.txt");
    expected.sort();
    QCOMPARE(QDir(f.appFolder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), expected);
}

void TestUninstallEngine::inexactRegistryLinesStop_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shownName"); // empty: the key was not opened
    // An inexact key is never opened, so the value after it has no key.
    QTest::newRow("key: lead byte before a blank")
        << QByteArray("Key=HCU\\Software\\Vesk\\New\x82 A") << QString();
    QTest::newRow("value name: lone lead byte")
        << QByteArray("String=V\x82,1") << QStringLiteral("V") + QChar(QChar::ReplacementCharacter);
    QTest::newRow("value text: lone lead byte")
        << QByteArray("String=V,1\x82") << QStringLiteral("V");
}

void TestUninstallEngine::inexactRegistryLinesStop() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shownName);
    Fixture f;
    const QString sig = QStringLiteral("//Orlin-Uninstaller");
    const QString path = QDir::toNativeSeparators(f.scriptPath);
    QByteArray script;
    QString errorText;
    if (shownName.isEmpty()) {
        script = scriptText({sig, QStringLiteral("[CreateReg]")}) + line + "\r\n" +
                 scriptText({QStringLiteral("String=V,1")});
        errorText = noOpenKeyText(path, 4, QStringLiteral("V"));
    } else {
        script = scriptText({sig, QStringLiteral("[CreateReg]"),
                             QStringLiteral("Key=HCU\\Software\\Vesk\\New")}) +
                 line + "\r\n";
        errorText = inexactValueText(path, 4, shownName);
    }
    script += scriptText({QStringLiteral("end;"), QStringLiteral("[DeleteFile]"),
                          QStringLiteral("UnRuvex.inf"), QStringLiteral("end;")});
    QVERIFY(test::writeFileBytes(f.scriptPath, script));
    f.dialogs.expectMessage(startQuestionText(), ResultYes).expectMessage(errorText);
    // Unlike inexact file lines, an inexact registry line stops the run with an error box and exit
    // code 1.
    QCOMPARE(f.runProgram(), 1);
    f.verifyBoxes();
    QCOMPARE(f.dialogs.shown().last().text, errorText);
    // Nothing was written under any name, and the later section did not run.
    QCOMPARE(f.registry.subkeyNames(RegRoot::CurrentUser, "Software\\Vesk"),
             shownName.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{"New"});
    QVERIFY(f.registry.valueNames(RegRoot::CurrentUser, "Software\\Vesk\\New").isEmpty());
    QVERIFY(QFileInfo::exists(f.scriptPath));
}

// [CopyFile] and [MoveFile] sections are passed over without an error. a.txt is untouched, and the
// run ends with the normal final report.
void TestUninstallEngine::copyAndMoveSectionsAreSkipped() {
    Fixture f;
    f.writeFile(f.inApp(QStringLiteral("a.txt")));
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[CopyFile]"),
                   QStringLiteral("a.txt,b.txt"), QStringLiteral("end;"),
                   QStringLiteral("[MoveFile]"), QStringLiteral("a.txt,c.txt"),
                   QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(finalReportText(false, false));
    QCOMPARE(f.runProgram(), 0);
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("a.txt"))));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("b.txt"))));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("c.txt"))));
}

// The first [DeleteFile] section deletes the script itself. The next section can then no longer be
// read, so the run stops with scriptUnreadableText and exit code 1, keeping what earlier sections
// did.
void TestUninstallEngine::scriptDeletedByEarlierSectionStops() {
    Fixture f;
    f.writeFile(f.inApp(QStringLiteral("first.txt")));
    f.writeFile(f.inApp(QStringLiteral("second.txt")));
    f.registry.writeString(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick", "a", "1");
    f.writeScript(
        {QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[DeleteReg]"),
         QStringLiteral("Inst=Pomwick"), QStringLiteral("end;"), QStringLiteral("[DeleteFile]"),
         QStringLiteral("first.txt"), QStringLiteral("UnRuvex.inf"), QStringLiteral("end;"),
         QStringLiteral("[DeleteFile]"), QStringLiteral("second.txt"), QStringLiteral("end;")});
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(settingsQuestionText(), ResultYes)
        .expectMessage(scriptUnreadableText(QDir::toNativeSeparators(f.scriptPath)));
    QCOMPARE(f.runProgram(), 1); // no final report
    f.verifyBoxes();
    QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Error);
    // What ran stays done; the later section did not run.
    QVERIFY(!f.registry.keyExists(RegRoot::CurrentUser, "Software\\Vesk\\Pomwick"));
    QVERIFY(!QFileInfo::exists(f.inApp(QStringLiteral("first.txt"))));
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("second.txt"))));
}

// startAsked tells whether the error is found before or after the start question. errorText holds
// only part of the message, because the full text begins with the script's path.
void TestUninstallEngine::stoppingErrors_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("startAsked");
    QTest::addColumn<QString>("errorText"); // a part of it
    QTest::addColumn<bool>("fileDeleted");  // did a section before the error run?
    const QString sig = QStringLiteral("//Orlin-Uninstaller");
    const QString del = QStringLiteral("[DeleteFile]");
    const QString gone = QStringLiteral("gone.txt");
    const QString end = QStringLiteral("end;");
    // Empty scripts and scripts without the signature on their first line fail before the start
    // question, so nothing runs.
    QTest::newRow("empty script") << QByteArray() << false
                                  << QStringLiteral("\" UnRuvex.inf \"は空のファイルです。")
                                  << false;
    QTest::newRow("signature on the second line")
        << scriptText({QStringLiteral("; uninstall"), sig}) << false << wrongScriptText() << false;
    QTest::newRow("warning without end")
        << scriptText({sig, QStringLiteral("[Warning]"), QStringLiteral("text")}) << false
        << QStringLiteral("の 2 行目の [Warning] に \"end;\" の行がありません。") << false;
    QTest::newRow("warning as last line")
        << scriptText({sig, QStringLiteral("[Warning]")}) << false
        << QStringLiteral("の 2 行目の [Warning] に \"end;\" の行がありません。") << false;
    QTest::newRow("file section without end after one that ran")
        << scriptText({sig, del, gone, end, del, QStringLiteral("never.txt")}) << true
        << QStringLiteral("の 5 行目の [DeleteFile] に \"end;\" の行がありません。") << true;
    QTest::newRow("value without a key")
        << scriptText({sig, del, gone, end, QStringLiteral("[CreateReg]"),
                       QStringLiteral("String=Name,x"), end})
        << true << QStringLiteral("の 6 行目: 値 \"Name\" を書き込むキーが開かれていません。")
        << false;
    QTest::newRow("default value after an unknown root")
        << scriptText({sig, QStringLiteral("[CreateReg]"), QStringLiteral("Key=HKCU\\Software\\X"),
                       QStringLiteral("String=,x"), end})
        << true << QStringLiteral("の 4 行目: 値 \"(既定)\" を書き込むキーが開かれていません。")
        << false;
}

void TestUninstallEngine::stoppingErrors() {
    QFETCH(QByteArray, script);
    QFETCH(bool, startAsked);
    QFETCH(QString, errorText);
    QFETCH(bool, fileDeleted);
    Fixture f;
    QVERIFY(test::writeFileBytes(f.scriptPath, script));
    f.writeFile(f.inApp(QStringLiteral("gone.txt")));
    f.writeFile(f.inApp(QStringLiteral("never.txt")));
    if (startAsked)
        f.dialogs.expectMessage(startQuestionText(), ResultYes);
    f.dialogs.expectMessage(errorText);
    QCOMPARE(f.runProgram(), 1); // and no final report
    f.verifyBoxes();
    QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Error);
    // gone.txt is missing after the run only in rows where a file section ran before the error.
    QCOMPARE(QFileInfo::exists(f.inApp(QStringLiteral("gone.txt"))), !fileDeleted);
    QVERIFY(QFileInfo::exists(f.inApp(QStringLiteral("never.txt"))));
    // No row deletes the script, so it must survive every stop.
    QVERIFY(QFileInfo::exists(f.scriptPath));
}

void TestUninstallEngine::refusedValueStops() {
    Fixture f;
    f.writeScript({QStringLiteral("//Orlin-Uninstaller"), QStringLiteral("[CreateReg]"),
                   QStringLiteral("Key=HCU\\Software\\Vesk\\New"), QStringLiteral("String=Ok,1"),
                   QStringLiteral("String=Bad,2"), QStringLiteral("String=Later,3"),
                   QStringLiteral("end;"), QStringLiteral("[DeleteFile]"),
                   QStringLiteral("UnRuvex.inf"), QStringLiteral("end;")});
    RefusingRegistry refusing(f.platformRegistry, "Bad");
    f.dialogs.expectMessage(startQuestionText(), ResultYes)
        .expectMessage(valueRefusedText(QDir::toNativeSeparators(f.scriptPath), 5,
                                        QStringLiteral("Bad"),
                                        QStringLiteral("HCU\\Software\\Vesk\\New"),
                                        QStringLiteral("書き込みが拒否されました")));
    const UninstallResult result = f.runEngine(&refusing);
    QVERIFY(result.stoppedByError);
    QVERIFY(!result.runCompleted);
    QVERIFY(f.registry.readValue(RegRoot::CurrentUser, "Software\\Vesk\\New", "Ok"));
    QVERIFY(!f.registry.readValue(RegRoot::CurrentUser, "Software\\Vesk\\New", "Later"));
    QVERIFY(QFileInfo::exists(f.scriptPath));
}

// A registry file the reader refuses (a hand-written value with "\T") is put
// aside by the registry; the uninstaller says so in a box of its own, naming
// the file and its copy, and goes on with the fresh root.
void TestUninstallEngine::damagedRegistryFileIsReported_data() {
    // The deletion row asks the settings question and the creation row does not. This shifts the
    // damage report from box index 2 to box index 1.
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("settingsDeleted");
    const QString end = QStringLiteral("end;");
    QTest::newRow("met by a deletion")
        << QStringList{QStringLiteral("[DeleteReg]"), QStringLiteral("Inst=Pomwick"),
                       QStringLiteral("Uninst=Pomwick2.0b"), end}
        << true;
    QTest::newRow("met by a creation")
        << QStringList{QStringLiteral("[CreateReg]"),
                       QStringLiteral("Key=HCU\\Software\\Vesk\\Fresh"),
                       QStringLiteral("String=a,1"), end}
        << false;
}

void TestUninstallEngine::damagedRegistryFileIsReported() {
    QFETCH(QStringList, sections);
    QFETCH(bool, settingsDeleted);
    Fixture f;
    // Seeded before the damaged user file is written. The Uninst= line can therefore still find it
    // after the CurrentUser file is put aside.
    f.registry.writeString(RegRoot::LocalMachine, kUninstallList + "Pomwick2.0b", "DisplayName",
                           "Kelvari 2.0b");
    const QString userFile = f.registry.fileFor(RegRoot::CurrentUser);
    const QByteArray damaged = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vesk\\Pomwick]\r\n"
                               "\"SaveDir\"=\"C:\\Tools\"\r\n";
    // The damaged bytes go straight into the CurrentUser root's file, bypassing the Registry
    // writer. The reader then first meets them during the run.
    QVERIFY(test::writeFileBytes(userFile, damaged));
    // The script ends by deleting itself, which empties App. The final report therefore says the
    // folder was removed in both rows.
    f.writeScript(QStringList{QStringLiteral("//Orlin-Uninstaller")}
                  << sections
                  << QStringList{QStringLiteral("[DeleteFile]"), QStringLiteral("UnRuvex.inf"),
                                 QStringLiteral("end;")});

    f.dialogs.expectMessage(startQuestionText(), ResultYes);
    if (settingsDeleted)
        f.dialogs.expectMessage(settingsQuestionText(), ResultYes);
    // The damage box is expected to contain the native path of the CurrentUser registry file. It
    // comes after the start question and any settings question, and before the final report.
    f.dialogs.expectMessage(QDir::toNativeSeparators(userFile))
        .expectMessage(finalReportText(true, settingsDeleted));
    QCOMPARE(f.runProgram(), 0);
    f.verifyBoxes();

    // Exactly one set-aside copy must exist, holding the damaged bytes unchanged.
    const QStringList copies =
        QDir(f.registry.folder()).entryList({QStringLiteral("HKEY_CURRENT_USER.reg.damaged-*")});
    QCOMPARE(copies.size(), 1);
    const QString copy = QDir(f.registry.folder()).filePath(copies.first());
    QCOMPARE(test::readFileBytes(copy), damaged);
    const test::ShownDialog &report = f.dialogs.shown().at(settingsDeleted ? 2 : 1);
    QCOMPARE(report.messageKind, MessageKind::Error);
    QCOMPARE(report.buttons, MessageButtons(MessageButton::Ok));
    QVERIFY2(report.text.contains(QDir::toNativeSeparators(copy)), qPrintable(report.text));
    // The run went on: the later line ran, and the step that met the damage was
    // made on the fresh root.
    if (settingsDeleted) {
        QVERIFY(!f.registry.keyExists(RegRoot::LocalMachine, kUninstallList + "Pomwick2.0b"));
    } else {
        // The Fresh value was written after the damage was met, so it shows that creation went on
        // against the fresh CurrentUser root.
        QCOMPARE(f.registry.readValue(RegRoot::CurrentUser, "Software\\Vesk\\Fresh", "a")->data,
                 QByteArray("1"));
    }
}

QTEST_GUILESS_MAIN(TestUninstallEngine)
#include "tst_uninstallengine.moc"
