#pragma once
// A block of cells as text: lines of tab-separated cells, the form the grid
// copies to and pastes from the clipboard.

#include "table/cellstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <vector>

namespace kelvari {

class CellTable;

// The cells of `area`, a line per row joined by CR LF, cells by TAB.
QByteArray blockText(const CellStore &cells, const QRect &area);

// Lines end at CR LF, a lone CR or a lone LF; cells are separated by TAB. The
// views point into `text`.
std::vector<std::vector<QByteArrayView>> splitBlock(QByteArrayView text);

// Writes the block `text` with its first cell at `start`. The table grows
// whenever the write position reaches one past its last column or row, also
// after the last cell and line: the same as growing step by step. AppError
// (range) when the block would reach beyond the largest count.
void pasteBlock(CellTable &table, QPoint start, QByteArrayView text);

} // namespace kelvari
