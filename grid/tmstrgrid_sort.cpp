// TmStrGrid: sorting, searching and the grid file, forwarded to the GridSorter
// and the file functions on the grid's cells.

#include "grid/tmstrgrid.h"
#include "table/gridfile.h"

#include <algorithm>

namespace kelvari {

void TmStrGrid::SetReverseSearch(bool reverse) {
    m_sorter.SetReverseSearch(m_table->cells(), reverse);
}

void TmStrGrid::SortCompleteRows(int ACol) {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortCompleteRows(rewrite.cells(), sortShape(), ACol);
}

void TmStrGrid::SortCompleteColumns(int ARow) {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortCompleteColumns(rewrite.cells(), sortShape(), ARow);
}

void TmStrGrid::SortCol(int ACol) {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortCol(rewrite.cells(), sortShape(), ACol);
}

void TmStrGrid::SortRow(int ARow) {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortRow(rewrite.cells(), sortShape(), ARow);
}

void TmStrGrid::SortAllRows() {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortAllRows(rewrite.cells(), sortShape());
}

void TmStrGrid::SortAllCols() {
    const auto rewrite = m_table->startRewrite();
    m_sorter.SortAllCols(rewrite.cells(), sortShape());
}

void TmStrGrid::UndoSort() {
    const auto rewrite = m_table->startRewrite();
    m_sorter.UndoSort(rewrite.cells());
}

// Searches only read the cells: the view stays as it is.
bool TmStrGrid::FindFirst(QByteArrayView key, bool rowWise, int &col, int &row) {
    return m_sorter.FindFirst(m_table->cells(), sortShape(), key, rowWise, col, row);
}

bool TmStrGrid::FindFirstInRow(QByteArrayView key, int ARow, int &col, int &row) {
    return m_sorter.FindFirstInRow(m_table->cells(), sortShape(), key, ARow, col, row);
}

bool TmStrGrid::FindFirstInCol(QByteArrayView key, int ACol, int &col, int &row) {
    return m_sorter.FindFirstInCol(m_table->cells(), sortShape(), key, ACol, col, row);
}

bool TmStrGrid::FindNext(int &col, int &row) {
    return m_sorter.FindNext(m_table->cells(), col, row);
}

void TmStrGrid::SaveToFile(const QString &fileName, QByteArrayView separator) const {
    kelvari::SaveToFile(m_table->cells(), fileName, separator);
}

void TmStrGrid::LoadFromFile(const QString &fileName, QByteArrayView separator) {
    const auto rewrite = m_table->startRewrite();
    kelvari::LoadFromFile(rewrite.cells(), fileName, separator);
    // During a header-cell press the real header counts are the saved ones, and
    // the press puts them back: they must fit the counts the file gave.
    if (m_headerClick) {
        m_savedFixedRows = std::min(m_savedFixedRows, RowCount() - 1);
        m_savedFixedCols = std::min(m_savedFixedCols, ColCount() - 1);
    }
}

} // namespace kelvari
