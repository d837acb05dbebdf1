/*
 * Builds a CellStore from rows of '|'-separated text, passing each cell through sj, and reads a
 * store back into the same form with sjis::decode, so a grid can be written and compared as a
 * short list of strings.
 */
#pragma once
// Small grids written as text: one string per row, cells separated by '|'.

#include "platform/sjis.h"
#include "table/cellstore.h"

#include <QStringList>

namespace kelvari::test {

inline CellStore makeCells(const QStringList &rows) {
    // The first row alone sets the column count; a longer later row still writes its extra cells
    // beyond ColCount, where the store keeps them.
    const int cols = int(rows.value(0).split(QLatin1Char('|')).size());
    CellStore cells(cols, int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList parts = rows[r].split(QLatin1Char('|'));
        for (int c = 0; c < parts.size(); ++c)
            cells.setCell(c, r, sj(parts[c]));
    }
    return cells;
}

inline QStringList dump(const CellStore &cells) {
    QStringList rows;
    for (int r = 0; r < cells.rowCount(); ++r) {
        QStringList parts;
        for (int c = 0; c < cells.colCount(); ++c)
            parts << sjis::decode(cells.cell(c, r));
        rows << parts.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace kelvari::test
