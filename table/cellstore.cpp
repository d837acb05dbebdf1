#include "table/cellstore.h"

#include "platform/errors.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

// A packed row is a sequence of cells, each a length (LEB128: one byte below 128)
// followed by its bytes. Trailing empty cells are never stored, so an empty row
// is an empty PackedRow and costs no allocation.
//
// Row and column views cover the grid's counts only: a row view holds ColCount
// cells and a column view RowCount cells. Cells written outside the counts are
// therefore not carried by the row and column operations; they stay where they
// are until a lowered count drops them. Rows rarely hold such cells, so the row
// operations keep a fast path (whole-row moves) for the usual case.
//
// Rows are never written in place: every change builds a new row, so copies
// held elsewhere (a snapshot of the document) keep their text.
//
// Rows live in blocks of 64 KB that hold many rows each: a block goes when its
// last row goes. A row built on its own (an edit) goes into the block that its
// thread is filling, so a million loaded rows cost a few hundred allocations
// instead of a million. Only a long row gets a block of its own.

namespace kelvari {

// --- PackedRow ------------------------------------------------------------

namespace {

struct alignas(8) RowBlock {
    std::atomic<std::uint32_t> ref;
    std::uint32_t bytes; // the whole block, this head included
};

std::atomic<std::size_t> g_blockBytes{0};

constexpr std::size_t kBlockBytes = 64 * 1024;
// A row longer than this gets a block of its own, so a block wastes little at its end.
constexpr std::size_t kLongRow = kBlockBytes / 8;

// Rows start on 2-byte boundaries: their heads are read as 16-bit numbers.
constexpr std::size_t roundUp(std::size_t n) {
    return (n + 1) & ~std::size_t(1);
}

RowBlock *newBlock(std::size_t bytes) {
    void *memory = ::operator new(bytes);
    g_blockBytes.fetch_add(bytes, std::memory_order_relaxed);
    return new (memory) RowBlock{{1}, static_cast<std::uint32_t>(bytes)};
}

// Drops `count` references; the last one frees the block.
void releaseBlock(RowBlock *block, std::uint32_t count = 1) noexcept {
    if (block->ref.fetch_sub(count, std::memory_order_acq_rel) == count) {
        g_blockBytes.fetch_sub(block->bytes, std::memory_order_relaxed);
        block->~RowBlock();
        ::operator delete(block);
    }
}

// The bytes of a row's head (PackedRow::Head).
constexpr std::size_t kHeadBytes = 4;

// No block holds more rows than this: every row takes at least a head and a byte.
constexpr std::uint32_t mostRowsIn(std::size_t blockBytes) {
    return static_cast<std::uint32_t>(blockBytes / roundUp(kHeadBytes + 1));
}

// The block this thread fills with new rows. It takes the references of all
// the rows the block can hold when it makes the block, and hands them out one
// per row placed: a locked add per row would cost a load of a million rows
// more than placing them. The references not handed out, and its own, go
// back when it moves on to the next block.
struct BlockFiller {
    RowBlock *block = nullptr;
    std::size_t used = 0;
    std::uint32_t unplacedRefs = 0;
    ~BlockFiller() { retire(); }
    void retire() noexcept {
        if (block)
            releaseBlock(block, unplacedRefs + 1);
        block = nullptr;
    }
    // Room for `bytes` (rounded) in the current block, or a fresh block.
    char *place(std::size_t bytes, RowBlock *&owner) {
        if (!block || used + bytes > block->bytes) {
            retire();
            block = newBlock(kBlockBytes);
            unplacedRefs = mostRowsIn(block->bytes);
            block->ref.fetch_add(unplacedRefs, std::memory_order_relaxed);
            used = sizeof(RowBlock);
        }
        char *at = reinterpret_cast<char *>(block) + used;
        used += bytes;
        --unplacedRefs;
        owner = block;
        return at;
    }
};

thread_local BlockFiller t_filler;

} // namespace

PackedRow PackedRow::allocate(std::size_t size) {
    PackedRow row;
    if (size == 0)
        return row;
    constexpr std::size_t kLongSizeBytes = sizeof(std::uint32_t);
    if (size > std::numeric_limits<std::uint32_t>::max() - sizeof(RowBlock) - kLongSizeBytes -
                   sizeof(Head) - 3)
        throw AppError(QStringLiteral("Grid row too long"));
    static_assert(sizeof(Head) == kHeadBytes);
    // Both fit the head's 16 bits: a shared block's offsets and its rows' sizes.
    static_assert(kBlockBytes <= 0x10000 && kLongRow < kLongRowSize);
    const std::size_t bytes = roundUp(sizeof(Head) + size);
    RowBlock *owner = nullptr;
    char *at = nullptr;
    std::uint16_t headSize = kLongRowSize;
    if (bytes > kLongRow) {
        owner = newBlock(sizeof(RowBlock) + kLongSizeBytes + bytes);
        char *sizeAt = reinterpret_cast<char *>(owner) + sizeof(RowBlock);
        const auto longSize = static_cast<std::uint32_t>(size);
        std::memcpy(sizeAt, &longSize, kLongSizeBytes);
        at = sizeAt + kLongSizeBytes;
    } else {
        at = t_filler.place(bytes, owner);
        headSize = static_cast<std::uint16_t>(size);
    }
    const auto fromBlock = static_cast<std::uint16_t>(at - reinterpret_cast<char *>(owner));
    row.m_d = new (at) Head{fromBlock, headSize};
    return row;
}

PackedRow::PackedRow(std::string_view text)
    : PackedRow(
          build(text.size(), [text](char *out) { std::memcpy(out, text.data(), text.size()); })) {}

namespace {
RowBlock *blockOf(const void *head, std::uint32_t fromBlock) noexcept {
    return reinterpret_cast<RowBlock *>(
        const_cast<char *>(static_cast<const char *>(head) - fromBlock));
}
} // namespace

void PackedRow::retain() const noexcept {
    if (m_d)
        blockOf(m_d, m_d->fromBlock)->ref.fetch_add(1, std::memory_order_relaxed);
}

void PackedRow::release() noexcept {
    if (m_d)
        releaseBlock(blockOf(m_d, m_d->fromBlock));
    m_d = nullptr;
}

template <typename OnRun>
void PackedRow::forEachBlockRun(const PackedRow *rows, std::size_t count, OnRun onRun) {
    RowBlock *run = nullptr;
    std::uint32_t runLength = 0;
    for (const PackedRow *row = rows; row != rows + count; ++row) {
        if (!row->m_d)
            continue;
        RowBlock *block = blockOf(row->m_d, row->m_d->fromBlock);
        if (block != run || runLength == std::numeric_limits<std::uint32_t>::max()) {
            if (run)
                onRun(run, runLength);
            run = block;
            runLength = 0;
        }
        ++runLength;
    }
    if (run)
        onRun(run, runLength);
}

void PackedRow::appendCopies(std::vector<PackedRow> &out, const PackedRow *from,
                             std::size_t count) {
    out.reserve(out.size() + count); // nothing below may throw once references are taken
    for (const PackedRow *row = from; row != from + count; ++row)
        out.emplace_back().m_d = row->m_d; // its reference is taken with its run's
    forEachBlockRun(from, count, [](RowBlock *block, std::uint32_t rows) {
        block->ref.fetch_add(rows, std::memory_order_relaxed);
    });
}

void PackedRow::releaseAll(std::vector<PackedRow> &rows) noexcept {
    // A block stays until the last run of its rows goes: a run counts only its own.
    forEachBlockRun(rows.data(), rows.size(),
                    [](RowBlock *block, std::uint32_t count) { releaseBlock(block, count); });
    for (PackedRow &row : rows)
        row.m_d = nullptr; // their references went with their runs
    rows.clear();
}

std::size_t PackedRow::footprint() const noexcept {
    return m_d ? roundUp(sizeof(Head) + sizeOf(m_d)) : 0;
}

std::size_t PackedRow::blockBytesInUse() noexcept {
    return g_blockBytes.load(std::memory_order_relaxed);
}

std::size_t PackedRow::compact(std::vector<PackedRow> &rows) {
    // Below three quarters of live bytes a block is worth emptying: copying its
    // rows costs less than keeping the rest of it.
    const auto worthEmptying = [](const RowBlock *block, std::size_t liveBytes) {
        return liveBytes < std::size_t(block->bytes) * 3 / 4;
    };
    struct Use {
        std::uint32_t refs = 0; // references from `rows`
        std::size_t bytes = 0;  // bytes of those rows (a row held twice counts twice)
        bool empty = false;     // the rows go elsewhere
    };
    std::unordered_map<const RowBlock *, Use> uses;
    std::size_t total = 0;
    // Rows next to each other mostly share a block: look it up once per run.
    auto blockUse = [&uses, last = static_cast<const RowBlock *>(nullptr),
                     lastUse = static_cast<Use *>(nullptr)](const RowBlock *block) mutable {
        if (block != last) {
            last = block;
            lastUse = &uses[block];
        }
        return lastUse;
    };
    auto sharedBlockOf = [](const PackedRow &row) -> const RowBlock * {
        if (row.empty() || row.footprint() > kLongRow)
            return nullptr; // a long row's block is its own and goes with it
        return blockOf(row.m_d, row.m_d->fromBlock);
    };
    for (const PackedRow &row : rows) {
        if (const RowBlock *block = sharedBlockOf(row)) {
            Use *use = blockUse(block);
            ++use->refs;
            use->bytes += row.footprint();
            total += row.footprint();
        }
    }
    bool any = false;
    for (auto &[block, use] : uses) {
        // Another holder (a snapshot, a copied store, the block being filled)
        // keeps the block anyway.
        use.empty = worthEmptying(block, use.bytes) &&
                    block->ref.load(std::memory_order_acquire) == use.refs;
        any = any || use.empty;
    }
    if (!any)
        return total;
    for (PackedRow &row : rows) {
        if (const RowBlock *block = sharedBlockOf(row); block && blockUse(block)->empty)
            row = PackedRow(row.view());
    }
    return total;
}

void gridIndexOutOfRange() {
    throw AppError(QStringLiteral("Grid index out of range"));
}

namespace {

std::size_t lengthBytes(std::size_t length) {
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

char *writeLength(char *out, std::size_t length) {
    while (length >= 0x80) {
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    return out;
}

// Reads one cell at `pos`; returns false at the end of the row.
bool nextCell(std::string_view row, size_t &pos, std::string_view &cell) {
    if (pos >= row.size())
        return false;
    size_t length = 0;
    int shift = 0;
    while (pos < row.size()) {
        const auto byte = static_cast<unsigned char>(row[pos++]);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
        shift += 7;
    }
    length = std::min(length, row.size() - pos);
    cell = row.substr(pos, length);
    pos += length;
    return true;
}

std::vector<std::string_view> unpack(std::string_view row) {
    std::vector<std::string_view> cells;
    size_t pos = 0;
    std::string_view cell;
    while (nextCell(row, pos, cell))
        cells.push_back(cell);
    return cells;
}

int cellCount(std::string_view row) {
    int count = 0;
    size_t pos = 0;
    std::string_view cell;
    while (nextCell(row, pos, cell))
        ++count;
    return count;
}

inline std::string_view toView(std::string_view v) {
    return v;
}
inline std::string_view toView(QByteArrayView v) {
    return {v.data(), static_cast<size_t>(v.size())};
}

// Copies a cell's bytes. Cells are mostly a few bytes long, where a call to
// memcpy costs more than the copy: a million rows hold three million of them.
inline void copyCell(char *out, const char *from, std::size_t n) {
    if (n > 16) {
        std::memcpy(out, from, n);
    } else if (n >= 8) { // two 8-byte copies that may overlap
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = from[i];
    }
}

// Whether the cells follow one another in one text, one separator byte apart
// (the fields of a data line), each short enough for a length of one byte.
template <typename Iter> bool isOneSpan(Iter begin, Iter end) {
    const char *next = toView(*begin).data();
    for (Iter it = begin; it != end; ++it) {
        const std::string_view cell = toView(*it);
        if (cell.data() != next || cell.size() >= 0x80)
            return false;
        next = cell.data() + cell.size() + 1;
    }
    return true;
}

// Packs a row whose cells from `span` on are one span (isOneSpan), after empty
// cells: their bytes go over in one copy, and each cell's length byte over the
// separator before it. A million loaded lines are packed so.
template <typename Iter> PackedRow packSpan(Iter begin, Iter span, Iter end) {
    const auto leadingEmpty = static_cast<size_t>(std::distance(begin, span));
    const char *from = toView(*span).data();
    const std::string_view last = toView(*std::prev(end));
    const auto bytes = static_cast<size_t>(last.data() + last.size() - from);
    return PackedRow::build(leadingEmpty + 1 + bytes, [&](char *out) {
        std::memset(out, 0, leadingEmpty);
        out += leadingEmpty;
        std::memcpy(out + 1, from, bytes);
        for (Iter it = span; it != end; ++it) {
            const std::string_view cell = toView(*it);
            out[cell.data() - from] = static_cast<char>(cell.size());
        }
    });
}

// Packs any sequence of cells straight into the row's one allocation.
template <typename Iter> PackedRow packRange(Iter begin, Iter end) {
    while (begin != end && toView(*std::prev(end)).empty())
        --end;
    Iter span = begin;
    while (span != end && toView(*span).empty())
        ++span;
    if (span != end && isOneSpan(span, end))
        return packSpan(begin, span, end);
    size_t size = 0;
    for (Iter it = begin; it != end; ++it) {
        const size_t length = toView(*it).size();
        size += length + lengthBytes(length);
    }
    return PackedRow::build(size, [begin, end](char *out) {
        for (Iter it = begin; it != end; ++it) {
            const std::string_view cell = toView(*it);
            out = writeLength(out, cell.size());
            copyCell(out, cell.data(), cell.size());
            out += cell.size();
        }
    });
}

PackedRow pack(const std::vector<std::string_view> &cells) {
    return packRange(cells.begin(), cells.end());
}

// Byte offset where cell `col` starts (the row's size when it has fewer cells).
size_t offsetOf(std::string_view row, int col) {
    size_t pos = 0;
    std::string_view cell;
    for (int i = 0; i < col && nextCell(row, pos, cell); ++i) {
    }
    return std::min(pos, row.size());
}

// The first `col` cells of a row, trailing empty cells trimmed.
PackedRow prefixOf(std::string_view row, int col) {
    return pack(unpack(row.substr(0, offsetOf(row, col))));
}

void checkIndex(int index) {
    if (index < 0)
        gridIndexOutOfRange();
}

// The texts of the row numbers, made once per run of 16384 numbers when one of
// them is first read and kept for the program's life: a view of a number stays
// valid, as a view of a stored cell does until the next change.
class NumberTexts {
public:
    static std::string_view of(int number) {
        const auto chunk = static_cast<std::size_t>(number) / kPerChunk;
        const Chunk *c = s_chunks[chunk].load(std::memory_order_acquire);
        if (!c)
            c = make(chunk);
        const std::size_t i = static_cast<std::size_t>(number) % kPerChunk;
        return std::string_view(c->text.data() + c->ends[i], c->ends[i + 1] - c->ends[i]);
    }

private:
    static constexpr std::size_t kPerChunk = 16384;
    static constexpr std::size_t kChunks =
        (static_cast<std::size_t>(std::numeric_limits<int>::max()) + kPerChunk) / kPerChunk;
    struct Chunk {
        std::string text;
        std::vector<std::uint32_t> ends; // ends[i] .. ends[i + 1]: number i of the chunk
    };
    static const Chunk *make(std::size_t chunk) {
        const std::lock_guard<std::mutex> lock(s_making);
        if (const Chunk *made = s_chunks[chunk].load(std::memory_order_acquire))
            return made;
        auto *c = new Chunk; // kept for the program's life, as the views into it are
        c->ends.reserve(kPerChunk + 1);
        c->ends.push_back(0);
        char buf[16];
        for (std::size_t i = 0; i < kPerChunk; ++i) {
            const long long number = static_cast<long long>(chunk * kPerChunk + i);
            const auto res = std::to_chars(buf, buf + sizeof buf, number);
            c->text.append(buf, static_cast<std::size_t>(res.ptr - buf));
            c->ends.push_back(static_cast<std::uint32_t>(c->text.size()));
        }
        s_chunks[chunk].store(c, std::memory_order_release);
        return c;
    }
    static inline std::atomic<const Chunk *> s_chunks[kChunks] = {};
    static inline std::mutex s_making;
};

} // namespace

CellStore::CellStore(int colCount, int rowCount)
    : m_colCount(std::max(1, colCount)), m_rowCount(std::max(1, rowCount)),
      m_rows(static_cast<size_t>(m_rowCount)) {}

CellStore::~CellStore() {
    PackedRow::releaseAll(m_rows);
}

void CellStore::setColCount(int count) {
    count = std::max(1, count);
    if (count < m_colCount) {
        // Drops every cell beyond the new count, in every stored row.
        for (PackedRow &row : m_rows) {
            if (!row.empty() && offsetOf(row, count) < row.size())
                row = prefixOf(row, count);
        }
        m_hasOutsideCols = false;
    }
    m_colCount = count;
}

void CellStore::setRowCount(int count) {
    count = std::max(1, count);
    // Lowering drops the rows beyond; raising keeps the cells already written there.
    if (count < m_rowCount) {
        m_rows.resize(static_cast<size_t>(count));
        releaseSpareRows();
    } else {
        ensureRow(count - 1);
    }
    m_rowCount = count;
}

void CellStore::prefetchRow(int row) const {
#if defined(__GNUC__) || defined(__clang__)
    if (row >= 0 && static_cast<size_t>(row) < m_rows.size())
        __builtin_prefetch(m_rows[static_cast<size_t>(row)].data());
#else
    (void)row;
#endif
}

QByteArray CellStore::cell(int col, int row) const {
    const std::string_view view = cellView(col, row);
    return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
}

std::string_view CellStore::cellView(int col, int row) const {
    if (isNumbered(col, row))
        return NumberTexts::of(row);
    if (col < 0 || row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return {};
    return cellOf(m_rows[static_cast<size_t>(row)], col);
}

void CellStore::setCell(int col, int row, QByteArrayView text) {
    checkIndex(col);
    checkIndex(row);
    if (isNumbered(col, row)) {
        const std::string_view number = NumberTexts::of(row);
        if (QByteArrayView(number.data(), static_cast<qsizetype>(number.size())) == text)
            return;
        // The text may lie in a row that writing the numbers out replaces.
        const QByteArray kept = text.toByteArray();
        storeNumbers();
        setCell(col, row, kept);
        return;
    }
    if (text.isEmpty() && static_cast<size_t>(row) >= m_rows.size())
        return;
    ensureRow(row);
    PackedRow &packed = m_rows[static_cast<size_t>(row)];
    std::vector<std::string_view> cells = unpack(packed);
    if (static_cast<size_t>(col) >= cells.size()) {
        if (text.isEmpty())
            return;
        cells.resize(static_cast<size_t>(col) + 1);
    }
    cells[static_cast<size_t>(col)] =
        std::string_view(text.data(), static_cast<size_t>(text.size()));
    const std::size_t replaced = packed.footprint();
    packed = pack(cells); // the views point into the old string until this assignment
    if (col >= m_colCount && !text.isEmpty())
        m_hasOutsideCols = true;
    noteReplaced(replaced);
}

void CellStore::noteReplaced(std::size_t bytes) {
    // Compacting visits every row: done once the replaced rows amount to a
    // quarter of the rows, its cost stays a small share of the writes'.
    constexpr std::size_t kLeast = 1 << 20;
    m_replacedBytes += bytes;
    if (m_replacedBytes < std::max(kLeast, m_compactedBytes / 4))
        return;
    m_replacedBytes = 0;
    m_compactedBytes = PackedRow::compact(m_rows);
}

int CellStore::numberRows(int firstRow) {
    if (m_numbered)
        return 0;
    firstRow = std::max(firstRow, 1);
    bool aboveNumbered = true;
    for (int row = 1; row < std::min(firstRow, m_rowCount) && aboveNumbered; ++row)
        aboveNumbered = cellView(0, row) == NumberTexts::of(row);
    if (aboveNumbered) {
        m_numbered = true;
        return firstRow < m_rowCount ? m_rowCount - 1 : 0;
    }
    // Rows above firstRow hold other texts in column 0: they stay, as cells.
    int lastWritten = 0;
    for (int row = firstRow; row < m_rowCount; ++row) {
        const std::string_view number = NumberTexts::of(row);
        if (cellView(0, row) == number)
            continue;
        setCell(0, row, QByteArrayView(number.data(), static_cast<qsizetype>(number.size())));
        lastWritten = row;
    }
    return lastWritten;
}

void CellStore::storeNumbers() {
    if (!m_numbered)
        return;
    m_numbered = false;
    for (int row = 1; row < m_rowCount; ++row) {
        const std::string_view number = NumberTexts::of(row);
        setCell(0, row, QByteArrayView(number.data(), static_cast<qsizetype>(number.size())));
    }
}

bool CellStore::isRowEmpty(int row, int firstCol, int lastCol) const {
    for (int col = std::max(0, firstCol); col <= lastCol; ++col) {
        if (!cellView(col, row).empty())
            return false;
    }
    return true;
}

// --- row and column views -------------------------------------------------

CellStore::PackedRow CellStore::detachTail(int row) {
    if (static_cast<size_t>(row) >= m_rows.size())
        return {};
    PackedRow &packed = m_rows[static_cast<size_t>(row)];
    const size_t split = offsetOf(packed, m_colCount);
    if (split >= packed.size())
        return {};
    PackedRow tail(packed.view().substr(split));
    packed = prefixOf(packed, m_colCount);
    return tail;
}

void CellStore::attachTail(int row, const PackedRow &tail) {
    if (tail.empty())
        return;
    ensureRow(row);
    PackedRow &packed = m_rows[static_cast<size_t>(row)];
    std::string joined(packed.view());
    for (int n = cellCount(packed); n < m_colCount; ++n)
        joined.push_back('\0'); // an empty cell
    joined += tail.view();
    packed = PackedRow(joined);
}

void CellStore::copyRow(int dst, int src) {
    checkIndex(dst);
    checkIndex(src);
    if (dst == src)
        return;
    ensureRow(std::max(dst, src));
    if (!m_hasOutsideCols) {
        m_rows[static_cast<size_t>(dst)] = m_rows[static_cast<size_t>(src)];
        return;
    }
    const PackedRow tail = detachTail(dst);
    m_rows[static_cast<size_t>(dst)] = prefixOf(m_rows[static_cast<size_t>(src)], m_colCount);
    attachTail(dst, tail);
}

void CellStore::copyCol(int dst, int src) {
    checkIndex(dst);
    checkIndex(src);
    if (dst == src)
        return;
    if (dst == 0)
        storeNumbers();
    for (int row = 0; row < m_rowCount; ++row) {
        const std::string_view text = cellView(src, row);
        if (text.empty() && cellView(dst, row).empty())
            continue;
        // The old row outlives the view: setCell builds a new one before letting it go.
        setCell(dst, row, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void CellStore::clearRow(int row) {
    checkIndex(row);
    if (static_cast<size_t>(row) >= m_rows.size())
        return;
    const PackedRow tail = m_hasOutsideCols ? detachTail(row) : PackedRow();
    m_rows[static_cast<size_t>(row)] = PackedRow();
    attachTail(row, tail);
}

void CellStore::clearCol(int col) {
    checkIndex(col);
    if (col == 0)
        storeNumbers();
    for (int row = 0; row < m_rowCount; ++row) {
        if (!cellView(col, row).empty())
            setCell(col, row, {});
    }
}

// --- the grid's row and column operations --------------------------------

void CellStore::insertRows(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > m_rowCount || count > std::numeric_limits<int>::max() - m_rowCount)
        gridIndexOutOfRange();
    const int oldCount = m_rowCount;
    const int newCount = oldCount + count;
    ensureRow(newCount - 1);
    // Cells beyond ColCount stay at their positions: take them off first.
    std::vector<std::pair<int, PackedRow>> tails;
    if (m_hasOutsideCols) {
        for (int row = index; row < newCount; ++row) {
            PackedRow tail = detachTail(row);
            if (!tail.empty())
                tails.emplace_back(row, std::move(tail));
        }
    }
    // Rows [index, oldCount) move down by count; what stood in [oldCount, newCount)
    // outside the grid is overwritten and lands in the new, cleared rows.
    const auto first = m_rows.begin() + index;
    std::rotate(first, m_rows.begin() + oldCount, m_rows.begin() + newCount);
    for (int row = index; row < index + count; ++row)
        m_rows[static_cast<size_t>(row)] = PackedRow();
    m_rowCount = newCount;
    for (const auto &[row, tail] : tails)
        attachTail(row, tail);
}

void CellStore::deleteRows(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > m_rowCount)
        gridIndexOutOfRange();
    count = std::min(count, m_rowCount - index);
    if (count == 0)
        return;
    const int newCount = m_rowCount - count;
    // Cells beyond ColCount stay at their positions (those beyond the new last row
    // are cut off with it).
    std::vector<std::pair<int, PackedRow>> tails;
    if (m_hasOutsideCols) {
        for (int row = index; row < m_rowCount; ++row) {
            PackedRow tail = detachTail(row);
            if (!tail.empty() && row < newCount)
                tails.emplace_back(row, std::move(tail));
        }
    }
    m_rows.erase(m_rows.begin() + index, m_rows.begin() + index + count);
    // Lowering the count cuts off what moved in from beyond the old last row.
    m_rows.resize(static_cast<size_t>(std::max(1, newCount)));
    releaseSpareRows();
    m_rowCount = std::max(1, newCount);
    for (const auto &[row, tail] : tails)
        attachTail(row, tail);
}

void CellStore::insertCols(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > m_colCount || count > std::numeric_limits<int>::max() - m_colCount)
        gridIndexOutOfRange();
    if (index == 0)
        storeNumbers();
    const int oldCount = m_colCount;
    const int newCount = oldCount + count;
    std::vector<std::string_view> cells;
    for (int r = 0; r < m_rowCount; ++r) {
        PackedRow &packed = m_rows[static_cast<size_t>(r)];
        if (packed.empty() || offsetOf(packed, index) >= packed.size())
            continue; // nothing at or after index: nothing moves
        cells = unpack(packed);
        cells.resize(std::max(cells.size(), static_cast<size_t>(newCount)));
        // Column views are RowCount tall and ColCount wide: cells [index, oldCount)
        // move right by count; the cells in [oldCount, newCount) are overwritten.
        std::move_backward(cells.begin() + index, cells.begin() + oldCount,
                           cells.begin() + newCount);
        std::fill(cells.begin() + index, cells.begin() + index + count, std::string_view());
        packed = pack(cells);
    }
    m_colCount = newCount;
}

void CellStore::deleteCols(int index, int count) {
    if (count < 1)
        return;
    if (index < 0 || index > m_colCount)
        gridIndexOutOfRange();
    count = std::min(count, m_colCount - index);
    if (count == 0)
        return;
    if (index == 0)
        storeNumbers();
    const int oldCount = m_colCount;
    std::vector<std::string_view> cells;
    for (int r = 0; r < m_rowCount; ++r) {
        PackedRow &packed = m_rows[static_cast<size_t>(r)];
        if (packed.empty() || offsetOf(packed, index) >= packed.size())
            continue;
        cells = unpack(packed);
        cells.resize(std::max(cells.size(), static_cast<size_t>(oldCount)));
        std::move(cells.begin() + index + count, cells.begin() + oldCount, cells.begin() + index);
        packed = pack(cells);
    }
    // Lowering the count drops what moved in from beyond the old last column.
    setColCount(oldCount - count);
}

void CellStore::moveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount)
        gridIndexOutOfRange();
    if (from == to)
        return;
    // A dragged row takes all its cells along.
    const auto rows = m_rows.begin();
    if (from < to)
        std::rotate(rows + from, rows + from + 1, rows + to + 1);
    else
        std::rotate(rows + to, rows + from, rows + from + 1);
}

void CellStore::moveCol(int from, int to) {
    if (from < 0 || to < 0 || from >= m_colCount || to >= m_colCount)
        gridIndexOutOfRange();
    if (from == to)
        return;
    if (std::min(from, to) == 0)
        storeNumbers();
    const int last = std::max(from, to);
    std::vector<std::string_view> cells;
    for (PackedRow &packed : m_rows) {
        if (packed.empty() || offsetOf(packed, std::min(from, to)) >= packed.size())
            continue;
        cells = unpack(packed);
        cells.resize(std::max(cells.size(), static_cast<size_t>(last) + 1));
        const auto c = cells.begin();
        if (from < to)
            std::rotate(c + from, c + from + 1, c + to + 1);
        else
            std::rotate(c + to, c + from, c + from + 1);
        packed = pack(cells);
    }
}

namespace {

// Checks that `order` is a permutation of 0..size-1 fitting in [first, limit).
void checkPermutation(int first, const std::vector<int> &order, int limit) {
    if (first < 0 || static_cast<long long>(first) + static_cast<long long>(order.size()) > limit)
        gridIndexOutOfRange();
    std::vector<bool> seen(order.size());
    for (int source : order) {
        if (source < 0 || static_cast<size_t>(source) >= order.size() ||
            seen[static_cast<size_t>(source)])
            gridIndexOutOfRange();
        seen[static_cast<size_t>(source)] = true;
    }
}

// Applies "element at order[i] moves to i" in place, along the cycles.
template <typename Swap> void applyPermutation(const std::vector<int> &order, Swap swapItems) {
    std::vector<bool> done(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (done[start])
            continue;
        // Walk the cycle: position i receives the element from order[i].
        size_t i = start;
        done[i] = true;
        while (static_cast<size_t>(order[i]) != start) {
            const auto next = static_cast<size_t>(order[i]);
            swapItems(i, next);
            done[next] = true;
            i = next;
        }
    }
}

} // namespace

void CellStore::permuteRows(int first, const std::vector<int> &order) {
    checkPermutation(first, order, std::max<int>(m_rowCount, static_cast<int>(m_rows.size())));
    if (order.empty())
        return;
    ensureRow(first + static_cast<int>(order.size()) - 1);
    // Gathered into a new table rather than swapped along the cycles: the
    // reads do not wait on one another, which on a million rows is several
    // times faster than walking the cycles from miss to miss.
    const auto base = m_rows.begin() + first;
    std::vector<PackedRow> moved;
    moved.reserve(order.size());
    for (int source : order)
        moved.push_back(std::move(base[source]));
    std::move(moved.begin(), moved.end(), base);
}

void CellStore::permuteCols(int first, const std::vector<int> &order) {
    checkPermutation(first, order, std::numeric_limits<int>::max());
    if (order.empty())
        return;
    if (first == 0 && order[0] != 0)
        storeNumbers();
    const size_t end = static_cast<size_t>(first) + order.size();
    std::vector<std::string_view> cells;
    for (int r = 0; r < m_rowCount; ++r) {
        PackedRow &packed = m_rows[static_cast<size_t>(r)];
        if (packed.empty() || offsetOf(packed, first) >= packed.size())
            continue;
        cells = unpack(packed);
        cells.resize(std::max(cells.size(), end));
        const auto base = cells.begin() + first;
        applyPermutation(order, [&](size_t a, size_t b) { std::swap(base[a], base[b]); });
        packed = pack(cells);
    }
    if (static_cast<int>(end) > m_colCount)
        m_hasOutsideCols = true;
}

// --- packed rows ----------------------------------------------------------

const CellStore::PackedRow &CellStore::packedRow(int row) const {
    static const PackedRow empty;
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return empty;
    return m_rows[static_cast<size_t>(row)];
}

std::vector<CellStore::PackedRow> CellStore::copyRows(int first, int last) const {
    std::vector<PackedRow> rows;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(m_rows.size()));
    if (first < last)
        PackedRow::appendCopies(rows, m_rows.data() + first, static_cast<size_t>(last - first));
    return rows;
}

std::string_view CellStore::cellOf(std::string_view row, int col) {
    if (col < 0)
        return {};
    size_t pos = 0;
    std::string_view cell;
    for (int i = 0; i <= col; ++i) {
        if (!nextCell(row, pos, cell))
            return {};
    }
    return cell;
}

CellStore::PackedRow CellStore::packRow(const std::vector<QByteArrayView> &cells) {
    return packRange(cells.begin(), cells.end());
}

CellStore::PackedRow CellStore::packRow(std::initializer_list<QByteArrayView> cells) {
    return packRange(cells.begin(), cells.end());
}

void CellStore::setPackedRow(int row, PackedRow packed) {
    checkIndex(row);
    ensureRow(row);
    if (!m_hasOutsideCols && offsetOf(packed, m_colCount) < packed.size())
        m_hasOutsideCols = true;
    const std::size_t replaced = m_rows[static_cast<size_t>(row)].footprint();
    m_rows[static_cast<size_t>(row)] = std::move(packed);
    noteReplaced(replaced);
}

void CellStore::assignRows(int first, std::vector<PackedRow> rows, int widestRow) {
    checkIndex(first);
    const std::size_t count = rows.size();
    if (count == 0)
        return;
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max() - first))
        gridIndexOutOfRange();
    const size_t end = static_cast<size_t>(first) + count;
    if (end >= m_rows.size() && rows.capacity() >= end) {
        // The rows replace all from `first` on: room in front, and this store
        // takes their table (see assignRowsInPlace).
        rows.insert(rows.begin(), static_cast<size_t>(first), PackedRow());
        assignRowsInPlace(first, std::move(rows), widestRow);
        return;
    }
    ensureRow(first + static_cast<int>(count) - 1);
    std::move(rows.begin(), rows.end(), m_rows.begin() + first);
    if (widestRow > m_colCount)
        m_hasOutsideCols = true;
}

void CellStore::assignRowsInPlace(int first, std::vector<PackedRow> rows, int widestRow) {
    checkIndex(first);
    if (rows.size() <= static_cast<size_t>(first))
        return;
    if (rows.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        gridIndexOutOfRange();
    if (rows.size() >= m_rows.size()) {
        // Take their table instead of moving a million rows into this one
        // (and touching its fresh memory); the rows before `first` go over.
        const size_t kept = std::min(static_cast<size_t>(first), m_rows.size());
        std::move(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.begin());
        m_rows.swap(rows);
    } else {
        std::move(rows.begin() + first, rows.end(), m_rows.begin() + first);
    }
    if (widestRow > m_colCount)
        m_hasOutsideCols = true;
}

namespace {
// Room kept beyond the rows asked for, so that inserting rows into a large grid
// moves rows instead of reallocating (and touching fresh memory for) all of them.
size_t withHeadroom(size_t rows) {
    return rows + rows / 8 + 1024;
}
} // namespace

void CellStore::reserveRows(int rows) {
    if (rows > 0 && static_cast<size_t>(rows) > m_rows.capacity())
        m_rows.reserve(withHeadroom(static_cast<size_t>(rows)));
}

void CellStore::replaceRows(std::vector<PackedRow> rows, int colCount) {
    m_numbered = false;
    setColCount(colCount);
    const size_t count = std::max<size_t>(1, rows.size());
    rows.resize(count);
    if (count >= static_cast<size_t>(m_rowCount)) {
        for (size_t row = count; row < m_rows.size(); ++row)
            rows.push_back(std::move(m_rows[row]));
    } else {
        m_hasOutsideCols = false; // the old rows are all gone
    }
    m_rows = std::move(rows);
    m_rowCount = static_cast<int>(count);
}

void CellStore::releaseSpareRows() {
    const size_t wanted = withHeadroom(m_rows.size());
    if (m_rows.capacity() <= 2 * wanted)
        return;
    std::vector<PackedRow> rows;
    rows.reserve(wanted);
    std::move(m_rows.begin(), m_rows.end(), std::back_inserter(rows));
    m_rows = std::move(rows);
}

void CellStore::ensureRow(int row) {
    const auto needed = static_cast<size_t>(row) + 1;
    if (needed <= m_rows.size())
        return;
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(withHeadroom(needed), m_rows.capacity() * 2));
    m_rows.resize(needed);
}

} // namespace kelvari
