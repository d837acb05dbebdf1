// The uninstall script's text rules: command line and script path, lines and
// sections, the fixed-position cutting of registry and file lines, the texts.

#include <QDir>
#include <QTest>

#include "platform/sjis.h"
#include "uninstaller/scriptformat.h"
#include "uninstaller/scriptlines.h"
#include "uninstaller/scriptpath.h"
#include "uninstaller/uninstalltexts.h"

using namespace kelvari;
using namespace kelvari::uninst;

// Registers the optional types with Qt's meta-type system so QTest columns and QFETCH can carry
// them; in the tables an empty optional stands for an input the function under test must reject.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QStringList>)

class TestUninstallScript : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills a table, and QTest then runs the slot of the same name
    // without the suffix once per row, naming the row in any failure.
    void commandLine_data();
    void commandLine();
    void scriptPathRules_data();
    void scriptPathRules();
    void locateScriptIsAbsoluteAndNative();
    void lineBreaks_data();
    void lineBreaks();
    void signature_data();
    void signature();
    void headersAreExact();
    void sectionBodies();
    void registryNameLines();
    void keyLines_data();
    void keyLines();
    void stringLines_data();
    void stringLines();
    void createRegLineKind();
    void fileLines();
    void containedNames_data();
    void containedNames();
    void finalReports_data();
    void finalReports();
    void aboutText();
};

// The rows expect scriptArgument to take only the exact, case-sensitive switch "/u" as the first
// argument and to join every later argument with single spaces into one path, so "C:\Program" and
// "Files\App\UnRuvex.inf" become "C:\Program Files\App\UnRuvex.inf".
void TestUninstallScript::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<QString>>("script");
    // The shared result for every command line that yields no script path.
    const auto none = std::optional<QString>();
    QTest::newRow("spaces rejoin the path")
        << QStringList{QStringLiteral("/u"), QStringLiteral("C:\\Program"),
                       QStringLiteral("Files\\App\\UnRuvex.inf")}
        << std::optional<QString>(QStringLiteral("C:\\Program Files\\App\\UnRuvex.inf"));
    QTest::newRow("one argument") << QStringList{QStringLiteral("/u"), QStringLiteral("C:\\App\\")}
                                  << std::optional<QString>(QStringLiteral("C:\\App\\"));
    QTest::newRow("no arguments") << QStringList{} << none;
    QTest::newRow("switch alone") << QStringList{QStringLiteral("/u")} << none;
    QTest::newRow("switch is case-sensitive")
        << QStringList{QStringLiteral("/U"), QStringLiteral("C:\\App\\")} << none;
    QTest::newRow("other switch") << QStringList{QStringLiteral("-u"), QStringLiteral("x.inf")}
                                  << none;
    // The switch must come first; a path before it does not count.
    QTest::newRow("path not after the switch")
        << QStringList{QStringLiteral("x.inf"), QStringLiteral("/u")} << none;
    // An empty string after the switch is refused like no argument at all.
    QTest::newRow("empty path") << QStringList{QStringLiteral("/u"), QString()} << none;
}

void TestUninstallScript::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<QString>, script);
    QCOMPARE(scriptArgument(arguments), script);
}

// The rows expect completeScriptPath to keep an argument whose last component has a dot and
// otherwise to append "Uninst.inf" with no separator added; folderOf keeps everything up to the
// last separator and fileNameOf the rest.
void TestUninstallScript::scriptPathRules_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("full path") << QStringLiteral("C:\\Program Files\\App\\UnRuvex.inf")
                               << QStringLiteral("C:\\Program Files\\App\\UnRuvex.inf")
                               << QStringLiteral("C:\\Program Files\\App\\")
                               << QStringLiteral("UnRuvex.inf");
    QTest::newRow("folder with separator")
        << QStringLiteral("C:\\App\\") << QStringLiteral("C:\\App\\Uninst.inf")
        << QStringLiteral("C:\\App\\") << QStringLiteral("Uninst.inf");
    // Worked case: "C:\App" has no dot after its last separator, so it becomes "C:\AppUninst.inf",
    // split into folder "C:\" and name "AppUninst.inf".
    QTest::newRow("folder without separator")
        << QStringLiteral("C:\\App") << QStringLiteral("C:\\AppUninst.inf")
        << QStringLiteral("C:\\") << QStringLiteral("AppUninst.inf");
    // A dot before the last separator does not make the argument a file name.
    QTest::newRow("dot only in a folder name")
        << QStringLiteral("C:\\v1.2\\App") << QStringLiteral("C:\\v1.2\\AppUninst.inf")
        << QStringLiteral("C:\\v1.2\\") << QStringLiteral("AppUninst.inf");
    // With no separator at all, the drive's colon ends the folder: "D:" and "Uninst.inf".
    QTest::newRow("drive only") << QStringLiteral("D:") << QStringLiteral("D:Uninst.inf")
                                << QStringLiteral("D:") << QStringLiteral("Uninst.inf");
    // Forward slashes are separators too, so the folder ends at the last "/".
    QTest::newRow("platform separators")
        << QStringLiteral("/opt/app/UnRuvex.inf") << QStringLiteral("/opt/app/UnRuvex.inf")
        << QStringLiteral("/opt/app/") << QStringLiteral("UnRuvex.inf");
}

void TestUninstallScript::scriptPathRules() {
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QCOMPARE(completeScriptPath(argument), path);
    QCOMPARE(folderOf(path), folder);
    QCOMPARE(fileNameOf(path), fileName);
}

// locateScript completes the argument as above and also makes it absolute with native separators;
// the backslashes in the argument are expected to come out as the platform's separator.
void TestUninstallScript::locateScriptIsAbsoluteAndNative() {
    const QString root = QDir::tempPath();
    const ScriptLocation location = locateScript(root + QStringLiteral("\\App\\"));
    QCOMPARE(location.path, QDir::toNativeSeparators(root + QStringLiteral("/App/Uninst.inf")));
    QCOMPARE(location.folder, QDir::toNativeSeparators(root + QStringLiteral("/App/")));
    QCOMPARE(location.fileName, QStringLiteral("Uninst.inf"));

    // A bare name lies in the current folder, which is then the script's folder.
    const ScriptLocation bare = locateScript(QStringLiteral("x.inf"));
    // The folder of a resolved bare name always ends in a separator.
    QCOMPARE(bare.folder, QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/')));
}

// The rows expect splitScriptLines to treat CR LF as one break and a lone CR or LF as one each, to
// add no empty line after a final break, to return no lines for empty text, and to keep blanks
// inside lines.
void TestUninstallScript::lineBreaks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    // Traced: "a" ends at CR, "b" at LF, "c" at CR LF, an empty line at the next CR LF, and "d" at
    // the end of the text.
    QTest::newRow("mixed") << QByteArray("a\rb\nc\r\n\r\nd")
                           << QList<QByteArray>{"a", "b", "c", "", "d"};
    // LF then CR is not a pair, so the two breaks leave an empty line between "a" and "b".
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("blank only") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("untrimmed") << QByteArray(" end; \r\n") << QList<QByteArray>{" end; "};
}

void TestUninstallScript::lineBreaks() {
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(splitScriptLines(text), lines);
}

// The rows expect hasSignature to find the signature text after "//" anywhere in the line, in any
// letter case.
void TestUninstallScript::signature_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << QByteArray("//Orlin-Uninstaller") << true;
    // The signature may have other bytes before and after it in the line.
    QTest::newRow("other case, text around")
        << (sj(u"辞書 //ORLIN-uninstaller ver1") + QByteArray(" x")) << true;
    // Both slashes are needed; the bare text or a single slash is refused.
    QTest::newRow("without slashes") << QByteArray("Orlin-Uninstaller") << false;
    QTest::newRow("one slash") << QByteArray("/Orlin-Uninstaller") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestUninstallScript::signature() {
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QCOMPARE(hasSignature(line), accepted);
}

// Section headers and the end line match only exactly: letter case counts and a blank on either
// side refuses the line.
void TestUninstallScript::headersAreExact() {
    QCOMPARE(sectionHeader("[DeleteFile]"), std::optional(SectionKind::DeleteFile));
    QCOMPARE(sectionHeader("[CopyFile]"), std::optional(SectionKind::CopyFile));
    QCOMPARE(sectionHeader("[deletefile]"), std::nullopt);
    QCOMPARE(sectionHeader(" [Warning]"), std::nullopt);
    QCOMPARE(sectionHeader("[Warning] "), std::nullopt);
    QVERIFY(isSectionEnd("end;"));
    QVERIFY(!isSectionEnd("End;"));
    QVERIFY(!isSectionEnd("end; "));
}

// findSectionBody takes the header's index and returns the body as a range from first to end,
// where end is the index of the closing "end;" line.
void TestUninstallScript::sectionBodies() {
    const ScriptLines lines{"//Orlin-Uninstaller", "[Warning]", "end;", "text",        "end;",
                            "[DeleteFile]",        "a",         "end;", "[DeleteFile]"};
    // A warning's first line is text even when it reads "end;".
    const auto warning = findSectionBody(lines, 1, SectionKind::Warning);
    QVERIFY(warning);
    // The warning body begins after the header at 1; the "end;" at 2 is text, so the body closes
    // at the "end;" at 4.
    QCOMPARE(warning->first, 2);
    QCOMPARE(warning->end, 4);
    const auto files = findSectionBody(lines, 5, SectionKind::DeleteFile);
    QVERIFY(files);
    QCOMPARE(files->first, 6);
    QCOMPARE(files->end, 7);
    // A header on the last line has no body or end, so there is no result.
    QCOMPARE(findSectionBody(lines, 8, SectionKind::DeleteFile), std::nullopt);
    QCOMPARE(findSectionBody(ScriptLines{"sig", "[Warning]"}, 1, SectionKind::Warning),
             std::nullopt);
    // The only "end;" is a warning's first line and so its text, which leaves the section without
    // a closing line.
    QCOMPARE(findSectionBody(ScriptLines{"sig", "[Warning]", "end;"}, 1, SectionKind::Warning),
             std::nullopt);
}

// The key paths are cut after a fixed count of bytes, the length of "Uninst=" or "Inst=", and the
// rest is appended to a fixed base key.
void TestUninstallScript::registryNameLines() {
    QVERIFY(isUninstLine("Uninst=Pomwick2.0b"));
    QVERIFY(!isInstLine("Uninst=Pomwick2.0b"));
    QVERIFY(isInstLine("Inst=Pomwick"));
    QCOMPARE(uninstKeyPath("Uninst=Pomwick2.0b"),
             std::optional<QByteArray>(
                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pomwick2.0b"));
    QCOMPARE(instKeyPath("Inst=Pomwick"), std::optional<QByteArray>("Software\\Vesk\\Pomwick"));
    // Cut at the fixed position, wherever the marker stood.
    QCOMPARE(instKeyPath("xInst=Pomwick"), std::optional<QByteArray>("Software\\Vesk\\=Pomwick"));
    // A line without a name would name the whole list or vendor key.
    QCOMPARE(uninstKeyPath("Uninst="), std::nullopt);
    // A name of only a backslash is refused like an empty one.
    QCOMPARE(instKeyPath("Inst=\\"), std::nullopt);
    // Nor does a name that is not exact Shift-JIS: it is never read as some other key.
    QCOMPARE(uninstKeyPath("Uninst=App\x82 A"), std::nullopt);
    QCOMPARE(instKeyPath("Inst=App\x82"), std::nullopt);
    // Valid two-byte characters are kept byte for byte in the key path.
    QCOMPARE(instKeyPath(QByteArray("Inst=") + sj(u"表ソ")),
             std::optional<QByteArray>(QByteArray("Software\\Vesk\\") + sj(u"表ソ")));
}

// The rows expect parseKeyLine to take the root text from after "Key=" up to the first backslash,
// to look it up case-sensitively among short root names only, and to keep the path from that
// backslash on, backslash included.
void TestUninstallScript::keyLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rootText");
    QTest::addColumn<int>("root"); // -1: not in the table
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("HCR") << QByteArray("Key=HCR\\.jmf") << QByteArray("HCR")
                         << int(RegRoot::ClassesRoot) << QByteArray("\\.jmf");
    QTest::newRow("HCU") << QByteArray("Key=HCU\\Software\\Vesk\\App") << QByteArray("HCU")
                         << int(RegRoot::CurrentUser) << QByteArray("\\Software\\Vesk\\App");
    QTest::newRow("HLM") << QByteArray("Key=HLM\\SOFTWARE\\X") << QByteArray("HLM")
                         << int(RegRoot::LocalMachine) << QByteArray("\\SOFTWARE\\X");
    QTest::newRow("HU") << QByteArray("Key=HU\\.DEFAULT") << QByteArray("HU") << int(RegRoot::Users)
                        << QByteArray("\\.DEFAULT");
    QTest::newRow("HCC") << QByteArray("Key=HCC\\a") << QByteArray("HCC")
                         << int(RegRoot::CurrentConfig) << QByteArray("\\a");
    QTest::newRow("HDD") << QByteArray("Key=HDD\\a") << QByteArray("HDD") << int(RegRoot::DynData)
                         << QByteArray("\\a");
    QTest::newRow("full root name is unknown")
        << QByteArray("Key=HKEY_CURRENT_USER\\a") << QByteArray("HKEY_CURRENT_USER") << -1
        << QByteArray("\\a");
    QTest::newRow("lower case is unknown")
        << QByteArray("Key=hcu\\a") << QByteArray("hcu") << -1 << QByteArray("\\a");
    // With no backslash the path is empty but the root is still found.
    QTest::newRow("no separator") << QByteArray("Key=HCU") << QByteArray("HCU")
                                  << int(RegRoot::CurrentUser) << QByteArray();
    // The first backslash starts the path even when it stands before "Key=", which leaves no root
    // text and the whole line as path.
    QTest::newRow("separator before the root")
        << QByteArray("\\Key=HCU") << QByteArray() << -1 << QByteArray("\\Key=HCU");
    // A path with a broken two-byte character keeps its text and root text but gets no root, so
    // such a key is never used.
    QTest::newRow("path that is not exact Shift-JIS has no root")
        << QByteArray("Key=HCU\\lead\x82") << QByteArray("HCU") << -1 << QByteArray("\\lead\x82");
    QTest::newRow("Shift-JIS path kept byte for byte")
        << (QByteArray("Key=HCU\\") + sj(u"表示")) << QByteArray("HCU") << int(RegRoot::CurrentUser)
        << (QByteArray("\\") + sj(u"表示"));
}

void TestUninstallScript::keyLines() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rootText);
    QFETCH(int, root);
    QFETCH(QByteArray, path);
    // Every row is also expected to pass isKeyLine.
    QVERIFY(isKeyLine(line));
    const KeyLine key = parseKeyLine(line);
    QCOMPARE(key.rootText, rootText);
    // A missing root is mapped to -1 so a single int column can hold both outcomes.
    QCOMPARE(key.root ? int(*key.root) : -1, root);
    QCOMPARE(key.path, path);
}

// The rows expect parseStringLine to split the text after "String=" at its first comma: before it
// is the value name, after it the text; with no comma the name is empty and everything is text.
void TestUninstallScript::stringLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("default value")
        << QByteArray("String=,hello") << QByteArray() << QByteArray("hello");
    QTest::newRow("commas stay in the text")
        << QByteArray("String=Name,a,b") << QByteArray("Name") << QByteArray("a,b");
    QTest::newRow("no comma: default value")
        << QByteArray("String=hello") << QByteArray() << QByteArray("hello");
    // A comma at the end gives an empty text, not the default value.
    QTest::newRow("empty text") << QByteArray("String=Name,") << QByteArray("Name") << QByteArray();
    QTest::newRow("Shift-JIS text")
        << (QByteArray("String=Name,") + sj(u"ソフト表")) << QByteArray("Name") << sj(u"ソフト表");
}

void TestUninstallScript::stringLines() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, text);
    QVERIFY(isStringLine(line));
    const StringLine value = parseStringLine(line);
    QCOMPARE(value.name, name);
    QCOMPARE(value.text, text);
}

// Both lines with two markers show that the marker the line begins with decides, not one found
// later in it.
void TestUninstallScript::createRegLineKind() {
    QCOMPARE(classifyCreateRegLine("Key=HCU\\a"), CreateRegLine::Key);
    QCOMPARE(classifyCreateRegLine("String=Key=1"), CreateRegLine::String);
    QCOMPARE(classifyCreateRegLine("Key=HCU\\String=x"), CreateRegLine::Key);
    QCOMPARE(classifyCreateRegLine("comment"), CreateRegLine::Other);
}

// resolveFileLine picks the folder from an exact "WinDir\" or "SysDir\" prefix and keeps the rest
// of the line as name; any other line keeps the script's folder and its whole text.
void TestUninstallScript::fileLines() {
    const QString script = QStringLiteral("/s/");
    const QString windows = QStringLiteral("/w/");
    const QString system = QStringLiteral("/w/system/");
    FileLine line = resolveFileLine("WinDir\\old.ini,new.ini", script, windows, system);
    QCOMPARE(line.folder, windows);
    // The name is not split at its comma.
    QCOMPARE(line.name, QByteArray("old.ini,new.ini"));
    line = resolveFileLine("SysDir\\a.dll", script, windows, system);
    QCOMPARE(line.folder, system);
    QCOMPARE(line.name, QByteArray("a.dll"));
    // Prefixes are exact; anything else is relative to the script's folder and used whole.
    line = resolveFileLine("windir\\a.ini", script, windows, system);
    QCOMPARE(line.folder, script);
    QCOMPARE(line.name, QByteArray("windir\\a.ini"));

    // Maps a refused name to an empty string so that refusal can be compared like a path.
    const auto pathFor = [](const QString &folder, const QByteArray &name) {
        const std::optional<ContainedPath> file = filePathFor(folder, name);
        return file ? file->path() : QString();
    };
    // Backslashes in the name become native separators below the folder.
    QCOMPARE(pathFor(script, "sub\\Ruvex.hlp"),
             script + QDir::toNativeSeparators(QStringLiteral("sub/Ruvex.hlp")));
    // A 0x5C trail byte is part of its character, not a separator.
    QCOMPARE(pathFor(script, sj(u"表.txt")), script + QStringLiteral("表.txt"));
    // An empty name and a name ending in a lone lead byte yield no path.
    QCOMPARE(pathFor(windows, QByteArray()), QString());
    QCOMPARE(pathFor(windows, "lead\x82"), QString());
    // The SaveFolder line is matched exactly, so a trailing blank refuses it.
    QVERIFY(isSaveFolderLine("SaveFolder"));
    QVERIFY(!isSaveFolderLine("SaveFolder "));
}

// The steps a file line takes below its folder; none when it would leave it.
void TestUninstallScript::containedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QStringList>>("names");
    const auto none = std::optional<QStringList>();
    const auto steps = [](std::initializer_list<QString> list) {
        return std::optional<QStringList>(QStringList(list));
    };
    QTest::newRow("plain") << QStringLiteral("a.txt") << steps({QStringLiteral("a.txt")});
    QTest::newRow("both separators")
        << QStringLiteral("a\\b/c")
        << steps({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Empty steps from leading or doubled separators and "." steps are dropped; ".." removes the
    // step before it.
    QTest::newRow("leading and doubled separators")
        << QStringLiteral("\\a\\\\.\\b") << steps({QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("back and down again")
        << QStringLiteral("a\\..\\b") << steps({QStringLiteral("b")});
    // Climbing above the base folder refuses the name even when later steps go back down.
    QTest::newRow("climbs out") << QStringLiteral("..\\outside\\f") << none;
    QTest::newRow("climbs out later") << QStringLiteral("a\\..\\..\\f") << none;
    // A name that ends in a separator, "." or ".." names a folder rather than a file, so it is
    // refused.
    QTest::newRow("folder with separator") << QStringLiteral("a\\") << none;
    QTest::newRow("folder by dot") << QStringLiteral("a\\.") << none;
    QTest::newRow("folder by dot-dot") << QStringLiteral("a\\b\\..") << none;
    QTest::newRow("the folder itself") << QStringLiteral(".") << none;
    // Only "." and ".." are special steps, yet ".. " and "..." are refused too, while dots inside
    // a longer name such as "a..b" are kept.
    QTest::newRow("dot-dot with a blank") << QStringLiteral(".. \\f") << none;
    QTest::newRow("three dots") << QStringLiteral("...\\f") << none;
    QTest::newRow("dots in a name") << QStringLiteral("a..b") << steps({QStringLiteral("a..b")});
}

// For an accepted name the folder is kept as given, the steps match the table, and path() joins
// them under the folder with the native separator, so "a\b/c" gives "/base/a/b/c" where "/" is
// native.
void TestUninstallScript::containedNames() {
    QFETCH(QString, name);
    QFETCH(std::optional<QStringList>, names);
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/base/"));
    const std::optional<ContainedPath> file = containedPath(folder, name);
    QCOMPARE(file.has_value(), names.has_value());
    if (!file)
        return;
    QCOMPARE(file->folder, folder);
    QCOMPARE(file->names, *names);
    QCOMPARE(file->path(), folder + names->join(QDir::separator()));
}

// The two flags choose the closing lines; when both things remain, the files line comes first and
// the settings line follows after CR LF.
void TestUninstallScript::finalReports_data() {
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<bool>("settingsDeleted");
    QTest::addColumn<QString>("rest");
    QTest::newRow("everything") << true << true
                                << QStringLiteral(
                                       ">>ファイル・フォルダ・設定情報の全てが削除されました。");
    QTest::newRow("files remain")
        << false << true
        << QStringLiteral(">>インストールした以外のファイルが、フォルダ内に残っています。");
    QTest::newRow("settings kept")
        << true << false << QStringLiteral(">>設定情報は、残されました。");
    QTest::newRow("both remain") << false << false
                                 << QStringLiteral(
                                        ">>インストールした以外のファイルが、フォルダ内に"
                                        "残っています。\r\n>>設定情報は、残されました。");
}

void TestUninstallScript::finalReports() {
    QFETCH(bool, folderRemoved);
    QFETCH(bool, settingsDeleted);
    QFETCH(QString, rest);
    // Every report starts with the same first line and a blank line before the chosen lines.
    QCOMPARE(finalReportText(folderRemoved, settingsDeleted),
             QStringLiteral("アンインストールは無事終了しました。\r\n\r\n") + rest);
}

void TestUninstallScript::aboutText() {
    // The date argument is placed verbatim after the label on the third line, with CR LF line
    // breaks throughout.
    QCOMPARE(uninst::aboutText(QStringLiteral("1998/05/04")),
             QStringLiteral("Orlin-Uninstaller Ver2.02\r\n\r\n製作日：1998/05/04\r\n\r\n"
                            "このファイルは、製作者の作ったアプリケーションの\r\n"
                            "アンインストールに必要なので、削除しないで下さい。"));
    // The missing file's name is quoted with a blank inside each quote mark.
    QCOMPARE(scriptMissingText(QStringLiteral("AppUninst.inf")),
             QStringLiteral(
                 "\" AppUninst.inf \"が見つかりません。\r\nアンインストール出来ませんでした。"));
}

// Runs the tests with a core application only, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestUninstallScript)
#include "tst_uninstallscript.moc"
