/*
 * Exercises TmStrGrid, a table view over a CellTable whose cells hold Shift-JIS byte strings,
 * through its grid-coordinate calls, its Qt model, the clipboard, drag and drop, mouse, keyboard
 * and the in-place editor. Grid coordinates count the fixed title row and number column, and the
 * model leaves them out, so cell (col, row) is model index (row - FixedRows, col - FixedCols);
 * many checks read one cell both ways. The helpers fill each cell with its own "col:row" tag, so
 * any shift of data shows in the expected values. Several tests attach QAbstractItemModelTester to
 * check every model signal sequence, and ScriptedDialogs receives the grid's messages, each
 * expected in advance.
 */
#include "grid/celltext.h"
#include "grid/gridclipboard.h"
#include "grid/tmstrgrid.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/cellstore.h"
#include "tests/support/scripteddialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace kelvari;

namespace {

// Builds the text "col:row", so tag(2, 5) is "2:5"; a cell that still holds its own tag was not
// moved or overwritten.
QByteArray tag(int col, int row) {
    return QByteArray::number(col) + ':' + QByteArray::number(row);
}

// The main window's grid: 4 columns, 101 rows, one header row and column,
// every cell naming its own position.
void shapeLikeMainWindow(TmStrGrid &grid, int rows = 101) {
    // Columns are set before the rewrite starts, so every cell written below already lies inside
    // the grid.
    grid.SetColCount(4);
    grid.SetRowCount(rows);
    // The rewrite guard lives until the function returns, so the 404 writes of the default shape
    // reach the view as one change rather than one per cell, as rewriteResetsOnce shows.
    const auto rewrite = grid.table().startRewrite();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            rewrite.cells().setCell(c, r, tag(c, r));
}

// The open in-place editor (closed ones wait hidden for their deletion).
QLineEdit *openEditor(TmStrGrid &grid) {
    // The search runs over the viewport's children, and only a visible editor counts, because a
    // closed editor can still be a child until its deletion runs.
    const QList<QLineEdit *> editors = grid.viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *editor : editors)
        if (editor->isVisible())
            return editor;
    // A null result means no editor is open; callers that need one check it with QVERIFY first.
    return nullptr;
}

// Centre of the cell (col, row) in viewport coordinates.
QPoint cellCentre(TmStrGrid &grid, int col, int row) {
    // Grid coordinates become model coordinates by taking the fixed counts off, so with one fixed
    // row and column, cell (3, 6) is model index (5, 2).
    const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
    return grid.visualRect(index).center();
}

void setClipboardText(const QString &text) {
    // Only plain text is set, without the grid's own byte format, so a paste of it has to convert
    // Unicode to Shift-JIS; this is the path on which the grid refuses characters it cannot map.
    QGuiApplication::clipboard()->setText(text);
}

// The caller owns the returned object; dropFiles keeps it in a unique_ptr so it outlives all the
// events that point at it.
QMimeData *fileDrop(const QStringList &paths) {
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

} // namespace

// Each private slot is one test; a slot whose name ends in _data fills the rows for the slot of
// the same name, which then runs once per row.
class TestTmStrGrid : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this before every test, so text copied by one test can never feed the paste of
    // the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    void stateAfterConstruction() {
        TmStrGrid grid;
        // A new grid has 5 columns and 5 rows, one fixed row and one fixed column, and its cursor
        // on the first data cell (1, 1).
        QCOMPARE(grid.ColCount(), 5);
        QCOMPARE(grid.RowCount(), 5);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.DefaultRowHeight(), 24);
        QCOMPARE(grid.ColWidths(2), 64);
        QVERIFY(grid.KeepFiles());
        QVERIFY(!grid.EnableClipboardShortcuts());
        QVERIFY(!grid.PasteToCursor());
        QVERIFY(!grid.ClickFixed());
        QVERIFY(grid.DroppedFiles().isEmpty());
        QVERIFY(!grid.EditorMode());
        // Storing 7 here has no visible effect, because outside a press on a header cell the
        // getter reports the real count.
        grid.SetSavedFixedRows(7);
        QCOMPARE(grid.SavedFixedRows(), 1); // outside a header press: the real count
        // The model holds 5 - 1 = 4 rows and 4 columns, since the fixed row and column are shown
        // as headers, not as data.
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(grid.model()->columnCount(), 4);
    }

    // Row and column operations keep the model consistent for the view.
    void rowOperationsUnderModelTester() {
        TmStrGrid grid;
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        shapeLikeMainWindow(grid);
        // The spy counts the grid's own change signal, so the test can check that each row or
        // column operation announces itself.
        QSignalSpy changed(&grid, &TmStrGrid::cellsChanged);

        // Inserting before row 5 of 101 rows gives 102 grid rows and 101 model rows, and every row
        // from 5 on moves down by one.
        grid.InsertRows(5, 1);
        QCOMPARE(grid.RowCount(), 102);
        QCOMPARE(grid.model()->rowCount(), 101);
        for (int c = 0; c < 4; ++c) {
            QVERIFY(grid.Cells(c, 5).isEmpty());
            QCOMPARE(grid.Cells(c, 6), tag(c, 5));
            QCOMPARE(grid.Cells(c, 101), tag(c, 100));
        }
        // Model row 5 is grid row 6, which now holds the old row 5; the row header shows that
        // row's column 0, "0:5".
        QCOMPARE(grid.model()->headerData(5, Qt::Vertical).toString(), QStringLiteral("0:5"));
        grid.DeleteRows(5, 1);
        // Inserting at RowCount appends after the last row, so two empty rows follow the 101
        // restored ones and make 103.
        grid.InsertRows(grid.RowCount(), 2);
        QCOMPARE(grid.RowCount(), 103);
        QVERIFY(grid.Cells(1, 102).isEmpty());
        // Only rows 99 to 102 exist of the 10 asked for, so the count is cut at the end and 4 rows
        // go, leaving 99.
        grid.DeleteRows(99, 10);
        QCOMPARE(grid.RowCount(), 99);
        QCOMPARE(grid.Cells(3, 98), tag(3, 98));
        // Inside the header row: the titles move down into the data.
        grid.InsertRows(0, 1);
        QCOMPARE(grid.Cells(2, 1), tag(2, 0));
        // Model index (0, 1) is grid cell (2, 1), which now holds the title of column 2.
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), QStringLiteral("2:0"));
        grid.DeleteRows(0, 1);
        // After the empty row is deleted the titles are row 0 again, and the column header of
        // model section 1, which is grid column 2, shows "2:0".
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2:0"));
        grid.InsertCols(1, 2);
        // Two columns inserted at 1 move the old column 1 to column 3, so cell (3, 4) holds "1:4".
        QCOMPARE(grid.Cells(3, 4), tag(1, 4));
        grid.DeleteCols(1, 2);
        QCOMPARE(grid.Cells(1, 4), tag(1, 4));
        // Eight operations ran above, each announced at least once, so at least eight signals
        // arrived.
        QVERIFY(changed.count() >= 8);

        // Dragging a row header moves the data; the header keeps its order.
        grid.verticalHeader()->moveSection(1, 4); // grid row 2 to row 5
        // The header's visual order is put back after the drag, so section 1 still sits at
        // position 1 while the data has moved instead.
        QCOMPARE(grid.verticalHeader()->visualIndex(1), 1);
        // Row 2's data lands in row 5 and rows 3 to 5 each move up by one, so row 2 now holds the
        // old row 3.
        QCOMPARE(grid.Cells(1, 5), tag(1, 2));
        QCOMPARE(grid.Cells(1, 2), tag(1, 3));
        // Model column 2 is grid column 3, and visual position 0 is grid column 1.
        grid.horizontalHeader()->moveSection(2, 0); // grid column 3 to column 1
        QCOMPARE(grid.horizontalHeader()->visualIndex(2), 2);
        // Column 3's data moves to column 1 and the old column 1 moves right to 2; row 7 was not
        // touched by the row move, so its tags are unchanged.
        QCOMPARE(grid.Cells(1, 7), tag(3, 7));
        QCOMPARE(grid.Cells(2, 7), tag(1, 7));
        // The column header of model section 0 now reads the moved title of column 3.
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("3:0"));
    }

    // The grid shows the table it is given and writes into it; a grid made on its
    // own has a table nobody else sees; another table replaces the shown one whole.
    void showsTheTableItIsGiven() {
        // The store gets 4 columns and 3 rows, as RowCount and the later column count show.
        auto table = std::make_shared<CellTable>(CellStore(4, 3));
        table->setCell(1, 1, "given");
        TmStrGrid grid(table);
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grid.RowCount(), 3);
        // Grid cell (1, 1) is the first data cell, model index (0, 0), so the view shows the given
        // table's content at once.
        QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), QStringLiteral("given"));
        grid.SetCells(2, 1, "typed");
        grid.InsertRows(1, 1);
        // The insert through the grid changes the given table itself: it gains a row and both
        // written cells move down to row 2.
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->cell(1, 2), QByteArray("given"));
        QCOMPARE(table->cell(2, 2), QByteArray("typed"));

        TmStrGrid alone;
        // A grid made without a table creates its own, so writes through it cannot reach the first
        // table.
        QVERIFY(alone.sharedTable() && alone.sharedTable() != table);
        alone.SetCells(1, 2, "elsewhere");
        QCOMPARE(table->cell(1, 2), QByteArray("given"));

        auto other = std::make_shared<CellTable>(CellStore(3, 7));
        other->setCell(2, 6, "other");
        grid.setTable(other);
        // Only the test's pointer still holds the first table, so the grid released it when the
        // other table replaced it.
        QCOMPARE(table.use_count(), 1);
        QCOMPARE(grid.RowCount(), 7);
        // The model takes its shape from the new table: 7 - 1 rows and 3 - 1 columns.
        QCOMPARE(grid.model()->rowCount(), 6);
        QCOMPARE(grid.model()->columnCount(), 2);
        QCOMPARE(grid.Cells(2, 6), QByteArray("other"));
    }

    void currentCellStaysOnInsert() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid);
        // The cursor is placed on row 5 before the insert so the check below shows whether it
        // follows the data or keeps its row number.
        grid.SetRow(5);
        grid.SetCol(2);
        grid.InsertRows(5, 1);
        // The cursor keeps row number 5, now an empty inserted row, rather than following the data
        // that moved to row 6.
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.currentIndex(), grid.model()->index(4, 1));
        grid.SetRow(100);
        // After the insert there are 102 rows; rows 99 to 101 go, leaving 99, and the cursor on
        // row 100 is placed on row 98.
        grid.DeleteRows(99, 5);
        QCOMPARE(grid.Row(), 98); // the last row that is left
        // Model row 97 is grid row 98, so the view's current index agrees with the grid's cursor.
        QCOMPARE(grid.currentIndex().row(), 97);
        // The current row itself removed, by the grid or by another owner of
        // the table: the view would move its index off it, the cursor stays.
        grid.SetRow(10);
        grid.DeleteRows(10, 1);
        QCOMPARE(grid.Row(), 10);
        // This removal goes to the table directly, not through the grid, so the grid learns of it
        // only from the table's signals.
        grid.table().removeRows(10, 2);
        QCOMPARE(grid.Row(), 10);
        // Row 10 and column 2 are model index (9, 1): the view's index is kept on the cursor's
        // cell.
        QCOMPARE(grid.currentIndex(), grid.model()->index(9, 1));
    }

    void deletingTheOnlyDataRowLowersTheHeader() {
        TmStrGrid grid;
        // Two rows: the title row and a single data row.
        shapeLikeMainWindow(grid, 2);
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.DeleteRows(1, 1);
        QCOMPARE(grid.RowCount(), 1);
        // The fixed rows must stay below RowCount, so with one row left the fixed count drops to
        // 0.
        QCOMPARE(grid.FixedRows(), 0);
        QCOMPARE(grid.Row(), 0);
        QCOMPARE(grid.Cells(2, 0), tag(2, 0)); // the title row stays
        // With no fixed row there is nothing to show as column titles, so the column header is
        // hidden.
        QVERIFY(grid.horizontalHeader()->isHidden());
        // The title row is now data, so the model shows it as its one row.
        QCOMPARE(grid.model()->rowCount(), 1);
    }

    void fixedCountRules_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        // Each row gives the axis, the fixed count to set and whether it is taken; on 10 rows and
        // 4 columns the valid counts run from 0 to RowCount - 1 or ColCount - 1.
        QTest::newRow("rows -1") << true << -1 << false;
        QTest::newRow("rows = RowCount") << true << 10 << false;
        QTest::newRow("rows RowCount - 1") << true << 9 << true;
        QTest::newRow("rows 0") << true << 0 << true;
        QTest::newRow("cols -1") << false << -1 << false;
        QTest::newRow("cols = ColCount") << false << 4 << false;
        QTest::newRow("cols 2") << false << 2 << true;
        QTest::newRow("cols 0") << false << 0 << true;
    }
    void fixedCountRules() {
        QFETCH(bool, rows);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        // A selection is set first so the test can see that a refused count keeps it and an
        // accepted one replaces it.
        grid.SetSelection(2, 3, 3, 6);
        // The lambda lets both branches call the same setter, once inside the try block and once
        // outside it.
        const auto set = [&] {
            if (rows)
                grid.SetFixedRows(value);
            else
                grid.SetFixedCols(value);
        };
        if (!accepted) {
            try {
                set();
                QFAIL("no range error");
            } catch (const AppError &error) {
                // A count out of range raises AppError with this message, and the state checked
                // next shows nothing changed.
                QCOMPARE(error.message(), QStringLiteral("Grid index out of range"));
            }
            QCOMPARE(grid.FixedRows(), 1);
            QCOMPARE(grid.FixedCols(), 1);
            QCOMPARE(grid.Selection(), QRect(QPoint(2, 3), QPoint(3, 6)));
            return;
        }
        set();
        // An accepted count puts the cursor on the first data cell, for example row 9 when 9 of 10
        // rows are fixed.
        QCOMPARE(grid.Col(), grid.FixedCols());
        QCOMPARE(grid.Row(), grid.FixedRows());
        // The selection shrinks to the single cursor cell.
        QCOMPARE(grid.Selection(), QRect(grid.Col(), grid.Row(), 1, 1));
        QCOMPARE(grid.model()->rowCount(), 10 - grid.FixedRows());
        QCOMPARE(grid.model()->columnCount(), 4 - grid.FixedCols());
        // The first data cell is always model index (0, 0), whatever the fixed counts.
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
    }

    void loweringCountsLowersHeaders() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        // Three fixed rows put the cursor on row 3, the first data row.
        grid.SetFixedRows(3);
        // Cutting to 3 rows leaves room for at most 2 fixed rows, so the fixed count drops from 3
        // to 2 and the cursor moves to the last row, 2.
        grid.SetRowCount(3);
        QCOMPARE(grid.FixedRows(), 2);
        // One column leaves no room for a fixed column, so the count drops to 0 and the cursor
        // moves to column 0.
        grid.SetColCount(1);
        QCOMPARE(grid.FixedCols(), 0);
        QCOMPARE(grid.Col(), 0);
        QCOMPARE(grid.Row(), 2);
        // Row 1 is now a fixed row and column 1 does not exist, so the cursor can be set on
        // neither.
        QVERIFY_THROWS_EXCEPTION(AppError, grid.SetRow(1));
        QVERIFY_THROWS_EXCEPTION(AppError, grid.SetCol(1));
    }

    void modifyRow_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<int>("result");
        // ModifyRow splits text at the separator and writes the pieces from column 0; the returned
        // count is the number of pieces, and columns not reached keep their tags.
        QTest::addColumn<QList<QByteArray>>("cells"); // columns 0 to 5 of row 3 afterwards
        QTest::newRow("three pieces") << QByteArray("a,b,c") << QByteArray(",") << 3
                                      << QList<QByteArray>{"a", "b", "c", "3:3", "", ""};
        // "a,," gives three pieces, the last two empty, and the empty ones still overwrite their
        // cells.
        QTest::newRow("empty pieces") << QByteArray("a,,") << QByteArray(",") << 3
                                      << QList<QByteArray>{"a", "", "", "3:3", "", ""};
        // An empty separator splits nothing, so the whole text is one piece in column 0.
        QTest::newRow("empty separator") << QByteArray("a,b") << QByteArray() << 1
                                         << QList<QByteArray>{"a,b", "1:3", "2:3", "3:3", "", ""};
        QTest::newRow("two-byte separator") << QByteArray("x::y") << QByteArray("::") << 2
                                            << QList<QByteArray>{"x", "y", "2:3", "3:3", "", ""};
        // Six pieces on a 4-column grid still store columns 4 and 5, but the column count stays 4,
        // as the check below shows.
        QTest::newRow("beyond the last column") << QByteArray("1;2;3;4;5;6") << QByteArray(";") << 6
                                                << QList<QByteArray>{"1", "2", "3", "4", "5", "6"};
        // Empty text counts as one empty piece, which clears column 0 only.
        QTest::newRow("empty text") << QByteArray() << QByteArray(",") << 1
                                    << QList<QByteArray>{"", "1:3", "2:3", "3:3", "", ""};
    }
    void modifyRow() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, separator);
        QFETCH(int, result);
        QFETCH(QList<QByteArray>, cells);
        TmStrGrid grid;
        shapeLikeMainWindow(grid);
        QCOMPARE(grid.ModifyRow(3, text, separator), result);
        for (int c = 0; c < cells.size(); ++c)
            QCOMPARE(grid.Cells(c, 3), cells[c]);
        QCOMPARE(grid.ColCount(), 4);
    }

    void modifyColAndAddLines() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 3);
        // Four pieces on a 3-row grid: rows 0 to 2 are written and the fourth piece is stored in
        // row 3 without the grid growing.
        QCOMPARE(grid.ModifyCol(2, "p|q|r|s", "|"), 4);
        QCOMPARE(grid.Cells(2, 0), QByteArray("p"));
        QCOMPARE(grid.Cells(2, 3), QByteArray("s")); // below the last row, not shown
        QCOMPARE(grid.RowCount(), 3);

        // The same grid is filled again to 101 rows so the appending calls below start from a
        // known shape.
        shapeLikeMainWindow(grid);
        // AddRow appends one row and writes the split pieces into it, so row 101 becomes the last
        // of 102 rows.
        grid.AddRow("x;y", ';');
        QCOMPARE(grid.RowCount(), 102);
        QCOMPARE(grid.Cells(0, 101), QByteArray("x"));
        QCOMPARE(grid.Cells(1, 101), QByteArray("y"));
        // Model row 100 is grid row 101, whose column 0, "x", is the row header's text.
        QCOMPARE(grid.model()->headerData(100, Qt::Vertical).toString(), QStringLiteral("x"));
        // sj turns the Unicode literal into Shift-JIS bytes; AddCol appends column 4 and writes
        // the title into row 0 and "1" into row 1.
        grid.AddCol(sj(u"見出し") + "\t1", '\t');
        QCOMPARE(grid.ColCount(), 5);
        QCOMPARE(grid.Cells(4, 0), sj(u"見出し"));
        QCOMPARE(grid.Cells(4, 1), QByteArray("1"));
    }

    void copyGivesTabSeparatedLines() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.SetCells(1, 2, "a");
        grid.SetCells(2, 2, "b");
        grid.SetCells(1, 3, "c");
        grid.SetCells(2, 3, "d");
        // The selection runs from (1, 2) to (2, 3), the 2 by 2 block written above.
        grid.SetSelection(1, 2, 2, 3);
        grid.CopyToClipboard();
        // Cells are joined by tabs and rows by CR LF, with no line break after the last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\r\nc\td"));
        // The same bytes are also put on the clipboard under the grid's own format, with no
        // conversion.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(gridclipboard::cp932MimeType()),
                 QByteArray("a\tb\r\nc\td"));

        // With PasteToCursor on, the block goes to the cursor cell (1, 5) rather than to the
        // selection.
        grid.SetPasteToCursor(true);
        grid.SetCol(1);
        grid.SetRow(5);
        grid.PasteFromClipboard();
        QCOMPARE(grid.Cells(1, 5), QByteArray("a"));
        QCOMPARE(grid.Cells(2, 5), QByteArray("b"));
        QCOMPARE(grid.Cells(1, 6), QByteArray("c"));
        QCOMPARE(grid.Cells(2, 6), QByteArray("d"));
        // Only the 2 by 2 block is written; column 3 and row 7 next to it keep their tags.
        QCOMPARE(grid.Cells(3, 5), tag(3, 5));
        QCOMPARE(grid.Cells(1, 7), tag(1, 7));
    }

    // Our own copy and paste keep the bytes, also those that are not valid Shift-JIS.
    void copyPasteIsByteExact() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        // Two bytes that the test holds as invalid Shift-JIS; they can pass only if no text
        // conversion runs.
        const QByteArray odd("\x81\xff", 2);
        grid.SetCells(1, 1, sj(u"表ソ"));
        grid.SetCells(2, 1, odd);
        grid.SetCells(3, 1, QByteArray(300, 'x'));
        // The row of three cells, one of them 300 bytes long, goes onto the clipboard in one cut.
        grid.SetSelection(1, 1, 3, 1);
        grid.CutToClipboard();
        // The cut empties the cells it copied.
        QVERIFY(grid.Cells(1, 1).isEmpty());
        QVERIFY(grid.Cells(3, 1).isEmpty());
        grid.SetSelection(1, 4, 1, 4);
        // The grid's own format is on the clipboard, so the paste takes those bytes back
        // unchanged.
        grid.PasteFromClipboard();
        QCOMPARE(grid.Cells(1, 4), sj(u"表ソ"));
        QCOMPARE(grid.Cells(2, 4), odd);
        QCOMPARE(grid.Cells(3, 4), QByteArray(300, 'x')); // not cut to 255 bytes
    }

    void pasteGrowth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        // When a paste reaches the last row or column the grid grows so one empty line stays after
        // the pasted block: here 'z' in column 3 of 4 columns gives 3 + 2 = 5 columns.
        QTest::newRow("one cell into the last column")
            << QStringLiteral("z") << QPoint(3, 2) << 5 << 10;
        // 'z' in row 9 of 10 rows gives 9 + 2 = 11 rows.
        QTest::newRow("one line into the last row")
            << QStringLiteral("z") << QPoint(1, 9) << 4 << 11;
        // Three cells from column 2 and two lines from row 9 end at column 4 and row 10, giving 6
        // columns and 12 rows.
        QTest::newRow("block over both edges")
            << QStringLiteral("1\t2\t3\r\n4") << QPoint(2, 9) << 6 << 12;
        // A block that ends inside the grid leaves its size unchanged.
        QTest::newRow("inside") << QStringLiteral("1\t2\r\n3\t4") << QPoint(1, 1) << 4 << 10;
        // A trailing CR LF does not count as an empty last line, so 'z' in row 8 ends at row 8 and
        // 8 + 2 = 10 rows stay.
        QTest::newRow("final line break of another program ignored")
            << QStringLiteral("z\r\n") << QPoint(1, 8) << 4 << 10;
        // Bare LF also splits lines: rows 7 to 9 are used, giving 11 rows.
        QTest::newRow("LF line ends") << QStringLiteral("1\n2\n3") << QPoint(1, 7) << 4 << 11;
    }
    void pasteGrowth() {
        QFETCH(QString, text);
        QFETCH(QPoint, start);
        QFETCH(int, cols);
        QFETCH(int, rows);
        TmStrGrid grid;
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        shapeLikeMainWindow(grid, 10);
        grid.SetSelection(start.x(), start.y(), start.x(), start.y());
        setClipboardText(text);
        grid.PasteFromClipboard();
        QCOMPARE(grid.ColCount(), cols);
        QCOMPARE(grid.RowCount(), rows);
        // Every text here is ASCII, so its first character as Latin-1 is the byte the start cell
        // must hold.
        QCOMPARE(grid.Cells(start.x(), start.y()), text.left(1).toLatin1());
        // The model follows the growth, always one row less than the grid.
        QCOMPARE(grid.model()->rowCount(), rows - 1);
    }

    void pasteToCursorFalseUsesSelectionTopLeft() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Drag from the lower right to the upper left: the current cell stays where
        // the press was, the selection reaches up to the release point.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 6));
        // The move carries LeftButton as the held button, so the view takes it as a drag that
        // extends the selection from the press.
        QMouseEvent move(QEvent::MouseMove, cellCentre(grid, 1, 2),
                         grid.viewport()->mapToGlobal(cellCentre(grid, 1, 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 2));
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.Row(), 6);
        // The selection is normalised to top-left and bottom-right whichever way the drag went.
        QCOMPARE(grid.Selection(), QRect(QPoint(1, 2), QPoint(3, 6)));
        // Model index (1, 0) is grid cell (1, 2), the top-left of the drag, so the view's
        // selection matches the grid's.
        QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(1, 0)));

        setClipboardText(QStringLiteral("P"));
        // With PasteToCursor off the paste goes to the selection's top-left (1, 2), not to the
        // cursor at (3, 6), and one cell of text does not fill the whole selection.
        grid.PasteFromClipboard();
        QCOMPARE(grid.Cells(1, 2), QByteArray("P"));
        QCOMPARE(grid.Cells(3, 6), tag(3, 6));
        grid.SetPasteToCursor(true);
        grid.PasteFromClipboard();
        QCOMPARE(grid.Cells(3, 6), QByteArray("P"));
    }

    void pasteRefusesUnmappableText() {
        // The message is expected before the paste, so the test fails if the grid shows another
        // text or none.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(
            QStringLiteral("「€」はShift-JISで表せない文字のため貼り付けできません。"));
        TmStrGrid grid;
        grid.setDialogs(&dialogs);
        shapeLikeMainWindow(grid, 10);
        QSignalSpy changed(&grid, &TmStrGrid::cellsChanged);
        // Only one character of the pasted text cannot be mapped, yet the whole paste is refused:
        // no cell changes, the grid does not grow, and no change signal is sent.
        setClipboardText(QStringLiteral("ok\t5€\r\nmore"));
        grid.PasteFromClipboard();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(grid.Cells(1, 1), tag(1, 1));
        QCOMPARE(grid.RowCount(), 10);
        QCOMPARE(changed.count(), 0);
        // A second refusal is reported as well (the converter is not worn out by the first).
        dialogs.expectMessage(QStringLiteral("「한」はShift-JISで表せない文字"));
        // A second text that cannot be mapped, pasted after the first refusal, must raise its own
        // message.
        setClipboardText(QStringLiteral("한"));
        grid.PasteFromClipboard();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(grid.Cells(1, 1), tag(1, 1));
        // Nothing on the clipboard: nothing happens.
        QGuiApplication::clipboard()->clear();
        // An empty clipboard gives nothing to paste and no change signal.
        grid.PasteFromClipboard();
        QCOMPARE(changed.count(), 0);
    }

    void clipboardShortcuts_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("acts");
        // Each row gives whether shortcuts are on, whether an editor is open, and whether Ctrl+V,
        // Ctrl+C and Ctrl+X should reach the grid's clipboard calls.
        QTest::newRow("off") << false << false << false;
        QTest::newRow("on") << true << false << true;
        QTest::newRow("on, in editor mode") << true << true << false;
    }
    void clipboardShortcuts() {
        QFETCH(bool, enabled);
        QFETCH(bool, editing);
        QFETCH(bool, acts);
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.SetEnableClipboardShortcuts(enabled);
        QList<int> keys;
        // OnKeyPress receives each key as a character, and the check at the end needs the keys
        // seen.
        grid.OnKeyPress = [&](TmStrGrid &, QChar &key) { keys << key.unicode(); };
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetSelection(3, 4, 3, 4);
        // Cell (3, 4) is copied first, so a working Ctrl+V writes "3:4" into cell (2, 2).
        grid.CopyToClipboard();
        grid.SetSelection(2, 2, 2, 2);
        QWidget *target = &grid;
        if (editing) {
            // Editing opens on the current cell, (2, 2), which the selection above set.
            grid.edit(grid.currentIndex());
            QVERIFY(grid.EditorMode());
            target = openEditor(grid);
            QVERIFY(target);
        }
        // In editor mode the keys are the line editor's own.
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid.Cells(2, 2) == tag(3, 4), acts);
        // Plain text replaces the grid's format, so the format can be on the clipboard afterwards
        // only if Ctrl+C copied a cell.
        setClipboardText(QStringLiteral("before"));
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(
            QGuiApplication::clipboard()->mimeData()->hasFormat(gridclipboard::cp932MimeType()),
            acts);
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        // A working Ctrl+X empties cell (2, 2); in an open editor it acts on the editor's text and
        // leaves the cell as it is.
        QCOMPARE(grid.Cells(2, 2).isEmpty(), acts);
        // The handler sees 22, 3 and 24, the control characters of Ctrl+V, Ctrl+C and Ctrl+X (V, C
        // and X are letters 22, 3 and 24), in every row, so it is called whether the grid acts on
        // the key or not, and also while the editor is open.
        QCOMPARE(keys, (QList<int>{22, 3, 24}));
    }

    void keyPressCanSwallowOrReplace() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Setting the key to a null character swallows it, and assigning another character
        // replaces it.
        grid.OnKeyPress = [](TmStrGrid &, QChar &key) {
            if (key == QLatin1Char('q'))
                key = QChar();
            else if (key == QLatin1Char('a'))
                key = QLatin1Char('b');
        };
        // The swallowed 'q' does not open the editor.
        QTest::keyClick(&grid, Qt::Key_Q);
        QVERIFY(!grid.EditorMode());
        // 'a' arrives as 'b', and a typed character opens the editor with it.
        QTest::keyClick(&grid, Qt::Key_A);
        QVERIFY(grid.EditorMode());
        auto *editor = openEditor(grid);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A);
        QTest::keyClick(editor, Qt::Key_Q);
        // The handler also filters keys typed into the open editor: the first 'b' opened it, 'a'
        // became 'b' and 'q' was dropped.
        QCOMPARE(editor->text(), QStringLiteral("bb"));
    }

    void dropFiles_data() {
        QTest::addColumn<bool>("keepFiles");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("namesAfter");
        // KeepFiles alone decides whether the dropped names stay on the grid after the drop; a
        // handler sees them in either case.
        QTest::newRow("keep off, handler") << false << true << false;
        QTest::newRow("keep on, handler") << true << true << true;
        QTest::newRow("keep on, no handler") << true << false << true;
        QTest::newRow("keep off, no handler") << false << false << false;
    }
    void dropFiles() {
        QFETCH(bool, keepFiles);
        QFETCH(bool, handler);
        QFETCH(bool, namesAfter);
        TmStrGrid grid;
        grid.SetKeepFiles(keepFiles);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A path of over 300 characters shows that no name is cut short.
        const QString longName = QStringLiteral("/tmp/") + QString(300, QLatin1Char('n'));
        const QStringList paths{QStringLiteral("/tmp/b.jmf"), QStringLiteral("/tmp/単語.jmf"),
                                longName};
        QStringList seen;
        QPoint point;
        bool inClient = false;
        int raised = 0;
        if (handler) {
            // The handler reads the names from the sender during the call, and the point it gets
            // is in the grid's own content coordinates.
            grid.OnDropFiles = [&](TmStrGrid &sender, int x, int y, bool client) {
                seen = sender.DroppedFiles();
                point = QPoint(x, y);
                inClient = client;
                ++raised;
            };
        }
        // DroppedFiles gives the list itself, so a stale entry can be put in first to show that a
        // drop replaces the list rather than adding to it.
        grid.DroppedFiles() << QStringLiteral("stale");
        std::unique_ptr<QMimeData> mime(fileDrop(paths));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &enter);
        // The drop below is delivered only if the entry of the drag was accepted.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &drop);
        if (handler) {
            QCOMPARE(raised, 1);
            QCOMPARE(seen, paths); // in order, full length
            // The drop point is moved from viewport coordinates to content coordinates: the
            // viewport's offset, less the content margins, plus the event's (10, 10).
            QCOMPARE(point, grid.viewport()->geometry().topLeft() - grid.contentsRect().topLeft() +
                                QPoint(10, 10));
            QVERIFY(inClient);
        }
        // With KeepFiles off the list is emptied after the drop, even when no handler read it.
        QCOMPARE(grid.DroppedFiles(), namesAfter ? paths : QStringList());

        // The header row is part of the client area too. (A drop goes to the widget
        // that accepted the drag's entry.)
        QDragEnterEvent enterHeader(QPoint(5, 3), Qt::CopyAction, mime.get(), Qt::LeftButton,
                                    Qt::NoModifier);
        QCoreApplication::sendEvent(grid.horizontalHeader()->viewport(), &enterHeader);
        QVERIFY(enterHeader.isAccepted());
        QDropEvent onHeader(QPointF(5, 3), Qt::CopyAction, mime.get(), Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(grid.horizontalHeader()->viewport(), &onHeader);
        QVERIFY(onHeader.isAccepted());
        QCOMPARE(grid.DroppedFiles(), namesAfter ? paths : QStringList());
        if (handler) {
            QCOMPARE(raised, 2);
            QCOMPARE(point, grid.horizontalHeader()->geometry().topLeft() -
                                grid.contentsRect().topLeft() + QPoint(5, 3));
            QVERIFY(inClient);
        }
    }

    void dropIgnoresDragsWithoutFiles() {
        TmStrGrid grid;
        QMimeData mime;
        mime.setText(QStringLiteral("text"));
        // Both the cell viewport and the title header's viewport refuse a drag that carries only
        // text.
        for (QWidget *target : {grid.viewport(), grid.horizontalHeader()->viewport()}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QVERIFY(!enter.isAccepted());
        }
    }

    void clickOnHeaderCell() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        // With ClickFixed on, a press on a title or number cell is handled as a click on that
        // cell.
        grid.SetClickFixed(true);
        grid.resize(500, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.SetRow(4);
        grid.SetCol(2);
        struct Seen {
            int col, row, fixedRows, fixedCols, savedRows, savedCols;
        };
        QList<Seen> inSelect;
        QList<Seen> inClick;
        const auto snapshot = [](TmStrGrid &g) {
            return Seen{
                g.Col(),           g.Row(), g.FixedRows(), g.FixedCols(), g.SavedFixedRows(),
                g.SavedFixedCols()};
        };
        // Both handlers take snapshots, so the test can check the grid's state while each runs.
        grid.OnSelectCell = [&](TmStrGrid &g, int, int, bool &) { inSelect << snapshot(g); };
        grid.OnClick = [&](TmStrGrid &g) { inClick << snapshot(g); };
        int mouseDowns = 0;
        grid.OnMouseDown = [&](TmStrGrid &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++mouseDowns;
        };

        QHeaderView *header = grid.horizontalHeader();
        // Section 2 of the column header is model column 2, that is grid column 3, since one
        // column is fixed.
        const QPoint onColumn3(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                               header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, onColumn3);
        QCOMPARE(inClick.size(), 1);
        const Seen click = inClick.first();
        // During OnClick the cursor sits on the pressed title cell (3, 0) and both fixed counts
        // read 0, while the saved counts still report the real value 1.
        QCOMPARE(click.col, 3);
        QCOMPARE(click.row, 0);
        QCOMPARE(click.fixedRows, 0);
        QCOMPARE(click.fixedCols, 0);
        QCOMPARE(click.savedRows, 1);
        QCOMPARE(click.savedCols, 1);
        QVERIFY(!inSelect.isEmpty());
        // A header press with ClickFixed raises OnClick but not OnMouseDown.
        QCOMPARE(mouseDowns, 0);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 1);
        // After the click the fixed counts are back and the cursor is on the first data cell, not
        // on its place before the press at (2, 4).
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
        grid.SetSavedFixedRows(7);
        QCOMPARE(grid.SavedFixedRows(), 7); // the press is still going on
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, onColumn3);
        // Once the press is over, the saved count reads the real fixed count again; the 7 stored
        // during the press is gone.
        QCOMPARE(grid.SavedFixedRows(), 1);

        // Without ClickFixed a header press only reaches the base handling.
        grid.SetClickFixed(false);
        inClick.clear();
        // SetRow itself raises OnClick, so the list is cleared again after it to keep only what
        // the header press raises.
        grid.SetRow(4);
        inClick.clear();
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, onColumn3);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, onColumn3);
        QVERIFY(inClick.isEmpty());
        QCOMPARE(grid.Row(), 4);
        // Without ClickFixed the cursor stays on row 4, and OnMouseDown is raised as for any
        // press.
        QCOMPARE(mouseDowns, 1);
    }

    void rightButtonAndDoubleClick() {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *grid = new TmStrGrid(&window);
        grid->move(0, 30);
        grid->resize(400, 300);
        shapeLikeMainWindow(*grid, 10);
        window.resize(400, 330);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts on the other editor, so the first check shows that a right click takes the
        // focus.
        other->setFocus();
        int mouseDowns = 0;
        int mouseUps = 0;
        int doubleClicks = 0;
        grid->OnMouseDown = [&](TmStrGrid &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++mouseDowns;
        };
        grid->OnMouseUp = [&](TmStrGrid &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++mouseUps;
        };
        grid->OnDblClick = [&](TmStrGrid &) { ++doubleClicks; };

        // Cell (3, 5) is right-clicked while the cursor is at (1, 1).
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cellCentre(*grid, 3, 5));
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cellCentre(*grid, 3, 5));
        QVERIFY(grid->hasFocus());
        // A right click takes the focus without moving the cursor, and raises OnMouseUp but not
        // OnMouseDown.
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(mouseDowns, 0);
        QCOMPARE(mouseUps, 1);

        // A left press moves the cursor to the pressed cell and raises OnMouseDown.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 3));
        QCOMPARE(mouseDowns, 1);
        QCOMPARE(grid->Col(), 2);
        QCOMPARE(grid->Row(), 3);
        // The double click event is sent by hand at the same cell, with no extra press in front of
        // it.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, cellCentre(*grid, 2, 3),
                        grid->viewport()->mapToGlobal(cellCentre(*grid, 2, 3)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &dbl);
        QCOMPARE(doubleClicks, 1);
        // The double click raises OnDblClick and no second OnMouseDown.
        QCOMPARE(mouseDowns, 1);
        QVERIFY(grid->EditorMode()); // a double click edits the cell
    }

    void selectCellCanRefuse() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        int clicks = 0;
        grid.OnClick = [&](TmStrGrid &) { ++clicks; };
        // The handler refuses row 5 only, by setting canSelect to false.
        grid.OnSelectCell = [](TmStrGrid &, int, int row, bool &canSelect) {
            canSelect = row != 5;
        };
        grid.SetRow(5);
        // The refused move leaves the cursor where it was, on row 1.
        QCOMPARE(grid.Row(), 1);
        grid.SetRow(6);
        QCOMPARE(grid.Row(), 6);
        // Only the accepted move raised OnClick.
        QCOMPARE(clicks, 1);
        // Row 10 of 10 rows and column -1 are out of range, so both throw.
        QVERIFY_THROWS_EXCEPTION(AppError, grid.SetRow(10));
        QVERIFY_THROWS_EXCEPTION(AppError, grid.SetCol(-1));
        // Keyboard moves ask as well.
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The keyboard move up from row 6 asks the handler, which refuses row 5, so the cursor
        // stays.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.Row(), 6);
        grid.OnSelectCell = nullptr;
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.Row(), 5);
        // Shift with an arrow key extends the selection from the cursor cell, which itself stays
        // on row 5.
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.Selection(), QRect(QPoint(1, 5), QPoint(2, 6)));
    }

    void editingKeepsBytesAndRefusesUnmappable() {
        test::ScriptedDialogs dialogs;
        TmStrGrid grid;
        grid.setDialogs(&dialogs);
        shapeLikeMainWindow(grid, 10);
        // The literal is split after the two hex bytes so that 'a' is not read as part of the hex
        // escape; the length 3 keeps all three bytes.
        const QByteArray odd("\x81\xff"
                             "a",
                             3);
        grid.SetCells(2, 3, odd);
        QList<QByteArray> fetched;
        QList<QByteArray> written;
        // OnGetEditText gets the cell's bytes when the editor opens, and OnSetEditText gets the
        // bytes written back when it closes with a change.
        grid.OnGetEditText = [&](TmStrGrid &, int, int, QByteArray &text) { fetched << text; };
        grid.OnSetEditText = [&](TmStrGrid &, int, int, const QByteArray &text) {
            written << text;
        };
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(3);
        grid.SetCol(2);
        const auto editor = [&] { return openEditor(grid); };

        // Opened and closed untouched: the odd bytes stay as they are.
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(grid.EditorMode());
        QCOMPARE(fetched, QList<QByteArray>{odd});
        // The text was not changed, so nothing is written back and the odd bytes, which could not
        // pass through the editor's Unicode text, stay.
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!grid.EditorMode()); // Return commits through the event queue
        QCOMPARE(grid.Cells(2, 3), odd);
        QVERIFY(written.isEmpty());

        // A refused edit keeps the editor and what was typed, the cursor on the
        // character to mend, whether the user leaves by key or by mouse; the
        // cursor stays on the cell. Escape gives the edit up.
        const QString refused =
            QStringLiteral("「€」はShift-JISで表せない文字のため入力できません。");
        // Each way out says why it is closed.
        for (int shown = 0; shown < 3; ++shown)
            dialogs.expectMessage(refused);
        QTest::keyClick(&grid, Qt::Key_F2);
        // "€" cannot be mapped to Shift-JIS; with the caret at 0, the check below shows the grid
        // moved it to the bad character.
        editor()->setText(QStringLiteral("5€6"));
        editor()->setCursorPosition(0);
        QTest::keyClick(editor(), Qt::Key_Return);
        // The short wait lets the commit queued by Return run before the next key.
        QTest::qWait(20);
        QTest::keyClick(editor(), Qt::Key_Down);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
        QVERIFY(dialogs.allAnswered());
        QVERIFY(grid.EditorMode());
        QCOMPARE(editor()->text(), QStringLiteral("5€6"));
        // Position 1 is just before "€", the one character that could not be mapped.
        QCOMPARE(editor()->cursorPosition(), 1);
        QCOMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);
        dialogs.expectMessage(refused);
        // A commit called directly also refuses, says why, and returns false with the editor still
        // open.
        QVERIFY(!grid.commitEditor(true));
        QVERIFY(grid.EditorMode());
        // Escape throws the typed text away, so the cell keeps its odd bytes and nothing is
        // written.
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTRY_VERIFY(!grid.EditorMode());
        QCOMPARE(grid.Cells(2, 3), odd);
        QVERIFY(written.isEmpty());

        QSignalSpy changed(&grid, &TmStrGrid::cellsChanged);
        QTest::keyClick(&grid, Qt::Key_F2);
        editor()->setText(QStringLiteral("単語"));
        // The text can be mapped, so the commit writes its Shift-JIS bytes, reports them to
        // OnSetEditText once, and the cursor moves to column 3.
        QTest::keyClick(editor(), Qt::Key_Tab); // Tab commits and moves on
        QCOMPARE(grid.Cells(2, 3), sj(u"単語"));
        QCOMPARE(written, QList<QByteArray>{sj(u"単語")});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.Row(), 3);
    }

    // A cell longer than the editor holds is shown in part and cannot be changed
    // by typing; its bytes stay exactly as they are.
    void longCellIsShownInPartAndKeptAsItIs() {
        test::ScriptedDialogs dialogs;
        TmStrGrid grid;
        grid.setDialogs(&dialogs);
        shapeLikeMainWindow(grid, 10);
        // After "a", the cut for the view falls between the two bytes of a character.
        const QByteArray huge = QByteArray("a") + sj(u"あ").repeated(1 << 20);
        // With "a" in front, every two-byte character starts at an odd offset; the expected text
        // keeps kShownCellBytes / 2 - 1 whole characters, drops the half character at the cut and
        // adds an ellipsis.
        const QString shown = QStringLiteral("a") + QString(kShownCellBytes / 2 - 1, u'あ') + u'…';
        grid.SetCells(2, 3, huge);
        grid.SetCells(2, 0, huge);
        // Model index (2, 1) is grid cell (2, 3), and the column header of section 1 shows row 0
        // of grid column 2; both are cut the same way.
        QCOMPARE(grid.model()->data(grid.model()->index(2, 1)).toString(), shown);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), shown);

        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(3);
        grid.SetCol(2);
        // F2, a typed key and a double click each say why; none opens the editor.
        for (int i = 0; i < 3; ++i)
            dialogs.expectMessage(tooLongToEditMessage(huge.size()));
        QTest::keyClick(&grid, Qt::Key_F2);
        QTest::keyClick(&grid, Qt::Key_X);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 3));
        QVERIFY(dialogs.allAnswered());
        QVERIFY(!grid.EditorMode());
        // The typed 'X' neither opened the editor nor moved the cursor.
        QCOMPARE(grid.Col(), 2); // the typed key went nowhere else
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Cells(2, 3), huge);
        grid.CopyToClipboard();
        // Copying gives the whole cell, not the part shown.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(gridclipboard::cp932MimeType()),
                 huge);

        // The longest cell the editor opens fits it whole: left untouched, it stays.
        const QByteArray longest(kEditableCellBytes, 'b');
        grid.SetCells(1, 4, longest);
        grid.SetRow(4);
        grid.SetCol(1);
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(grid.EditorMode());
        // All the bytes are ASCII, one character each, so the editor holds exactly
        // kEditableCellBytes characters.
        QCOMPARE(openEditor(grid)->text().size(), kEditableCellBytes);
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QTRY_VERIFY(!grid.EditorMode());
        QCOMPARE(grid.Cells(1, 4), longest);
    }

    void typingEditsTheCurrentCell() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(2);
        // A typed letter opens the editor on the current cell (1, 2) with that letter as its text.
        QTest::keyClick(&grid, Qt::Key_X);
        QVERIFY(grid.EditorMode());
        QTest::keyClick(openEditor(grid), Qt::Key_Y);
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        // Return commits through the event queue, so the check retries until the written bytes
        // arrive.
        QTRY_COMPARE(grid.Cells(1, 2), QByteArray("xy"));
    }

    // With the editor always shown, entering a cell by focus, click, arrow key
    // or Tab starts its editor with the text selected: Delete and BackSpace
    // clear a cell without F2. A range, or the focus elsewhere, hides it; a cell
    // too long to edit is entered without a word.
    void alwaysShownEditorFollowsTheCursor() {
        test::ScriptedDialogs dialogs;
        TmStrGrid grid;
        grid.setDialogs(&dialogs);
        shapeLikeMainWindow(grid, 10);
        // One byte over the limit makes cell (1, 6) too long to edit.
        grid.SetCells(1, 6, QByteArray(kEditableCellBytes + 1, 'h'));
        grid.SetAlwaysShowEditor(true);
        QList<QPoint> opened;
        // Each opening of the editor reports its cell here, so the list records where the editor
        // has been.
        grid.OnGetEditText = [&](TmStrGrid &, int col, int row, QByteArray &) {
            opened << QPoint(col, row);
        };
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.activateWindow();
        grid.setFocus();
        // Taking the focus alone opens the editor on the cursor cell (1, 1).
        QTRY_COMPARE(opened, QList<QPoint>{QPoint(1, 1)});

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 3));
        QTRY_COMPARE(opened.last(), QPoint(2, 3));
        // The editor opens with the cell's whole text selected, so typing replaces it.
        QCOMPARE(openEditor(grid)->selectedText(), QStringLiteral("2:3"));
        QCOMPARE(QApplication::focusWidget(), openEditor(grid));

        QTest::keyClick(openEditor(grid), Qt::Key_Down);
        QTRY_COMPARE(opened.last(), QPoint(2, 4));
        // Delete clears the selected text, and Return writes the empty text to the cell.
        QTest::keyClick(openEditor(grid), Qt::Key_Delete);
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QTRY_COMPARE(grid.Cells(2, 4), QByteArray());
        // Written, and shown again on the same cell.
        QTRY_COMPARE(opened.size(), 4);
        QCOMPARE(opened.last(), QPoint(2, 4));

        QTest::keyClick(openEditor(grid), Qt::Key_Down);
        QTRY_COMPARE(opened.last(), QPoint(2, 5));
        QTest::keyClick(openEditor(grid), Qt::Key_Backspace);
        // Backspace clears the text and Tab writes it and moves to the next column.
        QTest::keyClick(openEditor(grid), Qt::Key_Tab);
        QCOMPARE(grid.Cells(2, 5), QByteArray());
        QTRY_COMPARE(opened.last(), QPoint(3, 5));

        // Shift+Down selects a range: the editor goes until one cell is selected again.
        QTest::keyClick(openEditor(grid), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid.Selection(), QRect(QPoint(3, 5), QPoint(3, 6)));
        QTest::qWait(20);
        // With two cells selected the editor closes and stays closed.
        QVERIFY(!grid.EditorMode());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 2));
        QTRY_COMPARE(opened.last(), QPoint(3, 2));

        // Moved while the grid has no focus: no editor until the focus is back.
        auto *elsewhere = new QLineEdit(&grid);
        elsewhere->show();
        elsewhere->setFocus();
        QTRY_VERIFY(!grid.EditorMode());
        // The cursor is moved while the grid has no focus, so no editor opens until focus returns.
        grid.SetRow(3);
        QTest::qWait(20);
        QVERIFY(!grid.EditorMode());
        grid.setFocus();
        QTRY_COMPARE(opened.last(), QPoint(3, 3));

        // The long cell is entered without an editor and without a message.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 6));
        QTest::qWait(20);
        QCOMPARE(grid.Row(), 6);
        QVERIFY(!grid.EditorMode());
        // Entering the long cell by click shows no message, unlike F2 or typing on it.
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Left, Right, Home and End leave the always-shown editor for the next cell
    // when its whole text is selected or the caret is at that end (or with
    // Ctrl); otherwise they move the caret. F2 puts the caret at the end.
    void alwaysShownEditorKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // -1 keeps the text selected as the editor opened; other values place the caret in "2:1",
        // which is three characters long.
        QTest::addColumn<int>("caret"); // -1: the whole text selected
        QTest::addColumn<int>("colAfter");
        QTest::addColumn<int>("caretAfter"); // when the cell stays

        const int none = Qt::NoModifier;
        // With all the text selected, Left goes to column 1 and Right to column 3.
        QTest::newRow("Left, all selected") << int(Qt::Key_Left) << none << -1 << 1 << 0;
        QTest::newRow("Right, all selected") << int(Qt::Key_Right) << none << -1 << 3 << 0;
        // Inside the text the arrow keys only move the caret by one.
        QTest::newRow("Left inside the text") << int(Qt::Key_Left) << none << 2 << 2 << 1;
        QTest::newRow("Right inside the text") << int(Qt::Key_Right) << none << 1 << 2 << 2;
        // At the start Left leaves the cell; at the end Right does.
        QTest::newRow("Left at the start") << int(Qt::Key_Left) << none << 0 << 1 << 0;
        QTest::newRow("Right at the end") << int(Qt::Key_Right) << none << 3 << 3 << 0;
        // Home inside the text moves the caret to 0 and stays; End with the caret at the end
        // leaves the cell.
        QTest::newRow("Home inside the text") << int(Qt::Key_Home) << none << 2 << 2 << 0;
        QTest::newRow("End at the end") << int(Qt::Key_End) << none << 3 << 3 << 0;
        // With Ctrl, Right leaves the cell from anywhere in the text.
        QTest::newRow("Ctrl+Right inside the text")
            << int(Qt::Key_Right) << int(Qt::ControlModifier) << 1 << 3 << 0;
        // F2 drops the selection and puts the caret at the end, position 3.
        QTest::newRow("F2, all selected") << int(Qt::Key_F2) << none << -1 << 2 << 3;
    }

    void alwaysShownEditorKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, caret);
        QFETCH(int, colAfter);
        QFETCH(int, caretAfter);
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.SetAlwaysShowEditor(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.activateWindow();
        grid.setFocus();
        // The cursor is on (2, 1), so the editor opens on text "2:1".
        grid.SetCol(2);
        QTRY_VERIFY(grid.EditorMode());
        QTRY_COMPARE(openEditor(grid)->text(), QStringLiteral("2:1"));
        if (caret >= 0)
            openEditor(grid)->setCursorPosition(caret);
        QTest::keyClick(openEditor(grid), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid.Col(), colAfter);
        QCOMPARE(grid.Row(), 1);
        // Only when the cell stays are the caret and the selection checked.
        if (colAfter == 2) {
            QVERIFY(grid.EditorMode());
            QCOMPARE(openEditor(grid)->cursorPosition(), caretAfter);
            QVERIFY(!openEditor(grid)->hasSelectedText());
        }
    }

    // Commands change the table, which announces it; the grid only hears of
    // it. A sort or a load while a cell is being edited: the typed text goes
    // into its cell before the view is reset, not into thin air, and the
    // window is told once.
    void changesAnnouncedByTheTableReachTheGrid() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(2);
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(grid.EditorMode());
        openEditor(grid)->setText(QStringLiteral("入力中"));
        QSignalSpy changed(&grid, &TmStrGrid::cellsChanged);
        // The table's own reset signal is counted, apart from the grid's change signal.
        QSignalSpy replaced(&grid.table(), &CellTable::reset);
        GridModel &model = grid.gridModel();
        {
            // Starting a rewrite first writes the open editor's text into its cell, before the
            // rewrite changes anything.
            const auto rewrite = grid.table().startRewrite();
            QCOMPARE(grid.Cells(1, 2), sj(u"入力中"));
            rewrite.cells().setRowCount(20);
            rewrite.cells().setCell(1, 3, "rewritten");
        }
        // The rewrite closed the editor, so the view could be reset with no editor on it.
        QVERIFY(!grid.EditorMode());
        QCOMPARE(grid.Cells(1, 2), sj(u"入力中"));
        QCOMPARE(grid.Cells(1, 3), QByteArray("rewritten"));
        QCOMPARE(grid.RowCount(), 20);
        QCOMPARE(changed.count(), 2); // the typed cell, then the rewrite once
        QCOMPARE(replaced.count(), 1);

        // A single write to the table outside a rewrite raises one change signal and updates the
        // model.
        grid.table().setCell(2, 5, "written");
        QCOMPARE(changed.count(), 3);
        // indexOf gives the model index of a grid cell, here row 5 and column 2.
        QCOMPARE(model.data(model.indexOf(2, 5)).toString(), QStringLiteral("written"));
    }

    void geometryFollowsTheGrid() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        // Column 0 is the number column, so its width sets the row header's width.
        grid.SetColWidths(0, 30);
        grid.SetColWidths(1, 120);
        grid.SetColWidths(3, 68);
        grid.SetDefaultRowHeight(20);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.verticalHeader()->width(), 30);
        // Grid column 1 is model section 0, and the default row height sets both the title
        // header's height and each row's.
        QCOMPARE(grid.horizontalHeader()->sectionSize(0), 120);
        QCOMPARE(grid.horizontalHeader()->height(), 20);
        QCOMPARE(grid.verticalHeader()->sectionSize(5), 20);
        // Widths stay with their positions when columns are inserted.
        grid.InsertCols(1, 1);
        QCOMPARE(grid.ColWidths(1), 120);
        QCOMPARE(grid.ColWidths(4), 64);
        QCOMPARE(grid.horizontalHeader()->sectionSize(0), 120);
        // A user's drag of a border is the column's new width.
        grid.horizontalHeader()->resizeSection(1, 77);
        QCOMPARE(grid.ColWidths(2), 77);
        grid.SetFixedCols(0);
        QVERIFY(grid.verticalHeader()->isHidden());
        // With no fixed column, grid column 0 becomes model section 0 and keeps its width 30.
        QCOMPARE(grid.horizontalHeader()->sectionSize(0), 30);
        // Column 5 does not exist in a grid of 5 columns, so setting its width throws.
        QVERIFY_THROWS_EXCEPTION(AppError, grid.SetColWidths(5, 10));
    }

    // Column 0 widened for seven-digit numbers on a shown grid takes the titles
    // and the cells along: the title of column 1 stays over its cells, and the
    // numbers cover neither the cells nor the cell editor.
    void widerNumberColumnKeepsTitlesOverCells() {
        TmStrGrid grid;
        shapeLikeMainWindow(grid, 10);
        grid.SetColWidths(0, 30);
        grid.SetColWidths(1, 120);
        grid.SetDefaultRowHeight(20);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Row 1000000 is the first row whose number has seven digits.
        grid.SetRowCount(1000001);
        grid.SetCells(0, 1000000, "1000000");
        const QHeaderView *numbers = grid.verticalHeader();
        // The width needed for seven digits, more than the 30 set before; 8 more is added below as
        // margin.
        const int numberWidth = numbers->fontMetrics().horizontalAdvance(QStringLiteral("1000000"));
        QVERIFY(numberWidth > 30);
        grid.SetColWidths(0, numberWidth + 8);

        const QHeaderView *titles = grid.horizontalHeader();
        // The title's rectangle is moved into grid coordinates so it can be compared with the
        // cell's.
        const QRect title(
            titles->viewport()->mapTo(&grid, QPoint(titles->sectionViewportPosition(0), 0)),
            QSize(titles->sectionSize(0), titles->height()));
        // The cell of model (0, 0) is grid cell (1, 1), moved into grid coordinates in the same
        // way.
        const QRect cell = grid.visualRect(grid.model()->index(0, 0))
                               .translated(grid.viewport()->mapTo(&grid, QPoint()));
        QCOMPARE(title.left(), cell.left());
        const int gridLine = grid.showGrid() ? 1 : 0; // left out of the cell's rect
        QCOMPARE(title.right(), cell.right() + gridLine);
        QCOMPARE(numbers->width(), numberWidth + 8);
        QVERIFY(numbers->geometry().right() < cell.left());

        grid.SetRow(1);
        grid.SetCol(1);
        QTest::keyClick(&grid, Qt::Key_F2);
        const QLineEdit *editor = openEditor(grid);
        QVERIFY(editor);
        // The editor of grid cell (1, 1) begins to the right of the row numbers.
        QVERIFY(numbers->geometry().right() < editor->mapTo(&grid, QPoint()).x());
    }

    void rewriteResetsOnce() {
        TmStrGrid grid;
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&grid, &TmStrGrid::cellsChanged);
        QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
        {
            const auto rewrite = grid.table().startRewrite();
            // Inside the rewrite the table may take any shape; the view hears nothing until the
            // end.
            rewrite.cells().setRowCount(1000);
            rewrite.cells().setColCount(4);
            grid.SetCells(2, 999, "last");
            {
                // A nested rewrite joins the outer one, so its end does not announce the inserted
                // row.
                const auto inner = grid.table().startRewrite();
                grid.InsertRows(1, 1);
            }
            QCOMPARE(changed.count(), 0); // the inner end shows nothing yet
            // A rewrite given as a function also joins the open rewrite, so it causes no reset of
            // its own.
            grid.table().rewrite([&grid](CellStore &) { grid.SetCells(3, 999, "hand"); });
            QCOMPARE(reset.count(), 0);
        }
        QCOMPARE(changed.count(), 1);
        QCOMPARE(reset.count(), 1);
        // 1000 rows plus the inserted row make 1001, and "last" moved from row 999 to row 1000.
        QCOMPARE(grid.RowCount(), 1001);
        QCOMPARE(grid.model()->rowCount(), 1000);
        QCOMPARE(grid.Cells(2, 1000), QByteArray("last"));
        // Model row 999 is grid row 1000, and model column 1 is grid column 2.
        QCOMPARE(grid.model()->data(grid.model()->index(999, 1)).toString(),
                 QStringLiteral("last"));
        // "hand" was written after the insert, so it stays on row 999.
        QCOMPARE(grid.Cells(3, 999), QByteArray("hand"));
    }

    void rewriteEndsWhenAnExceptionLeavesIt() {
        TmStrGrid grid;
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
        QVERIFY_THROWS_EXCEPTION(AppError, [&] {
            // The guard is left by an exception, and its end still closes the rewrite.
            const auto rewrite = grid.table().startRewrite();
            rewrite.cells().setRowCount(8);
            grid.SetCells(-1, 0, "x"); // range error
        }());
        // The view gets one reset with the 8 rows set before the error, 7 of them data.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(grid.model()->rowCount(), 7);
        // The grid takes changes again: a cell write reaches the view at once.
        QSignalSpy dataChanges(grid.model(), &QAbstractItemModel::dataChanged);
        grid.SetCells(1, 7, "z");
        QCOMPARE(dataChanges.size(), 1);
    }
};

// Creates the application object that widgets and the clipboard need, then runs every private slot
// as a test, with init before each.
QTEST_MAIN(TestTmStrGrid)
#include "tst_tmstrgrid.moc"
