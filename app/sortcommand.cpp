/*
 * Sorts the grid's data rows by one column using the grid's own sort. The sort's settings are set
 * before it runs and put back afterwards, even when the sort throws. The last column and direction
 * are kept, so that a repeated title click reverses the order. A finished sort offers an undo step
 * and refreshes the cursor row.
 */
#include "app/sortcommand.h"

#include "app/editingcommands.h"
#include "check/partsofspeech.h"
#include "grid/tmstrgrid.h"
#include "platform/busycursor.h"

#include <limits>

namespace kelvari {
namespace {
constexpr int kPartOfSpeechColumn = 3;
} // namespace

void SortCommand::mmTopClick() {
    sortBy(m.grid.Col(), false);
}

void SortCommand::mmBottomClick() {
    sortBy(m.grid.Col(), true);
}

void SortCommand::titleClick(int col) {
    // The same title clicked after an ascending sort gives descending; any other click gives
    // ascending. For example, column 2 clicked three times sorts up, down, then up.
    sortBy(col, col == m_lastCol && !m_lastDescending);
}

void SortCommand::sortBy(int col, bool descending) {
    TmStrGrid &grid = m.grid;
    // Column 0 holds row numbers, so it is never sorted.
    if (col < 1 || col > kPartOfSpeechColumn || col >= grid.ColCount())
        return;
    const BusyCursor busy;
    grid.SetKeyType(soString);
    grid.SetKeyPos(1);
    grid.SetKeyLen(std::numeric_limits<int>::max());
    grid.SetUseFixed(hfNot);
    grid.SetSortDescending(descending);
    grid.SetBlankLinesLast(true);
    if (col == kPartOfSpeechColumn) {
        const QList<QByteArray> &names = partOfSpeechNames();
        grid.SetKeyOrder(std::vector<QByteArray>(names.begin(), names.end()));
    }
    const auto restore = [&grid] {
        // The grid's own settings again: its searches and other sorts keep their rules.
        grid.SetSortDescending(false);
        grid.SetBlankLinesLast(false);
        grid.SetKeyOrder({});
    };
    try {
        grid.SortCompleteRows(col);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // This is reached only when the sort succeeded, so a throwing sort leaves the remembered title
    // click unchanged.
    m_lastCol = col;
    m_lastDescending = descending;
    m.editing.offerUndoStep([&grid] { grid.UndoSort(); });
    // Another row stands under the cursor now.
    m.editing.sgJishoClick();
}

} // namespace kelvari
