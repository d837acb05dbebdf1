#pragma once
// The cells of a string grid: (column, row) -> CP932 text, both counted from 0.
// A cell outside the current counts can be read and written; it is simply not
// shown. Lowering a count drops the cells beyond it.
//
// Built for word lists of a million rows: each row is one packed byte string
// (length-prefixed cells) placed with many others in a large shared block, so a
// row costs no allocation of its own, and whole-row moves are pointer moves.
// Rows are shared, never changed in place: a copy of a row (another grid's, a
// snapshot's) is a reference that keeps seeing the bytes it was taken from, and
// an edited row is copied out into a new one.
//
// Column 0 of a numbered store (a word list) is not stored for rows 1 and on:
// it reads as the row's number, so inserting or deleting a row costs nothing
// per row below it.

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvari {

// An immutable reference to a row's bytes inside a shared, reference-counted
// block: copying it copies a pointer. The empty row holds no block.
class PackedRow {
public:
    PackedRow() noexcept = default;
    explicit PackedRow(std::string_view bytes);
    PackedRow(const PackedRow &other) noexcept : m_d(other.m_d) { retain(); }
    PackedRow(PackedRow &&other) noexcept : m_d(std::exchange(other.m_d, nullptr)) {}
    PackedRow &operator=(const PackedRow &other) noexcept {
        PackedRow(other).swap(*this);
        return *this;
    }
    PackedRow &operator=(PackedRow &&other) noexcept {
        PackedRow(std::move(other)).swap(*this);
        return *this;
    }
    ~PackedRow() { release(); }

    void swap(PackedRow &other) noexcept { std::swap(m_d, other.m_d); }
    friend void swap(PackedRow &a, PackedRow &b) noexcept { a.swap(b); }

    bool empty() const noexcept { return !m_d; }
    std::size_t size() const noexcept { return m_d ? sizeOf(m_d) : 0; }
    const char *data() const noexcept { return m_d ? bytes(m_d) : nullptr; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    // Bytes the row takes up in its block, head included.
    std::size_t footprint() const noexcept;

    // True when both are copies of one row: the same bytes, whatever was
    // written to the store since. Two rows of equal text need not share.
    bool isSharedWith(const PackedRow &other) const noexcept { return m_d == other.m_d; }
    // Equal for copies of one row, different for rows that are not: a key for
    // finding a row again after rows moved.
    const void *identity() const noexcept { return m_d; }

    friend bool operator==(const PackedRow &a, const PackedRow &b) noexcept {
        return a.m_d == b.m_d || a.view() == b.view();
    }

    // A row of `size` bytes that `fill(char *)` writes, before anyone can share it.
    template <typename Fill> static PackedRow build(std::size_t size, Fill fill) {
        PackedRow row = allocate(size);
        if (row.m_d)
            fill(bytes(row.m_d));
        return row;
    }

    // Empties `rows`, with one reference count change per run of rows in one
    // block: closing a million-row list would otherwise take a million.
    static void releaseAll(std::vector<PackedRow> &rows) noexcept;

    // Appends copies of `count` rows from `from` to `out`, with one reference
    // count change per run of rows in one block instead of one per row.
    static void appendCopies(std::vector<PackedRow> &out, const PackedRow *from, std::size_t count);

    // Copies rows out of the blocks that hold little besides space of rows gone,
    // when `rows` holds every reference into such a block, so that the block
    // goes. Rows shared with anyone else stay where they are. Returns the bytes
    // the rows of `rows` take up in shared blocks.
    static std::size_t compact(std::vector<PackedRow> &rows);
    // Bytes of all row blocks alive in the program.
    static std::size_t blockBytesInUse() noexcept;

private:
    // Where a row starts in its block; the row's bytes follow. A row that
    // shares a block is short (a few KB at most), so four bytes say where its
    // block starts and how long it is. A long row has a block of its own; its
    // size stands in the four bytes before its head.
    struct Head {
        std::uint16_t fromBlock; // bytes back to the block's start
        std::uint16_t size;      // kLongRowSize for a long row
    };
    static constexpr std::uint16_t kLongRowSize = 0xFFFF;
    static std::size_t sizeOf(const Head *d) noexcept {
        if (d->size != kLongRowSize)
            return d->size;
        std::uint32_t size = 0;
        std::memcpy(&size, reinterpret_cast<const char *>(d) - sizeof size, sizeof size);
        return size;
    }
    static char *bytes(Head *d) noexcept { return reinterpret_cast<char *>(d + 1); }
    static const char *bytes(const Head *d) noexcept {
        return reinterpret_cast<const char *>(d + 1);
    }
    static PackedRow allocate(std::size_t size);
    // Calls onRun(block, rows) for each run of rows that lie next to each other
    // in one block, so that a run changes its block's count once.
    template <typename OnRun>
    static void forEachBlockRun(const PackedRow *rows, std::size_t count, OnRun onRun);
    void retain() const noexcept;
    void release() noexcept;

    Head *m_d = nullptr;
};

// Thrown (AppError "Grid index out of range") for an index a table, or the
// grid that shows it, cannot take.
[[noreturn]] void gridIndexOutOfRange();

class CellStore {
public:
    CellStore(int colCount = 5, int rowCount = 5);
    CellStore(const CellStore &) = default;
    CellStore(CellStore &&) noexcept = default;
    CellStore &operator=(const CellStore &) = default;
    CellStore &operator=(CellStore &&) noexcept = default;
    ~CellStore(); // gives the rows back a block at a time

    int colCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    // Counts never fall below 1. Cells beyond a lowered count are dropped.
    void setColCount(int count);
    void setRowCount(int count);

    QByteArray cell(int col, int row) const;
    // A view into the store, valid until the next change.
    std::string_view cellView(int col, int row) const;
    // A hint for scans that go from row to row: starts fetching a row's cells
    // into the processor's cache before they are read. Any row number is fine.
    void prefetchRow(int row) const;
    void setCell(int col, int row, QByteArrayView text);
    // From now on column 0 of rows 1 .. rowCount-1 reads as the row's number
    // ("1", "2", ...) without being stored, when rows 1 .. firstRow-1 read so
    // already; otherwise the numbers of rows firstRow .. rowCount-1 are written
    // as cells. Returns the last row whose column 0 may read differently now
    // (0: none). While rows are numbered, row operations and whole-row writes
    // leave column 0 to the numbering; a write of another text into a number,
    // or a column operation that moves column 0, first writes every number out
    // as a cell and ends the numbering.
    int numberRows(int firstRow);
    bool rowsNumbered() const { return m_numbered; }
    bool isRowEmpty(int row, int firstCol,
                    int lastCol) const; // every cell in [firstCol, lastCol] empty

    // Row and column views: copy all cells of one line onto another, clear a line.
    void copyRow(int dst, int src);
    void copyCol(int dst, int src);
    void clearRow(int row);
    void clearCol(int col);

    // The grid's row and column operations (see TmStrGrid). Index may equal the
    // count (append); Count >= 1.
    void insertRows(int index, int count);
    void deleteRows(int index, int count);
    void insertCols(int index, int count);
    void deleteCols(int index, int count);
    // Moves one line to another position, shifting those between (a header drag).
    void moveRow(int from, int to);
    void moveCol(int from, int to);

    // Reorders rows [first, first + order.size()): the row at first + order[i]
    // moves to first + i. Rows move as references, never copied.
    void permuteRows(int first, const std::vector<int> &order);
    void permuteCols(int first, const std::vector<int> &order);

    // Whole packed rows, for bulk work (loading a million-row file, sorting) that
    // must not go cell by cell. Column 0 of a numbered row is not in its packed
    // row: cell() and cellView() read it.
    using PackedRow = kelvari::PackedRow;
    const PackedRow &packedRow(int row) const;
    static std::string_view cellOf(std::string_view row, int col);
    static PackedRow packRow(const std::vector<QByteArrayView> &cells);
    static PackedRow packRow(std::initializer_list<QByteArrayView> cells);
    void setPackedRow(int row, PackedRow packed);
    // Copies of rows [first, last): references, not bytes.
    std::vector<PackedRow> copyRows(int first, int last) const;
    // Puts the rows at first, first + 1, ... without reading them: `widestRow`
    // is the most cells any of them holds.
    void assignRows(int first, std::vector<PackedRow> rows, int widestRow);
    // The same for rows[first], rows[first + 1], ...: the entries before
    // `first` are room only, so that a whole new table (a loaded file) is taken
    // over without moving a row.
    void assignRowsInPlace(int first, std::vector<PackedRow> rows, int widestRow);
    void reserveRows(int rows);
    // Takes over a whole new set of rows (a loaded file) without copying them:
    // RowCount becomes their number (at least 1) and ColCount colCount, which no
    // row may exceed. The rows bring their own column 0: numbering ends. Rows stored below the old
    // last row stay when the new count reaches them, as with setRowCount.
    void replaceRows(std::vector<PackedRow> rows, int colCount);

private:
    void ensureRow(int row);
    // Gives the row table's spare room back once the rows have shrunk far below it.
    void releaseSpareRows();
    // Takes the cells beyond ColCount off a row (row views leave them in place).
    PackedRow detachTail(int row);
    void attachTail(int row, const PackedRow &tail);
    bool isNumbered(int col, int row) const {
        return m_numbered && col == 0 && row >= 1 && row < m_rowCount;
    }
    // Writes every row number out as a cell of its row and ends the numbering.
    void storeNumbers();
    // Counts the bytes of a row a write has replaced; once they add up to a
    // good part of the rows still stored, compacts the rows' blocks.
    void noteReplaced(std::size_t bytes);

    int m_colCount;
    int m_rowCount;
    // At least m_rowCount entries; more when cells below the last row were written.
    std::vector<PackedRow> m_rows;
    // Set once a cell beyond ColCount may exist; the row operations then keep such
    // cells in place instead of moving whole packed rows.
    bool m_hasOutsideCols = false;
    // Column 0 of rows 1 .. m_rowCount-1 reads as the row's number.
    bool m_numbered = false;
    // Bytes of rows replaced since the last compaction, and the bytes the rows
    // took up then: rows rewritten in an order other than their blocks' leave
    // blocks mostly empty that no single row's release frees.
    std::size_t m_replacedBytes = 0;
    std::size_t m_compactedBytes = 0;
};

} // namespace kelvari
