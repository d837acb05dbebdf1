// The File menu's document commands, run against a real word grid and comment
// box with scripted dialogs. They change the document model; the menus that
// follow the model are the main window's and are tested there.

#include "app/documentcommands.h"
#include "grid/tmstrgrid.h"
#include "platform/sjis.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"
#include "widgets/beepdialog.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace kelvari;
using kelvari::test::readFileBytes;
using kelvari::test::ScriptedDialogs;
using kelvari::test::TestDataRoot;
using kelvari::test::writeFileBytes;

namespace {

// The text the fixture's closed save gate reports; tests that close the gate must script this
// message as the next one shown.
const QString kGateRefusal = QStringLiteral("grammar gate refuses");

// Builds the bytes of a word-list file: the header line and the body, both through sj, so bodies
// are written as CRLF lines just as the loader reads them.
QByteArray jmf(const QString &body) {
    return sj(u"!!DICUT10\r\n") + sj(body);
}

// What the document commands work on, as the main window sets them up.
struct Fixture {
    // Members are built in declaration order: owner comes before the grid and line edit parented
    // to it, model before the spy on it, and doc last, after every part it refers to; destruction
    // runs the other way, doc first.
    TestDataRoot root;
    ScriptedDialogs dialogs;
    QWidget owner;
    TmStrGrid grid{&owner};
    QLineEdit comment{&owner};
    TBeepDialog beep{dialogs};
    TBeepDialog beep2{dialogs};
    TBeepDialog beep7{dialogs};
    MainWindowState state;
    DocumentModel model;
    // Records every titleChanged emission; the constructor clears it at the end, so each test sees
    // only the captions its own commands set.
    QSignalSpy titles{&model, &DocumentModel::titleChanged};
    // The gate's answer, and the actions it was asked about.
    bool gateOpen = true;
    QStringList gateActions;
    // Counts calls of the sgJishoClick part; historyClick expects exactly one after a successful
    // load from the history.
    int partOfSpeechFollowUps = 0;
    std::unique_ptr<DocumentCommands> doc;

    // A start without a file names the fresh document 新規辞書1.jmf; a start
    // with one uses no number.
    explicit Fixture(bool startedWithoutFile = true) {
        // Done before the grid is sized and numbered, so the 101 rows and the row numbers in
        // column 0 go into the model's shared table.
        grid.setTable(model.sharedTable()); // the grid shows the document's words
        // With MaxRow 100 the grid gets 101 rows, row 0 plus rows 1 to 100, and column 0 holds the
        // numbers 1 to 100; newDocumentTakesTheNextName checks both after New.
        state.MaxRow = 100;
        state.SaveDir = root.path();
        // Naming the fresh document uses counter value 1, so a fixture started without a file
        // begins with NewFileCounter 1 and one started with a file with 0.
        if (startedWithoutFile)
            model.NameNewDocument();
        grid.SetColCount(4);
        grid.SetRowCount(state.MaxRow + 1);
        for (int row = 1; row <= state.MaxRow; ++row)
            grid.SetCells(0, row, QByteArray::number(row));

        // The three beep dialogs stand in for the main window's: an error box, a Yes/No/Cancel
        // confirmation whose result showBeepDlg2 returns, and a second error box; all three show
        // through the scripted dialogs.
        beep.setDlgType(TBeepDialog::mtError);
        beep2.setDlgType(TBeepDialog::mtConfirmation);
        beep2.setDlgButton(MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
        beep7.setDlgType(TBeepDialog::mtError);
        DocumentCommands::Parts parts{
            .model = model,
            .state = state,
            .sgJisho = grid,
            .edtComment = comment,
            .dialogs = dialogs,
            .owner = &owner,
            .showBeepDlg =
                [this](const QString &message) {
                    beep.setDlgMessage(message);
                    beep.ShowAndWait();
                },
            .showBeepDlg2 =
                [this](const QString &message) {
                    beep2.setDlgMessage(message);
                    return beep2.ShowForResult();
                },
            .showBeepDlg7 =
                [this](const QString &message) {
                    beep7.setDlgMessage(message);
                    beep7.ShowAndWait();
                },
            .saveGate =
                [this] {
                    // Each call is recorded; with the gate closed the refusal is shown before
                    // false is returned, so the save stops and the scripted message list must hold
                    // kGateRefusal.
                    gateActions.append(QStringLiteral("保存"));
                    if (!gateOpen)
                        dialogs.error(&owner, kGateRefusal);
                    return gateOpen;
                },
            .sgJishoClick = [this] { ++partOfSpeechFollowUps; },
        };
        // Built last, once every reference in parts is valid; clearing titles afterwards drops any
        // caption the setup itself emitted.
        doc = std::make_unique<DocumentCommands>(parts);
        titles.clear();
    }

    QString path(const QString &name) const { return root.filePath(name); }
    // Writes the body through jmf under the test root and returns the full path, which is also
    // what the model stores as the file name.
    QString write(const QString &name, const QString &body) const {
        writeFileBytes(path(name), jmf(body));
        return path(name);
    }
    // Scripts the open dialog's answer and runs Open; on a modified document a save question comes
    // first and must be scripted before calling this.
    void open(const QString &file) {
        dialogs.expectOpenFile(file);
        doc->mmOpenClick();
    }
    // Column 1 holds the reading, column 2 the word, column 3 the part of speech; column 0 keeps
    // the row numbers the fixture wrote.
    void setRow(int row, const QString &reading, const QString &word, const QString &hinsi) {
        grid.SetCells(1, row, sj(reading));
        grid.SetCells(2, row, sj(word));
        grid.SetCells(3, row, sj(hinsi));
    }
    // Cells hold Shift-JIS bytes; decoding them lets the tests compare against QString literals.
    QString cell(int col, int row) const { return sjis::decode(grid.Cells(col, row)); }
    QStringList history() const { return model.history().paths(); }
    qsizetype checkedEntry() const { return model.history().checkedIndex(); }
    // The path the caption was last set to.
    QString title() const { return titles.isEmpty() ? QString() : titles.last().at(0).toString(); }
};

} // namespace

class TestDocumentCommands : public QObject {
    Q_OBJECT
private slots:
    void newDocumentTakesTheNextName_data();
    void newDocumentTakesTheNextName();
    void askToSaveNamesTheFile_data();
    void askToSaveNamesTheFile();
    void replacingAsksAndStopsUnlessSaved_data();
    void replacingAsksAndStopsUnlessSaved();
    void saveAsThenSaveWithoutDialog();
    void refusedSaveTouchesNothing();
    void cancelledSaveAs();
    void failedSaveReportsAndKeepsTheName();
    void modifiedState_data();
    void modifiedState();
    void conversionFollowsTheExtension_data();
    void conversionFollowsTheExtension();
    void historyKeepsTenNewestFirst();
    void historyClick();
    void addOpen();
    void droppingThreeFilesOpensTheFirst();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void utf8ListOpensConvertedWhenAsked_data();
    void utf8ListOpensConvertedWhenAsked();
};

void TestDocumentCommands::newDocumentTakesTheNextName_data() {
    QTest::addColumn<int>("counterAtStart");
    QTest::addColumn<QString>("name");
    // A start without a file is already 新規辞書1.jmf; a start with one has used no number.
    QTest::newRow("started without a file") << 1 << QStringLiteral("新規辞書2.jmf");
    QTest::newRow("started with a file") << 0 << QStringLiteral("新規辞書1.jmf");
}

void TestDocumentCommands::newDocumentTakesTheNextName() {
    QFETCH(int, counterAtStart);
    QFETCH(QString, name);
    // The data value also picks the fixture: 1 means started without a file. Opening a file with a
    // comment first shows that New clears the comment as well and still leaves nothing to ask on
    // close.
    Fixture f(counterAtStart == 1);
    QCOMPARE(f.model.NewFileCounter(), counterAtStart);
    const QString file =
        f.write(QStringLiteral("c.jmf"), QStringLiteral("!!コメント：メモ\r\nよみ,読み,名詞\r\n"));
    f.open(file);
    QCOMPARE(f.comment.text(), QStringLiteral("メモ"));

    // New takes counter plus one as its number: a counter of 1 gives 新規辞書2.jmf and raises the
    // counter to 2.
    f.doc->mmNewClick();
    QCOMPARE(f.model.CurrentFileName(), name);
    QCOMPARE(f.title(), name);
    QCOMPARE(f.model.NewFileCounter(), counterAtStart + 1);
    QCOMPARE(f.grid.RowCount(), 101);
    QCOMPARE(f.cell(1, 1), QString());
    QCOMPARE(f.cell(0, 100), QStringLiteral("100"));
    QCOMPARE(f.comment.text(), QString());
    // Closing right after New has nothing to ask, although the old document had a comment.
    QVERIFY(!f.doc->IsDocumentModified());
    // The history and its check mark stay as they were.
    QCOMPARE(f.history(), QStringList{file});
    QCOMPARE(f.checkedEntry(), 0);
}

void TestDocumentCommands::askToSaveNamesTheFile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("never saved") << QStringLiteral("新規辞書1.jmf")
                                 << QStringLiteral("新規辞書1.jmf");
    QTest::newRow("saved") << QStringLiteral("/data/辞書/a.jmf") << QStringLiteral("a.jmf");
}

void TestDocumentCommands::askToSaveNamesTheFile() {
    QFETCH(QString, fileName);
    QFETCH(QString, shownName);
    Fixture f;
    // Only the file-name part goes into the question: "/data/辞書/a.jmf" is shown as "a.jmf", while
    // a never-saved name is shown as it is.
    f.model.setCurrentFileName(fileName);
    f.setRow(1, QStringLiteral("よみ"), QString(), QString());
    const QString expected = QStringLiteral("\" ") + shownName +
                             QStringLiteral(" \" は変更されています。\r\n保存しますか?");
    // Answering No lets New go ahead without saving, so row 1 comes out empty and the next number,
    // 2, is used.
    f.dialogs.expectMessage(expected, ResultNo);
    f.doc->mmNewClick();
    QCOMPARE(f.dialogs.shown().last().text, expected);
    QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Confirmation);
    // No: the changes are dropped.
    QCOMPARE(f.cell(1, 1), QString());
    QCOMPARE(f.model.CurrentFileName(), QStringLiteral("新規辞書2.jmf"));
}

// New, Open, a history entry and a dropped file all replace the document: each
// asks about its changes first, and goes on only after No or a save that happened.
void TestDocumentCommands::replacingAsksAndStopsUnlessSaved_data() {
    // Each command gets four rows: Cancel; Yes with Save As cancelled (empty saveAs); Yes with a
    // path chosen but the gate refusing; and No, the only answer under which the command goes on.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // empty: the dialog is cancelled
    for (const char *name : {"new", "open", "history", "drop"}) {
        const QString command = QString::fromLatin1(name);
        QTest::addRow("%s, cancel", name) << command << int(ResultCancel) << QString();
        QTest::addRow("%s, yes, save as cancelled", name) << command << int(ResultYes) << QString();
        QTest::addRow("%s, yes, gate refuses", name)
            << command << int(ResultYes) << QStringLiteral("x.jmf");
        QTest::addRow("%s, no goes on", name) << command << int(ResultNo) << QString();
    }
}

void TestDocumentCommands::replacingAsksAndStopsUnlessSaved() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    Fixture f;
    const QString other = f.write(QStringLiteral("other.jmf"), QStringLiteral("あ,亜,名詞\r\n"));
    // The history command clicks entry 0, so the history is filled with the other file first.
    if (command == QStringLiteral("history"))
        f.model.FillHistoryMenu({other});
    f.setRow(1, QStringLiteral("漢字"), QStringLiteral("語"), QStringLiteral("名詞"));
    f.dialogs.expectMessage(QStringLiteral("は変更されています。"), answer);
    // Yes on a never-saved document leads to Save As: an empty answer cancels it, a path reaches
    // the gate, which is closed below and shows kGateRefusal.
    if (answer == ResultYes) {
        f.dialogs.expectSaveFile(saveAs.isEmpty() ? QString() : f.path(saveAs));
        if (!saveAs.isEmpty())
            f.dialogs.expectMessage(kGateRefusal);
    }
    // Only Open needs a file dialog after No; history and drop take their path from the entry or
    // the dropped list.
    const bool goesOn = answer == ResultNo;
    if (goesOn && command == QStringLiteral("open"))
        f.dialogs.expectOpenFile(other);
    // Closed after the setup, so the Yes rows with a path are refused at the gate instead of
    // writing a file.
    f.gateOpen = false;

    if (command == QStringLiteral("new")) {
        f.doc->mmNewClick();
    } else if (command == QStringLiteral("open")) {
        f.doc->mmOpenClick();
    } else if (command == QStringLiteral("history")) {
        f.doc->mmHistoryClick(0);
    } else {
        // The dropped paths sit in the grid; the command must empty the list whatever the answer,
        // as checked next.
        f.grid.DroppedFiles() = QStringList{other};
        f.doc->sgJishoDropFiles();
        QVERIFY(f.grid.DroppedFiles().isEmpty());
    }
    // Every scripted dialog has to be used, so a command that skipped the save question or the
    // open dialog fails here.
    QVERIFY(f.dialogs.allAnswered());

    if (goesOn) {
        // After No, New leaves row 1 empty, while Open, history and drop load the other file,
        // whose first reading is "あ".
        QCOMPARE(f.cell(1, 1), command == QStringLiteral("new") ? QString() : QStringLiteral("あ"));
        QVERIFY(!f.doc->IsDocumentModified());
        return;
    }
    // A stopped command changes nothing: row 1, the name, the counter and the modified state stay,
    // no save is counted, and no file appears at the refused path.
    QCOMPARE(f.cell(1, 1), QStringLiteral("漢字"));
    QCOMPARE(f.model.CurrentFileName(), QStringLiteral("新規辞書1.jmf"));
    QCOMPARE(f.model.NewFileCounter(), 1);
    QVERIFY(f.doc->IsDocumentModified());
    QVERIFY(!f.model.SaveSucceeded());
    if (!saveAs.isEmpty())
        QVERIFY(!QFile::exists(f.path(saveAs)));
}

void TestDocumentCommands::saveAsThenSaveWithoutDialog() {
    Fixture f;
    // The word "A,B" holds a comma, so the saved line must quote it, as the first file check
    // shows.
    f.setRow(2, QStringLiteral("よみ"), QStringLiteral("A,B"), QStringLiteral("名詞"));
    f.comment.setText(QStringLiteral("メモ"));
    const QString file = f.path(QStringLiteral("a.jmf"));
    f.dialogs.expectSaveFile(file);
    // Save on a never-saved document shows the Save As dialog, proposing the document's name in
    // SaveDir with the word-list filter.
    f.doc->mmSaveClick();
    const test::ShownDialog &dialog = f.dialogs.shown().last();
    QCOMPARE(dialog.fileName, QStringLiteral("新規辞書1.jmf"));
    QCOMPARE(dialog.directory, f.root.path());
    QCOMPARE(dialog.filter, QStringLiteral("辞書作成ファイル (*.jmf)"));

    QVERIFY(f.model.SaveSucceeded());
    // The gate is asked exactly once for the whole save.
    QCOMPARE(f.gateActions, QStringList{QStringLiteral("保存")});
    QCOMPARE(f.model.CurrentFileName(), file);
    QCOMPARE(f.title(), file);
    QCOMPARE(f.history(), QStringList{file});
    QCOMPARE(f.checkedEntry(), 0);
    QVERIFY(!f.doc->IsDocumentModified());
    QByteArray bytes = readFileBytes(file);
    QVERIFY(bytes.startsWith("!!DICUT10\r\n"));
    QVERIFY(bytes.contains(sj(u"!!コメント：メモ\r\n")));
    QVERIFY(bytes.endsWith(sj(u"\r\n\r\nよみ,\"A,B\",名詞\r\n")));

    f.setRow(2, QStringLiteral("よみ"), QStringLiteral("語"), QStringLiteral("名詞"));
    // Once saved under a real path, Save writes straight to it; the history still holds that path
    // once, not twice.
    f.doc->mmSaveClick(); // no dialog this time
    QVERIFY(readFileBytes(file).endsWith(sj(u"\r\n\r\nよみ,語,名詞\r\n")));
    QCOMPARE(f.history(), QStringList{file});
}

void TestDocumentCommands::refusedSaveTouchesNothing() {
    Fixture f;
    const QString file = f.write(QStringLiteral("a.jmf"), QStringLiteral("よみ,読み,名詞\r\n"));
    const QByteArray before = readFileBytes(file);
    f.open(file);
    f.setRow(1, QStringLiteral("漢字"), QStringLiteral("読み"), QStringLiteral("名詞"));
    // Set to true first, so the check below shows the refused save reset it to false.
    f.model.setSaveSucceeded(true);
    f.gateOpen = false;
    // The refused save must not change the caption, so the number of title emissions is taken here
    // and compared after each attempt.
    const int titlesBefore = int(f.titles.size());

    f.dialogs.expectMessage(kGateRefusal);
    f.doc->mmSaveClick();
    QVERIFY(!f.model.SaveSucceeded());
    QCOMPARE(readFileBytes(file), before);
    QVERIFY(f.doc->IsDocumentModified());
    QCOMPARE(f.titles.size(), titlesBefore);

    // Save As: the old name stays, the chosen path still enters the history.
    const QString other = f.path(QStringLiteral("b.jmf"));
    // With the gate refusing, Save As keeps the old name and writes no file, yet the chosen path
    // goes to the front of the history and takes the check mark.
    f.dialogs.expectSaveFile(other).expectMessage(kGateRefusal);
    f.doc->mmSaveAsClick();
    QVERIFY(!f.model.SaveSucceeded());
    QVERIFY(!QFile::exists(other));
    QCOMPARE(f.model.CurrentFileName(), file);
    QCOMPARE(f.history(), (QStringList{other, file}));
    QCOMPARE(f.checkedEntry(), 0);
    QCOMPARE(f.titles.size(), titlesBefore);

    // A list the gate let through (a comment starting with "*") may still hold a
    // row that a data line cannot carry: nothing is written, and the row is named.
    f.gateOpen = true;
    f.setRow(1, QStringLiteral("よみ"), QStringLiteral("読み"), QStringLiteral("名詞"));
    f.setRow(2, QStringLiteral("こすもす、こすもす"), QStringLiteral("Kosmos, Cosmos"),
             QStringLiteral("固有一般"));
    // The message names the row and why its reading cannot be written, and the file keeps its
    // former bytes.
    f.dialogs.expectMessage(QStringLiteral("2行目：読みに区切りの「,」か「、」を含みます"));
    f.doc->mmSaveClick();
    QVERIFY(!f.model.SaveSucceeded());
    QCOMPARE(readFileBytes(file), before);
}

void TestDocumentCommands::cancelledSaveAs() {
    Fixture f;
    const QString file = f.write(QStringLiteral("a.txt"), QStringLiteral("よみ,読み,名詞\r\n"));
    f.open(file);
    f.model.setSaveSucceeded(true);
    f.dialogs.expectSaveFile(QString());
    f.doc->mmSaveAsClick();
    // Save As proposes the current name with .txt replaced by .jmf, in the file's own directory.
    QCOMPARE(f.dialogs.shown().last().fileName, f.path(QStringLiteral("a.jmf")));
    // SaveSucceeded was set to true before, so this shows a cancelled Save As resets it.
    QVERIFY(!f.model.SaveSucceeded());
    QCOMPARE(f.model.CurrentFileName(), file);
    QCOMPARE(f.history(), QStringList{file});
}

void TestDocumentCommands::failedSaveReportsAndKeepsTheName() {
    Fixture f;
    f.setRow(1, QStringLiteral("よみ"), QStringLiteral("読み"), QStringLiteral("名詞"));
    f.model.setSaveSucceeded(true);
    // The directory does not exist, so the write fails; only the kind of message is checked
    // afterwards.
    f.dialogs.expectSaveFile(f.path(QStringLiteral("no-such-folder/a.jmf")));
    f.dialogs.expectMessage(QString());
    f.doc->mmSaveClick();
    QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Error);
    // A failed write is never reported as a save: closing must not go ahead on it.
    QVERIFY(!f.model.SaveSucceeded());
    QCOMPARE(f.model.CurrentFileName(), QStringLiteral("新規辞書1.jmf"));
    QVERIFY(f.doc->IsDocumentModified());
}

namespace {
// Edits made on a document freshly opened from a file; each data row says whether
// IsDocumentModified must then be true.
enum Edit { RetypeSame, SwapRows, MoveAcrossCellBorder, InsertBlankRow, ChangeComment };
}

// The modified state follows the content, not the edits made: "別" then "読み" restores row 1; a
// blank row does not count; and row 3, reading "ab" with an empty word, becomes "a" and "b", which
// joins to the same text yet counts as a change.
void TestDocumentCommands::modifiedState_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("modified");
    QTest::newRow("retype the same text") << int(RetypeSame) << false;
    QTest::newRow("swap two rows") << int(SwapRows) << true;
    QTest::newRow("move text across a cell border") << int(MoveAcrossCellBorder) << true;
    QTest::newRow("insert a blank row") << int(InsertBlankRow) << false;
    QTest::newRow("change the comment") << int(ChangeComment) << true;
}

void TestDocumentCommands::modifiedState() {
    QFETCH(int, edit);
    QFETCH(bool, modified);
    Fixture f;
    f.open(f.write(
        QStringLiteral("a.jmf"),
        QStringLiteral("!!コメント：c\r\nよみ,読み,名詞\r\nかな,仮名,名詞\r\nab,,名詞\r\n")));
    QVERIFY(!f.doc->IsDocumentModified());
    switch (edit) {
    case RetypeSame:
        f.grid.SetCells(2, 1, sj(u"別"));
        f.grid.SetCells(2, 1, sj(u"読み"));
        break;
    case SwapRows:
        f.setRow(1, QStringLiteral("かな"), QStringLiteral("仮名"), QStringLiteral("名詞"));
        f.setRow(2, QStringLiteral("よみ"), QStringLiteral("読み"), QStringLiteral("名詞"));
        break;
    case MoveAcrossCellBorder:
        f.grid.SetCells(1, 3, "a");
        f.grid.SetCells(2, 3, "b");
        break;
    case InsertBlankRow:
        f.grid.table().insertRows(2, 1);
        break;
    case ChangeComment:
        f.comment.setText(QStringLiteral("d"));
        break;
    }
    QCOMPARE(f.doc->IsDocumentModified(), modified);
}

void TestDocumentCommands::conversionFollowsTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("X.jmf") << QStringLiteral("X.jmf") << true;
    QTest::newRow("X.JMF") << QStringLiteral("X.JMF") << false;
    QTest::newRow("X.txt") << QStringLiteral("X.txt") << false;
}

void TestDocumentCommands::conversionFollowsTheExtension() {
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    Fixture f;
    // Starting from the opposite value means loading must change it, so exactly one
    // conversionEnabledChanged is expected; only the lowercase .jmf extension turns it on, X.JMF
    // does not.
    f.model.setConversionEnabled(!enabled);
    QSignalSpy changes(&f.model, &DocumentModel::conversionEnabledChanged);
    f.open(f.write(name, QStringLiteral("よみ,読み,名詞\r\n")));
    QCOMPARE(f.model.conversionEnabled(), enabled);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).toBool(), enabled);
    QCOMPARE(f.model.CurrentFileName(), f.path(name));
}

void TestDocumentCommands::historyKeepsTenNewestFirst() {
    Fixture f;
    QStringList files;
    // Eleven opens leave the ten newest, f10 down to f1, with f0 dropped and the newest checked.
    for (int i = 0; i < 11; ++i) {
        files.append(
            f.write(QStringLiteral("f%1.jmf").arg(i), QStringLiteral("よみ,読み,名詞\r\n")));
        f.open(files.last());
    }
    QStringList expected;
    for (int i = 10; i >= 1; --i)
        expected.append(files.at(i));
    QCOMPARE(f.history(), expected);
    QCOMPARE(f.checkedEntry(), 0);

    // Reopening the third entry checks it and keeps the order.
    f.open(expected.at(2));
    QCOMPARE(f.history(), expected);
    QCOMPARE(f.checkedEntry(), 2);
}

void TestDocumentCommands::historyClick() {
    Fixture f;
    const QString kept =
        f.write(QStringLiteral("kept & co.jmf"), QStringLiteral("よみ,読み,名詞\r\n"));
    const QString gone = f.path(QStringLiteral("gone.jmf"));
    const QString other =
        f.write(QStringLiteral("other.jmf"), QStringLiteral("かな,仮名,名詞\r\n"));
    f.model.FillHistoryMenu({gone, kept, other});
    // The mark is put on entry 1, kept, so the check below shows it follows its entry when the
    // gone entry above it is removed.
    f.model.checkHistoryEntry(1);

    // A deleted file's entry goes, with a message; the document stays.
    f.dialogs.expectMessage(QStringLiteral("ファイルが見つかりませんでした。"));
    f.doc->mmHistoryClick(0);
    QCOMPARE(f.dialogs.shown().last().text, QStringLiteral("ファイルが見つかりませんでした。"));
    QCOMPARE(f.dialogs.shown().last().messageKind, MessageKind::Error);
    QCOMPARE(f.history(), (QStringList{kept, other}));
    QCOMPARE(f.checkedEntry(), 0); // the mark stays on its entry
    QCOMPARE(f.model.CurrentFileName(), QStringLiteral("新規辞書1.jmf"));
    QVERIFY(f.titles.isEmpty());

    // An existing file opens from its entry without moving it.
    f.doc->mmHistoryClick(1);
    QCOMPARE(f.model.CurrentFileName(), other);
    QCOMPARE(f.title(), other);
    QCOMPARE(f.cell(1, 1), QStringLiteral("かな"));
    QCOMPARE(f.history(), (QStringList{kept, other}));
    QCOMPARE(f.checkedEntry(), 1);
    QVERIFY(!f.model.OpenedFromHistory());
    QCOMPARE(f.partOfSpeechFollowUps, 1);

    // A refused file opened from its entry keeps the mark there; the next load
    // counts for the history again.
    writeFileBytes(kept, "not a word list\r\n");
    f.dialogs.expectMessage(QStringLiteral("有効な辞書作成ファイルではありません。"));
    f.doc->mmHistoryClick(0);
    QCOMPARE(f.model.CurrentFileName(), other);
    QCOMPARE(f.checkedEntry(), 0);
    QVERIFY(!f.model.OpenedFromHistory());
    // The next plain Open puts its file at the front, which shows the refused history load left no
    // flag behind.
    const QString third = f.write(QStringLiteral("third.jmf"), QStringLiteral("あ,亜,名詞\r\n"));
    f.open(third);
    QCOMPARE(f.history(), (QStringList{third, kept, other}));
}

void TestDocumentCommands::addOpen() {
    Fixture f;
    for (int row = 1; row <= 12; ++row)
        f.setRow(row, QStringLiteral("よみ%1").arg(row), QStringLiteral("語"),
                 QStringLiteral("名詞"));
    // The cursor sits on row 10, which decides where the added rows go.
    f.grid.SetRow(10);

    // Answering No to the cursor question ends the command: only that one dialog is shown.
    f.dialogs.expectMessage(QStringLiteral("カーソルの位置は現在の行でよろしいですか?"), ResultNo);
    f.doc->mmAddOpenClick(); // No: no open dialog follows
    const test::ShownDialog &question = f.dialogs.shown().last();
    QCOMPARE(question.caption, QStringLiteral("注意"));
    QCOMPARE(question.messageKind, MessageKind::Warning);
    QCOMPARE(question.buttons, MessageButton::Yes | MessageButton::No);
    QCOMPARE(question.text, DocumentCommands::addOpenMessage());
    QCOMPARE(f.dialogs.shown().size(), 1);

    QString body = QStringLiteral("!!コメント：追加\r\n");
    for (int i = 1; i <= 5; ++i)
        body += QStringLiteral("か%1,加,名詞\r\n").arg(i);
    const QString file = f.write(QStringLiteral("add.jmf"), body);
    // With Yes and the file, the five file rows start right after the cursor row: row 10 keeps its
    // reading, "か1" lands in row 11 and "か5" in row 15, and the file's comment replaces the old
    // one.
    f.dialogs.expectMessage(QString(), ResultYes).expectOpenFile(file);
    f.doc->mmAddOpenClick();
    QCOMPARE(f.cell(1, 10), QStringLiteral("よみ10"));
    QCOMPARE(f.cell(1, 11), QStringLiteral("か1"));
    QCOMPARE(f.cell(1, 15), QStringLiteral("か5"));
    QCOMPARE(f.comment.text(), QStringLiteral("追加"));
    // The document keeps its name, on the screen too, and the added rows are a
    // change that New, Open and the close ask about.
    QCOMPARE(f.model.CurrentFileName(), QStringLiteral("新規辞書1.jmf"));
    QCOMPARE(f.title(), QString());
    QVERIFY(f.history().isEmpty());
    QVERIFY(f.doc->IsDocumentModified());
}

void TestDocumentCommands::droppingThreeFilesOpensTheFirst() {
    Fixture f;
    const QString a = f.write(QStringLiteral("a.jmf"), QStringLiteral("あ,亜,名詞\r\n"));
    const QString b = f.write(QStringLiteral("b.jmf"), QStringLiteral("い,伊,名詞\r\n"));
    const QString c = f.write(QStringLiteral("c.jmf"), QStringLiteral("う,宇,名詞\r\n"));
    f.grid.DroppedFiles() = QStringList{a, b, c};
    // Only the first dropped path is opened and only it enters the history; the dropped list is
    // emptied.
    f.doc->sgJishoDropFiles();
    QCOMPARE(f.model.CurrentFileName(), a);
    QCOMPARE(f.cell(1, 1), QStringLiteral("あ"));
    QCOMPARE(f.history(), QStringList{a});
    QVERIFY(f.grid.DroppedFiles().isEmpty());
}

void TestDocumentCommands::failedLoadChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringLiteral("missing.jmf") << QByteArray()
                                  << QStringLiteral("ﾌｧｲﾙが見つかりません");
    // The header here has a space before its CRLF, and such a file is refused as not a word list.
    QTest::newRow("not a word list")
        << QStringLiteral("other.jmf") << QByteArray("!!DICUT10 \r\nx,y,z\r\n")
        << QStringLiteral("有効な辞書作成ファイルではありません。");
    // Any answer but Yes to reading it converted.
    QTest::newRow("UTF-8 not converted")
        << QStringLiteral("utf8.jmf")
        << QByteArray("!!DICUT10\r\n") + QStringLiteral("よみ,読み,名詞\r\n").toUtf8()
        << QStringLiteral("このファイルは Shift-JIS ではなく UTF-8 で保存されています。\n"
                          "UTF-8 から変換して読み込みますか?");
}

void TestDocumentCommands::failedLoadChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Fixture f;
    // The open file is a .txt, so conversion is off, and the comment "c" and the edit to row 1 are
    // what must survive the failed load.
    const QString file =
        f.write(QStringLiteral("a.txt"), QStringLiteral("!!コメント：c\r\nよみ,読み,名詞\r\n"));
    f.open(file);
    f.grid.SetCells(2, 1, sj(u"変更"));
    if (!bytes.isEmpty())
        writeFileBytes(f.path(name), bytes);

    QSignalSpy conversion(&f.model, &DocumentModel::conversionEnabledChanged);
    QSignalSpy history(&f.model, &DocumentModel::historyChanged);
    f.titles.clear();
    // No: the change may go, but the failed load keeps it all the same.
    f.dialogs.expectMessage(QStringLiteral("は変更されています。"), ResultNo)
        .expectOpenFile(f.path(name))
        .expectMessage(message);
    f.doc->mmOpenClick();
    QCOMPARE(f.dialogs.shown().last().text, message);
    QCOMPARE(f.cell(2, 1), QStringLiteral("変更"));
    QCOMPARE(f.comment.text(), QStringLiteral("c"));
    QCOMPARE(f.model.CurrentFileName(), file);
    QVERIFY(f.titles.isEmpty());
    QVERIFY(f.doc->IsDocumentModified());
    QCOMPARE(f.history(), QStringList{file});
    QVERIFY(history.isEmpty());
    QVERIFY(conversion.isEmpty());
    QVERIFY(!f.model.conversionEnabled()); // as the .txt file left it
    QCOMPARE(f.grid.RowCount(), 51);
}

QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"

void TestDocumentCommands::utf8ListOpensConvertedWhenAsked_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asked");
    // Reading and word of row 1 once opened, and a line the question lists as left out.
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QString>("leftOut");

    // The same body is used with and without a byte-order mark; both are asked about and open to
    // the same first row.
    const QByteArray kana = QStringLiteral("!!コメント：メモ\r\nよみ,読み,名詞\r\n").toUtf8();
    const QStringList yomi{QStringLiteral("よみ"), QStringLiteral("読み")};
    QTest::newRow("UTF-8 with kana")
        << QByteArray("!!DICUT10\r\n") + kana << true << yomi << QString();
    // 𠮷 has no Shift-JIS form, so its line is left out and named in the question, and row 1
    // becomes the next line, "あ,亜".
    QTest::newRow("UTF-8 with a character Shift-JIS lacks")
        << QByteArray("!!DICUT10\r\n") + QStringLiteral("よし,𠮷野,名詞\r\nあ,亜,名詞\r\n").toUtf8()
        << true << QStringList{QStringLiteral("あ"), QStringLiteral("亜")}
        << QStringLiteral("2行目：Shift-JIS にない文字「𠮷」を含みます: よし,𠮷野,名詞");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF!!DICUT10\r\n") + kana << true << yomi << QString();
    // Shift-JIS and ASCII files load without a question.
    QTest::newRow("Shift-JIS") << QByteArray("!!DICUT10\r\n") + sj(u"よみ,読み,名詞\r\n") << false
                               << yomi << QString();
    QTest::newRow("ASCII") << QByteArray("!!DICUT10\r\nyomi,word,noun\r\n") << false
                           << QStringList{QStringLiteral("yomi"), QStringLiteral("word")}
                           << QString();
    // Bytes that read as UTF-8 and as Shift-JIS alike are Shift-JIS: ﾃｽ is C3 BD, "ý" in UTF-8.
    QTest::newRow("Shift-JIS that is valid UTF-8")
        << QByteArray("!!DICUT10\r\n") + sj(u"ﾃｽ,ﾃｽ,ﾃｽ\r\n") << false
        << QStringList{QStringLiteral("ﾃｽ"), QStringLiteral("ﾃｽ")} << QString();
}

// Yes opens the converted rows under the file's name; declining is in
// failedLoadChangesNothing.
void TestDocumentCommands::utf8ListOpensConvertedWhenAsked() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asked);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, leftOut);
    Fixture f;
    const QString file = f.path(QStringLiteral("list.jmf"));
    writeFileBytes(file, bytes);
    f.dialogs.expectOpenFile(file);
    if (asked)
        f.dialogs.expectMessage(QStringLiteral("UTF-8 から変換して読み込みますか?"), ResultYes);
    f.doc->mmOpenClick();
    // One dialog is the open dialog; a second is the conversion question, present only for UTF-8.
    QCOMPARE(f.dialogs.shown().size(), asked ? 2 : 1); // the open dialog, the question
    if (asked) {
        const test::ShownDialog &question = f.dialogs.shown().last();
        QCOMPARE(question.buttons, MessageButton::Yes | MessageButton::No);
        QVERIFY2(question.text.contains(leftOut), qPrintable(question.text));
    }
    QCOMPARE(f.cell(1, 1), firstRow[0]);
    QCOMPARE(f.cell(2, 1), firstRow[1]);
    QCOMPARE(f.cell(1, 2), QString());
    QCOMPARE(f.model.CurrentFileName(), file);
    QCOMPARE(f.history(), QStringList{file});
    // Converted rows are not what the file holds: closing asks, and only a
    // save writes them, as Shift-JIS, to the same file.
    QCOMPARE(f.doc->IsDocumentModified(), asked);
    if (!asked)
        return;
    // Saving back to the same path writes the rows as Shift-JIS through sj, and the document is
    // then unmodified.
    f.doc->SaveWordList(file);
    QVERIFY(f.model.SaveSucceeded());
    QVERIFY(readFileBytes(file).contains("\r\n" + sj(firstRow.join(u',')) + sj(u",名詞\r\n")));
    QVERIFY(!f.doc->IsDocumentModified());
}
