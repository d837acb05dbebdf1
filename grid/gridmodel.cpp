#include "grid/gridmodel.h"

#include "grid/celltext.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstdlib>

namespace kelvari {

GridModel::GridModel(CellStore &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(&store) {}

int GridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : std::max(0, m_store->rowCount() - m_fixedRows);
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : std::max(0, m_store->colCount() - m_fixedCols);
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return shownCellText(m_store->cellView(gridCol(index), gridRow(index)));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Several header rows (columns) are shown joined into one header line.
    QString text;
    if (orientation == Qt::Horizontal) {
        if (section >= columnCount())
            return {};
        for (int row = 0; row < m_fixedRows; ++row) {
            if (row > 0)
                text += QLatin1Char('\n');
            text += shownCellText(m_store->cellView(section + m_fixedCols, row));
        }
    } else {
        if (section >= rowCount())
            return {};
        for (int col = 0; col < m_fixedCols; ++col) {
            if (col > 0)
                text += QLatin1Char(' ');
            text += shownCellText(m_store->cellView(col, section + m_fixedRows));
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
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return {};
    return index(r, c);
}

void GridModel::resetAround(const std::function<void()> &change) {
    if (inBulkChange()) {
        change(); // the bulk change's end resets the views
        return;
    }
    beginResetModel();
    change();
    fitFixedToCounts();
    endResetModel();
}

void GridModel::fitFixedToCounts() {
    m_fixedRows = std::min(m_fixedRows, m_store->rowCount() - 1);
    m_fixedCols = std::min(m_fixedCols, m_store->colCount() - 1);
}

void GridModel::setFixedCounts(int fixedRows, int fixedCols) {
    if (fixedRows == m_fixedRows && fixedCols == m_fixedCols)
        return;
    resetAround([&] {
        m_fixedRows = fixedRows;
        m_fixedCols = fixedCols;
    });
}

void GridModel::setStore(CellStore &store) {
    resetAround([&] { m_store = &store; });
}

void GridModel::beginBulkChange() {
    if (m_bulkDepth == 0)
        emit bulkChangeStarting();
    if (m_bulkDepth++ == 0)
        beginResetModel();
}

void GridModel::endBulkChange() {
    if (m_bulkDepth == 0)
        return;
    if (m_bulkDepth == 1)
        emit bulkChangeEnding();
    if (--m_bulkDepth > 0)
        return;
    fitFixedToCounts();
    endResetModel();
    emit bulkChangeEnded();
}

// -------------------------------------------------------------------- cells

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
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
    if (m_store->cellView(col, row) ==
        std::string_view(encoded.bytes.constData(), static_cast<size_t>(encoded.bytes.size())))
        return EditResult::Unchanged;
    setCell(col, row, encoded.bytes);
    return EditResult::Written;
}

void GridModel::setCell(int col, int row, QByteArrayView text) {
    m_store->setCell(col, row, text);
    cellsWritten(col, row, col, row);
}

void GridModel::writeCells(const std::function<QRect(CellStore &)> &write) {
    const QRect area = write(*m_store);
    cellsWritten(area.left(), area.top(), area.right(), area.bottom());
}

void GridModel::announceCellsWritten(int left, int top, int right, int bottom) {
    cellsWritten(left, top, right, bottom);
    if (!inBulkChange())
        emit cellsAnnounced();
}

void GridModel::cellsWritten(int left, int top, int right, int bottom) {
    if (inBulkChange())
        return; // the reset at the end shows everything
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows == 0 || cols == 0)
        return;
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

void GridModel::setRowCount(int count) {
    const int old = m_store->rowCount();
    if (count != old)
        changeLines(count > old ? Lines::InsertRows : Lines::RemoveRows, std::min(count, old),
                    std::abs(count - old), [&] { m_store->setRowCount(count); });
}

void GridModel::setColCount(int count) {
    const int old = m_store->colCount();
    if (count != old)
        changeLines(count > old ? Lines::InsertCols : Lines::RemoveCols, std::min(count, old),
                    std::abs(count - old), [&] { m_store->setColCount(count); });
}

void GridModel::insertGridRows(int index, int count) {
    changeLines(Lines::InsertRows, index, count, [&] { m_store->insertRows(index, count); });
}

void GridModel::removeGridRows(int index, int count) {
    changeLines(Lines::RemoveRows, index, count, [&] { m_store->deleteRows(index, count); });
}

void GridModel::insertGridCols(int index, int count) {
    changeLines(Lines::InsertCols, index, count, [&] { m_store->insertCols(index, count); });
}

void GridModel::removeGridCols(int index, int count) {
    changeLines(Lines::RemoveCols, index, count, [&] { m_store->deleteCols(index, count); });
}

void GridModel::changeLines(Lines lines, int index, int count,
                            const std::function<void()> &change) {
    const bool rows = lines == Lines::InsertRows || lines == Lines::RemoveRows;
    const bool insert = lines == Lines::InsertRows || lines == Lines::InsertCols;
    const int fixed = rows ? m_fixedRows : m_fixedCols;
    const int total = rows ? m_store->rowCount() : m_store->colCount();
    // Lines inserted among the header lines move header lines into the items,
    // and removing every item leaves fewer header lines: the views are reset.
    if (inBulkChange() || index < fixed || (!insert && total - count <= fixed))
        return resetAround(change);
    const int first = index - fixed;
    const int last = index + count - 1 - fixed;
    switch (lines) {
    case Lines::InsertRows:
        beginInsertRows({}, first, last);
        change();
        return endInsertRows();
    case Lines::RemoveRows:
        beginRemoveRows({}, first, last);
        change();
        return endRemoveRows();
    case Lines::InsertCols:
        beginInsertColumns({}, first, last);
        change();
        return endInsertColumns();
    case Lines::RemoveCols:
        beginRemoveColumns({}, first, last);
        change();
        return endRemoveColumns();
    }
}

// A moved row (column) keeps the items' places: the cells between the two
// places show other texts, which the view repaints.
void GridModel::moveGridRow(int from, int to) {
    m_store->moveRow(from, to);
    cellsWritten(0, std::min(from, to), m_store->colCount() - 1, std::max(from, to));
}

void GridModel::moveGridCol(int from, int to) {
    m_store->moveCol(from, to);
    cellsWritten(std::min(from, to), 0, std::max(from, to), m_store->rowCount() - 1);
}

} // namespace kelvari
