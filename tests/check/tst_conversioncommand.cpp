/*
 * These tests drive the conversion command through a fixture that holds the window state, scripted
 * dialogs, a recording help engine, and callbacks the test controls for the document's file name,
 * Save As and grammar check. Each test builds a temporary data root, installs the utility in a
 * folder with installUtility, and may write a settings file that names a dictionary path. It
 * queues dialog answers and calls one command entry point. The checks then cover where the .txt
 * copy landed, which folder the state kept for the utility, how the utility was started, and which
 * dialogs and help requests followed.
 */
#include "check/conversioncommand.h"

#include "document/mainwindowstate.h"
#include "platform/folders.h"
#include "platform/sjis.h"
#include "tests/check/fakeatok.h"
#include "tests/support/recordinghelpengine.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// The help context asked for after a completed conversion; comparing help.requests with it tells
// whether a conversion finished.
const QString kAfterConversion = QStringLiteral("context 10003");
QByteArray wordListBytes() {
    // A header line and one entry in Shift-JIS with CRLF endings. A conversion copies these bytes
    // unchanged into the .txt file.
    return "!!DICUT10\r\n" + sj(u"かんじ,漢字,名詞\r\n");
}
const QByteArray kWordList = wordListBytes();

// The command over a data root, with scripted dialogs, a recording help engine
// and a document whose Save As and grammar gate the test plays.
struct Fixture {
    TestDataRoot root;
    ScriptedDialogs dialogs;
    RecordingHelpEngine help;
    MainWindowState state;
    QString currentFileName; // the document's, as the window's model holds it
    QStringList calls;       // "save as", "gate 変換"
    bool saveAsWrites = true;
    bool gatePasses = true;
    // The Save As callback always records its call. When saveAsWrites is set, it also points
    // currentFileName at docs/単語帳.jmf and writes the word list there, so the conversion that
    // follows reads a real file. Its return value tells the command whether saving succeeded.
    ConversionCommand command{
        ConversionCommand::Parts{state, dialogs, help, nullptr, [this] { return currentFileName; },
                                 [this] {
                                     calls.append(QStringLiteral("save as"));
                                     if (saveAsWrites) {
                                         currentFileName = file(QStringLiteral("docs/単語帳.jmf"));
                                         writeFileBytes(currentFileName, kWordList);
                                     }
                                     return saveAsWrites;
                                 },
                                 [this] {
                                     calls.append(QStringLiteral("gate 変換"));
                                     return gatePasses;
                                 }}};

    // A folder under the root, made, with its separator.
    QString folder(const QString &name) const {
        QDir().mkpath(root.filePath(name));
        // The trailing '/' matches the form in which the command stores AtokFolder, which tests
        // compare directly.
        return root.filePath(name) + u'/';
    }
    QString file(const QString &name) const { return root.filePath(name); }
    // A saved word list under docs/.
    QString wordList(const QString &name, const QByteArray &bytes = kWordList) const {
        writeFileBytes(file(QStringLiteral("docs/") + name), bytes);
        return file(QStringLiteral("docs/") + name);
    }
    // The root path as Shift-JIS bytes with '/' appended, used to prefix the dictionary path
    // written into the settings file.
    QByteArray rootBytes() const { return sjis::encode(root.path()).bytes + '/'; }
    // Every file of that name under the root, relative to it.
    QStringList copiesNamed(const QString &name) const {
        QStringList found;
        // The search is recursive, and the paths are made relative, so expectations such as
        // "atok/単語帳.txt" do not depend on the temporary root.
        QDirIterator it(root.path(), {name}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(root.path()).relativeFilePath(it.next()));
        return found;
    }
};

} // namespace

class TestConversionCommand : public QObject {
    Q_OBJECT
private slots:
    void followUpsAsTheSettingsSay_data() {
        QTest::addColumn<bool>("utility");
        QTest::addColumn<bool>("help");
        QTest::newRow("both") << true << true;
        QTest::newRow("utility only") << true << false;
        QTest::newRow("help only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void followUpsAsTheSettingsSay() {
        QFETCH(bool, utility);
        QFETCH(bool, help);
        Fixture f;
        const QString atok = f.folder(QStringLiteral("atok"));
        QVERIFY(installUtility(atok));
        f.state.AtokFolder = atok;
        f.state.ShowAtokUtility = utility;
        f.state.ShowAtokHelp = help;

        // Only the last suffix is replaced: "a.b.jmf" becomes "a.b.txt". The copy is made in every
        // row, while the utility start and the help request each follow their own flag.
        f.command.ConvertFile(f.wordList(QStringLiteral("a.b.jmf")));
        QCOMPARE(readFileBytes(atok + QStringLiteral("a.b.txt")), kWordList);
        QCOMPARE(f.help.requests, help ? QStringList{kAfterConversion} : QStringList());
        // Started bare: no arguments, in the program's own working folder.
        QCOMPARE(utilityStarts(atok, utility ? 1 : 0), bareStarts(utility ? 1 : 0));
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // Where the copy goes: the folder of the last run, else the one the
    // settings file names, else the one the user picks. A conversion that made
    // no copy says why in a message and neither starts the utility nor shows
    // the help after a conversion.
    void findsTheUtilitysFolder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("dictionary"); // in the settings file; empty: no file
        QTest::addColumn<QStringList>("utilities");
        QTest::addColumn<QString>("pick"); // "-": no dialog; empty: the user cancels
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("message"); // parts of the one message shown
        const QStringList none;
        QTest::newRow("the stored folder")
            << QStringLiteral("last") << QByteArray("ini/sys.dic")
            << QStringList{QStringLiteral("last"), QStringLiteral("ini")} << QStringLiteral("-")
            << QStringLiteral("last") << true << none;
        QTest::newRow("the settings file's folder")
            << QString() << QByteArray("ini/sys.dic") << QStringList{QStringLiteral("ini")}
            << QStringLiteral("-") << QStringLiteral("ini") << true << none;
        // The stored folder no longer has the utility, so the command falls back to the settings
        // file's folder and AtokFolder is updated to it.
        QTest::newRow("stored folder lost the utility")
            << QStringLiteral("last") << QByteArray("ini/sys.dic")
            << QStringList{QStringLiteral("ini")} << QStringLiteral("-") << QStringLiteral("ini")
            << true << none;
        // The folder must come out as 表示 whole, even though the path holds 0x5C as a second byte.
        QTest::newRow("second byte 0x5C in the dictionary's name")
            << QString() << sj(u"表示/ソフト.dic") << QStringList{QStringLiteral("表示")}
            << QStringLiteral("-") << QStringLiteral("表示") << true << none;
        QTest::newRow("picked elsewhere")
            << QString() << QByteArray("ini/sys.dic") << QStringList{QStringLiteral("other")}
            << QStringLiteral("other/Atok10ut.exe") << QStringLiteral("other") << true << none;
        // When the user picks a file, only its folder is kept; the chosen file name does not
        // matter.
        QTest::newRow("picked under another name")
            << QString() << QByteArray() << QStringList{QStringLiteral("other")}
            << QStringLiteral("other/renamed.exe") << QStringLiteral("other") << true << none;
        // The copy is made; only the utility is missing.
        QTest::newRow("cancelled: the settings file's folder")
            << QString() << QByteArray("ini/sys.dic") << none << QString() << QStringLiteral("ini")
            << true
            << QStringList{
                   QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨ "),
                   QStringLiteral("Atok10ut.exe を起動できませんでした。\nﾌｧｲﾙが見つかりません")};
        QTest::newRow("cancelled without any folder")
            << QString() << QByteArray() << none << QString() << QString() << false
            << QStringList{QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨのフォルダが分からないため、"),
                           QStringLiteral("a.jmf を変換しませんでした。")};
        // The settings file names a folder that was never made, so the folder is kept but the copy
        // into it fails. That error is the message shown, and no help is requested.
        QTest::newRow("cancelled: the settings file's folder is missing")
            << QString() << QByteArray("missing/sys.dic") << none << QString()
            << QStringLiteral("missing") << false
            << QStringList{QStringLiteral("a.jmf を "),
                           QStringLiteral("a.txt にコピーできなかったため、変換しませんでした。"
                                          "\nﾌｧｲﾙが見つかりません")};
    }
    void findsTheUtilitysFolder() {
        QFETCH(QString, stored);
        QFETCH(QByteArray, dictionary);
        QFETCH(QStringList, utilities);
        QFETCH(QString, pick);
        QFETCH(QString, expected);
        QFETCH(bool, copied);
        QFETCH(QStringList, message);
        Fixture f;
        f.folder(QStringLiteral("ini"));
        for (const QString &name : utilities)
            QVERIFY(installUtility(f.folder(name)));
        if (!stored.isEmpty())
            f.state.AtokFolder = f.folder(stored);
        if (!dictionary.isEmpty())
            QVERIFY(writeAtokSettings(f.rootBytes() + dictionary));
        // "-" queues no open-file answer, and an empty pick answers the dialog with a cancel.
        if (pick != u"-")
            f.dialogs.expectOpenFile(pick.isEmpty() ? QString() : f.file(pick));
        if (!message.isEmpty())
            f.dialogs.expectMessage(message.last());

        f.command.ConvertFile(f.wordList(QStringLiteral("a.jmf")));
        QVERIFY(f.dialogs.allAnswered());
        const QString folder = expected.isEmpty() ? QString() : f.file(expected) + u'/';
        QCOMPARE(f.state.AtokFolder, folder);
        QCOMPARE(f.copiesNamed(QStringLiteral("a.txt")),
                 copied ? QStringList{expected + QStringLiteral("/a.txt")} : QStringList());
        // The utility counts as started only when the resolved folder really has it.
        if (utilities.contains(expected))
            QCOMPARE(utilityStarts(folder, 1), bareStarts(1));
        QCOMPARE(f.help.requests, copied ? QStringList{kAfterConversion} : QStringList());
        if (pick != u"-") {
            // When a pick is scripted, the first dialog shown is the folder search, with this
            // caption, suggested file name and filter.
            const ShownDialog &shown = f.dialogs.shown().value(0);
            QCOMPARE(shown.kind, DialogKind::OpenFile);
            QCOMPARE(shown.caption, QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨの指定"));
            QCOMPARE(shown.fileName, QStringLiteral("Atok10ut.exe"));
            QCOMPARE(shown.filter, QStringLiteral("実行ファイル (*.exe)"));
        }
        if (!message.isEmpty()) {
            const ShownDialog &shown = f.dialogs.shown().last();
            QCOMPARE(shown.messageKind, MessageKind::Error);
            for (const QString &part : message)
                QVERIFY2(shown.text.contains(part), qPrintable(shown.text));
        }
    }

    // Nothing in the folder's name reaches a shell.
    void folderNameIsNotInterpreted() {
        Fixture f;
        // The name holds quotes, $(...) and backticks. If it passed through a shell, files named
        // "interpreted" or "x" would appear in the working folder, which the last two checks look
        // for.
        const QString name = QStringLiteral("atok 10 \"q\" 'p' $(touch interpreted); `touch x`");
        const QString atok = f.folder(name);
        QVERIFY(installUtility(atok));
        // The dictionary path in the settings file is written as Shift-JIS bytes of the same odd
        // name.
        QVERIFY(writeAtokSettings(f.rootBytes() + sjis::encode(name).bytes + "/sys.dic"));
        f.command.ConvertFile(f.wordList(QStringLiteral("a.jmf")));
        QCOMPARE(readFileBytes(atok + QStringLiteral("a.txt")), kWordList);
        QCOMPARE(utilityStarts(atok, 1), bareStarts(1));
        QVERIFY(!QFileInfo::exists(QStringLiteral("interpreted")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("x")));
    }

    void convertsTheOpenDocument_data() {
        QTest::addColumn<bool>("neverSaved");
        QTest::addColumn<bool>("saveAsWrites");
        QTest::addColumn<bool>("gatePasses");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("converted");
        const QString saveAs = QStringLiteral("save as");
        const QString gate = QStringLiteral("gate 変換");
        // A never-saved document goes through Save As first. A failed save stops the command
        // before the grammar check, and a failed check stops it before any copy. A document
        // already saved skips Save As. Both successful paths end at docs/単語帳.jmf, so the copy is
        // atok/単語帳.txt.
        QTest::newRow("new, saved") << true << true << true << QStringList{saveAs, gate} << true;
        QTest::newRow("new, not saved") << true << false << true << QStringList{saveAs} << false;
        QTest::newRow("new, saved, grammar errors")
            << true << true << false << QStringList{saveAs, gate} << false;
        QTest::newRow("saved before") << false << false << true << QStringList{gate} << true;
        QTest::newRow("saved before, grammar errors")
            << false << false << false << QStringList{gate} << false;
    }
    void convertsTheOpenDocument() {
        QFETCH(bool, neverSaved);
        QFETCH(bool, saveAsWrites);
        QFETCH(bool, gatePasses);
        QFETCH(QStringList, calls);
        QFETCH(bool, converted);
        Fixture f;
        const QString atok = f.folder(QStringLiteral("atok"));
        QVERIFY(installUtility(atok));
        f.state.AtokFolder = atok;
        // With the utility start off, only the copies and the help requests tell whether a
        // conversion happened.
        f.state.ShowAtokUtility = false;
        f.currentFileName =
            neverSaved ? QStringLiteral("新規辞書1.jmf") : f.wordList(QStringLiteral("単語帳.jmf"));
        f.saveAsWrites = saveAsWrites;
        f.gatePasses = gatePasses;

        f.command.mmConvertClick();
        QCOMPARE(f.calls, calls);
        QCOMPARE(f.copiesNamed(QStringLiteral("*.txt")),
                 converted ? QStringList{QStringLiteral("atok/単語帳.txt")} : QStringList());
        QCOMPARE(f.help.requests, converted ? QStringList{kAfterConversion} : QStringList());
    }

    // Another file is converted as it is: no grammar check, the document untouched.
    void convertsAnotherFile() {
        Fixture f;
        const QString atok = f.folder(QStringLiteral("atok"));
        QVERIFY(installUtility(atok));
        f.state.AtokFolder = atok;
        f.state.ShowAtokUtility = false;
        f.state.SaveDir = f.folder(QStringLiteral("docs"));
        f.currentFileName = QStringLiteral("新規辞書1.jmf");
        // This entry would not pass the grammar check, yet it is copied byte for byte because the
        // gate is never called for another file.
        const QByteArray faulty = "!!DICUT10\r\nabc,def,xyz\r\n";
        f.dialogs.expectOpenFile(f.wordList(QStringLiteral("faulty.jmf"), faulty));
        // The second queued answer cancels the second mmOthersClick below.
        f.dialogs.expectOpenFile(QString());

        f.command.mmOthersClick();
        QCOMPARE(readFileBytes(atok + QStringLiteral("faulty.txt")), faulty);
        QVERIFY(f.calls.isEmpty());
        QCOMPARE(f.currentFileName, QStringLiteral("新規辞書1.jmf"));
        const ShownDialog &shown = f.dialogs.shown().value(0);
        QCOMPARE(shown.caption, QStringLiteral("辞書作成ファイルを指定"));
        QCOMPARE(shown.directory, f.state.SaveDir);
        QCOMPARE(shown.filter, QStringLiteral("辞書作成ファイル (*.jmf)"));
        QVERIFY(shown.fileName.isEmpty());

        // Cancelled: nothing at all.
        f.command.mmOthersClick();
        QCOMPARE(f.copiesNamed(QStringLiteral("*.txt")),
                 QStringList{QStringLiteral("atok/faulty.txt")});
        // The cancelled run adds neither a copy nor a second help request.
        QCOMPARE(f.help.requests, QStringList{kAfterConversion});
    }

    void utilityCommandFollowsItsSetting() {
        Fixture f;
        const QString atok = f.folder(QStringLiteral("atok"));
        QVERIFY(installUtility(atok));
        QVERIFY(writeAtokSettings(f.rootBytes() + "atok/sys.dic"));

        // Off: not even the folder is looked for.
        f.state.ShowAtokUtility = false;
        f.command.mmUtilClick();
        QVERIFY(f.state.AtokFolder.isEmpty());
        QCOMPARE(utilityStarts(atok, 0), bareStarts(0));

        f.state.ShowAtokUtility = true;
        // With the setting on, the folder comes from the settings file without any dialog, the
        // utility starts once, and no help follows.
        f.command.mmUtilClick();
        QCOMPARE(f.state.AtokFolder, atok);
        QCOMPARE(utilityStarts(atok, 1), bareStarts(1));
        QVERIFY(f.dialogs.shown().isEmpty());
        QVERIFY(f.help.requests.isEmpty());
    }

    // Without the utility's folder (the search cancelled) each command says what
    // it did not do.
    void commandsWithoutTheFolderSaySo() {
        Fixture f;
        // Each command first searches for the folder with an open-file dialog. A cancel makes each
        // one show its own message, and the chained answers are used in this order.
        f.dialogs.expectOpenFile(QString())
            .expectMessage(
                QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨのフォルダが分からないため、起動しませんでした。"))
            .expectOpenFile(QString())
            .expectMessage(QStringLiteral("ATOK10辞書ﾕｰﾃｨﾘﾃｨのフォルダが分からないため、"
                                          "ATOK10 ヘルプを開けませんでした。"));
        f.command.mmUtilClick();
        f.command.mmAtokHelpClick();
        QVERIFY(f.dialogs.allAnswered());
        QVERIFY(f.help.requests.isEmpty());
    }

    void utilityHelpOpensWithTheDesktopHandler() {
        Fixture f;
        const QString opener = f.file(QStringLiteral("opener"));
        // The script appends its first argument to a log file next to itself, and the environment
        // variable makes the command run it as the desktop opener while the scope lasts.
        QVERIFY(writeFileBytes(opener, "#!/bin/sh\nprintf '%s' \"$1\" >> \"$0.log\"\n"));
        QVERIFY(QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner));
        const ScopedEnv handler("KELVARI_OPEN_COMMAND", QFile::encodeName(opener));
        const QString atok = f.folder(QStringLiteral("atok"));
        QVERIFY(installUtility(atok));
        QVERIFY(writeAtokSettings(f.rootBytes() + "atok/sys.dic"));

        // The utility is there but its help is not: nothing to open, nothing asked.
        f.dialogs.expectMessage(
            QStringLiteral("Atok10ut.hlp を開けませんでした。\nﾌｧｲﾙが見つかりません"));
        f.command.mmAtokHelpClick();
        QCOMPARE(f.state.AtokFolder, atok);
        // No log file means the opener never ran.
        QVERIFY(!QFileInfo::exists(opener + QStringLiteral(".log")));

        QVERIFY(writeFileBytes(atok + QStringLiteral("Atok10ut.hlp"), "help"));
        f.command.mmAtokHelpClick();
        QCOMPARE(QString::fromUtf8(readFileBytes(opener + QStringLiteral(".log"))),
                 atok + QStringLiteral("Atok10ut.hlp"));
        // One dialog in all, the missing-file message; the second call opens the help without a
        // dialog, and the help engine is never asked.
        QCOMPARE(f.dialogs.shown().size(), 1);
        QVERIFY(f.help.requests.isEmpty());
    }
};

QTEST_MAIN(TestConversionCommand)
#include "tst_conversioncommand.moc"
