/*
 * Carries out the find and replace commands. The find dialog's three requests go through the
 * command runner, and find-next and find-previous repeat the last request. Each search encodes the
 * key as Shift JIS, sets the grid's search options for the request, lets the grid find the cell,
 * then puts the options back, even when the search throws. A replace rewrites only the matched
 * parts of a cell; replace-all collects every change first, writes them in one table rewrite and
 * offers a single undo step.
 */
#include "app/searchcommands.h"

#include "app/editingcommands.h"
#include "app/finddialog.h"
#include "grid/gridclipboard.h"
#include "grid/tmstrgrid.h"
#include "platform/dialogs.h"
#include "platform/sjis.h"
#include "table/byteviews.h"
#include "table/gridsearch.h"
#include "table/textcompare.h"

#include <QAction>
#include <string_view>
#include <vector>

namespace kelvari {
namespace {

// The cell with every match of `key` replaced, and how many there were. Matches
// are found in the cell as the search compares it (capitalised, kana folded);
// those forms keep every byte in its place, so a match there is a match in the cell.
QByteArray replacedText(QByteArrayView cell, const QByteArray &key, const QByteArray &replacement,
                        const SearchRequest &request, int &count) {
    // A whole-cell request counts one replacement, because the grid matched the entire cell and
    // the whole cell becomes the replacement.
    count = 1;
    if (request.wholeCell)
        return replacement;
    // The cell and the key go through the same folding, so a position found in the folded text
    // also indexes the original cell.
    const auto compared = [&](QByteArrayView text) {
        const QByteArray folded = request.kanaInsensitive ? foldKana(text) : text.toByteArray();
        return request.matchCase ? folded : upperAscii(folded);
    };
    const QByteArray text = compared(cell);
    const QByteArray sought = compared(key);
    QByteArray out;
    qsizetype from = 0;
    count = 0;
    // Matches never overlap, because the next search starts after the previous match: with cell
    // "aaa" and key "aa" only the first two bytes are replaced and count is 1.
    for (qsizetype at = indexOfCharacters(text, sought); at >= 0;
         at = indexOfCharacters(text, sought, from)) {
        out += cell.sliced(from, at - from);
        out += replacement;
        ++count;
        from = at + sought.size();
    }
    out += cell.sliced(from);
    return out;
}

} // namespace

SearchCommands::SearchCommands(Parts parts, QObject *parent) : QObject(parent), m(parts) {}

SearchCommands::~SearchCommands() = default;

FindDialog &SearchCommands::dialog() {
    // The dialog is built on first use with the window as its parent; its requests run through
    // m.run, marked as reading the table for find and as changing it for both replaces.
    if (!m_dialog) {
        m_dialog = new FindDialog(&m.window);
        using Table = CommandRunner::Table;
        connect(m_dialog, &FindDialog::findNextRequested, this,
                [this] { m.run([this] { findNext(m_dialog->request()); }, Table::Reads); });
        connect(m_dialog, &FindDialog::replaceRequested, this, [this] {
            m.run([this] { replaceNext(m_dialog->request(), m_dialog->replacement()); },
                  Table::Changes);
        });
        connect(m_dialog, &FindDialog::replaceAllRequested, this, [this] {
            m.run([this] { replaceAll(m_dialog->request(), m_dialog->replacement()); },
                  Table::Changes);
        });
    }
    return *m_dialog;
}

void SearchCommands::mmFindClick() {
    dialog().showFor(false);
}

void SearchCommands::mmReplaceClick() {
    dialog().showFor(true);
}

void SearchCommands::mmFindNextClick() {
    repeatLast(false);
}

void SearchCommands::findPreviousClick() {
    repeatLast(true);
}

void SearchCommands::repeatLast(bool backward) {
    // Before any search there is nothing to repeat; findNext then remembers the copy, so the new
    // direction becomes the last request's direction.
    if (!m_last)
        return;
    SearchRequest request = *m_last;
    request.backward = backward;
    findNext(request);
}

QWidget *SearchCommands::messageOwner() {
    // Messages appear over the find dialog while it is shown, and over the main window otherwise.
    return m_dialog && m_dialog->isVisible() ? static_cast<QWidget *>(m_dialog) : &m.window;
}

std::optional<QByteArray> SearchCommands::keyFor(const SearchRequest &request,
                                                 const QString &action) {
    // An empty search text ends the command silently, before anything is remembered.
    if (request.text.isEmpty())
        return std::nullopt;
    sjis::EncodeResult key = sjis::encode(request.text);
    if (!key.ok()) {
        // No cell can hold it: say why instead of "not found".
        m.dialogs.error(messageOwner(), gridclipboard::unmappableMessage(key.unmappable, action));
        return std::nullopt;
    }
    return key.bytes;
}

void SearchCommands::remember(const SearchRequest &request) {
    m_last = request;
    m.mmFindNext.setEnabled(true);
    m.findPrevious.setEnabled(true);
}

void SearchCommands::notFound(const SearchRequest &request) {
    m.dialogs.information(messageOwner(),
                          QStringLiteral("「%1」が見つかりません。").arg(request.text));
}

void SearchCommands::restoreGridSearch() {
    // The grid's search settings as the window gives them; sorts set their own.
    TmStrGrid &grid = m.grid;
    grid.SetKeyType(soString);
    grid.SetSearchSubstring(false);
    grid.SetSearchKanaInsensitive(false);
}

bool SearchCommands::locate(const SearchRequest &request, const QByteArray &key, bool fromCurrent,
                            int &col, int &row) {
    TmStrGrid &grid = m.grid;
    grid.SetKeyType(request.matchCase ? soStringCaseSensitive : soString);
    grid.SetSearchSubstring(!request.wholeCell);
    grid.SetSearchKanaInsensitive(request.kanaInsensitive);
    if (grid.ReverseSearch() != request.backward)
        grid.SetReverseSearch(request.backward);
    if (fromCurrent) {
        // A cell the last search stopped at is passed over: the search goes on after it.
        const QPoint start(request.column > 0 ? request.column : grid.Col(), grid.Row());
        grid.SetSearchStart(start.x(), start.y(), start == m_lastMatch);
    }
    return request.column > 0 ? grid.FindFirstInCol(key, request.column, col, row)
                              : grid.FindFirst(key, true, col, row);
}

bool SearchCommands::findNext(const SearchRequest &request) {
    const std::optional<QByteArray> key = keyFor(request, QStringLiteral("検索"));
    if (!key)
        return false;
    // The request is remembered before searching, so find-next and find-previous become available
    // even after a search that finds nothing.
    remember(request);
    int col = -1, row = -1;
    bool found = false;
    // The grid's options go back to the window's settings whether the search finds a cell, finds
    // none or throws; an exception then goes on to the caller.
    try {
        found = locate(request, *key, true, col, row);
    } catch (...) {
        restoreGridSearch();
        throw;
    }
    restoreGridSearch();
    if (!found) {
        notFound(request);
        return false;
    }
    TmStrGrid &grid = m.grid;
    grid.SetRow(row);
    grid.SetCol(col);
    // Recording the match makes the next search from this cell pass over it.
    m_lastMatch = QPoint(col, row);
    return true;
}

bool SearchCommands::replaceNext(const SearchRequest &request, const QString &replacement) {
    const std::optional<QByteArray> key = keyFor(request, QStringLiteral("検索"));
    if (!key)
        return false;
    // Checked as typed text is, before anything moves or changes.
    const sjis::EncodeResult with = sjis::encode(replacement);
    if (!with.ok()) {
        m.dialogs.error(messageOwner(),
                        gridclipboard::unmappableMessage(with.unmappable, QStringLiteral("置換")));
        return false;
    }
    // The match the user is looking at is the one replaced, not the one after it.
    m_lastMatch = QPoint(-1, -1);
    // findNext moves the cursor onto the match, so the cell replaced below is the grid's current
    // cell; when nothing is found, no cell changes.
    if (!findNext(request))
        return false;
    TmStrGrid &grid = m.grid;
    int count = 0;
    const QByteArray text =
        replacedText(m.table.cell(grid.Col(), grid.Row()), *key, with.bytes, request, count);
    // The undo state is saved before the cell is written, so undo brings back the cell's text from
    // before the replacement.
    m.editing.SaveUndo();
    m.table.setCell(grid.Col(), grid.Row(), text);
    m.editing.sgJishoClick(); // the part-of-speech list follows a replaced name
    return true;
}

int SearchCommands::replaceAll(const SearchRequest &request, const QString &replacement) {
    const std::optional<QByteArray> key = keyFor(request, QStringLiteral("検索"));
    if (!key)
        return 0;
    const sjis::EncodeResult with = sjis::encode(replacement);
    if (!with.ok()) {
        m.dialogs.error(messageOwner(),
                        gridclipboard::unmappableMessage(with.unmappable, QStringLiteral("置換")));
        return 0;
    }
    remember(request);
    TmStrGrid &grid = m.grid;
    struct Change {
        int col;
        int row;
        QByteArray before;
        QByteArray after;
    };
    std::vector<Change> changes;
    int count = 0;
    // The whole of the searched columns, top to bottom, whatever the direction.
    SearchRequest everywhere = request;
    everywhere.backward = false;
    try {
        int col = -1, row = -1;
        // Without fromCurrent no search start is set, and FindNext continues with the options
        // locate set. Nothing is written during the walk, so the grid searches the cells as they
        // were.
        for (bool found = locate(everywhere, *key, false, col, row); found;
             found = grid.FindNext(col, row)) {
            int replaced = 0;
            QByteArray before = m.table.cell(col, row);
            // replacedText gets the caller's request, so its whole-cell and folding rules are the
            // ones the grid searched with; count adds up the matches in every cell.
            QByteArray after = replacedText(before, *key, with.bytes, request, replaced);
            count += replaced;
            changes.push_back({col, row, std::move(before), std::move(after)});
        }
    } catch (...) {
        restoreGridSearch();
        throw;
    }
    restoreGridSearch();
    if (changes.empty()) {
        notFound(request);
        return 0;
    }
    CellTable &table = m.table;
    // A single rewrite writes all the collected changes to the table together.
    table.rewrite([&changes](CellStore &cells) {
        for (const Change &change : changes)
            cells.setCell(change.col, change.row, change.after);
    });
    // After replacing, the old match no longer marks a match, so the next find searches the cursor
    // cell itself.
    m_lastMatch = QPoint(-1, -1);
    // One step back for all of them; a cell typed over since keeps what was typed.
    m.editing.offerUndoStep([&table, changes = std::move(changes)] {
        table.rewrite([&changes](CellStore &cells) {
            for (const Change &change : changes) {
                // A cell whose after text was "xy" but was later edited to "xyz" no longer equals
                // its after text, so undo leaves it as "xyz".
                if (cells.cellView(change.col, change.row) == stringView(change.after))
                    cells.setCell(change.col, change.row, change.before);
            }
        });
    });
    m.editing.sgJishoClick();
    // The count is the number of matches replaced, which is more than the number of changed cells
    // when a cell holds several matches.
    m.dialogs.information(messageOwner(), QStringLiteral("%1 件置換しました。").arg(count));
    return count;
}

} // namespace kelvari
