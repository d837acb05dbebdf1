/*
 * Finds rows of the word list that repeat a reading and word, and among those the rows that repeat
 * the part of speech too. group() hashes each non-blank row into an open-addressing table of first
 * rows and opens a group at a key's second row. findDuplicates() then splits those groups by the
 * part-of-speech cell. The other two functions only read a finished report; duplicateLines() also
 * needs the cells that produced it.
 */
#include "interop/duplicates.h"

#include "document/wordlist.h"
#include "platform/sjis.h"

#include <QHash>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace kelvari {
namespace {

struct Key {
    std::string_view reading, word;
    bool operator==(const Key &) const = default;
};

size_t hashOf(const Key &k) noexcept {
    const std::hash<std::string_view> h;
    size_t seed = h(k.reading);
    seed ^= h(k.word) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

Key keyOf(const CellStore &cells, int row) {
    return {cells.cellView(WordColumn::Reading, row), cells.cellView(WordColumn::Word, row)};
}

// Groups rows by key; only groups of two or more are kept, in order of their first row.
std::vector<DuplicateGroup> group(const CellStore &cells) {
    const int count = cells.rowCount();
    // An open-addressing table of first rows. Each slot keeps the high bits of
    // its key's hash too, so most probes compare one number and never touch
    // the cells.
    struct Slot {
        quint32 tag = 0;
        int row = 0; // 0: empty
    };
    // A power of two at least twice the row count, so the table is never more than half full and
    // every probe ends at an empty slot; for 20 rows, 16 and 32 fall short of 40, giving 64.
    size_t capacity = 16;
    while (capacity < size_t(count) * 2)
        capacity <<= 1;
    const size_t mask = capacity - 1;
    std::vector<Slot> table(capacity);
    std::unordered_map<int, size_t> groupOfFirstRow; // only rows that have duplicates
    std::vector<DuplicateGroup> groups;
    // Row 0 is never a key, which is why a row of 0 can mark an empty slot.
    for (int row = 1; row < count; ++row) {
        if (isBlankWordRow(cells, row))
            continue;
        const Key key = keyOf(cells, row);
        const size_t hash = hashOf(key);
        const auto tag = quint32(quint64(hash) >> 32);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = table[i];
            // No slot is ever emptied, so every later row with a key meets its first row's slot
            // before reaching any empty one.
            if (slot.row == 0) {
                slot = {tag, row};
                break;
            }
            if (slot.tag != tag || !(keyOf(cells, slot.row) == key))
                continue;
            // Rows come in ascending order, so each group's rows stay ascending, with the key's
            // first row at their head.
            const auto [it, opened] = groupOfFirstRow.try_emplace(slot.row, groups.size());
            if (opened)
                groups.push_back({{slot.row}});
            groups[it->second].rows.push_back(row);
            break;
        }
    }
    // Groups were opened at their second row; order them by their first.
    std::sort(groups.begin(), groups.end(), [](const DuplicateGroup &a, const DuplicateGroup &b) {
        return a.rows.front() < b.rows.front();
    });
    // With rows 2 and 5 sharing one key and rows 3 and 4 another, the 3–4 group opened first, at
    // row 4; the sort puts the group starting at row 2 ahead of it.
    return groups;
}

QByteArray cellText(const CellStore &cells, int col, int row) {
    const std::string_view v = cells.cellView(col, row);
    return QByteArray(v.data(), qsizetype(v.size()));
}

} // namespace

DuplicateReport findDuplicates(const CellStore &cells) {
    DuplicateReport report;
    report.sameWord = group(cells);
    // Rows with the same part of speech too can only be among those: split each
    // group by its parts of speech.
    for (const DuplicateGroup &g : report.sameWord) {
        // taken keeps each row in only one split group; the row at i is never taken, so it heads
        // its split group as that group's lowest row.
        std::vector<bool> taken(g.rows.size(), false);
        for (size_t i = 0; i < g.rows.size(); ++i) {
            if (taken[i])
                continue;
            const std::string_view pos = cells.cellView(WordColumn::PartOfSpeech, g.rows[i]);
            DuplicateGroup same{{g.rows[i]}};
            for (size_t k = i + 1; k < g.rows.size(); ++k) {
                if (!taken[k] && cells.cellView(WordColumn::PartOfSpeech, g.rows[k]) == pos) {
                    taken[k] = true;
                    same.rows.push_back(g.rows[k]);
                }
            }
            if (same.rows.size() > 1)
                report.sameEntry.push_back(std::move(same));
        }
    }
    // Split groups that come from different same-word groups interleave by row, so they are
    // ordered again here.
    std::sort(report.sameEntry.begin(), report.sameEntry.end(),
              [](const DuplicateGroup &a, const DuplicateGroup &b) {
                  return a.rows.front() < b.rows.front();
              });
    return report;
}

std::vector<int> laterDuplicateRows(const DuplicateReport &report) {
    std::vector<int> rows;
    for (const DuplicateGroup &g : report.sameWord)
        rows.insert(rows.end(), g.rows.begin() + 1, g.rows.end());
    // Rows from different groups interleave, so the gathered rows need sorting.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<QByteArray> duplicateLines(const CellStore &cells, const DuplicateReport &report) {
    QList<QByteArray> lines;
    const auto addLines = [&](const std::vector<DuplicateGroup> &groups, bool withPos) {
        const QByteArray kind = withPos ? sj(u"読み・単語・品詞") : sj(u"読み・単語");
        for (const DuplicateGroup &g : groups) {
            QByteArray line = kind;
            line += '\t';
            for (size_t i = 0; i < g.rows.size(); ++i) {
                if (i > 0)
                    line += ',';
                line += QByteArray::number(g.rows[i]);
            }
            // Every row of a group shares the reading and word, and within a same-entry group the
            // part of speech too, so the first row's cells stand for the whole group.
            const int row = g.rows.front();
            line += '\t' + cellText(cells, WordColumn::Reading, row) + '\t' +
                    cellText(cells, WordColumn::Word, row);
            if (withPos)
                line += '\t' + cellText(cells, WordColumn::PartOfSpeech, row);
            lines.append(line);
        }
    };
    addLines(report.sameWord, false);
    addLines(report.sameEntry, true);
    return lines;
}

} // namespace kelvari
