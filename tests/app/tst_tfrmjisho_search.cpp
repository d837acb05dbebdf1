// Finding, replacing and sorting in the main window: the menu items, keys and
// the find dialog of the real window, with scripted message boxes.

#include "app/documentcommands.h"
#include "app/finddialog.h"
#include "app/finddialog_form.h"
#include "app/tfrmjisho.h"
#include "app/tfrmjisho_form.h"
#include "check/partsofspeech.h"
#include "grid/tmstrgrid.h"
#include "platform/sjis.h"
#include "tests/app/windowfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QTest>

using namespace kelvari;
using namespace kelvari::test;

namespace {

// Builds the grid from strings of the form "reading|word|part of speech", starting at row 1.
// Missing fields and an empty string give empty cells, because value() returns an empty string
// past the end.
struct Fixture : WindowFixture {
    // Rows given as "reading|word|part of speech" from row 1 on.
    explicit Fixture(const QStringList &rows = {}) {
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(u'|');
            for (int c = 0; c < 3; ++c)
                grid().SetCells(c + 1, r + 1, sj(cells.value(c)));
        }
    }
    // Lists rows 1 to count as "number:reading|word|part of speech", with the number taken from
    // column 0.
    QStringList rows(int count) {
        QStringList out;
        for (int r = 1; r <= count; ++r)
            out << sjis::decode(grid().Cells(0, r)) + u':' + sjis::decode(grid().Cells(1, r)) +
                       u'|' + sjis::decode(grid().Cells(2, r)) + u'|' +
                       sjis::decode(grid().Cells(3, r));
        return out;
    }
    // Finds a window action by its object name, for triggering or for checking whether it is
    // enabled.
    QAction &action(const char *name) {
        return *window->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Returns (column, row), the same order as Cell.
    QPoint current() { return QPoint(grid().Col(), grid().Row()); }
    void setCurrent(QPoint cell) {
        grid().SetRow(cell.y());
        grid().SetCol(cell.x());
    }
    // The find dialog as the user fills it in.
    Ui::FindDialog &openDialog(const char *command, const QString &text) {
        action(command).trigger();
        auto *dialog = window->findChild<FindDialog *>();
        Ui::FindDialog &form = dialog->form();
        form.edtFind->setText(text);
        return form;
    }
};

// Row 1 is かな/カナ/名詞, row 2 ABC/アイ/副詞, row 3 abc/かなだ/名詞, and row 4 has only the word ア. Columns 1,
// 2 and 3 hold reading, word and part of speech.
const QStringList kWords{QStringLiteral("かな|カナ|名詞"), QStringLiteral("ABC|アイ|副詞"),
                         QStringLiteral("abc|かなだ|名詞"), QStringLiteral("|ア|")};

using Cell = QPoint; // (column, row); (0, 0): not found, nothing moves

} // namespace

class TestTfrmJishoSearch : public QObject {
    Q_OBJECT
private slots:
    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>(
            "options"); // letters: y t h columns, b backward, c case, w whole, k kana off
        QTest::addColumn<Cell>("from");
        QTest::addColumn<Cell>("found");
        // Search starts at the current cell itself: カナ from (1,1) matches the hiragana reading かな
        // there.
        QTest::newRow("katakana found from hiragana")
            << QStringLiteral("カナ") << QString() << Cell(1, 1) << Cell(1, 1);
        QTest::newRow("from the current cell on")
            << QStringLiteral("かな") << QString() << Cell(2, 1) << Cell(2, 1);
        // With kana kept apart, カナダ cannot match the hiragana かなだ at (2,3).
        QTest::newRow("kana kept apart: not found")
            << QStringLiteral("カナダ") << QStringLiteral("k") << Cell(1, 1) << Cell(0, 0);
        QTest::newRow("words only")
            << QStringLiteral("かな") << QStringLiteral("t") << Cell(1, 1) << Cell(2, 1);
        QTest::newRow("parts of speech only")
            << QStringLiteral("副詞") << QStringLiteral("h") << Cell(1, 1) << Cell(3, 2);
        // Backward from (3,4), abc is met at (1,3) before ABC at (1,2), since case is ignored by
        // default.
        QTest::newRow("backward") << QStringLiteral("abc") << QStringLiteral("b") << Cell(3, 4)
                                  << Cell(1, 3);
        QTest::newRow("case told apart")
            << QStringLiteral("abc") << QStringLiteral("c") << Cell(1, 1) << Cell(1, 3);
        // Starting at (2,2), no later cell holds exactly かな, because かなだ has more text; the
        // earlier matches are not reached because search does not wrap.
        QTest::newRow("whole cell")
            << QStringLiteral("かな") << QStringLiteral("w") << Cell(2, 2) << Cell(0, 0);
        // Searching for a single-byte letter must not match inside a double-byte Shift-JIS
        // character such as ア.
        QTest::newRow("A is not inside ア")
            << QStringLiteral("A") << QStringLiteral("t") << Cell(1, 1) << Cell(0, 0);
        // The only 副詞 is at (3,2), before the start (1,3), so the search ends at the last cell and
        // reports nothing found.
        QTest::newRow("no wrap at the end")
            << QStringLiteral("副詞") << QString() << Cell(1, 3) << Cell(0, 0);
    }
    void find() {
        QFETCH(QString, text);
        QFETCH(QString, options);
        QFETCH(Cell, from);
        QFETCH(Cell, found);
        Fixture f(kWords);
        f.setCurrent(from);
        // Find next stays disabled until a search has been made.
        QVERIFY(!f.action("mmFindNext").isEnabled());
        Ui::FindDialog &form = f.openDialog("mmFind", text);
        QVERIFY(!form.edtReplace->isVisible());
        form.rbTango->setChecked(options.contains(u't'));
        form.rbYomi->setChecked(options.contains(u'y'));
        form.rbHinsi->setChecked(options.contains(u'h'));
        form.rbBackward->setChecked(options.contains(u'b'));
        form.cbMatchCase->setChecked(options.contains(u'c'));
        form.cbWholeCell->setChecked(options.contains(u'w'));
        // The kana box is checked by default; only the letter k clears it.
        form.cbKana->setChecked(!options.contains(u'k'));
        // QPoint(0, 0) is null, which marks the not-found rows; for those the message is expected
        // and the cursor must not move.
        if (found.isNull())
            f.dialogs.expectMessage(QStringLiteral("「%1」が見つかりません。").arg(text));
        QTest::mouseClick(form.btnFindNext, Qt::LeftButton);
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.current(), found.isNull() ? from : found);
        // Even a failed search stores the text, so both repeat actions become enabled.
        QVERIFY(f.action("mmFindNext").isEnabled());
        QVERIFY(f.action("mmFindPrevious").isEnabled());
    }

    // F3 goes on after the match, Shift+F3 goes back, the end says so and stays.
    void findNextAndPrevious() {
        Fixture f(kWords);
        f.window->show();
        Ui::FindDialog &form = f.openDialog("mmFind", QStringLiteral("かな"));
        QTest::mouseClick(form.btnFindNext, Qt::LeftButton);
        QCOMPARE(f.current(), Cell(1, 1));
        form.btnClose->click();
        // After the dialog is closed, find next continues from the match at (1,1): カナ at (2,1),
        // then かなだ at (2,3), then the not-found message with the cursor staying put.
        f.action("mmFindNext").trigger();
        QCOMPARE(f.current(), Cell(2, 1));
        f.action("mmFindNext").trigger();
        QCOMPARE(f.current(), Cell(2, 3));
        f.dialogs.expectMessage(QStringLiteral("見つかりません"));
        f.action("mmFindNext").trigger();
        QCOMPARE(f.current(), Cell(2, 3));
        // The window must be active for the Shift+F3 key to reach its shortcut.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_F3, Qt::ShiftModifier);
        // Going backward from (2,3), the first match is カナ at (2,1).
        QCOMPARE(f.current(), Cell(2, 1));
        QVERIFY(f.dialogs.allAnswered());
    }

    void findTextShiftJisCannotHold() {
        Fixture f(kWords);
        Ui::FindDialog &form = f.openDialog("mmFind", QStringLiteral("€"));
        f.dialogs.expectMessage(
            QStringLiteral("「€」はShift-JISで表せない文字のため検索できません。"));
        QTest::mouseClick(form.btnFindNext, Qt::LeftButton);
        QVERIFY(f.dialogs.allAnswered());
        // Text Shift-JIS cannot hold is refused before any search, so nothing is stored and find
        // next stays disabled.
        QVERIFY(!f.action("mmFindNext").isEnabled());
    }

    void replace_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");
        // A single replace changes only the first match from the current cell, (1,1).
        QTest::newRow("next: the cell in view")
            << QStringLiteral("かな") << QStringLiteral("ひら") << false
            << QStringList{QStringLiteral("1:ひら|カナ|名詞"), QStringLiteral("2:ABC|アイ|副詞"),
                           QStringLiteral("3:abc|かなだ|名詞"), QStringLiteral("4:|ア|")}
            << QString();
        // Replace all folds kana too: (1,1), (2,1) and (2,3) become ひら, giving 3 replacements,
        // while ア in row 4 is untouched.
        QTest::newRow("all, kana alike, counted")
            << QStringLiteral("かな") << QStringLiteral("ひら") << true
            << QStringList{QStringLiteral("1:ひら|ひら|名詞"), QStringLiteral("2:ABC|アイ|副詞"),
                           QStringLiteral("3:abc|ひらだ|名詞"), QStringLiteral("4:|ア|")}
            << QStringLiteral("3 件置換しました。");
        // The search for "a" ignores case, so ABC and abc each lose one letter (2 in all). ア is
        // left alone even though Shift-JIS encodes it in two bytes.
        QTest::newRow("all: every match in a cell, none inside a character")
            << QStringLiteral("a") << QStringLiteral("x") << true
            << QStringList{QStringLiteral("1:かな|カナ|名詞"), QStringLiteral("2:xBC|アイ|副詞"),
                           QStringLiteral("3:xbc|かなだ|名詞"), QStringLiteral("4:|ア|")}
            << QStringLiteral("2 件置換しました。");
    }
    void replace() {
        QFETCH(QString, text);
        QFETCH(QString, replacement);
        QFETCH(bool, all);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        Fixture f(kWords);
        const QStringList before = f.rows(4);
        Ui::FindDialog &form = f.openDialog("mmReplace", text);
        QVERIFY(form.edtReplace->isVisible());
        form.edtReplace->setText(replacement);
        if (!message.isEmpty())
            f.dialogs.expectMessage(message);
        QTest::mouseClick(all ? form.btnReplaceAll : form.btnReplace, Qt::LeftButton);
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.rows(4), after);
        // Either button changes the document as a single undo step; after one undo, nothing is
        // left to undo.
        QVERIFY(f.window->documentCommands().IsDocumentModified());
        // One step back, whichever it was.
        QVERIFY(f.action("mmUndo").isEnabled());
        f.action("mmUndo").trigger();
        QCOMPARE(f.rows(4), before);
        QVERIFY(!f.action("mmUndo").isEnabled());
    }

    void replacementShiftJisCannotHoldChangesNothing() {
        Fixture f(kWords);
        // The cursor is set to (3,4) to check that a refused replace does not move it.
        f.setCurrent(Cell(3, 4));
        const QStringList before = f.rows(4);
        Ui::FindDialog &form = f.openDialog("mmReplace", QStringLiteral("かな"));
        form.edtReplace->setText(QStringLiteral("x€"));
        // Both buttons must refuse the replacement in the same way, so each click expects its own
        // message.
        for (QPushButton *button : {form.btnReplace, form.btnReplaceAll}) {
            f.dialogs.expectMessage(
                QStringLiteral("「€」はShift-JISで表せない文字のため置換できません。"));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(f.dialogs.allAnswered());
        QCOMPARE(f.rows(4), before);
        QCOMPARE(f.current(), Cell(3, 4));
        QVERIFY(!f.action("mmUndo").isEnabled());
    }

    void sort_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("after");
        // Row 2 is empty and must end up last in every order.
        const QStringList rows{QStringLiteral("う|宇|副詞"), QString(),
                               QStringLiteral("あ|亜|動詞"), QStringLiteral("い|伊|名詞")};
        QTest::newRow("F7 by reading")
            << QStringLiteral("mmTop") << 1
            << QStringList{QStringLiteral("1:あ|亜|動詞"), QStringLiteral("2:い|伊|名詞"),
                           QStringLiteral("3:う|宇|副詞"), QStringLiteral("4:||")};
        // The word column in descending order: 宇, 伊, 亜.
        QTest::newRow("F8 by word")
            << QStringLiteral("mmBottom") << 2
            << QStringList{QStringLiteral("1:う|宇|副詞"), QStringLiteral("2:い|伊|名詞"),
                           QStringLiteral("3:あ|亜|動詞"), QStringLiteral("4:||")};
        // 名詞 (0), 副詞 (...), 動詞 after them in the list's order, not by reading.
        QTest::newRow("F7 by part of speech")
            << QStringLiteral("mmTop") << 3
            << QStringList{QStringLiteral("1:い|伊|名詞"), QStringLiteral("2:う|宇|副詞"),
                           QStringLiteral("3:あ|亜|動詞"), QStringLiteral("4:||")};
    }
    // The sort runs on the column of the current cell, which is set to row 2 before the command is
    // triggered.
    void sort() {
        QFETCH(QString, command);
        QFETCH(int, col);
        QFETCH(QStringList, after);
        Fixture f({QStringLiteral("う|宇|副詞"), QString(), QStringLiteral("あ|亜|動詞"),
                   QStringLiteral("い|伊|名詞")});
        // Makes the setup the saved state, so undoing the sort clears the modified flag again.
        f.window->documentCommands().RecordSnapshot();
        const QStringList before = f.rows(4);
        f.setCurrent(Cell(col, 2));
        // The wait cursor is up while the rows move.
        QList<Qt::CursorShape> cursors;
        // Records the cursor shape at each cell change. Exactly one change under the wait cursor,
        // with no override left afterwards, means the rows move in a single update inside the
        // wait.
        connect(&f.grid(), &TmStrGrid::cellsChanged, this, [&cursors] {
            cursors << (QGuiApplication::overrideCursor()
                            ? QGuiApplication::overrideCursor()->shape()
                            : Qt::ArrowCursor);
        });
        f.window->findChild<QAction *>(command)->trigger();
        QCOMPARE(cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(f.rows(4), after);
        // The cursor keeps its cell while the rows under it change.
        QCOMPARE(f.current(), Cell(col, 2));
        // The part-of-speech list shows the row now under the cursor.
        QCOMPARE(f.window->form().rgHinsiButtons->checkedId(),
                 partOfSpeechIndex(f.grid().Cells(3, 2)));
        QVERIFY(f.window->documentCommands().IsDocumentModified());
        f.action("mmUndo").trigger();
        QCOMPARE(f.rows(4), before);
        QVERIFY(!f.window->documentCommands().IsDocumentModified());
    }

    // A click on a title sorts by that column; the next click on it turns round.
    void titleClickSorts() {
        Fixture f({QStringLiteral("い|b|"), QStringLiteral("あ|c|"), QStringLiteral("う|a|")});
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QHeaderView *header = f.grid().horizontalHeader();
        // Header sections count only the scrolling columns, so the grid column is shifted by
        // FixedCols() to get the section.
        const auto clickTitle = [&](int col) {
            const int section = col - f.grid().FixedCols();
            const QPoint at(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            QCoreApplication::processEvents(); // the sort follows the click
        };
        // The first click on the word column sorts ascending: a, b, c.
        clickTitle(2);
        QCOMPARE(f.rows(3), (QStringList{QStringLiteral("1:う|a|"), QStringLiteral("2:い|b|"),
                                         QStringLiteral("3:あ|c|")}));
        // A second click on the same title reverses the order.
        clickTitle(2);
        QCOMPARE(f.rows(3), (QStringList{QStringLiteral("1:あ|c|"), QStringLiteral("2:い|b|"),
                                         QStringLiteral("3:う|a|")}));
        // Switching to the reading column sorts it ascending, which here gives the order already
        // shown.
        clickTitle(1);
        QCOMPARE(f.rows(3), (QStringList{QStringLiteral("1:あ|c|"), QStringLiteral("2:い|b|"),
                                         QStringLiteral("3:う|a|")}));
        // Row 0 keeps its title, so sorting moves only the data rows.
        QCOMPARE(f.grid().Cells(1, 0), sj(u"読み"));
    }

    // A row command after a sort is what undo takes back; the sort stays.
    void rowCommandAfterSortOwnsUndo() {
        Fixture f({QStringLiteral("い|b|"), QStringLiteral("あ|c|")});
        f.setCurrent(Cell(1, 1));
        // After the sort by reading, あ is row 1 and is the row that is cut.
        f.action("mmTop").trigger();
        f.action("mmCut").trigger();
        f.action("mmUndo").trigger();
        // The undo restores the cut row into the sorted order, and with undo then disabled, the
        // sort itself can no longer be taken back.
        QCOMPARE(f.rows(2), (QStringList{QStringLiteral("1:あ|c|"), QStringLiteral("2:い|b|")}));
        QVERIFY(!f.action("mmUndo").isEnabled());
    }
};

QTEST_MAIN(TestTfrmJishoSearch)
#include "tst_tfrmjisho_search.moc"
