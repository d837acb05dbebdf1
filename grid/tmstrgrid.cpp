#include "grid/tmstrgrid.h"

#include "grid/celltext.h"
#include "grid/fixedheaderview.h"
#include "grid/gridclipboard.h"
#include "grid/griddelegate.h"
#include "grid/gridmodel.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/cellblock.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace kelvari {
namespace {

constexpr int kDefaultColWidth = 64;
constexpr char16_t kCtrlC = 3;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;

bool hasLocalFiles(const QMimeData *mime) {
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// Files from the desktop are the only drops the grid and its headers take.
// (A drag entering is a QDragMoveEvent too.)
void acceptFileDrag(QDragMoveEvent *event) {
    if (hasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The key event again, carrying the character OnKeyPress put in its place.
QKeyEvent withCharacter(const QKeyEvent &event, QChar key) {
    return QKeyEvent(event.type(), event.key(), event.modifiers(), QString(key),
                     event.isAutoRepeat(), static_cast<quint16>(event.count()));
}

} // namespace

TmStrGrid::TmStrGrid(QWidget *parent)
    : TmStrGrid(std::make_shared<CellTable>(CellStore(5, 5)), parent) {}

TmStrGrid::TmStrGrid(std::shared_ptr<CellTable> table, QWidget *parent)
    : QTableView(parent), m_table(std::move(table)), m_colWidths(5, kDefaultColWidth) {
    if (!m_table)
        m_table = std::make_shared<CellTable>(CellStore(5, 5));
    setHorizontalHeader(new FixedHeaderView(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeaderView(Qt::Vertical, this));
    m_model = std::make_unique<GridModel>(*m_table);
    m_delegate = std::make_unique<GridDelegate>(*this);
    setModel(m_model.get());
    // The table announces its changes; the model translates them, the grid follows.
    connect(m_model.get(), &GridModel::rewriteStarting, this, &TmStrGrid::rewriteStarting);
    connect(m_model.get(), &GridModel::rewriteEnding, this, &TmStrGrid::rewriteEnding);
    connect(m_model.get(), &GridModel::rewriteEnded, this, &TmStrGrid::rewriteEnded);
    // Changes of rows and columns come through the model, which tells the grid
    // before it tells the view.
    connect(m_model.get(), &GridModel::shapeChanging, this, &TmStrGrid::linesChanging);
    connect(m_model.get(), &GridModel::shapeChanged, this, &TmStrGrid::linesChanged);
    connect(m_model.get(), &GridModel::fixedCountsLowered, this, [this] {
        if (!m_holdView)
            putCursorOnFirstCell();
    });
    listenToTable();
    setItemDelegate(m_delegate.get());

    // The grid keeps its own current cell and selection (the anchor moves, the
    // current cell stays where the press was); the view only shows them.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    setDropIndicatorShown(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    QHeaderView *columns = horizontalHeader();
    QHeaderView *rows = verticalHeader();
    for (QHeaderView *header : {columns, rows}) {
        header->setSectionsMovable(true);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setMinimumSectionSize(1);
        header->viewport()->installEventFilter(this);
        header->viewport()->setAcceptDrops(true);
    }
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    // Uniform row heights: nothing is measured per row, whatever the row count.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_defaultRowHeight);

    connect(columns, &QHeaderView::sectionMoved, this, [this](int logical, int from, int to) {
        headerSectionMoved(Qt::Horizontal, logical, from, to);
    });
    connect(rows, &QHeaderView::sectionMoved, this, [this](int logical, int from, int to) {
        headerSectionMoved(Qt::Vertical, logical, from, to);
    });
    connect(columns, &QHeaderView::sectionResized, this, &TmStrGrid::columnResized);

    applyGeometry();
    syncCurrent(false);
}

TmStrGrid::~TmStrGrid() {
    // Taking the model away closes an open editor, which runs key and click
    // handling; the application's handlers may already be gone.
    OnDropFiles = nullptr;
    OnClick = nullptr;
    OnDblClick = nullptr;
    OnSelectCell = nullptr;
    OnKeyPress = nullptr;
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    OnGetEditText = nullptr;
    OnSetEditText = nullptr;
    m_dialogs = nullptr;
    m_committing = true; // an editor closed now commits nothing
    horizontalHeader()->viewport()->removeEventFilter(this);
    verticalHeader()->viewport()->removeEventFilter(this);
    // The model and the delegate go before the view's base part.
    setModel(nullptr);
    setItemDelegate(nullptr);
}

// ------------------------------------------------------------------- counts

int TmStrGrid::ColCount() const {
    return m_table->colCount();
}
int TmStrGrid::RowCount() const {
    return m_table->rowCount();
}

void TmStrGrid::SetColCount(int count) {
    m_table->setColCount(count);
}

void TmStrGrid::SetRowCount(int count) {
    m_table->setRowCount(count);
}

int TmStrGrid::FixedRows() const {
    return m_holdView ? m_heldFixedRows : m_model->fixedRows();
}

int TmStrGrid::FixedCols() const {
    return m_holdView ? m_heldFixedCols : m_model->fixedCols();
}

void TmStrGrid::SetFixedRows(int count) {
    if (count < 0 || count >= RowCount())
        gridIndexOutOfRange();
    if (count == FixedRows())
        return;
    setFixedCounts(count, FixedCols());
}

void TmStrGrid::SetFixedCols(int count) {
    if (count < 0 || count >= ColCount())
        gridIndexOutOfRange();
    if (count == FixedCols())
        return;
    setFixedCounts(FixedRows(), count);
}

void TmStrGrid::setFixedCounts(int rows, int cols) {
    if (m_holdView) {
        m_heldFixedRows = rows;
        m_heldFixedCols = cols;
        putCursorOnFirstCell();
        return;
    }
    showFixedCounts(rows, cols);
    putCursorOnFirstCell();
    syncView();
}

bool TmStrGrid::inRewrite() const {
    return m_model->inRewrite();
}

void TmStrGrid::fitHeldCounts() {
    if (!m_holdView || (m_heldFixedRows < RowCount() && m_heldFixedCols < ColCount()))
        return;
    m_heldFixedRows = std::min(m_heldFixedRows, RowCount() - 1);
    m_heldFixedCols = std::min(m_heldFixedCols, ColCount() - 1);
    putCursorOnFirstCell();
}

// -------------------------------------------------------------------- cells

QByteArray TmStrGrid::Cells(int col, int row) const {
    return m_table->cell(col, row);
}

void TmStrGrid::SetCells(int col, int row, const QByteArray &text) {
    if (col < 0 || row < 0)
        gridIndexOutOfRange();
    m_table->setCell(col, row, text);
}

int TmStrGrid::ColWidths(int col) const {
    if (col < 0 || static_cast<size_t>(col) >= m_colWidths.size())
        return kDefaultColWidth;
    return m_colWidths[static_cast<size_t>(col)];
}

void TmStrGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount())
        gridIndexOutOfRange();
    m_colWidths.resize(static_cast<size_t>(ColCount()), kDefaultColWidth);
    m_colWidths[static_cast<size_t>(col)] = std::max(0, width);
    applyGeometry();
}

void TmStrGrid::SetDefaultRowHeight(int height) {
    height = std::max(1, height);
    if (height == m_defaultRowHeight)
        return;
    m_defaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
    applyGeometry();
}

void TmStrGrid::setTable(std::shared_ptr<CellTable> table) {
    if (!table || table == m_table)
        return;
    commitEditor(true);
    // The old table may go with the last reference to it: only once the model
    // has left it too.
    const std::shared_ptr<CellTable> old = std::exchange(m_table, std::move(table));
    disconnect(old.get(), nullptr, this, nullptr);
    m_model->setTable(*m_table);
    listenToTable();
    fitToCounts();
    applyGeometry();
    syncCurrent(false);
    emit cellsChanged();
}

void TmStrGrid::listenToTable() {
    connect(m_table.get(), &CellTable::changed, this, &TmStrGrid::cellsChanged);
}

void TmStrGrid::rewriteStarting() {
    // The reset closes an open editor without asking it for its text, so what
    // was typed goes into its cell first.
    commitEditor(true);
}

bool TmStrGrid::commitEditor(bool close) {
    if (state() != QAbstractItemView::EditingState)
        return true;
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    // A refusal message may have run an event loop that took the editor away.
    if (!editor)
        return true;
    if (holdRefusedEdit())
        return false;
    if (close)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool TmStrGrid::holdRefusedEdit() {
    if (state() != QAbstractItemView::EditingState)
        return false;
    QWidget *editor = indexWidget(currentIndex());
    const qsizetype at = GridDelegate::unmappableAt(editor);
    if (at < 0)
        return false;
    // While the message is up the focus belongs to it; the caller that showed
    // it comes back here once it is answered.
    if (!m_committing)
        GridDelegate::focusOn(editor, at);
    return true;
}

void TmStrGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // Leaving a cell whose new text was refused keeps the editor, and what was
    // typed, so that one character is mended instead of the entry retyped.
    // Escape (revert) still gives the edit up.
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == indexWidget(currentIndex()) &&
        holdRefusedEdit())
        return;
    // An editor that held the focus of a window in the background (a dialog is
    // up) gives it back to the grid, not to whatever widget comes next.
    const bool heldWindowFocus = editor && window()->focusWidget() == editor;
    QTableView::closeEditor(editor, hint);
    if (heldWindowFocus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    scheduleShownEditor();
}

void TmStrGrid::rewriteEnding() {
    fitToCounts();
    m_syncingBeforeRewriteEnd = std::exchange(m_syncing, true);
}

void TmStrGrid::rewriteEnded() {
    m_syncing = m_syncingBeforeRewriteEnd;
    applyGeometry();
    syncCurrent(false);
}

// ----------------------------------------------------------- current cell

QRect TmStrGrid::Selection() const {
    return QRect(QPoint(std::min(m_col, m_anchorCol), std::min(m_row, m_anchorRow)),
                 QPoint(std::max(m_col, m_anchorCol), std::max(m_row, m_anchorRow)));
}

void TmStrGrid::SetCol(int col) {
    if (col < FixedCols() || col >= ColCount())
        gridIndexOutOfRange();
    if (col != m_col)
        moveCurrent(col, m_row, true);
}

void TmStrGrid::SetRow(int row) {
    if (row < FixedRows() || row >= RowCount())
        gridIndexOutOfRange();
    if (row != m_row)
        moveCurrent(m_col, row, true);
}

void TmStrGrid::SetSelection(int left, int top, int right, int bottom) {
    SelectFrom(std::min(left, right), std::min(top, bottom), std::max(left, right),
               std::max(top, bottom));
}

void TmStrGrid::SelectFrom(int anchorCol, int anchorRow, int col, int row) {
    for (int c : {anchorCol, col})
        if (c < FixedCols() || c >= ColCount())
            gridIndexOutOfRange();
    for (int r : {anchorRow, row})
        if (r < FixedRows() || r >= RowCount())
            gridIndexOutOfRange();
    m_anchorCol = anchorCol;
    m_anchorRow = anchorRow;
    m_col = col;
    m_row = row;
    syncCurrent(true);
}

bool TmStrGrid::EditorMode() const {
    return state() == QAbstractItemView::EditingState;
}

bool TmStrGrid::askSelect(int col, int row) {
    // The cursor stays on a cell whose refused edit is still open (the refusal
    // was shown when the editor lost the focus to this move).
    if (holdRefusedEdit())
        return false;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}

void TmStrGrid::moveCurrent(int col, int row, bool moveAnchor) {
    if (col == m_col && row == m_row) {
        if (moveAnchor && (m_anchorCol != col || m_anchorRow != row)) {
            m_anchorCol = col;
            m_anchorRow = row;
            syncCurrent(true);
        }
        return;
    }
    if (!askSelect(col, row))
        return;
    m_col = col;
    m_row = row;
    if (moveAnchor) {
        m_anchorCol = col;
        m_anchorRow = row;
    }
    syncCurrent(true);
    if (OnClick)
        OnClick(*this);
}

void TmStrGrid::extendSelection(int col, int row) {
    m_anchorCol = std::clamp(col, FixedCols(), ColCount() - 1);
    m_anchorRow = std::clamp(row, FixedRows(), RowCount() - 1);
    hideEditorForRange();
    syncCurrent(false);
    const QModelIndex end = m_model->indexOf(m_anchorCol, m_anchorRow);
    if (end.isValid())
        scrollTo(end);
}

void TmStrGrid::clampCursor() {
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    const int fixedCols = std::min(FixedCols(), lastCol);
    const int fixedRows = std::min(FixedRows(), lastRow);
    m_col = std::clamp(m_col, fixedCols, lastCol);
    m_row = std::clamp(m_row, fixedRows, lastRow);
    m_anchorCol = std::clamp(m_anchorCol, fixedCols, lastCol);
    m_anchorRow = std::clamp(m_anchorRow, fixedRows, lastRow);
}

void TmStrGrid::putCursorOnFirstCell() {
    m_col = m_anchorCol = FixedCols();
    m_row = m_anchorRow = FixedRows();
    m_scrollHome = true;
}

// ---------------------------------------------------------- keeping the view

void TmStrGrid::syncView() {
    if (inRewrite() || m_holdView)
        return;
    applyGeometry();
    syncCurrent(true);
}

void TmStrGrid::showFixedCounts(int rows, int cols) {
    const bool wasSyncing = std::exchange(m_syncing, true);
    m_model->setFixedCounts(rows, cols); // a reset, which the view's index must not take for a move
    m_syncing = wasSyncing;
}

void TmStrGrid::syncCurrent(bool scroll) {
    if (inRewrite() || m_holdView)
        return;
    const QModelIndex current = m_model->indexOf(m_col, m_row);
    const QModelIndex topLeft =
        m_model->indexOf(std::min(m_col, m_anchorCol), std::min(m_row, m_anchorRow));
    const QModelIndex bottomRight =
        m_model->indexOf(std::max(m_col, m_anchorCol), std::max(m_row, m_anchorRow));
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (topLeft.isValid() && bottomRight.isValid())
        selectionModel()->select(QItemSelection(topLeft, bottomRight),
                                 QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    m_syncing = wasSyncing;
    if (m_scrollHome) {
        m_scrollHome = false;
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    } else if (scroll && current.isValid()) {
        scrollTo(current);
    }
}

void TmStrGrid::applyGeometry() {
    if (inRewrite())
        return;
    m_applyingGeometry = true;
    const int fixedRows = m_model->fixedRows();
    const int fixedCols = m_model->fixedCols();
    QHeaderView *columns = horizontalHeader();
    QHeaderView *rows = verticalHeader();
    const auto headerShape = [columns, rows] {
        return std::tuple(columns->isHidden(), columns->maximumHeight(), rows->isHidden(),
                          rows->maximumWidth());
    };
    const auto shapeBefore = headerShape();
    columns->setVisible(fixedRows > 0);
    if (fixedRows > 0)
        columns->setFixedHeight(fixedRows * m_defaultRowHeight);
    int headerWidth = 0;
    for (int col = 0; col < fixedCols; ++col)
        headerWidth += ColWidths(col);
    rows->setVisible(fixedCols > 0);
    if (fixedCols > 0)
        rows->setFixedWidth(headerWidth);
    for (int section = 0; section < columns->count(); ++section) {
        const int width = ColWidths(section + fixedCols);
        if (columns->sectionSize(section) != width)
            columns->resizeSection(section, width);
    }
    // A header's fixed size or visibility changes only the header: the cells and
    // the other header keep their places until the view lays itself out again.
    // Without this a wider number column covers the cells and the titles stay
    // behind.
    if (headerShape() != shapeBefore)
        updateGeometries();
    m_applyingGeometry = false;
}

// The model moves the view's current index along with the rows: no user's move.
void TmStrGrid::linesChanging() {
    m_syncingBeforeLines = std::exchange(m_syncing, true);
}

void TmStrGrid::linesChanged() {
    m_syncing = m_syncingBeforeLines;
    fitToCounts();
    applyGeometry();
    syncCurrent(false);
}

void TmStrGrid::fitToCounts() {
    // Column widths stay with their positions, like row heights.
    m_colWidths.resize(static_cast<size_t>(ColCount()), kDefaultColWidth);
    fitHeldCounts();
    clampCursor();
}

void TmStrGrid::headerSectionMoved(Qt::Orientation orientation, int, int oldVisual, int newVisual) {
    if (m_restoringSections || oldVisual == newVisual)
        return;
    // The header only shows positions: put its sections back and move the data.
    QHeaderView *header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    m_restoringSections = true;
    header->moveSection(newVisual, oldVisual);
    m_restoringSections = false;

    const auto follow = [](int &pos, int from, int to) {
        if (pos == from)
            pos = to;
        else if (from < to && pos > from && pos <= to)
            --pos;
        else if (from > to && pos >= to && pos < from)
            ++pos;
    };
    if (orientation == Qt::Vertical) {
        const int from = oldVisual + m_model->fixedRows();
        const int to = newVisual + m_model->fixedRows();
        m_table->moveRow(from, to);
        follow(m_row, from, to);
        follow(m_anchorRow, from, to);
    } else {
        const int from = oldVisual + m_model->fixedCols();
        const int to = newVisual + m_model->fixedCols();
        m_table->moveCol(from, to);
        // A dragged column takes its width along.
        const auto widths = m_colWidths.begin();
        if (from < to)
            std::rotate(widths + from, widths + from + 1, widths + to + 1);
        else
            std::rotate(widths + to, widths + from, widths + from + 1);
        follow(m_col, from, to);
        follow(m_anchorCol, from, to);
        applyGeometry();
    }
    syncCurrent(false);
}

void TmStrGrid::columnResized(int logical, int, int newSize) {
    if (m_applyingGeometry)
        return;
    const int col = logical + m_model->fixedCols();
    if (col >= 0 && static_cast<size_t>(col) < m_colWidths.size())
        m_colWidths[static_cast<size_t>(col)] = newSize;
}

// ------------------------------------------------------- rows and columns

void TmStrGrid::InsertRows(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > RowCount() || count > std::numeric_limits<int>::max() - RowCount())
        gridIndexOutOfRange();
    // An index inside the header rows moves header rows down into the data.
    m_table->insertRows(index, count);
}

void TmStrGrid::InsertCols(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > ColCount() || count > std::numeric_limits<int>::max() - ColCount())
        gridIndexOutOfRange();
    m_table->insertCols(index, count);
}

void TmStrGrid::DeleteRows(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > RowCount())
        gridIndexOutOfRange();
    count = std::min(count, RowCount() - index);
    if (count == 0)
        return;
    m_table->removeRows(index, count);
}

void TmStrGrid::DeleteCols(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > ColCount())
        gridIndexOutOfRange();
    count = std::min(count, ColCount() - index);
    if (count == 0)
        return;
    // Widths stay with positions: the deleted columns' widths are not taken away.
    m_table->removeCols(index, count);
}

namespace {

// Splits `text` at each occurrence of `separator`; an empty separator gives the
// text whole.
template <typename Write>
int splitInto(const QByteArray &text, const QByteArray &separator, Write write) {
    if (separator.isEmpty()) {
        write(0, QByteArrayView(text));
        return 1;
    }
    int i = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype found = text.indexOf(separator, start);
        if (found < 0) {
            write(i, QByteArrayView(text).sliced(start));
            return i + 1;
        }
        write(i, QByteArrayView(text).sliced(start, found - start));
        start = found + separator.size();
        ++i;
    }
}

} // namespace

int TmStrGrid::ModifyRow(int row, const QByteArray &text, const QByteArray &separator) {
    if (row < 0)
        gridIndexOutOfRange();
    int written = 0;
    m_table->writeCells([&](CellStore &table) {
        written = splitInto(text, separator,
                            [&](int col, QByteArrayView cell) { table.setCell(col, row, cell); });
        return QRect(QPoint(0, row), QPoint(written - 1, row));
    });
    return written;
}

int TmStrGrid::ModifyCol(int col, const QByteArray &text, const QByteArray &separator) {
    if (col < 0)
        gridIndexOutOfRange();
    int written = 0;
    m_table->writeCells([&](CellStore &table) {
        written = splitInto(text, separator,
                            [&](int row, QByteArrayView cell) { table.setCell(col, row, cell); });
        return QRect(QPoint(col, 0), QPoint(col, written - 1));
    });
    return written;
}

void TmStrGrid::AddRow(const QByteArray &text, char separator) {
    SetRowCount(RowCount() + 1);
    ModifyRow(RowCount() - 1, text, QByteArray(1, separator));
}

void TmStrGrid::AddCol(const QByteArray &text, char separator) {
    SetColCount(ColCount() + 1);
    ModifyCol(ColCount() - 1, text, QByteArray(1, separator));
}

// ---------------------------------------------------------------- clipboard

void TmStrGrid::CopyToClipboard() {
    gridclipboard::put(blockText(m_table->cells(), Selection()));
}

void TmStrGrid::CutToClipboard() {
    CopyToClipboard();
    const QRect sel = Selection();
    m_table->writeCells([&](CellStore &table) {
        for (int row = sel.top(); row <= sel.bottom(); ++row)
            for (int col = sel.left(); col <= sel.right(); ++col)
                table.setCell(col, row, {});
        return sel;
    });
}

void TmStrGrid::PasteFromClipboard() {
    const std::optional<gridclipboard::Bytes> clip = gridclipboard::read();
    if (!clip)
        return;
    if (!clip->unmappable.isEmpty()) {
        refuseUnmappable(clip->unmappable, QStringLiteral("貼り付け"));
        return;
    }
    if (clip->bytes.isEmpty())
        return;
    const QRect sel = Selection();
    pasteBlock(*m_table, m_pasteToCursor ? QPoint(m_col, m_row) : sel.topLeft(), clip->bytes);
}

void TmStrGrid::refuseUnmappable(const QString &characters, const QString &action) {
    if (!m_dialogs)
        return;
    m_dialogs->error(this, gridclipboard::unmappableMessage(characters, action));
}

// ---------------------------------------------------------------- editing

bool TmStrGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    const bool opens = trigger == AllEditTriggers || editTriggers().testAnyFlag(trigger);
    if (opens && index.isValid() && state() != EditingState) {
        const std::string_view cell =
            m_table->cells().cellView(m_model->gridCol(index), m_model->gridRow(index));
        if (!isEditableCell(cell)) {
            if (m_dialogs)
                m_dialogs->error(this, tooLongToEditMessage(static_cast<qsizetype>(cell.size())));
            // The key is used up: typed onto this cell, it is no search for another row.
            return true;
        }
    }
    if (!QTableView::edit(index, trigger, event))
        return false;
    // F2 on a grid whose editor is always shown starts typing at the end of the
    // text, as F2 does on the shown editor.
    if (m_alwaysShowEditor && trigger == EditKeyPressed)
        placeCaretAtEnd(indexWidget(index));
    return true;
}

QString TmStrGrid::editTextFor(const QModelIndex &index) {
    const int col = m_model->gridCol(index);
    const int row = m_model->gridRow(index);
    QByteArray text = m_table->cell(col, row);
    if (OnGetEditText)
        OnGetEditText(*this, col, row, text);
    return sjis::decode(text);
}

void TmStrGrid::commitEditText(const QModelIndex &index, const QString &text,
                               const QString &shown) {
    // A cell the user did not change is never rewritten: its bytes stay as they are.
    if (m_committing || text == shown || !index.isValid())
        return;
    QString unmappable;
    switch (m_model->writeEditText(index, text, &unmappable)) {
    case GridModel::EditResult::Unmappable:
        // The message box takes the focus from the editor, which commits again.
        m_committing = true;
        refuseUnmappable(unmappable, QStringLiteral("入力"));
        m_committing = false;
        return;
    case GridModel::EditResult::Unchanged:
        return;
    case GridModel::EditResult::Written:
        break;
    }
    const int col = m_model->gridCol(index);
    const int row = m_model->gridRow(index);
    if (OnSetEditText)
        OnSetEditText(*this, col, row, m_table->cell(col, row));
}

// ------------------------------------------------------------------- keys

QChar TmStrGrid::keyChar(const QKeyEvent *event) const {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier)) &&
        event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1));
    const QString text = event->text();
    if (text.size() == 1)
        return text.front();
    if (text.isEmpty() && event->key() == Qt::Key_Tab && !(mods & Qt::ControlModifier))
        return QChar(u'\t');
    return {};
}

bool TmStrGrid::clipboardShortcut(QChar key) {
    switch (key.unicode()) {
    case kCtrlC:
        CopyToClipboard();
        return true;
    case kCtrlV:
        PasteFromClipboard();
        return true;
    case kCtrlX:
        CutToClipboard();
        return true;
    default:
        return false;
    }
}

void TmStrGrid::keyPressEvent(QKeyEvent *event) {
    if (m_syncing) {
        // Qt moves on with a made-up Tab when an editor that has the focus is
        // taken away by a reset; that is no key of the user's.
        QTableView::keyPressEvent(event);
        return;
    }
    const QChar original = keyChar(event);
    if (!original.isNull()) {
        QChar key = original;
        if (m_enableClipboardShortcuts && !EditorMode())
            clipboardShortcut(key);
        if (OnKeyPress)
            OnKeyPress(*this, key);
        const char16_t code = original.unicode();
        if (key.isNull() || code == kCtrlC || code == kCtrlV || code == kCtrlX) {
            // The item view's own Ctrl+C (copy one cell) is not part of this grid.
            event->accept();
            return;
        }
        if (key != original) {
            QKeyEvent replaced = withCharacter(*event, key);
            QTableView::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ShiftModifier) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // Shift+arrows move the anchor; the current cell stays.
        int dc = 0;
        int dr = 0;
        switch (event->key()) {
        case Qt::Key_Left:
            dc = -1;
            break;
        case Qt::Key_Right:
            dc = 1;
            break;
        case Qt::Key_Up:
            dr = -1;
            break;
        case Qt::Key_Down:
            dr = 1;
            break;
        default:
            break;
        }
        if (dc != 0 || dr != 0) {
            extendSelection(m_anchorCol + dc, m_anchorRow + dr);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool TmStrGrid::editorKeyPress(QWidget *editor, QKeyEvent *event) {
    // Keys typed into the editor reach OnKeyPress as well (the shortcuts do not
    // act in editor mode).
    if (m_forwarding || !OnKeyPress)
        return false;
    const QChar original = keyChar(event);
    if (original.isNull())
        return false;
    QChar key = original;
    OnKeyPress(*this, key);
    if (key.isNull())
        return true;
    if (key == original)
        return false;
    QKeyEvent replaced = withCharacter(*event, key);
    m_forwarding = true;
    QCoreApplication::sendEvent(editor, &replaced);
    m_forwarding = false;
    return true;
}

QModelIndex TmStrGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (m_syncing)
        return currentIndex();
    // A key that leaves an open editor (Up, Down) hands in its text first.
    if (!commitEditor(false))
        return currentIndex();
    if (next.isValid() && next != currentIndex() &&
        !askSelect(m_model->gridCol(next), m_model->gridRow(next)))
        return currentIndex();
    return next;
}

void TmStrGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    scheduleShownEditor();
    if (m_syncing || m_holdView || inRewrite() || !current.isValid())
        return;
    const int col = m_model->gridCol(current);
    const int row = m_model->gridRow(current);
    if (col == m_col && row == m_row)
        return;
    m_col = m_anchorCol = col;
    m_row = m_anchorRow = row;
    syncCurrent(false);
    if (OnClick)
        OnClick(*this);
}

// ------------------------------------------------------------------ mouse

QPoint TmStrGrid::clientPos(QWidget *source, const QPoint &pos) const {
    return source->mapTo(this, pos) - contentsRect().topLeft();
}

bool TmStrGrid::inClientArea(const QPoint &client) const {
    const QRect view = viewport()->geometry();
    const QRect area(QPoint(0, 0), view.bottomRight() - contentsRect().topLeft());
    return area.contains(client);
}

void TmStrGrid::raiseMouse(const std::function<void(TmStrGrid &, Qt::MouseButton,
                                                    Qt::KeyboardModifiers, int, int)> &handler,
                           QWidget *source, QMouseEvent *event) {
    if (!handler)
        return;
    const QPoint client = clientPos(source, event->position().toPoint());
    handler(*this, event->button(), event->modifiers(), client.x(), client.y());
}

QPoint TmStrGrid::headerCellAt(QWidget *headerViewport, const QPoint &pos) const {
    const int fixedRows = m_model->fixedRows();
    const int fixedCols = m_model->fixedCols();
    if (headerViewport == horizontalHeader()->viewport()) {
        const int section = horizontalHeader()->logicalIndexAt(pos.x());
        if (section < 0 || fixedRows == 0)
            return {-1, -1};
        const int row = std::clamp(pos.y() / std::max(1, m_defaultRowHeight), 0, fixedRows - 1);
        return {section + fixedCols, row};
    }
    const int section = verticalHeader()->logicalIndexAt(pos.y());
    if (section < 0 || fixedCols == 0)
        return {-1, -1};
    int col = 0;
    for (int right = ColWidths(0); col < fixedCols - 1 && pos.x() >= right; right += ColWidths(col))
        ++col;
    return {col, section + fixedRows};
}

bool TmStrGrid::onHeaderBorder(QWidget *headerViewport, const QPoint &pos) const {
    // Rows have one fixed height; only column borders can be dragged.
    QHeaderView *header = horizontalHeader();
    if (headerViewport != header->viewport())
        return false;
    const int logical = header->logicalIndexAt(pos.x());
    if (logical < 0)
        return false;
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    const int start = header->sectionViewportPosition(logical);
    const bool atLeft = pos.x() < start + grip && header->visualIndex(logical) > 0;
    const bool atRight = pos.x() > start + header->sectionSize(logical) - grip;
    return atLeft || atRight;
}

bool TmStrGrid::handlePress(QWidget *source, QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    QWidget *focused = QApplication::focusWidget();
    if (focused != this && !isAncestorOf(focused))
        setFocus(Qt::MouseFocusReason);
    QWidget *active = window()->focusWidget();
    if (active != this && !isAncestorOf(active)) {
        raiseMouse(OnMouseDown, source, event);
        return false; // the view's own handling
    }
    if (event->button() != Qt::LeftButton)
        return true; // neither moves the current cell nor raises OnMouseDown
    if (source != viewport()) {
        if (onHeaderBorder(source, pos)) {
            raiseMouse(OnMouseDown, source, event);
            return false; // the header starts sizing
        }
        const QPoint cell = headerCellAt(source, pos);
        if (m_clickFixed && cell.x() >= 0) {
            headerClick(cell.x(), cell.y());
            return true;
        }
        raiseMouse(OnMouseDown, source, event);
        return false; // the header starts a row or column move
    }
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
        const int col = m_model->gridCol(index);
        const int row = m_model->gridRow(index);
        if (event->modifiers() & Qt::ShiftModifier) {
            extendSelection(col, row);
        } else {
            moveCurrent(col, row, true);
            m_selecting = true;
        }
    }
    raiseMouse(OnMouseDown, source, event);
    return true;
}

void TmStrGrid::headerClick(int col, int row) {
    m_savedFixedRows = FixedRows();
    m_savedFixedCols = FixedCols();
    // The view keeps showing its headers while the counts are briefly 0.
    if (m_holdView++ == 0) {
        m_heldFixedRows = m_savedFixedRows;
        m_heldFixedCols = m_savedFixedCols;
    }
    try {
        SetFixedRows(0);
        SetFixedCols(0);
        m_headerClick = true;
        SetRow(row);
        SetCol(col);
        SetFixedRows(m_savedFixedRows);
        SetFixedCols(m_savedFixedCols);
    } catch (const AppError &) {
        // A handler changed the counts so that the saved header counts no longer
        // fit; keep what fits rather than fail the click.
        fitHeldCounts();
    }
    if (--m_holdView == 0 &&
        (m_heldFixedRows != m_model->fixedRows() || m_heldFixedCols != m_model->fixedCols()))
        showFixedCounts(m_heldFixedRows, m_heldFixedCols);
    syncView();
}

void TmStrGrid::handleRelease(QWidget *source, QMouseEvent *event) {
    m_headerClick = false;
    m_selecting = false;
    scheduleShownEditor();
    raiseMouse(OnMouseUp, source, event);
}

void TmStrGrid::handleDoubleClick(QWidget *source, QMouseEvent *event) {
    QWidget *focused = QApplication::focusWidget();
    if (focused != this && !isAncestorOf(focused))
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    if (OnDblClick)
        OnDblClick(*this);
    if (source != viewport())
        return;
    // The first click made the cell current; the double click opens its editor.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index == currentIndex() && state() != QAbstractItemView::EditingState)
        edit(index);
}

void TmStrGrid::mousePressEvent(QMouseEvent *event) {
    if (!handlePress(viewport(), event))
        QTableView::mousePressEvent(event);
}

void TmStrGrid::mouseMoveEvent(QMouseEvent *event) {
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            extendSelection(m_model->gridCol(index), m_model->gridRow(index));
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TmStrGrid::mouseReleaseEvent(QMouseEvent *event) {
    handleRelease(viewport(), event);
}

void TmStrGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    handleDoubleClick(viewport(), event);
}

bool TmStrGrid::eventFilter(QObject *watched, QEvent *event) {
    auto *source = qobject_cast<QWidget *>(watched);
    if (m_forwarding || !source ||
        (source != horizontalHeader()->viewport() && source != verticalHeader()->viewport()))
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handlePress(source, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick:
        // Header double clicks would size rows to their contents.
        handleDoubleClick(source, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        m_headerClick = false;
        // The header finishes its move or sizing first, then OnMouseUp sees the result.
        m_forwarding = true;
        QCoreApplication::sendEvent(source, event);
        m_forwarding = false;
        handleRelease(source, static_cast<QMouseEvent *>(event));
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        acceptFileDrag(static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::Drop:
        handleDrop(source, static_cast<QDropEvent *>(event));
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

// ------------------------------------------------------------------ drops

void TmStrGrid::dragEnterEvent(QDragEnterEvent *event) {
    acceptFileDrag(event);
}

void TmStrGrid::dragMoveEvent(QDragMoveEvent *event) {
    acceptFileDrag(event);
}

void TmStrGrid::dropEvent(QDropEvent *event) {
    handleDrop(viewport(), event);
}

void TmStrGrid::handleDrop(QWidget *source, QDropEvent *event) {
    const QMimeData *mime = event->mimeData();
    const QPoint client = clientPos(source, event->position().toPoint());
    m_droppedFiles.clear();
    if ((OnDropFiles || m_keepFiles) && mime) {
        // Full paths, in the order the desktop gave them; nothing is cut short.
        const QList<QUrl> urls = mime->urls();
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                m_droppedFiles.append(QDir::toNativeSeparators(url.toLocalFile()));
        }
    }
    if (OnDropFiles)
        OnDropFiles(*this, client.x(), client.y(), inClientArea(client));
    if (!m_keepFiles)
        m_droppedFiles.clear();
    event->acceptProposedAction();
}

} // namespace kelvari
