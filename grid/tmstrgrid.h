#pragma once
// The word grid: a table of CP932 text cells with header rows at the top and
// header columns at the left, in-place editing, column sizing and row and column
// moving, extended with row/column insertion and deletion, whole-line rewriting,
// dropped files, clipboard shortcuts and the header-click mode.
//
// The cells live in a CellTable, the table the grid is given or makes for
// itself. The table owns every change: the grid's own operations call it, and
// the grid follows whatever the table announces, whoever made the change.
// Header rows and columns are cells of the table shown as the view's headers (one header line each:
// several header rows or columns are joined into it). Indexes are grid coordinates: (column, row)
// from 0, headers included.

#include "grid/gridmodel.h"
#include "table/celltable.h"
#include "table/gridsort.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvari {

class Dialogs;
class GridDelegate;

class TmStrGrid : public QTableView {
    Q_OBJECT
public:
    // A grid made on its own shows a table of its own.
    explicit TmStrGrid(QWidget *parent = nullptr);
    // Shows `table`, which others (the open document) may hold and change too.
    explicit TmStrGrid(std::shared_ptr<CellTable> table, QWidget *parent = nullptr);
    ~TmStrGrid() override;
    using QTableView::edit;

    // --- the base grid ---
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);
    // Range error ("Grid index out of range") for a negative value or one not
    // below the count; an accepted change puts the current cell, the selection and
    // the scroll position on the first non-header cell.
    int FixedRows() const;
    void SetFixedRows(int count);
    int FixedCols() const;
    void SetFixedCols(int count);

    // Cells outside the counts can be read and written; they are not shown.
    QByteArray Cells(int col, int row) const;
    void SetCells(int col, int row, const QByteArray &text);

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);

    // The current cell; moving it raises OnSelectCell and OnClick.
    int Col() const { return m_col; }
    void SetCol(int col);
    int Row() const { return m_row; }
    void SetRow(int row);
    // Between the selection anchor and the current cell: left(), top(), right(), bottom().
    QRect Selection() const;
    // Anchor at the top-left, current cell at the bottom-right; raises no events.
    void SetSelection(int left, int top, int right, int bottom);
    // The same with the anchor at (anchorCol, anchorRow) and the current cell
    // at (col, row), which the view then shows; raises no events.
    void SelectFrom(int anchorCol, int anchorRow, int col, int row);
    bool EditorMode() const;
    // The in-place editor shows on the current cell by itself whenever the grid
    // has the focus and no range is selected: entering a cell by click, arrow
    // key or Tab starts it with the cell's text selected, so typing replaces the
    // text and Delete or BackSpace clears it. Off for a grid made on its own.
    bool AlwaysShowEditor() const { return m_alwaysShowEditor; }
    void SetAlwaysShowEditor(bool always);

    // The table shown, and the owner of its changes.
    const CellStore &cells() const { return m_table->cells(); }
    CellTable &table() const { return *m_table; }
    const std::shared_ptr<CellTable> &sharedTable() const { return m_table; }
    // Shows another table from now on (the view is reset once).
    void setTable(std::shared_ptr<CellTable> table);
    GridModel &gridModel() { return *m_model; }
    // Puts the text of an open cell editor into its cell now; `close` also closes
    // the editor (before a command rewrites the cell under it). False when the
    // text holds a character CP932 cannot hold: the user has been told, and the
    // editor stays open with the text, its cursor on that character.
    bool commitEditor(bool close);
    // Where an edit holding characters CP932 cannot hold is reported.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }

    // --- rows and columns ---
    void InsertRows(int index, int count);
    void InsertCols(int index, int count);
    void DeleteRows(int index, int count);
    void DeleteCols(int index, int count);
    // Splits `text` at `separator` into the cells of the row (column) from column
    // (row) 0 on; returns the number of cells written.
    int ModifyRow(int row, const QByteArray &text, const QByteArray &separator);
    int ModifyCol(int col, const QByteArray &text, const QByteArray &separator);
    void AddRow(const QByteArray &text, char separator);
    void AddCol(const QByteArray &text, char separator);

    // --- clipboard: the selection as tab-separated lines (gridclipboard, cellblock) ---
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // --- the control's own properties ---
    bool KeepFiles() const { return m_keepFiles; }
    void SetKeepFiles(bool keep) { m_keepFiles = keep; }
    bool EnableClipboardShortcuts() const { return m_enableClipboardShortcuts; }
    void SetEnableClipboardShortcuts(bool enable) { m_enableClipboardShortcuts = enable; }
    bool PasteToCursor() const { return m_pasteToCursor; }
    void SetPasteToCursor(bool toCursor) { m_pasteToCursor = toCursor; }
    bool ClickFixed() const { return m_clickFixed; }
    void SetClickFixed(bool clickFixed) { m_clickFixed = clickFixed; }
    // The header counts saved by a header-cell press while it lasts, else the
    // current ones. Writing stores the saved count only.
    int SavedFixedRows() const { return m_headerClick ? m_savedFixedRows : FixedRows(); }
    void SetSavedFixedRows(int count) { m_savedFixedRows = count; }
    int SavedFixedCols() const { return m_headerClick ? m_savedFixedCols : FixedCols(); }
    void SetSavedFixedCols(int count) { m_savedFixedCols = count; }
    QStringList &DroppedFiles() { return m_droppedFiles; }

    // --- sorting, searching and the grid file ---
    // The key settings of sorts and searches: one SortSettings value, which
    // SortIndex reads too.
    TMSortType KeyType() const { return m_sorter.KeyType(); }
    void SetKeyType(TMSortType type) { m_sorter.setKeyType(type); }
    int KeyPos() const { return m_sorter.KeyPos(); }
    void SetKeyPos(int pos) { m_sorter.setKeyPos(pos); }
    int KeyLen() const { return m_sorter.KeyLen(); }
    void SetKeyLen(int len) { m_sorter.setKeyLen(len); }
    HandleFixed UseFixed() const { return m_sorter.UseFixed(); }
    void SetUseFixed(HandleFixed mode) { m_sorter.setUseFixed(mode); }
    bool SortDescending() const { return m_sorter.SortDescending(); }
    void SetSortDescending(bool descending) { m_sorter.setSortDescending(descending); }
    // A format that cannot be read raises E_Format_Invalid after it has been stored.
    const QByteArray &DateTimeFormat() const { return m_sorter.DateTimeFormat(); }
    void SetDateTimeFormat(QByteArrayView format) { m_sorter.setDateTimeFormat(format); }
    bool ShortYearExpand() const { return m_sorter.ShortYearExpand(); }
    void SetShortYearExpand(bool expand) { m_sorter.setShortYearExpand(expand); }
    int ShortYearBorder() const { return m_sorter.ShortYearBorder(); }
    void SetShortYearBorder(int border) { m_sorter.setShortYearBorder(border); }
    // Between sorts: the order that undoes the last one.
    const TmStrList &SortIndex() const { return m_sorter.SortIndex(); }
    // SortCompleteRows/SortCompleteColumns: blank lines last, keys ordered by names.
    bool BlankLinesLast() const { return m_sorter.BlankLinesLast(); }
    void SetBlankLinesLast(bool last) { m_sorter.setBlankLinesLast(last); }
    void SetKeyOrder(std::vector<QByteArray> names) { m_sorter.setKeyOrder(std::move(names)); }

    const QByteArray &SearchKey() const { return m_sorter.SearchKey(); }
    void SetSearchKey(QByteArrayView key) { m_sorter.setSearchKey(key); }
    bool SearchSubstring() const { return m_sorter.SearchSubstring(); }
    void SetSearchSubstring(bool substring) { m_sorter.setSearchSubstring(substring); }
    bool ReverseSearch() const { return m_sorter.ReverseSearch(); }
    // Turns a running search around, or restarts a finished one from the other end.
    void SetReverseSearch(bool reverse);
    bool SearchExists() const { return m_sorter.SearchExists(); }
    // Hiragana and katakana match each other in text searches.
    bool SearchKanaInsensitive() const { return m_sorter.SearchKanaInsensitive(); }
    void SetSearchKanaInsensitive(bool on) { m_sorter.setSearchKanaInsensitive(on); }
    // The next start begins at (or after) this cell when it lies in the start's rectangle.
    void SetSearchStart(int col, int row, bool after) { m_sorter.setSearchStart(col, row, after); }

    // The sorts read the header counts from SavedFixedRows/SavedFixedCols, so a
    // handler of a header-cell press sorts as if the headers were in place. A sort
    // that fails (E_Format_Invalid) leaves the cells as they were.
    void SortCompleteRows(int ACol);
    void SortCompleteColumns(int ARow);
    void SortCol(int ACol);
    void SortRow(int ARow);
    void SortAllRows();
    void SortAllCols();
    void UndoSort();

    // No match: false with col = row = -1. The current cell does not move.
    bool FindFirst(QByteArrayView key, bool rowWise, int &col, int &row);
    bool FindFirstInRow(QByteArrayView key, int ARow, int &col, int &row);
    bool FindFirstInCol(QByteArrayView key, int ACol, int &col, int &row);
    bool FindNext(int &col, int &row);

    // Every row from 0, its cells from column 0 joined by `separator`, CR LF after
    // each; IoError when the file cannot be written (the old file then stays).
    void SaveToFile(const QString &fileName, QByteArrayView separator) const;
    // MFileError when the file cannot be opened; a failed load changes nothing.
    // The header counts are lowered below the counts the file gives.
    void LoadFromFile(const QString &fileName, QByteArrayView separator);

    // --- events; unassigned ones are not raised ---
    // x, y: the drop point in client coordinates (the grid without its frame,
    // headers included); inClient: the point lies in the client area.
    std::function<void(TmStrGrid &sender, int x, int y, bool inClient)> OnDropFiles;
    std::function<void(TmStrGrid &sender)> OnClick;
    std::function<void(TmStrGrid &sender)> OnDblClick;
    std::function<void(TmStrGrid &sender, int col, int row, bool &canSelect)> OnSelectCell;
    // Set the key to a null QChar to swallow it.
    std::function<void(TmStrGrid &sender, QChar &key)> OnKeyPress;
    std::function<void(TmStrGrid &sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       int x, int y)>
        OnMouseDown;
    std::function<void(TmStrGrid &sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       int x, int y)>
        OnMouseUp;
    // Before the in-place editor shows a cell; may change the text it shows.
    std::function<void(TmStrGrid &sender, int col, int row, QByteArray &text)> OnGetEditText;
    // After an in-place edit changed a cell.
    std::function<void(TmStrGrid &sender, int col, int row, const QByteArray &text)> OnSetEditText;

signals:
    // Cell texts or counts changed (the table announced a change).
    void cellsChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The in-place editor opens on cells it can hold whole; on a longer cell the
    // user is told why, and the cell keeps its bytes.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class GridDelegate;

    // The in-place editor's side.
    QString editTextFor(const QModelIndex &index);
    void commitEditText(const QModelIndex &index, const QString &text, const QString &shown);
    // A key typed into the editor; returns true when it is swallowed.
    bool editorKeyPress(QWidget *editor, QKeyEvent *event);
    // The always-shown editor's keys that leave it for the next cell; returns
    // true when the grid took the key.
    bool editorKeyMovesCell(QWidget *editor, QKeyEvent *event);
    // The always-shown editor opens once the event that moved the cursor is
    // over, and only if the grid still has the focus and one cell selected.
    void scheduleShownEditor();
    void showEditorIfAlwaysShown();
    // A range is selected: the always-shown editor hands in its text and goes.
    void hideEditorForRange();
    static void placeCaretAtEnd(QWidget *editor);
    // True when the open editor holds a changed text that its cell cannot take;
    // the editor then gets the focus back with its cursor on the first such
    // character (unless the refusal message is still up).
    bool holdRefusedEdit();

    // Shared press/release handling of the viewport and the headers; `source`
    // is the widget the event arrived at.
    bool handlePress(QWidget *source, QMouseEvent *event);
    void handleRelease(QWidget *source, QMouseEvent *event);
    void handleDoubleClick(QWidget *source, QMouseEvent *event);
    void headerClick(int col, int row);
    // The grid cell under a point of a header's viewport (-1, -1 when none).
    QPoint headerCellAt(QWidget *headerViewport, const QPoint &pos) const;
    bool onHeaderBorder(QWidget *headerViewport, const QPoint &pos) const;
    QPoint clientPos(QWidget *source, const QPoint &pos) const;
    bool inClientArea(const QPoint &client) const;
    void raiseMouse(const std::function<void(TmStrGrid &, Qt::MouseButton, Qt::KeyboardModifiers,
                                             int, int)> &handler,
                    QWidget *source, QMouseEvent *event);
    QChar keyChar(const QKeyEvent *event) const;
    bool clipboardShortcut(QChar key);
    // A drop on the grid or on one of its headers (`source`).
    void handleDrop(QWidget *source, QDropEvent *event);

    // The header counts the sorts and searches work with.
    GridShape sortShape() const { return GridShape{SavedFixedRows(), SavedFixedCols()}; }

    bool askSelect(int col, int row);
    void moveCurrent(int col, int row, bool moveAnchor);
    void extendSelection(int col, int row);
    void clampCursor();
    void putCursorOnFirstCell();

    // Keeps the view in step with the grid state.
    void syncView();
    void syncCurrent(bool scroll);
    // Follows the table's announcements.
    void listenToTable();
    // Around a change of the table's rows or columns: fits the header counts,
    // the cursor and the column widths to the new counts.
    void linesChanging();
    void linesChanged();
    // Fits the column widths, held header counts and the cursor to the counts.
    void fitToCounts();
    // What the grid does around a rewrite of its table.
    void rewriteStarting();
    void rewriteEnding();
    void rewriteEnded();
    void applyGeometry();
    bool inRewrite() const;
    // New header counts: the cursor goes to the first cell. During a header-cell
    // press they are held back from the view, which keeps showing its own.
    void setFixedCounts(int rows, int cols);
    void showFixedCounts(int rows, int cols);
    // Lowers held header counts below the row and column counts (the model
    // lowers the ones it shows itself).
    void fitHeldCounts();
    void headerSectionMoved(Qt::Orientation orientation, int logical, int oldVisual, int newVisual);
    void columnResized(int logical, int oldSize, int newSize);
    void refuseUnmappable(const QString &characters, const QString &action);

    std::shared_ptr<CellTable> m_table;
    std::unique_ptr<GridModel> m_model;
    std::unique_ptr<GridDelegate> m_delegate;
    Dialogs *m_dialogs = nullptr;

    // The header counts are the model's (those the view shows). Only while a
    // header-cell press runs (m_holdView) are the grid's own briefly others.
    int m_heldFixedRows = 0;
    int m_heldFixedCols = 0;
    // The current cell, in grid coordinates. The view's current index and
    // selection only show it and the selection, for rules they cannot keep: the
    // current cell keeps its row number when rows are inserted or deleted above
    // it (the view's index would follow its row); it rests on a header cell
    // while a header-cell press lasts (no item there); and it outlives the
    // model's resets (rewrites, header counts), which clear the view's.
    int m_col = 1;
    int m_row = 1;
    // The other corner of the selection; it follows Shift+arrows and mouse drags
    // while the current cell stays where the press was.
    int m_anchorCol = 1;
    int m_anchorRow = 1;
    // The widths of all columns, header columns included, kept here once: the
    // horizontal header's sections show those of the item columns (and report a
    // user's drag back), and the header columns, which have no section, give
    // the vertical header its width.
    std::vector<int> m_colWidths;
    int m_defaultRowHeight = 24;

    bool m_keepFiles = true;
    bool m_enableClipboardShortcuts = false;
    bool m_pasteToCursor = false;
    bool m_clickFixed = false;
    bool m_headerClick = false;
    int m_savedFixedRows = 0;
    int m_savedFixedCols = 0;
    QStringList m_droppedFiles;
    GridSorter m_sorter;

    // Guards against the grid's own work coming back to it as Qt signals and
    // events. Each is set only around the one call it names.
    int m_holdView = 0; // a header-click sequence is running: the view waits
    // The grid itself moves the view's current index (showing its own cursor, or
    // the model changing rows): such moves are no user's.
    bool m_syncing = false;
    bool m_syncingBeforeRewriteEnd = false; // between the two ends of a rewrite's end
    bool m_syncingBeforeLines = false;      // while the table changes its rows or columns
    bool m_selecting = false;               // a mouse drag in the cells extends the selection
    bool m_committing = false;        // an editor's text is being written (or the grid is going)
    bool m_forwarding = false;        // a key or header release the grid passes on itself
    bool m_applyingGeometry = false;  // the grid sizes the columns: no user resized them
    bool m_restoringSections = false; // a dragged header section is put back
    bool m_scrollHome = false;        // the next cursor sync scrolls to the top left
    bool m_alwaysShowEditor = false;
    bool m_shownEditorScheduled = false; // the always-shown editor opens once the events settle
};

} // namespace kelvari
