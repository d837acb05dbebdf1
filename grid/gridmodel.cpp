/*
 * Presents a CellTable's cells as a Qt table model whose items are the cells below and right of
 * the header lines, with each item offset by m_fixedRows and m_fixedCols. listen() subscribes to
 * one table's announcements and turns each into the matching model notification: item or header
 * repaints, row and column begin/end calls, or a full reset. A rewrite opened by
 * tableRewriteStarting stays open until tableRewriteEnded, and m_inRewrite suppresses other
 * notifications in between. Each linesChanging is paired with the next linesChanged, which reads
 * m_linesReset to close whichever notification was opened.
 */
#include "grid/gridmodel.h"

#include "grid/celltext.h"
#include "platform/sjis.h"

#include <algorithm>
#include <utility>

namespace kelvari {

GridModel::GridModel(CellTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table) {
    listen();
}

// Connects only to the table m_table points at now; setTable disconnects the old one first, so
// announcements never arrive from two tables.
void GridModel::listen() {
    CellTable *table = m_table;
    connect(table, &CellTable::rowsAboutToBeInserted, this,
            [this](int index, int count) { linesChanging(Lines::InsertRows, index, count); });
    connect(table, &CellTable::rowsInserted, this, [this] { linesChanged(Lines::InsertRows); });
    connect(table, &CellTable::rowsAboutToBeRemoved, this,
            [this](int index, int count) { linesChanging(Lines::RemoveRows, index, count); });
    connect(table, &CellTable::rowsRemoved, this, [this] { linesChanged(Lines::RemoveRows); });
    connect(table, &CellTable::colsAboutToBeInserted, this,
            [this](int index, int count) { linesChanging(Lines::InsertCols, index, count); });
    connect(table, &CellTable::colsInserted, this, [this] { linesChanged(Lines::InsertCols); });
    connect(table, &CellTable::colsAboutToBeRemoved, this,
            [this](int index, int count) { linesChanging(Lines::RemoveCols, index, count); });
    connect(table, &CellTable::colsRemoved, this, [this] { linesChanged(Lines::RemoveCols); });
    // A moved line keeps the items' places: the cells between the two places
    // show other texts, which the views repaint.
    connect(table, &CellTable::rowMoved, this, [this](int from, int to) {
        // Example: a row moved from 7 to 3 repaints grid rows 3..7 across every column; showCells
        // clips that to items and headers.
        showCells(0, std::min(from, to), m_table->colCount() - 1, std::max(from, to));
    });
    connect(table, &CellTable::colMoved, this, [this](int from, int to) {
        showCells(std::min(from, to), 0, std::max(from, to), m_table->rowCount() - 1);
    });
    connect(table, &CellTable::cellsChanged, this, [this](const QRect &area) {
        showCells(area.left(), area.top(), area.right(), area.bottom());
    });
    connect(table, &CellTable::aboutToBeReset, this, &GridModel::tableRewriteStarting);
    connect(table, &CellTable::reset, this, &GridModel::tableRewriteEnded);
}

int GridModel::rowCount(const QModelIndex &parent) const {
    // Example: 5 table rows with 1 header row give 4 items; std::max keeps the count at 0 when the
    // header count reaches past the table.
    return parent.isValid() ? 0 : std::max(0, m_table->cells().rowCount() - m_fixedRows);
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : std::max(0, m_table->cells().colCount() - m_fixedCols);
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Decoded on every call, for display and edit alike; nothing decoded is cached.
    return shownCellText(m_table->cells().cellView(gridCol(index), gridRow(index)));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Several header rows (columns) are shown joined into one header line.
    QString text;
    if (orientation == Qt::Horizontal) {
        if (section >= columnCount())
            return {};
        // Each header row becomes one line of the section's text. Example: two header rows holding
        // A and B show "A\nB".
        for (int row = 0; row < m_fixedRows; ++row) {
            if (row > 0)
                text += QLatin1Char('\n');
            text += shownCellText(m_table->cells().cellView(section + m_fixedCols, row));
        }
    } else {
        if (section >= rowCount())
            return {};
        for (int col = 0; col < m_fixedCols; ++col) {
            if (col > 0)
                text += QLatin1Char(' ');
            text += shownCellText(m_table->cells().cellView(col, section + m_fixedRows));
        }
    }
    return text;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QModelIndex GridModel::indexOf(int col, int row) const {
    const int r = row - m_fixedRows;
    const int c = col - m_fixedCols;
    // Example: with one header row and one header column, grid (3,2) gives index(1,2), while
    // header cell (0,2) gives c = -1 and so no index.
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return {};
    return index(r, c);
}

void GridModel::resetAround(const std::function<void()> &change) {
    // A rewrite already holds the views inside beginResetModel; a second begin would not be
    // balanced, so the change runs bare.
    if (inRewrite()) {
        change(); // the rewrite's end resets the views
        return;
    }
    beginResetModel();
    change();
    // Lowered before endResetModel, so the views rebuild with counts that fit the table.
    fitFixedToCounts();
    endResetModel();
}

void GridModel::fitFixedToCounts() {
    // Keeps at least one item line. Example: 3 table rows with 5 header rows give 2 header rows,
    // and fixedCountsLowered is emitted only when a count actually dropped.
    const int rows = std::min(m_fixedRows, m_table->rowCount() - 1);
    const int cols = std::min(m_fixedCols, m_table->colCount() - 1);
    if (rows == m_fixedRows && cols == m_fixedCols)
        return;
    m_fixedRows = rows;
    m_fixedCols = cols;
    emit fixedCountsLowered();
}

void GridModel::setFixedCounts(int fixedRows, int fixedCols) {
    if (fixedRows == m_fixedRows && fixedCols == m_fixedCols)
        return;
    resetAround([&] {
        m_fixedRows = fixedRows;
        m_fixedCols = fixedCols;
    });
}

void GridModel::setTable(CellTable &table) {
    if (&table == m_table)
        return;
    resetAround([&] {
        // The old table is left before the new one is heard, inside the reset, so no announcement
        // reaches views mid-switch.
        disconnect(m_table, nullptr, this, nullptr);
        m_table = &table;
        listen();
    });
}

void GridModel::tableRewriteStarting() {
    // Emitted before the reset starts, so an open editor can still write into the old, fully shown
    // table.
    emit rewriteStarting();
    m_inRewrite = true;
    beginResetModel();
}

void GridModel::tableRewriteEnded() {
    // Counts are fitted and listeners told while the reset is still open; m_inRewrite is cleared
    // before endResetModel so work done by the views' reset is no longer skipped.
    fitFixedToCounts();
    emit rewriteEnding();
    m_inRewrite = false;
    endResetModel();
    emit rewriteEnded();
}

// -------------------------------------------------------------------- cells

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // An unchanged text also counts as success; only text CP932 cannot hold is refused.
    return writeEditText(index, value.toString()) != EditResult::Unmappable;
}

GridModel::EditResult GridModel::writeEditText(const QModelIndex &index, const QString &text,
                                               QString *unmappable) {
    const sjis::EncodeResult encoded = sjis::encode(text);
    if (!encoded.ok()) {
        if (unmappable)
            *unmappable = encoded.unmappable;
        return EditResult::Unmappable;
    }
    const int col = gridCol(index);
    const int row = gridRow(index);
    // Identical bytes skip setCell, so the table announces no change for an edit that wrote
    // nothing new.
    if (m_table->cells().cellView(col, row) ==
        std::string_view(encoded.bytes.constData(), static_cast<size_t>(encoded.bytes.size())))
        return EditResult::Unchanged;
    m_table->setCell(col, row, encoded.bytes);
    return EditResult::Written;
}

void GridModel::showCells(int left, int top, int right, int bottom) {
    if (inRewrite())
        return; // the reset at the end shows everything
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows == 0 || cols == 0)
        return;
    // Example: one header row and column, area cols 0..3 rows 0..2, 4x4 items: rows 0..1 and cols
    // 0..2 get dataChanged; top 0 < 1 repaints horizontal sections 0..2, left 0 < 1 vertical
    // sections 0..1.
    const int viewTop = std::max(top - m_fixedRows, 0);
    const int viewBottom = std::min(bottom - m_fixedRows, rows - 1);
    const int viewLeft = std::max(left - m_fixedCols, 0);
    const int viewRight = std::min(right - m_fixedCols, cols - 1);
    if (viewTop <= viewBottom && viewLeft <= viewRight)
        emit dataChanged(index(viewTop, viewLeft), index(viewBottom, viewRight),
                         {Qt::DisplayRole, Qt::EditRole});
    // Header rows appear in the horizontal header, header columns in the vertical one.
    if (top < m_fixedRows && viewLeft <= viewRight)
        emit headerDataChanged(Qt::Horizontal, viewLeft, viewRight);
    if (left < m_fixedCols && viewTop <= viewBottom)
        emit headerDataChanged(Qt::Vertical, viewTop, viewBottom);
}

// ------------------------------------------------------- rows and columns

void GridModel::linesChanging(Lines lines, int index, int count) {
    const bool rows = lines == Lines::InsertRows || lines == Lines::RemoveRows;
    const bool insert = lines == Lines::InsertRows || lines == Lines::InsertCols;
    const int fixed = rows ? m_fixedRows : m_fixedCols;
    // Counts are read from the table before the change, since this runs on the about-to signals.
    const int total = rows ? m_table->rowCount() : m_table->colCount();
    // Emitted before any begin call, so listeners can mark the view's coming current-index move as
    // not the user's.
    emit shapeChanging();
    // Example with one header row and 5 table rows: inserting at 0 or removing rows 1..4 (5 - 4 <=
    // 1) resets; removing row 2 alone becomes beginRemoveRows(1, 1).
    m_linesReset = index < fixed || (!insert && total - count <= fixed);
    if (m_linesReset)
        return beginResetModel();
    const int first = index - fixed;
    const int last = index + count - 1 - fixed;
    switch (lines) {
    case Lines::InsertRows:
        return beginInsertRows({}, first, last);
    case Lines::RemoveRows:
        return beginRemoveRows({}, first, last);
    case Lines::InsertCols:
        return beginInsertColumns({}, first, last);
    case Lines::RemoveCols:
        return beginRemoveColumns({}, first, last);
    }
}

void GridModel::linesChanged(Lines lines) {
    // The flag is cleared here, so the next change of lines decides afresh; the reset branch fits
    // header counts before closing, as a removal down to the headers needs.
    if (std::exchange(m_linesReset, false)) {
        fitFixedToCounts();
        endResetModel();
    } else {
        switch (lines) {
        case Lines::InsertRows:
            endInsertRows();
            break;
        case Lines::RemoveRows:
            endRemoveRows();
            break;
        case Lines::InsertCols:
            endInsertColumns();
            break;
        case Lines::RemoveCols:
            endRemoveColumns();
            break;
        }
    }
    // Sent after the views have finished with the new shape.
    emit shapeChanged();
}

} // namespace kelvari
