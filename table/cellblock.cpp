/*
 * Turns a rectangle of cells into clipboard text and back. blockText measures the area first, then
 * joins its cells with TAB and its rows with CR LF. splitBlock cuts text into lines of cell views
 * without copying. pasteBlock splits the text, grows the table, then writes the cells in one
 * writeCells call.
 */
#include "table/cellblock.h"

#include "table/celltable.h"

#include <algorithm>
#include <limits>

namespace kelvari {

QByteArray blockText(const CellStore &cells, const QRect &area) {
    // Sized exactly first, so the text is built without reallocating.
    qsizetype size = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int col = area.left(); col <= area.right(); ++col)
            size += static_cast<qsizetype>(cells.cellView(col, row).size()) + 1;
    // One byte per cell plus one per row is at least the TABs and CR LFs written: a 2×2 area needs
    // 4, and 6 are reserved.
    size += area.height();
    QByteArray text;
    text.reserve(size);
    for (int row = area.top(); row <= area.bottom(); ++row) {
        if (row > area.top())
            text += "\r\n";
        for (int col = area.left(); col <= area.right(); ++col) {
            if (col > area.left())
                text += '\t';
            const std::string_view cell = cells.cellView(col, row);
            text.append(cell.data(), static_cast<qsizetype>(cell.size()));
        }
    }
    return text;
}

// Shift-JIS second bytes are 0x40 and up, so CR, LF and TAB never sit inside a
// character.
std::vector<std::vector<QByteArrayView>> splitBlock(QByteArrayView text) {
    std::vector<std::vector<QByteArrayView>> lines;
    qsizetype lineStart = 0;
    const qsizetype size = text.size();
    // Running up to pos == size emits the last line even when it is empty: "a\r\n" gives {"a"} and
    // then {""}.
    for (qsizetype pos = 0; pos <= size; ++pos) {
        const bool end = pos == size;
        if (!end && text[pos] != '\r' && text[pos] != '\n')
            continue;
        const QByteArrayView line = text.sliced(lineStart, pos - lineStart);
        std::vector<QByteArrayView> cells;
        qsizetype cellStart = 0;
        // An empty line still yields one empty cell, so an empty paste writes one empty cell.
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == '\t') {
                cells.push_back(line.sliced(cellStart, i - cellStart));
                cellStart = i + 1;
            }
        }
        lines.push_back(std::move(cells));
        if (end)
            break;
        // CR LF is one line break; a lone CR or LF is one too.
        if (text[pos] == '\r' && pos + 1 < size && text[pos + 1] == '\n')
            ++pos;
        lineStart = pos + 1;
    }
    return lines;
}

void pasteBlock(CellTable &table, QPoint start, QByteArrayView text) {
    const auto lines = splitBlock(text);
    size_t widest = 0;
    for (const auto &line : lines)
        widest = std::max(widest, line.size());
    // One past the last column and row written, so the table grows to one more. Start x 2 and a
    // widest line of 3 cells write columns 2..4, and ColCount becomes at least 6.
    const long long lastCol = start.x() + static_cast<long long>(widest);
    const long long lastRow = start.y() + static_cast<long long>(lines.size());
    // Checked as long long before the casts to int below.
    if (lastCol >= std::numeric_limits<int>::max() || lastRow >= std::numeric_limits<int>::max())
        gridIndexOutOfRange();
    if (lastCol >= table.colCount())
        table.setColCount(static_cast<int>(lastCol) + 1);
    if (lastRow >= table.rowCount())
        table.setRowCount(static_cast<int>(lastRow) + 1);
    table.writeCells([&](CellStore &cells) {
        int row = start.y();
        for (const auto &line : lines) {
            int col = start.x();
            for (QByteArrayView cell : line)
                cells.setCell(col++, row, cell);
            ++row;
        }
        // The rectangle returned covers exactly the cells written.
        return QRect(start, QPoint(static_cast<int>(lastCol) - 1, static_cast<int>(lastRow) - 1));
    });
}

} // namespace kelvari
