// Runs the real editor binary on a temporary data root.

#include "check/grammarcheck.h"
#include "platform/answerfiledialogs.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "tests/support/testdataroot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kelvari;
using namespace kelvari::test;

namespace {

const QByteArray kProduct = "Software\\Vesk\\Pomwick";

QProcessEnvironment environmentFor(const TestDataRoot &root, const QString &log) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELVARI_HOME"), root.path());
    env.insert(QStringLiteral("KELVARI_DIALOG_LOG"), log);
    return env;
}

QByteArray stored(const Registry &registry, const QByteArray &section, const QByteArray &name) {
    const std::optional<RegValue> value =
        registry.readValue(RegRoot::CurrentUser, kProduct + '\\' + section, name);
    return value ? value->data : QByteArray("<absent>");
}

// The texts of the messages in a dialog log, in the order shown.
QStringList loggedTexts(const QString &log) {
    QStringList texts;
    const QString all = QString::fromUtf8(readFileBytes(log));
    for (const QString &entry : all.split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts)) {
        const qsizetype start = entry.indexOf(QStringLiteral("\ntext: "));
        const qsizetype end = entry.lastIndexOf(QStringLiteral("\nanswer: "));
        if (start >= 0 && end > start)
            texts.append(entry.mid(start + 7, end - start - 7));
    }
    return texts;
}

// One run of the editor on `arguments`: the dialogs answered from `answers`, the
// hook's `commands` run once the window is up, then the session asks it to end
// (or, Killed, the program is killed a second later, as by a crash).
struct ScriptedRun {
    QString log;
    int exitCode = -1;
};
enum class Ending { Asked, Killed };
ScriptedRun runScripted(const TestDataRoot &root, const QByteArray &answers,
                        const QString &commands, const QStringList &arguments = {},
                        const QProcessEnvironment &overrides = {}, Ending ending = Ending::Asked) {
    ScriptedRun run;
    const QString script = root.filePath(QStringLiteral("answers.txt"));
    const QString log = root.filePath(QStringLiteral("dialogs.log"));
    QFile::remove(log);
    if (!writeFileBytes(script, answers))
        return run;
    QProcessEnvironment env = environmentFor(root, log);
    env.insert(QStringLiteral("KELVARI_DIALOG_SCRIPT"), script);
    env.insert(QStringLiteral("KELVARI_RUN_COMMANDS"), commands);
    env.insert(overrides);
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(RUVEX_PATH), arguments);
    if (!editor.waitForStarted())
        return run;
    // The hook writes the row count once the commands have run.
    QDeadlineTimer deadline(20000);
    while (!QString::fromUtf8(readFileBytes(log)).contains(u"rows: ") && !deadline.hasExpired() &&
           editor.state() == QProcess::Running)
        QTest::qWait(50);
    if (ending == Ending::Killed) {
        QTest::qWait(1000);
        editor.kill();
    }
    editor.terminate();
    if (!editor.waitForFinished(10000)) {
        editor.kill();
        editor.waitForFinished();
    }
    run.log = QString::fromUtf8(readFileBytes(log));
    run.exitCode = editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -1;
    return run;
}

const QString kQuestionA = QStringLiteral("\" a.jmf \" は変更されています。");

} // namespace

class TestRuvexEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedAndFirstClosesCleanly() {
        TestDataRoot root;
        Registry registry(root.filePath(QStringLiteral("registry")));
        registry.writeString(RegRoot::CurrentUser, kProduct + "\\History", "File1",
                             sj(u"C:\\辞書\\a.jmf"));
        registry.writeString(RegRoot::CurrentUser, kProduct + "\\Window", "Width", "650");

        QProcess first;
        first.setProcessEnvironment(
            environmentFor(root, root.filePath(QStringLiteral("first.log"))));
        first.start(QStringLiteral(RUVEX_PATH), {});
        QVERIFY(first.waitForStarted());
        // The association is written while the window is created; the window is
        // up once the event loop runs, which the test sees as the process still alive.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registry.fileFor(RegRoot::ClassesRoot)), 20000);
        QTest::qWait(500);
        QCOMPARE(first.state(), QProcess::Running);
        const QByteArray userBefore = readFileBytes(registry.fileFor(RegRoot::CurrentUser));
        const QByteArray classesBefore = readFileBytes(registry.fileFor(RegRoot::ClassesRoot));

        QProcess second;
        const QString secondLog = root.filePath(QStringLiteral("second.log"));
        second.setProcessEnvironment(environmentFor(root, secondLog));
        second.start(QStringLiteral(RUVEX_PATH), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(readFileBytes(secondLog)),
                 AnswerFileDialogs::logEntry(
                     QString(), QStringLiteral("Kelvari 2.0bはすでに起動しています。"), ResultOk));
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(readFileBytes(registry.fileFor(RegRoot::CurrentUser)), userBefore);
        QCOMPARE(readFileBytes(registry.fileFor(RegRoot::ClassesRoot)), classesBefore);

        first.terminate(); // closes the window through its normal close path
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("first.log"))));

        QCOMPARE(stored(registry, "Window", "Left"), QByteArray("0"));
        QCOMPARE(stored(registry, "Window", "Top"), QByteArray("0"));
        QCOMPARE(stored(registry, "Window", "Width"), QByteArray("650"));
        QCOMPARE(stored(registry, "Window", "Height"), QByteArray("425"));
        QCOMPARE(stored(registry, "Grid", "Yomi"), QByteArray("120"));
        QCOMPARE(stored(registry, "Grid", "Tango"), QByteArray("104"));
        QCOMPARE(stored(registry, "Grid", "Hinsi"), QByteArray("68"));
        QCOMPARE(stored(registry, "History", "File1"), sj(u"C:\\辞書\\a.jmf"));
        const QByteArray program = QDir::toNativeSeparators(QStringLiteral(RUVEX_PATH)).toUtf8();
        const std::optional<RegValue> command =
            registry.readValue(RegRoot::ClassesRoot, "JishoMakeFile\\shell\\open\\command", {});
        QVERIFY(command);
        QCOMPARE(command->data, '"' + program + "\" %1");

        // With the first copy gone, the next one starts normally.
        QProcess third;
        third.setProcessEnvironment(
            environmentFor(root, root.filePath(QStringLiteral("third.log"))));
        third.start(QStringLiteral(RUVEX_PATH), {});
        QVERIFY(third.waitForStarted());
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        third.terminate();
        QVERIFY(third.waitForFinished(20000));
        QCOMPARE(third.exitCode(), 0);
    }

    // A file named on the command line is opened at start; an unquoted path with
    // blanks arrives as several arguments and is joined again.
    void commandLineFileIsOpened() {
        TestDataRoot root;
        const QString path = root.filePath(QStringLiteral("my words.jmf"));
        QVERIFY(writeFileBytes(path, "!!DICUT10\r\n" + sj(u"!!コメント：見本") + "\r\n" +
                                         sj(u"よみ,読み,名詞") + "\r\n"));
        Registry registry(root.filePath(QStringLiteral("registry")));
        const QString log = root.filePath(QStringLiteral("dialogs.log"));

        QProcess editor;
        editor.setProcessEnvironment(environmentFor(root, log));
        editor.start(QStringLiteral(RUVEX_PATH), path.split(u' '));
        QVERIFY(editor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registry.fileFor(RegRoot::ClassesRoot)), 20000);
        QTest::qWait(500);
        editor.terminate();
        QVERIFY(editor.waitForFinished(20000));
        QCOMPARE(editor.exitCode(), 0);

        // Loaded without a complaint, unchanged at close (no question), and the
        // opened file heads the history.
        QVERIFY2(!QFile::exists(log), readFileBytes(log).constData());
        QCOMPARE(stored(registry, "History", "File1"), QDir::toNativeSeparators(path).toUtf8());
    }

    // Only a copy that is running keeps another from starting. A data root that
    // cannot hold the lock is named with the reason, and the editor does not start.
    void unusableDataRootIsReported_data() {
        QTest::addColumn<QString>("plainFile"); // a file where a folder is needed
        QTest::addColumn<QString>("home");
        QTest::newRow("locks is a file") << QStringLiteral("root/locks") << QStringLiteral("root");
        QTest::newRow("data root under a file")
            << QStringLiteral("plain") << QStringLiteral("plain/root");
    }

    void unusableDataRootIsReported() {
        QFETCH(QString, plainFile);
        QFETCH(QString, home);
        TestDataRoot root;
        QVERIFY(writeFileBytes(root.filePath(plainFile), "x"));
        const QString log = root.filePath(QStringLiteral("dialogs.log"));
        QProcessEnvironment env = environmentFor(root, log);
        env.insert(QStringLiteral("KELVARI_HOME"), root.filePath(home));

        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(QStringLiteral(RUVEX_PATH), {});
        QVERIFY(editor.waitForFinished(20000));
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 1);
        const QStringList texts = loggedTexts(log);
        QCOMPARE(texts.size(), 1);
        const QString locks =
            QDir::toNativeSeparators(root.filePath(home + QStringLiteral("/locks")));
        QCOMPARE(texts.first(),
                 QStringLiteral("Kelvari 2.0bを起動できません。\n"
                                "フォルダ \"%1\" にロックファイルを作れません。"
                                "(\"%2\" はフォルダではありません)")
                     .arg(locks, QDir::toNativeSeparators(root.filePath(plainFile))));
        // Nothing was written.
        QVERIFY(!QFile::exists(root.filePath(home + QStringLiteral("/registry"))));
    }

    // Settings are not the user's data: a registry that cannot be written is
    // reported once and the editor still ends when the session asks it to.
    void endsOnRequestWhenSettingsCannotBeWritten() {
        TestDataRoot root;
        Registry registry(root.filePath(QStringLiteral("registry")));
        QVERIFY(QDir().mkpath(registry.fileFor(RegRoot::CurrentUser)));
        const QString log = root.filePath(QStringLiteral("dialogs.log"));

        QProcess editor;
        editor.setProcessEnvironment(environmentFor(root, log));
        editor.start(QStringLiteral(RUVEX_PATH), {});
        QVERIFY(editor.waitForStarted());
        // Reading the settings at start has failed and said so.
        QTRY_COMPARE_WITH_TIMEOUT(loggedTexts(log).size(), 1, 20000);
        QTest::qWait(500);
        QCOMPARE(editor.state(), QProcess::Running);

        editor.terminate();
        const bool ended = editor.waitForFinished(10000);
        if (!ended) {
            editor.kill();
            editor.waitForFinished();
        }
        QVERIFY2(ended, "the editor refused to end");
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);
        const QStringList texts = loggedTexts(log);
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().startsWith(QStringLiteral("設定を保存できませんでした。")),
                 qPrintable(texts.last()));
    }

    // The settings dialog of the real program: a new MaxRow is stored, applies to
    // the next new list, and is what the dialog shows after a restart.
    void settingsDialogSetsMaxRow() {
        TestDataRoot root;
        const QString first =
            runScripted(root, "window seRow=50 bbOK\n", QStringLiteral("mmSettei mmNew")).log;
        QVERIFY2(first.contains(QStringLiteral("rows: 51\n")), qPrintable(first));
        QCOMPARE(stored(Registry(root.filePath(QStringLiteral("registry"))), "General", "MaxRow"),
                 QByteArray("50"));

        const QString second =
            runScripted(root, "window ?seRow bbCancel\n", QStringLiteral("mmSettei")).log;
        QVERIFY2(second.contains(QStringLiteral("seRow=50\n")), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("rows: 51\n")), qPrintable(second));
    }

    // What the user typed, as the keys arrive at the real window: no command
    // works on a table older than the screen, and no command drops a change.
    // a.jmf holds よみ,読み,名詞; b.jmf holds か,加,名詞. Every run ends with the
    // session asking the editor to close; an unscripted question fails the run.
    void typedWorkIsKept_data() {
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QStringList>("shown");   // texts the messages hold, in order
        QTest::addColumn<QByteArray>("dataLine"); // a.jmf's data line afterwards
        const QByteArray unchanged = sj(u"よみ,読み,名詞");
        QTest::newRow("Ctrl+S saves what the open cell editor holds")
            << QByteArray() << QStringLiteral("key:F2 type:X key:Ctrl+S") << QStringList()
            << sj(u"よみX,読み,名詞");
        QTest::newRow("F9 checks the part of speech being typed")
            << QByteArray("1\n7\n") << QStringLiteral("key:Right key:Right key:F2 type:XYZ key:F9")
            << QStringList{sjis::decode(gateRefusalMessage(gateActionText(GateAction::Convert))),
                           kQuestionA}
            << unchanged;
        QTest::newRow("a character Shift-JIS cannot hold is mended, not retyped")
            << QByteArray("1\n")
            << QStringLiteral("key:Right key:F2 type:吉€家 key:Tab key:Delete key:Ctrl+S")
            << QStringList{QStringLiteral("「€」はShift-JISで表せない文字のため入力できません。")}
            << sj(u"よみ,読み吉家,名詞");
        QTest::newRow("Open asks before it drops a change")
            << QByteArray("2\n7\n") << QStringLiteral("key:F2 type:X key:Return key:Ctrl+O")
            << QStringList{kQuestionA, kQuestionA} << unchanged;
        QTest::newRow("added rows keep the name and are a change")
            << QByteArray("6\n7\nfile b.jmf\n") << QStringLiteral("key:Ctrl+T")
            << QStringList{QStringLiteral("カーソルの位置は現在の行でよろしいですか?"), kQuestionA}
            << unchanged;
    }
    void typedWorkIsKept() {
        QFETCH(QByteArray, answers);
        QFETCH(QString, commands);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, dataLine);
        TestDataRoot root;
        const QString a = root.filePath(QStringLiteral("a.jmf"));
        const QString b = root.filePath(QStringLiteral("b.jmf"));
        QVERIFY(writeFileBytes(a, "!!DICUT10\r\n" + sj(u"よみ,読み,名詞") + "\r\n"));
        QVERIFY(writeFileBytes(b, "!!DICUT10\r\n" + sj(u"か,加,名詞") + "\r\n"));
        answers.replace("file b.jmf", "file " + b.toUtf8());

        const ScriptedRun run = runScripted(root, answers, commands, {a});
        QVERIFY2(run.log.contains(u"rows: "), qPrintable(run.log));
        QCOMPARE(run.exitCode, 0);
        QStringList texts = loggedTexts(root.filePath(QStringLiteral("dialogs.log")));
        // The file dialogs' entries are no messages.
        texts.removeIf([](const QString &text) { return text.startsWith(u'['); });
        QCOMPARE(texts.size(), shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(texts.at(i).contains(shown.at(i)), qPrintable(texts.at(i)));
        const QList<QByteArray> lines = readFileBytes(a).split('\n');
        const auto data = std::find_if(lines.begin(), lines.end(), [](const QByteArray &line) {
            return !line.trimmed().isEmpty() && !line.startsWith("!!");
        });
        QVERIFY(data != lines.end());
        QCOMPARE(data->trimmed(), dataLine);
    }

    // Under a Wayland compositor (Weston without a screen): a list is opened,
    // typed in and saved, and the program ends cleanly when the session asks.
    void worksUnderWayland() {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("weston is missing: tools/install-deps installs it");
            QSKIP("weston is not installed (tools/install-deps installs it)");
        }
        QTemporaryDir runtime; // the compositor's socket; only its owner may use it
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess compositor;
        QProcessEnvironment compositorEnv = QProcessEnvironment::systemEnvironment();
        compositorEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        compositor.setProcessEnvironment(compositorEnv);
        compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                  QStringLiteral("--socket=kelvari-test"),
                                  QStringLiteral("--idle-time=0")});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("kelvari-test"))),
                                 10000);

        TestDataRoot root;
        const QString a = root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(a, "!!DICUT10\r\n" + sj(u"よみ,読み,名詞") + "\r\n"));
        QProcessEnvironment wayland;
        wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kelvari-test"));
        wayland.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const ScriptedRun run =
            runScripted(root, QByteArray(), QStringLiteral("key:F2 type:X mmSave"), {a}, wayland);
        compositor.terminate();
        compositor.waitForFinished();
        QVERIFY2(run.log.contains(u"rows: "), qPrintable(run.log));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(readFileBytes(a).contains(sj(u"よみX,読み,名詞")), readFileBytes(a).constData());
    }

    // Sorting and finding as the keys reach the real window; the saved file
    // shows the result. c.jmf holds う,宇,副詞 / あ,亜,名詞 / い,伊,名詞.
    void sortAndFindThroughTheKeys_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QByteArray>("data");   // the data lines afterwards, CR LF each
        QTest::addColumn<QStringList>("shown"); // the messages, in order
        QTest::newRow("F7 sorts by reading")
            << QStringLiteral("key:F7 key:Ctrl+S") << QByteArray()
            << sj(u"あ,亜,名詞\r\nい,伊,名詞\r\nう,宇,副詞\r\n") << QStringList();
        QTest::newRow("F8 on the part of speech, then undo")
            << QStringLiteral("key:Right key:Right key:F8 key:Ctrl+Z key:Ctrl+S") << QByteArray()
            << sj(u"う,宇,副詞\r\nあ,亜,名詞\r\nい,伊,名詞\r\n") << QStringList();
        QTest::newRow("Ctrl+F finds the word, which is then edited")
            << QStringLiteral("key:Ctrl+F type:伊 key:Return key:Escape key:F2 type:X "
                              "key:Return key:Ctrl+S")
            << QByteArray() << sj(u"う,宇,副詞\r\nあ,亜,名詞\r\nい,伊X,名詞\r\n") << QStringList();
        QTest::newRow("F3 before any search does nothing; no match moves nothing")
            << QStringLiteral("key:F3 key:Ctrl+F type:無い key:Return key:Escape key:F2 "
                              "type:X key:Return key:Ctrl+S")
            << QByteArray("1\n") << sj(u"うX,宇,副詞\r\nあ,亜,名詞\r\nい,伊,名詞\r\n")
            << QStringList{QStringLiteral("「無い」が見つかりません。")};
    }
    void sortAndFindThroughTheKeys() {
        QFETCH(QString, commands);
        QFETCH(QByteArray, answers);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, shown);
        TestDataRoot root;
        const QString c = root.filePath(QStringLiteral("c.jmf"));
        QVERIFY(
            writeFileBytes(c, "!!DICUT10\r\n" + sj(u"う,宇,副詞\r\nあ,亜,名詞\r\nい,伊,名詞\r\n")));
        const ScriptedRun run = runScripted(root, answers, commands, {c});
        QVERIFY2(run.log.contains(u"rows: "), qPrintable(run.log));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(loggedTexts(root.filePath(QStringLiteral("dialogs.log"))), shown);
        QByteArray dataLines;
        for (const QByteArray &line : readFileBytes(c).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith("!!"))
                dataLines += line + '\n';
        QCOMPARE(dataLines, data);
    }

    // Three entries typed, then the program killed: the next start offers
    // them, restores them into the file's document, and a save writes them.
    void typedWorkSurvivesAKill() {
        TestDataRoot root;
        const QString d = root.filePath(QStringLiteral("d.jmf"));
        QVERIFY(writeFileBytes(d, "!!DICUT10\r\n"));
        QString typing;
        for (const char16_t *reading : {u"か", u"き", u"く"})
            typing += QStringLiteral("key:Home type:") + QString::fromUtf16(reading) +
                      QStringLiteral(" key:Tab type:語 key:Tab type:名詞 key:Return key:Down ");
        const ScriptedRun killed = runScripted(root, QByteArray(), typing, {d}, {}, Ending::Killed);
        QVERIFY2(killed.log.contains(u"rows: "), qPrintable(killed.log));
        QCOMPARE(killed.exitCode, -1);
        QCOMPARE(readFileBytes(d), QByteArray("!!DICUT10\r\n"));

        const ScriptedRun restored =
            runScripted(root, QByteArray("6\n"), QStringLiteral("key:Ctrl+S"), {});
        QCOMPARE(restored.exitCode, 0);
        const QStringList shown = loggedTexts(root.filePath(QStringLiteral("dialogs.log")));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(d) && shown.first().contains(u"違う行：3行"),
                 qPrintable(shown.first()));
        QVERIFY(readFileBytes(d).endsWith(sj(u"か,語,名詞\r\nき,語,名詞\r\nく,語,名詞\r\n")));
        // Saved and closed: nothing is left to offer.
        QVERIFY(QDir(root.filePath(QStringLiteral("recovery")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    // A selection of rows made with the keys: delete takes every selected row,
    // and one undo brings them all back. d.jmf holds six rows, あ to か.
    void rowsSelectedThroughTheKeys_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QByteArray>("data"); // the data lines afterwards, CR LF each
        const QString select = QStringLiteral("key:Shift+Down key:Shift+Down key:Shift+Down ");
        QTest::newRow("Shift+Down three times, then delete")
            << select + QStringLiteral("key:Ctrl+Delete key:Ctrl+S")
            << sj(u"お,尾,名詞\r\nか,蚊,名詞\r\n");
        QTest::newRow("the same, then undo")
            << select +
                   QStringLiteral("key:Ctrl+Delete key:Ctrl+Z key:F2 type:X key:Return key:Ctrl+S")
            << sj(u"あX,亜,名詞\r\nい,伊,名詞\r\nう,宇,名詞\r\nえ,江,名詞\r\nお,尾,名詞\r\n"
                  u"か,蚊,名詞\r\n");
    }
    void rowsSelectedThroughTheKeys() {
        QFETCH(QString, commands);
        QFETCH(QByteArray, data);
        TestDataRoot root;
        const QString d = root.filePath(QStringLiteral("d.jmf"));
        QVERIFY(
            writeFileBytes(d, "!!DICUT10\r\n" + sj(u"あ,亜,名詞\r\nい,伊,名詞\r\nう,宇,名詞\r\n"
                                                   u"え,江,名詞\r\nお,尾,名詞\r\nか,蚊,名詞\r\n")));
        const ScriptedRun run = runScripted(root, QByteArray(), commands, {d});
        QVERIFY2(run.log.contains(u"rows: "), qPrintable(run.log));
        QCOMPARE(run.exitCode, 0);
        QByteArray dataLines;
        for (const QByteArray &line : readFileBytes(d).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith("!!"))
                dataLines += line + '\n';
        QCOMPARE(dataLines, data);
    }
};

QTEST_GUILESS_MAIN(TestRuvexEndToEnd)
#include "tst_ruvex_e2e.moc"
