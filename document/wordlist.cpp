/*
 * Writes a parsed word-list file into a word grid's cells and builds the empty grid of a new
 * document. applyWordList works out the rows to write from the mode and cursor, puts the file's
 * rows in either wholesale or one at a time, empties the rows left over after an Open, then sets
 * the row count and renumbers column 0 from the rows' places. installDataRows does the same for
 * rows that are already packed.
 */
#include "document/wordlist.h"

#include "platform/sjis.h"

#include <algorithm>
#include <vector>

namespace kelvari {

// The sum is taken in qint64 so that a large maxRow cannot overflow int. For example, lastRow 10
// with maxRow 100 gives max(60, 11, 2) = 60, while lastRow 0 with maxRow 1 gives 2.
int rowCountAfterLoad(int lastRow, int maxRow) {
    const qint64 wanted = qint64(lastRow) + maxRow / 2;
    return int(std::max<qint64>({wanted, qint64(lastRow) + 1, 2}));
}

bool isBlankWordRow(const CellStore &cells, int row) {
    return cells.isRowEmpty(row, WordColumn::Reading, WordColumn::PartOfSpeech);
}

int numberRows(CellStore &cells, int firstRow) {
    return cells.numberRows(firstRow);
}

LoadResult applyWordList(CellStore &cells, JmfContent content, LoadMode mode, int cursorRow,
                         int maxRow) {
    LoadResult result;
    const int oldCount = cells.rowCount();
    // Open writes from row 1. Add writes just below the cursor row, and a negative cursor counts
    // as 0. For example, Add at cursor 3 with 5 rows writes rows 4 to 8, so last is 8.
    const int first = mode == LoadMode::Open ? 0 : std::max(cursorRow, 0);
    const int loaded = int(content.rowCount());
    const int last = first + loaded;
    const int newCount = rowCountAfterLoad(last, maxRow);
    const int colCount = cells.colCount();

    // The grid takes the rows whole only when writing starts at row 1 and it has no columns beyond
    // the word list's.
    if (first == 0 && colCount <= WordColumn::Count) {
        // The grid takes the file's rows as they are, the reader's room for
        // more included; their numbers come from their places.
        cells.assignRowsInPlace(1, content.takeGridRows(), WordColumn::Count);
    } else {
        // Space is reserved for whichever row count is larger, the old one or the new one, before
        // rows past the old end are written.
        cells.reserveRows(std::max(newCount, oldCount) + 1);
        std::vector<QByteArrayView> fields;
        fields.reserve(size_t(std::max(colCount, int(WordColumn::Count))));
        for (int i = 0; i < loaded; ++i) {
            const int row = first + 1 + i;
            const DataLineFields f = content.row(i);
            fields.clear();
            fields.push_back(QByteArrayView()); // the number comes from the row's place
            fields.push_back(f.reading);
            fields.push_back(f.word);
            fields.push_back(f.partOfSpeech);
            // Columns beyond the word list's own are not the loader's to touch.
            const PackedRow &old = cells.packedRow(row);
            for (int col = WordColumn::Count; col < colCount; ++col) {
                const std::string_view cell = CellStore::cellOf(old, col);
                fields.push_back(QByteArrayView(cell.data(), qsizetype(cell.size())));
            }
            cells.setPackedRow(row, CellStore::packRow(fields));
        }
    }

    if (mode == LoadMode::Open) {
        // The rest of the list starts empty, also rows that held cells beyond the old count.
        const int clearTo = newCount - 1; // rows from newCount on are dropped below
        // This clears rows last+1 to newCount-1. When the grid has extra columns, only the
        // word-list columns are emptied, so the extra cells stay.
        for (int row = last + 1; row <= clearTo; ++row) {
            if (colCount <= WordColumn::Count) {
                if (!cells.isRowEmpty(row, 0, WordColumn::Count - 1))
                    cells.clearRow(row);
            } else {
                for (int col = 0; col < WordColumn::Count; ++col)
                    cells.setCell(col, row, {});
            }
        }
        // Open always yields a comment, empty when the file has none. Add passes on only a comment
        // the file actually has.
        result.comment = content.comment().value_or(QByteArray());
    } else {
        result.comment = content.comment();
    }

    // The row count is set first, so renumbering reaches exactly rows 1 to newCount-1.
    cells.setRowCount(newCount);
    numberRows(cells, 1);
    result.lastRow = last;
    result.rowCount = newCount;
    return result;
}

void installDataRows(CellStore &cells, const std::vector<PackedRow> &rows) {
    std::vector<PackedRow> all;
    all.reserve(rows.size() + 1);
    all.emplace_back(); // room for the title row, which stays
    all.insert(all.end(), rows.begin(), rows.end());
    // Even with no rows given, the count stays at least 2, which keeps one data row.
    const int newCount = std::max(int(all.size()), 2);
    const int oldCount = cells.rowCount();
    cells.assignRowsInPlace(1, std::move(all), WordColumn::Count);
    // Any old row past the new data rows that still holds a cell is emptied.
    for (int row = int(rows.size()) + 1; row < oldCount; ++row)
        if (!cells.isRowEmpty(row, 0, cells.colCount() - 1))
            cells.clearRow(row);
    cells.setRowCount(newCount);
    numberRows(cells, 1);
}

CellStore newWordGrid(int maxRow) {
    // The grid gets maxRow+1 rows: the title row 0 and data rows 1 to maxRow.
    CellStore cells(WordColumn::Count, maxRow + 1);
    cells.setCell(WordColumn::Reading, 0, sj(u"読み"));
    cells.setCell(WordColumn::Word, 0, sj(u"単語"));
    cells.setCell(WordColumn::PartOfSpeech, 0, sj(u"品詞"));
    numberRows(cells);
    return cells;
}

} // namespace kelvari
