#include "table/celltable.h"

#include <algorithm>

namespace kelvari {

CellTable::CellTable(CellStore cells, QObject *parent)
    : QObject(parent), m_cells(std::move(cells)) {}

CellTable::~CellTable() = default;

// Inside a rewrite, beginRewrite has already emitted aboutToChange for the whole rewrite, so it is
// not repeated for each operation.
void CellTable::aboutToWrite() {
    if (!inRewrite())
        emit aboutToChange();
}

// Every announcement ends here, so changeCount grows by one per announced change and by one per
// outermost rewrite.
void CellTable::announced() {
    ++m_changeCount;
    emit changed();
}

void CellTable::announceCells(const QRect &area) {
    // An empty rectangle emits neither cellsChanged nor changed.
    if (inRewrite() || area.isEmpty())
        return; // the rewrite's reset covers it
    emit cellsChanged(area);
    announced();
}

// -------------------------------------------------------------------- cells

void CellTable::setCell(int col, int row, QByteArrayView text) {
    aboutToWrite();
    m_cells.setCell(col, row, text);
    announceCells(QRect(col, row, 1, 1));
}

void CellTable::writeCells(const std::function<QRect(CellStore &)> &write) {
    // The store is written before the area is known, so aboutToChange has to go out first, while
    // the cells are still unchanged.
    aboutToWrite();
    announceCells(write(m_cells));
}

// ------------------------------------------------------- rows and columns

void CellTable::changeLines(void (CellTable::*before)(int, int), void (CellTable::*after)(int, int),
                            int index, int count, const std::function<void()> &change) {
    // Inside a rewrite the line signals are left out, and the final reset stands for them.
    if (inRewrite()) {
        change();
        return;
    }
    emit aboutToChange();
    // The before signal fires with the store untouched and the after signal once it has changed,
    // so listeners can read both states.
    emit(this->*before)(index, count);
    change();
    emit(this->*after)(index, count);
    announced();
}

void CellTable::setRowCount(int count) {
    const int old = m_cells.rowCount();
    // Clamped to at least one row. With old 5, count 8 inserts 3 rows at index 5, and count 0
    // becomes 1 and removes 4 rows from index 1. Equal counts emit nothing.
    count = std::max(1, count);
    if (count > old)
        changeLines(&CellTable::rowsAboutToBeInserted, &CellTable::rowsInserted, old, count - old,
                    [&] { m_cells.setRowCount(count); });
    else if (count < old)
        changeLines(&CellTable::rowsAboutToBeRemoved, &CellTable::rowsRemoved, count, old - count,
                    [&] { m_cells.setRowCount(count); });
}

void CellTable::setColCount(int count) {
    const int old = m_cells.colCount();
    count = std::max(1, count);
    if (count > old)
        changeLines(&CellTable::colsAboutToBeInserted, &CellTable::colsInserted, old, count - old,
                    [&] { m_cells.setColCount(count); });
    else if (count < old)
        changeLines(&CellTable::colsAboutToBeRemoved, &CellTable::colsRemoved, count, old - count,
                    [&] { m_cells.setColCount(count); });
}

void CellTable::insertRows(int index, int count) {
    changeLines(&CellTable::rowsAboutToBeInserted, &CellTable::rowsInserted, index, count,
                [&] { m_cells.insertRows(index, count); });
}

void CellTable::removeRows(int index, int count) {
    changeLines(&CellTable::rowsAboutToBeRemoved, &CellTable::rowsRemoved, index, count,
                [&] { m_cells.deleteRows(index, count); });
}

void CellTable::insertCols(int index, int count) {
    changeLines(&CellTable::colsAboutToBeInserted, &CellTable::colsInserted, index, count,
                [&] { m_cells.insertCols(index, count); });
}

void CellTable::removeCols(int index, int count) {
    changeLines(&CellTable::colsAboutToBeRemoved, &CellTable::colsRemoved, index, count,
                [&] { m_cells.deleteCols(index, count); });
}

void CellTable::moveRow(int from, int to) {
    // Moves have no before signal: only aboutToChange comes before the store changes, and rowMoved
    // follows.
    aboutToWrite();
    m_cells.moveRow(from, to);
    if (inRewrite())
        return;
    emit rowMoved(from, to);
    announced();
}

void CellTable::moveCol(int from, int to) {
    aboutToWrite();
    m_cells.moveCol(from, to);
    if (inRewrite())
        return;
    emit colMoved(from, to);
    announced();
}

// ---------------------------------------------------------------- rewrites

void CellTable::rewrite(const std::function<void(CellStore &)> &change) {
    // The scope object calls endRewrite even if change throws, so the depth always comes back
    // down.
    const Rewrite scope(*this);
    change(m_cells);
}

void CellTable::beginRewrite() {
    // Announced before the depth goes up: what a listener writes now (an
    // editor's text) is a change of its own, seen as such.
    if (m_rewriteDepth == 0) {
        emit aboutToChange();
        emit aboutToBeReset();
    }
    ++m_rewriteDepth;
}

void CellTable::endRewrite() {
    // An endRewrite without a matching begin is ignored, inner ends only lower the depth, and only
    // the end that reaches zero announces.
    if (m_rewriteDepth == 0 || --m_rewriteDepth > 0)
        return;
    emit reset();
    announced();
}

} // namespace kelvari
