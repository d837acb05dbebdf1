#include "document/rowchanges.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kelvari {
namespace {

class ScriptBuilder {
public:
    explicit ScriptBuilder(quint32 rowCount) { m_out.rowCount = rowCount; }

    void keep(std::size_t from, std::size_t count) {
        if (count == 0)
            return;
        if (!m_out.steps.empty()) {
            RowStep &last = m_out.steps.back();
            if (last.kind == RowStep::Kind::Keep && last.from + last.count == from) {
                last.count += quint32(count);
                return;
            }
        }
        m_out.steps.push_back(RowStep{RowStep::Kind::Keep, quint32(from), quint32(count)});
    }
    void write(const PackedRow &row) {
        if (m_out.steps.empty() || m_out.steps.back().kind != RowStep::Kind::Write)
            m_out.steps.push_back(RowStep{RowStep::Kind::Write, 0, 0});
        ++m_out.steps.back().count;
        m_out.written.push_back(row);
    }
    RowChanges take() { return std::move(m_out); }

private:
    RowChanges m_out;
};

// Where each row of a stretch of the old rows stood, by identity: open
// addressing over a power-of-two table, a million rows in a few milliseconds.
class RowIndex {
public:
    RowIndex(const std::vector<PackedRow> &rows, std::size_t first, std::size_t end)
        : m_slots(std::bit_ceil(std::max<std::size_t>(16, (end - first) * 2))) {
        m_mask = m_slots.size() - 1;
        for (std::size_t i = end; i-- > first;) { // the first of equal rows wins
            Slot &slot = find(rows[i].identity());
            slot.key = rows[i].identity();
            slot.index = quint32(i);
            slot.used = true;
        }
    }
    // The old row that shares its bytes with `row`, or -1.
    std::int64_t indexOf(const PackedRow &row) const {
        const Slot &slot = const_cast<RowIndex *>(this)->find(row.identity());
        return slot.used ? std::int64_t(slot.index) : -1;
    }

private:
    struct Slot {
        const void *key = nullptr;
        quint32 index = 0;
        bool used = false;
    };
    Slot &find(const void *key) {
        std::size_t at = (std::uintptr_t(key) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & m_mask;
        while (m_slots[at].used && m_slots[at].key != key)
            at = (at + 1) & m_mask;
        return m_slots[at];
    }
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace

std::vector<PackedRow> dataRowsOf(const CellStore &cells) {
    const int count = std::max(cells.rowCount() - 1, 0);
    std::vector<PackedRow> rows = cells.copyRows(1, count + 1);
    rows.resize(std::size_t(count)); // rows never written are empty
    return rows;
}

RowChanges takeRowChanges(std::vector<PackedRow> &before, const CellStore &cells,
                          const RowRangeHint *within) {
    const std::size_t oldCount = before.size();
    const std::size_t newCount = std::size_t(std::max(cells.rowCount() - 1, 0));
    const auto now = [&cells](std::size_t i) -> const PackedRow & {
        return cells.packedRow(int(i) + 1);
    };
    ScriptBuilder script{quint32(newCount)};

    // The rows that can differ: all, or those the hint names.
    std::size_t first = 0;
    std::size_t oldEnd = oldCount;
    std::size_t newEnd = newCount;
    if (within && oldCount == newCount) {
        first = std::clamp<std::size_t>(std::size_t(std::max(within->first, 0)), 0, oldCount);
        oldEnd = newEnd =
            std::clamp<std::size_t>(std::size_t(std::max(within->last + 1, 0)), first, oldCount);
    }
    std::size_t start = first;
    while (start < oldEnd && start < newEnd && before[start].isSharedWith(now(start)))
        ++start;
    while (oldEnd > start && newEnd > start && before[oldEnd - 1].isSharedWith(now(newEnd - 1))) {
        --oldEnd;
        --newEnd;
    }
    script.keep(0, start);

    const std::size_t oldLength = oldEnd - start;
    const std::size_t newLength = newEnd - start;
    // Rows written in place (typing, a replace-all) are kept where they are;
    // rows that moved (a sort, rows inserted or removed) are found again by
    // identity. Only cells changed, or most rows are where they were: in place.
    bool inPlace = oldLength == newLength;
    if (inPlace && !within && newLength > 16) {
        // Told from rows spread over the stretch: a pass over all of them
        // would cost as much again as the script.
        constexpr std::size_t kSamples = 1024;
        const std::size_t stride = std::max<std::size_t>(1, newLength / kSamples);
        std::size_t kept = 0;
        std::size_t seen = 0;
        for (std::size_t i = start; i < newEnd; i += stride, ++seen)
            kept += before[i].isSharedWith(now(i)) ? 1 : 0;
        inPlace = kept * 2 >= seen;
    }
    if (inPlace) {
        for (std::size_t i = start; i < newEnd; ++i) {
            if (before[i].isSharedWith(now(i)))
                script.keep(i, 1);
            else
                script.write(now(i));
        }
    } else if (oldLength > 0 && newLength > 0) {
        const RowIndex index(before, start, oldEnd);
        std::int64_t next = -1; // the old row after the last one kept
        for (std::size_t i = start; i < newEnd; ++i) {
            const PackedRow &row = now(i);
            std::int64_t from = -1;
            if (next >= 0 && std::size_t(next) < oldEnd &&
                before[std::size_t(next)].isSharedWith(row))
                from = next;
            else
                from = index.indexOf(row);
            if (from >= 0) {
                script.keep(std::size_t(from), 1);
                next = from + 1;
            } else {
                script.write(row);
                next = -1;
            }
        }
    } else {
        for (std::size_t i = start; i < newEnd; ++i)
            script.write(now(i));
    }
    script.keep(oldEnd, oldCount - oldEnd);

    // `before` becomes the rows as they are now: the stretch that differs is
    // put in, the rest stays.
    if (oldLength == newLength) {
        for (std::size_t i = start; i < newEnd; ++i)
            if (!before[i].isSharedWith(now(i)))
                before[i] = now(i);
    } else {
        std::vector<PackedRow> middle;
        middle.reserve(newLength);
        for (std::size_t i = start; i < newEnd; ++i)
            middle.push_back(now(i));
        const auto at = before.erase(before.begin() + std::ptrdiff_t(start),
                                     before.begin() + std::ptrdiff_t(oldEnd));
        before.insert(at, std::make_move_iterator(middle.begin()),
                      std::make_move_iterator(middle.end()));
    }
    return script.take();
}

bool applyRowChanges(std::vector<PackedRow> &rows, const RowChanges &changes) {
    std::vector<PackedRow> after;
    after.reserve(changes.rowCount);
    std::size_t nextWritten = 0;
    for (const RowStep &step : changes.steps) {
        if (step.kind == RowStep::Kind::Keep) {
            if (std::size_t(step.from) + step.count > rows.size())
                return false;
            after.insert(after.end(), rows.begin() + step.from,
                         rows.begin() + step.from + step.count);
        } else {
            if (nextWritten + step.count > changes.written.size())
                return false;
            after.insert(after.end(), changes.written.begin() + std::ptrdiff_t(nextWritten),
                         changes.written.begin() + std::ptrdiff_t(nextWritten + step.count));
            nextWritten += step.count;
        }
        if (after.size() > changes.rowCount)
            return false;
    }
    if (after.size() != changes.rowCount || nextWritten != changes.written.size())
        return false;
    rows = std::move(after);
    return true;
}

} // namespace kelvari
