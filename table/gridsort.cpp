/*
 * Sorts the lines of a CellStore for GridSorter and undoes those sorts. Each Sort method first
 * computes an order P, where P[k] is the former index of the line that goes to position k.
 * Whole-row and whole-column sorts get P from lineOrder; single-line and per-line sorts get it
 * from orderOf. The method then calls prepareSortIndex, records the sorted line or the first moved
 * row or column, and hands P to applyOrder with its kind. applyOrder checks P against the grid's
 * current size, moves the cells, and stores the inverse in SortIndex. UndoSort passes that inverse
 * back to applyOrder with the stored kind, so the stored line, moved-from and block-size values
 * must still describe the last sort.
 */
#include "table/gridsort.h"

#include "table/byteviews.h"
#include "table/textcompare.h"

#include <algorithm>
#include <string>

namespace kelvari {

namespace {

// Ordinals 0..6 are the values of lastSortKind. applyOrder switches on them to choose which cells
// an order moves.
enum SortKind { kNone, kCompleteRows, kCompleteColumns, kCol, kRow, kAllRows, kAllCols };

// Returns true only when each of the n entries lies in 0..n-1 with no repeats, which makes them a
// permutation.
bool isPermutation(const int *order, std::size_t n) {
    std::vector<char> seen(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const int p = order[k];
        if (p < 0 || std::size_t(p) >= n || seen[std::size_t(p)])
            return false;
        seen[std::size_t(p)] = 1;
    }
    return true;
}

// Line k := line order[k], cycle by cycle, one saved line per cycle.
template <typename Get, typename Set> void applyCycles(const int *order, int n, Get get, Set set) {
    std::vector<char> done(std::size_t(n), 0);
    for (int start = 0; start < n; ++start) {
        if (done[std::size_t(start)] || order[start] == start)
            continue;
        QByteArray saved = get(start);
        int i = start;
        while (order[i] != start) {
            set(i, get(order[i]));
            done[std::size_t(i)] = 1;
            i = order[i];
        }
        set(i, saved);
        done[std::size_t(i)] = 1;
    }
}

// Returns an owning copy, so a line saved in applyCycles keeps its bytes after its cell is
// overwritten.
QByteArray cellText(const CellStore &cells, int col, int row) {
    const std::string_view v = cells.cellView(col, row);
    return QByteArray(v.data(), qsizetype(v.size()));
}

// Cells of some lines that must stay where they are while whole lines move.
struct KeptCells {
    // Kept cells are stored back to back, and ends[i] is where cell i ends, so get(i) spans
    // ends[i-1]..ends[i]. A view from get is valid only until the next add.
    std::string bytes;
    std::vector<std::size_t> ends;
    void add(std::string_view cell) {
        bytes.append(cell);
        ends.push_back(bytes.size());
    }
    std::string_view get(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes).substr(begin, ends[i] - begin);
    }
};

} // namespace

// The index's sorted flag and sortable start change even if applyOrder then rejects the order.
void GridSorter::prepareSortIndex(int firstSortable) {
    m_sortIndex.setSorted(false);
    m_sortIndex.setFirstSortable(firstSortable);
}

// P[k] = the former index of the key that goes to position k.
std::vector<int> GridSorter::orderOf(const CellStore &cells, Line line, int index,
                                     int firstSortable, bool tieBreak) const {
    // For Line::Column the keys run down column index, one per row. For Line::Row they run across
    // row index, one per column.
    const int count = line == Line::Column ? cells.rowCount() : cells.colCount();
    return sortOrder(
        m_settings, firstSortable, count,
        [&](int i) {
            if (line == Line::Column) {
                // Keys are mostly read row after row, and sorted rows lie
                // all over memory: fetch a few rows ahead.
                cells.prefetchRow(i + 8);
                const std::string_view cell = cells.cellView(index, i);
                return QByteArrayView(cell.data(), qsizetype(cell.size()));
            }
            const std::string_view cell = cells.cellView(i, index);
            return QByteArrayView(cell.data(), qsizetype(cell.size()));
        },
        tieBreak);
}

// Keys ordered by their place in m_keyOrder; the others (all of them when the
// list is empty) follow, ordered among themselves as text. Equal keys keep
// their order, also descending.
std::vector<int> GridSorter::orderByNames(const CellStore &cells, Line line, int index,
                                          int firstSortable) const {
    const int count = line == Line::Column ? cells.rowCount() : cells.colCount();
    const int first = std::clamp(firstSortable, 0, std::max(count, 0));
    auto keyAt = [&](int i) {
        const std::string_view cell =
            line == Line::Column ? cells.cellView(index, i) : cells.cellView(i, index);
        return m_settings.keyOf(QByteArrayView(cell.data(), qsizetype(cell.size())));
    };
    const auto listed = qint64(m_keyOrder.size());
    std::vector<qint64> rank(std::size_t(std::max(count, 0)), 0);
    std::vector<int> others;
    std::vector<QByteArrayView> otherKeys;
    for (int i = first; i < count; ++i) {
        const QByteArrayView key = keyAt(i);
        // The first match in the list wins, so a name listed twice ranks by its first place.
        const auto named = std::find(m_keyOrder.begin(), m_keyOrder.end(), key);
        if (named != m_keyOrder.end()) {
            rank[std::size_t(i)] = named - m_keyOrder.begin();
        } else {
            others.push_back(i);
            otherKeys.push_back(key);
        }
    }
    // Adding listed puts every unlisted key above every listed position.
    const std::vector<std::uint32_t> otherRanks = collationRanks(otherKeys);
    for (std::size_t k = 0; k < others.size(); ++k)
        rank[std::size_t(others[k])] = listed + otherRanks[k];

    std::vector<int> order(rank.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const bool descending = m_settings.descending;
    // Only positions from first on are sorted. Descending reverses the comparison on the same
    // ranks, and equal ranks stay in line order either way.
    std::stable_sort(order.begin() + first, order.end(), [&](int a, int b) {
        return descending ? rank[std::size_t(a)] > rank[std::size_t(b)]
                          : rank[std::size_t(a)] < rank[std::size_t(b)];
    });
    return order;
}

std::vector<int> GridSorter::lineOrder(const CellStore &cells, Line line, int index, int sortedFrom,
                                       int movedFrom) const {
    // With text keys the ranks give the order of the partition-exchange sort and
    // its tie-break pass together, in one stable sort of numbers: the word
    // list's sort of a million rows takes that shorter way.
    const bool byRanks =
        !m_keyOrder.empty() || (m_blankLinesLast && m_settings.keyType == soString);
    // Here orderOf gets tieBreak true; SortCol and SortRow pass false.
    std::vector<int> order = byRanks ? orderByNames(cells, line, index, sortedFrom)
                                     : orderOf(cells, line, index, sortedFrom, true);
    if (!m_blankLinesLast)
        return order;
    // A line is blank when the cells that move with it are all empty.
    const int length = line == Line::Column ? cells.colCount() : cells.rowCount();
    auto blank = [&](int i) {
        for (int j = movedFrom; j < length; ++j) {
            const std::string_view cell =
                line == Line::Column ? cells.cellView(j, i) : cells.cellView(i, j);
            if (!cell.empty())
                return false;
        }
        return true;
    };
    const auto first = order.begin() + std::clamp<std::ptrdiff_t>(sortedFrom, 0, order.size());
    // Blank lines move behind the others in either direction. Positions before sortedFrom are left
    // alone.
    std::stable_partition(first, order.end(), [&](int i) { return !blank(i); });
    return order;
}

// Applies P to the lines of the given kind and leaves in SortIndex the order
// that undoes it.
void GridSorter::applyOrder(CellStore &cells, int kind, const std::vector<int> &order) {
    const int n = int(order.size());
    const bool blocks = kind == kAllRows || kind == kAllCols;
    // For kinds 5 and 6 the order is made of blocks of m_blockSize entries, one block per moved
    // row or column. The other kinds treat the whole order as one block, so an empty order returns
    // here with nothing changed.
    const int blockSize = blocks ? m_blockSize : n;
    if (blockSize <= 0 || n % std::max(blockSize, 1) != 0)
        return;
    const int blockCount = blocks ? n / blockSize : 1;

    // The lines must still exist (the grid may have shrunk since the sort).
    int available = 0;
    // Example for kAllRows: 3 blocks of 5 entries starting at row 2 need at least 5 columns and 5
    // rows. Otherwise available is 0 and the order is dropped.
    switch (kind) {
    case kCompleteRows:
    case kCol:
        available = cells.rowCount();
        break;
    case kCompleteColumns:
    case kRow:
        available = cells.colCount();
        break;
    case kAllRows:
        available =
            blockSize <= cells.colCount() && m_firstMovedRow + blockCount <= cells.rowCount()
                ? blockSize
                : 0;
        break;
    case kAllCols:
        available =
            blockSize <= cells.rowCount() && m_firstMovedCol + blockCount <= cells.colCount()
                ? blockSize
                : 0;
        break;
    }
    if (blockSize > available)
        return;
    // Every block is checked before any cell moves, so a rejected order leaves both the cells and
    // SortIndex unchanged.
    for (int b = 0; b < blockCount; ++b) {
        if (!isPermutation(order.data() + std::size_t(b) * std::size_t(blockSize),
                           std::size_t(blockSize)))
            return;
    }

    switch (kind) {
    case kCompleteRows: {
        const int keepCols = std::min(m_firstMovedCol, cells.colCount());
        // Column 0 of a numbered row reads as its place's number: it stays
        // without being kept (a million of them would cost megabytes).
        const bool numbered = cells.rowsNumbered();
        // The saving pass and the restoring pass use the same isKept and the same loops. That way,
        // index i pairs each saved cell with its own place.
        auto isKept = [&](int c, int k) { return !(numbered && c == 0 && k >= 1); };
        KeptCells kept;
        for (int k = 0; k < n && keepCols > 0; ++k) {
            // A row with order[k] == k gets its own row back, so its cells need no saving.
            if (order[std::size_t(k)] == k)
                continue;
            for (int c = 0; c < keepCols; ++c) {
                if (isKept(c, k))
                    kept.add(cells.cellView(c, k));
            }
        }
        cells.permuteRows(0, order);
        std::size_t i = 0;
        for (int k = 0; k < n && !kept.ends.empty(); ++k) {
            if (order[std::size_t(k)] == k)
                continue;
            for (int c = 0; c < keepCols; ++c) {
                if (!isKept(c, k))
                    continue;
                const std::string_view keep = kept.get(i++);
                if (cells.cellView(c, k) != keep)
                    cells.setCell(c, k, byteView(keep));
            }
        }
        break;
    }
    case kCompleteColumns: {
        const int keepRows = std::min(m_firstMovedRow, cells.rowCount());
        KeptCells kept;
        // Every column is saved, including unmoved ones, so the restoring loop advances i once per
        // cell.
        for (int r = 0; r < keepRows; ++r) {
            for (int k = 0; k < n; ++k)
                kept.add(cells.cellView(k, r));
        }
        cells.permuteCols(0, order);
        std::size_t i = 0;
        for (int r = 0; r < keepRows; ++r) {
            for (int k = 0; k < n; ++k, ++i) {
                const std::string_view keep = kept.get(i);
                if (cells.cellView(k, r) != keep)
                    cells.setCell(k, r, byteView(keep));
            }
        }
        break;
    }
    case kCol: {
        const int col = m_sortedLine;
        applyCycles(
            order.data(), n, [&](int r) { return cellText(cells, col, r); },
            [&](int r, const QByteArray &t) { cells.setCell(col, r, t); });
        break;
    }
    case kRow: {
        const int row = m_sortedLine;
        applyCycles(
            order.data(), n, [&](int c) { return cellText(cells, c, row); },
            [&](int c, const QByteArray &t) { cells.setCell(c, row, t); });
        break;
    }
    case kAllRows:
        for (int b = 0; b < blockCount; ++b) {
            // Block b is the order of the cells of row m_firstMovedRow + b across the columns, and
            // each row is permuted on its own.
            const int row = m_firstMovedRow + b;
            applyCycles(
                order.data() + std::size_t(b) * std::size_t(blockSize), blockSize,
                [&](int c) { return cellText(cells, c, row); },
                [&](int c, const QByteArray &t) { cells.setCell(c, row, t); });
        }
        break;
    case kAllCols:
        for (int b = 0; b < blockCount; ++b) {
            const int col = m_firstMovedCol + b;
            applyCycles(
                order.data() + std::size_t(b) * std::size_t(blockSize), blockSize,
                [&](int r) { return cellText(cells, col, r); },
                [&](int r, const QByteArray &t) { cells.setCell(col, r, t); });
        }
        break;
    default:
        return;
    }

    // Example: order {2,0,1} gives inverse {1,2,0}, and applying it to lines L2,L0,L1 returns
    // L0,L1,L2. When UndoSort applies it, the inverse of the inverse is stored, so a second undo
    // sorts again.
    std::vector<qint32> inverse(order.size());
    for (int b = 0; b < blockCount; ++b) {
        const std::size_t base = std::size_t(b) * std::size_t(blockSize);
        for (int k = 0; k < blockSize; ++k)
            inverse[base + std::size_t(order[base + std::size_t(k)])] = k;
    }
    m_sortIndex.assignValues(inverse);
}

void GridSorter::SortCompleteRows(CellStore &cells, GridShape shape, int ACol) {
    // hfYes lets header rows join the order, and hfNot keeps header columns in place; hfSmart does
    // neither. Example: shape {1,2} with hfSmart sorts from row 1 and moves all columns.
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedRows;
    const int movedFrom = m_useFixed == hfNot ? shape.fixedCols : 0;
    // The order is computed before any state changes. A key that raises an error therefore leaves
    // the cells, SortIndex and the last sort kind as they were.
    const std::vector<int> order = lineOrder(cells, Line::Column, ACol, sortedFrom, movedFrom);
    prepareSortIndex(sortedFrom);
    // applyOrder and a later UndoSort both read this value.
    m_firstMovedCol = movedFrom;
    applyOrder(cells, kCompleteRows, order);
    m_lastSortKind = kCompleteRows;
}

void GridSorter::SortCompleteColumns(CellStore &cells, GridShape shape, int ARow) {
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedCols;
    const int movedFrom = m_useFixed == hfNot ? shape.fixedRows : 0;
    const std::vector<int> order = lineOrder(cells, Line::Row, ARow, sortedFrom, movedFrom);
    prepareSortIndex(sortedFrom);
    m_firstMovedRow = movedFrom;
    applyOrder(cells, kCompleteColumns, order);
    m_lastSortKind = kCompleteColumns;
}

void GridSorter::SortCol(CellStore &cells, GridShape shape, int ACol) {
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedRows;
    const std::vector<int> order = orderOf(cells, Line::Column, ACol, sortedFrom, false);
    prepareSortIndex(sortedFrom);
    m_sortedLine = ACol;
    applyOrder(cells, kCol, order);
    m_lastSortKind = kCol;
}

void GridSorter::SortRow(CellStore &cells, GridShape shape, int ARow) {
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedCols;
    const std::vector<int> order = orderOf(cells, Line::Row, ARow, sortedFrom, false);
    prepareSortIndex(sortedFrom);
    m_sortedLine = ARow;
    applyOrder(cells, kRow, order);
    m_lastSortKind = kRow;
}

void GridSorter::SortAllRows(CellStore &cells, GridShape shape) {
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedCols;
    const int movedFrom = m_useFixed == hfNot ? shape.fixedRows : 0;
    std::vector<int> order;
    // Each moved row gets its own order over all columns, and the blocks are joined in row order,
    // the layout applyOrder expects.
    for (int r = movedFrom; r < cells.rowCount(); ++r) {
        const std::vector<int> block = orderOf(cells, Line::Row, r, sortedFrom, false);
        order.insert(order.end(), block.begin(), block.end());
    }
    prepareSortIndex(sortedFrom);
    m_firstMovedRow = movedFrom;
    // UndoSort splits SortIndex with this same block length.
    m_blockSize = cells.colCount();
    applyOrder(cells, kAllRows, order);
    m_lastSortKind = kAllRows;
}

void GridSorter::SortAllCols(CellStore &cells, GridShape shape) {
    const int sortedFrom = m_useFixed == hfYes ? 0 : shape.fixedRows;
    const int movedFrom = m_useFixed == hfNot ? shape.fixedCols : 0;
    std::vector<int> order;
    for (int c = movedFrom; c < cells.colCount(); ++c) {
        const std::vector<int> block = orderOf(cells, Line::Column, c, sortedFrom, false);
        order.insert(order.end(), block.begin(), block.end());
    }
    prepareSortIndex(sortedFrom);
    m_firstMovedCol = movedFrom;
    m_blockSize = cells.rowCount();
    applyOrder(cells, kAllCols, order);
    m_lastSortKind = kAllCols;
}

void GridSorter::UndoSort(CellStore &cells) {
    if (m_lastSortKind == kNone)
        return;
    // SortIndex holds the inverse stored by the last applyOrder.
    std::vector<int> order(std::size_t(m_sortIndex.count()));
    for (int k = 0; k < m_sortIndex.count(); ++k)
        order[std::size_t(k)] = m_sortIndex.value(k);
    applyOrder(cells, m_lastSortKind, order);
}

} // namespace kelvari
