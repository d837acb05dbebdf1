// TmStrGrid: sorting, searching and the grid file, forwarded to the GridSorter
// and the file functions on the grid's cells.

#include "grid/gridfile.h"
#include "grid/tmstrgrid.h"

#include <algorithm>

namespace kelvari {

void TmStrGrid::SetReverseSearch(bool reverse) {
    m_sorter.SetReverseSearch(*m_table, reverse);
}

void TmStrGrid::SortCompleteRows(int ACol) {
    const auto bulk = bulkChange();
    m_sorter.SortCompleteRows(*m_table, sortShape(), ACol);
}

void TmStrGrid::SortCompleteColumns(int ARow) {
    const auto bulk = bulkChange();
    m_sorter.SortCompleteColumns(*m_table, sortShape(), ARow);
}

void TmStrGrid::SortCol(int ACol) {
    const auto bulk = bulkChange();
    m_sorter.SortCol(*m_table, sortShape(), ACol);
}

void TmStrGrid::SortRow(int ARow) {
    const auto bulk = bulkChange();
    m_sorter.SortRow(*m_table, sortShape(), ARow);
}

void TmStrGrid::SortAllRows() {
    const auto bulk = bulkChange();
    m_sorter.SortAllRows(*m_table, sortShape());
}

void TmStrGrid::SortAllCols() {
    const auto bulk = bulkChange();
    m_sorter.SortAllCols(*m_table, sortShape());
}

void TmStrGrid::UndoSort() {
    const auto bulk = bulkChange();
    m_sorter.UndoSort(*m_table);
}

// Searches only read the cells: the view stays as it is.
bool TmStrGrid::FindFirst(QByteArrayView key, bool rowWise, int &col, int &row) {
    return m_sorter.FindFirst(*m_table, sortShape(), key, rowWise, col, row);
}

bool TmStrGrid::FindFirstInRow(QByteArrayView key, int ARow, int &col, int &row) {
    return m_sorter.FindFirstInRow(*m_table, sortShape(), key, ARow, col, row);
}

bool TmStrGrid::FindFirstInCol(QByteArrayView key, int ACol, int &col, int &row) {
    return m_sorter.FindFirstInCol(*m_table, sortShape(), key, ACol, col, row);
}

bool TmStrGrid::FindNext(int &col, int &row) {
    return m_sorter.FindNext(*m_table, col, row);
}

void TmStrGrid::SaveToFile(const QString &fileName, QByteArrayView separator) const {
    kelvari::SaveToFile(*m_table, fileName, separator);
}

void TmStrGrid::LoadFromFile(const QString &fileName, QByteArrayView separator) {
    const auto bulk = bulkChange();
    kelvari::LoadFromFile(*m_table, fileName, separator);
    // During a header-cell press the real header counts are the saved ones, and
    // the press puts them back: they must fit the counts the file gave.
    if (m_headerClick) {
        m_savedFixedRows = std::min(m_savedFixedRows, RowCount() - 1);
        m_savedFixedCols = std::min(m_savedFixedCols, ColCount() - 1);
    }
}

} // namespace kelvari
