// Nothing lost when the program dies or another program changes the file: the
// journal follows every command, the next start offers what it holds, and a
// save or a return to the window notices a file changed on disk.

#include "app/documentcommands.h"
#include "app/editingcommands.h"
#include "app/searchcommands.h"
#include "app/tfrmjisho.h"
#include "document/journalrecovery.h"
#include "document/recoveryjournal.h"
#include "grid/tmstrgrid.h"
#include "platform/documentlock.h"
#include "tests/app/windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace kelvari;
using namespace kelvari::test;
using kelvari::sjis::sj;

namespace {

const QByteArray kSaved = "!!DICUT10\r\n" + sj(u"あ,亜,名詞\r\nい,伊,名詞\r\nう,宇,名詞\r\n");

// The data rows of the window's table, as texts.
QByteArrayList tableTexts(TfrmJisho &w) {
    QByteArrayList texts;
    for (const PackedRow &row : dataRowsOf(w.document().cells()))
        texts << QByteArray(row.data(), qsizetype(row.size()));
    return texts;
}

QByteArrayList texts(const std::vector<PackedRow> &rows) {
    QByteArrayList out;
    for (const PackedRow &row : rows)
        out << QByteArray(row.data(), qsizetype(row.size()));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(WindowFixture &)>)

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    // Every command that changes rows reaches the journal: replayed, it gives
    // the table as the command left it.
    void journalFollowsEveryCommand_data() {
        using Command = std::function<void(WindowFixture &)>;
        QTest::addColumn<Command>("command");
        QTest::newRow("typing") << Command(
            [](WindowFixture &f) { f.setRow(2, u"え", u"絵", u"名詞"); });
        QTest::newRow("insert row") << Command([](WindowFixture &f) {
            f.grid().SetRow(2);
            f.trigger("mmAdd");
        });
        QTest::newRow("delete row") << Command([](WindowFixture &f) {
            f.grid().SetRow(1);
            f.trigger("mmDelete");
        });
        QTest::newRow("delete selected rows, then undo") << Command([](WindowFixture &f) {
            f.grid().SetSelection(1, 1, 3, 2);
            f.trigger("mmDelete");
            f.trigger("mmUndo");
            f.grid().SetSelection(1, 2, 3, 3);
            f.trigger("mmDelete");
        });
        QTest::newRow("cut") << Command([](WindowFixture &f) {
            f.grid().SetRow(3);
            f.trigger("mmCut");
        });
        QTest::newRow("paste of several lines") << Command([](WindowFixture &f) {
            QGuiApplication::clipboard()->setText(QStringLiteral("か,課,名詞\r\nき,木,名詞"));
            f.grid().SetRow(2);
            f.trigger("mmPaste");
        });
        QTest::newRow("sort") << Command([](WindowFixture &f) {
            f.grid().SetCol(2);
            f.trigger("mmBottom");
        });
        QTest::newRow("replace all") << Command([](WindowFixture &f) {
            SearchRequest request;
            request.text = QStringLiteral("名詞");
            f.dialogs.expectMessage(QStringLiteral("置換しました"));
            f.window->searchCommands().replaceAll(request, QStringLiteral("副詞"));
        });
        QTest::newRow("add-open") << Command([](WindowFixture &f) {
            const QString more = f.root.filePath(QStringLiteral("more.jmf"));
            QVERIFY(writeFileBytes(more, "!!DICUT10\r\n" + sj(u"こ,子,名詞\r\n")));
            f.grid().SetRow(2);
            QVERIFY(f.window->documentCommands().LoadWordList(more, LoadMode::Add));
        });
        QTest::newRow("duplicates removed") << Command([](WindowFixture &f) {
            f.setRow(4, u"あ", u"亜", u"名詞");
            f.window->editingCommands().removeRows({4});
        });
    }
    void journalFollowsEveryCommand() {
        QFETCH(std::function<void(WindowFixture &)>, command);
        WindowFixture f;
        const QString a = f.root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(a, kSaved));
        QVERIFY(f.window->documentCommands().LoadWordList(a, LoadMode::Open));
        command(f);
        f.window->journal().flush();
        f.window->journal().waitUntilWritten();
        const std::optional<RecoveredDocument> doc =
            readRecoveryJournal(f.window->journal().currentFolder());
        QVERIFY(doc);
        QCOMPARE(texts(doc->rows), tableTexts(*f.window));
        QCOMPARE(doc->start.documentName, a);
        QVERIFY(doc->start.fromFile);
        QVERIFY(!doc->fileChanged);
        // With unsaved changes, the file is locked for other editors.
        QVERIFY(QFile::exists(DocumentLock::lockPathFor(a)));
    }

    // The next start asks about a journal that a program left behind; each of
    // the three answers does what it says.
    void startAsksAboutALeftJournal_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changeFileMeanwhile");
        QTest::newRow("restore") << int(ResultYes) << false;
        QTest::newRow("restore, the file changed since") << int(ResultYes) << true;
        QTest::newRow("discard") << int(ResultNo) << false;
        QTest::newRow("later") << int(ResultCancel) << false;
    }
    void startAsksAboutALeftJournal() {
        QFETCH(int, answer);
        QFETCH(bool, changeFileMeanwhile);
        TestDataRoot root;
        const QString a = root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(a, kSaved));
        QString left;
        {
            ScriptedDialogs dialogs;
            RecordingHelpEngine help;
            TfrmJisho w(dialogs, a, nullptr, &help);
            w.grid().SetCells(1, 4, sj(u"え"));
            w.grid().SetCells(2, 4, sj(u"絵"));
            w.grid().SetCells(3, 4, sj(u"名詞"));
            w.journal().flush();
            w.journal().waitUntilWritten();
            left = w.journal().currentFolder();
        } // ended without a close: as after a crash
        QVERIFY(QFile::exists(left));
        if (changeFileMeanwhile) {
            QTest::qWait(20);
            QVERIFY(writeFileBytes(a, kSaved + sj(u"ほか,他,名詞\r\n")));
        }

        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("前回、保存しないまま終了した辞書"), answer);
        RecordingHelpEngine help;
        TfrmJisho w(dialogs, QString(), nullptr, &help);
        QVERIFY(dialogs.allAnswered());
        const QString question = dialogs.shown().first().text;
        QVERIFY2(question.contains(a) && question.contains(QStringLiteral("違う行：1行")),
                 qPrintable(question));
        QCOMPARE(question.contains(QStringLiteral("新しい辞書として開きます")),
                 changeFileMeanwhile);
        QCOMPARE(QFile::exists(left), answer == ResultCancel);
        if (answer != ResultYes) {
            QVERIFY(!w.documentCommands().IsDocumentModified());
            QVERIFY(DocumentModel::isNeverSaved(w.document().CurrentFileName()));
            return;
        }
        QCOMPARE(w.grid().Cells(2, 4), sj(u"絵"));
        QVERIFY(w.documentCommands().IsDocumentModified());
        QCOMPARE(w.document().CurrentFileName() == a, !changeFileMeanwhile);
        // The restored work is journalled again, in a journal of its own.
        QVERIFY(!w.journal().currentFolder().isEmpty());
        QVERIFY(w.journal().currentFolder() != left);
        if (!changeFileMeanwhile) {
            w.mmSaveClick();
            QVERIFY(w.document().SaveSucceeded());
            QVERIFY(readFileBytes(a).contains(sj(u"え,絵,名詞")));
            QVERIFY(w.journal().currentFolder().isEmpty()); // a save ends it
            QVERIFY(!QFile::exists(DocumentLock::lockPathFor(a)));
        }
    }

    // A save over a file that another program changed since it was read asks
    // first: overwrite, save under another name, or cancel (the default).
    void saveAsksWhenTheFileChanged_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed"); // the other program removed the file
        QTest::newRow("overwrite") << int(ResultYes) << false;
        QTest::newRow("save as") << int(ResultNo) << false;
        QTest::newRow("cancel") << int(ResultCancel) << false;
        QTest::newRow("removed, saved again") << int(ResultYes) << true;
    }
    void saveAsksWhenTheFileChanged() {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        WindowFixture f;
        const QString a = f.root.filePath(QStringLiteral("a.jmf"));
        const QString b = f.root.filePath(QStringLiteral("b.jmf"));
        QVERIFY(writeFileBytes(a, kSaved));
        QVERIFY(f.window->documentCommands().LoadWordList(a, LoadMode::Open));
        const QByteArray theirs = kSaved + sj(u"ほか,他,名詞\r\n");
        if (removed)
            QVERIFY(QFile::remove(a));
        else
            QVERIFY(writeFileBytes(a, theirs));
        f.setRow(1, u"あ", u"亜", u"副詞");
        f.dialogs.expectMessage(
            removed ? QStringLiteral("削除されたか") : QStringLiteral("変更されています"), answer);
        if (answer == ResultNo)
            f.dialogs.expectSaveFile(b);
        f.window->mmSaveClick();
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.window->document().SaveSucceeded(), answer != ResultCancel);
        const QByteArray ours = sj(u"あ,亜,副詞");
        QCOMPARE(readFileBytes(a).contains(ours), answer == ResultYes);
        if (!removed)
            QCOMPARE(readFileBytes(a) == theirs, answer != ResultYes);
        QCOMPARE(readFileBytes(b).contains(ours), answer == ResultNo);
        f.window->documentCommands().checkFileOnDisk(); // told already: not again
        // Saved, the file is the document's again: the next save asks nothing.
        if (answer != ResultCancel) {
            f.setRow(2, u"い", u"伊", u"副詞");
            f.window->mmSaveClick();
            QVERIFY(f.window->document().SaveSucceeded());
        }
    }

    // A file that another running editor holds with unsaved changes opens
    // read-only unless the user insists; a lock whose program is gone counts
    // for nothing.
    void fileLockedByAnotherEditor_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("read-only") << int(ResultYes);
        QTest::newRow("insist") << int(ResultNo);
        QTest::newRow("cancel") << int(ResultCancel);
    }
    void fileLockedByAnotherEditor() {
        QFETCH(int, answer);
        WindowFixture f;
        const QString a = f.root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(a, kSaved));
        QProcess other; // this test program, holding the lock as an editor would
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVARI_TEST_HOLD_LOCK"), a);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(DocumentLock::holderOf(a), std::optional<qint64>(other.processId()));

        f.dialogs.expectMessage(QStringLiteral("ほかの Kelvari"), answer);
        const bool opened = f.window->documentCommands().LoadWordList(a, LoadMode::Open);
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(opened, answer != ResultCancel);
        QCOMPARE(f.window->document().readOnly(), answer == ResultYes);
        QCOMPARE(f.window->windowTitle().contains(QStringLiteral("読み取り専用")),
                 answer == ResultYes);
        if (answer == ResultYes) {
            // A save goes to another name; the file stays the other editor's.
            f.setRow(1, u"あ", u"亜", u"副詞");
            f.dialogs.expectMessage(QStringLiteral("読み取り専用")).expectSaveFile(QString());
            f.window->mmSaveClick();
            QVERIFY(f.dialogs.allAnswered());
            QCOMPARE(readFileBytes(a), kSaved);
        }
        other.kill();
        other.waitForFinished();
        QCOMPARE(DocumentLock::holderOf(a), std::optional<qint64>());
    }

    // Coming back to the window: a file changed on disk is reported once; the
    // answer can read it again.
    void activationReportsAChangeOnce() {
        WindowFixture f;
        const QString a = f.root.filePath(QStringLiteral("a.jmf"));
        QVERIFY(writeFileBytes(a, kSaved));
        QVERIFY(f.window->documentCommands().LoadWordList(a, LoadMode::Open));
        f.window->documentCommands().checkFileOnDisk(); // unchanged: nothing said
        QVERIFY(writeFileBytes(a, kSaved + sj(u"ほか,他,名詞\r\n")));
        f.dialogs.expectMessage(QStringLiteral("読み込み直しますか"), ResultNo);
        f.window->documentCommands().checkFileOnDisk();
        f.window->documentCommands().checkFileOnDisk(); // said once
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.grid().Cells(1, 4), QByteArray());
        // The next change is reported again, and read when the user says so.
        QTest::qWait(20);
        QVERIFY(writeFileBytes(a, kSaved + sj(u"また,又,名詞\r\n")));
        f.dialogs.expectMessage(QStringLiteral("読み込み直しますか"), ResultYes);
        f.window->documentCommands().checkFileOnDisk();
        QCOMPARE(f.grid().Cells(1, 4), sj(u"また"));
        QVERIFY(f.dialogs.allAnswered());
    }
};

int main(int argc, char **argv) {
    // Run by fileLockedByAnotherEditor as the other editor: holds the lock of
    // the file until it is killed.
    if (const QString held = qEnvironmentVariable("KELVARI_TEST_HOLD_LOCK"); !held.isEmpty()) {
        QCoreApplication app(argc, argv);
        DocumentLock lock;
        if (!lock.hold(held))
            return 1;
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recovery.moc"
