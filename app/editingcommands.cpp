#include "app/editingcommands.h"

#include "app/rowtext.h"
#include "document/dataline.h"
#include "document/mainwindowstate.h"
#include "document/wordlist.h"
#include "grid/gridclipboard.h"
#include "grid/tmstrgrid.h"
#include "platform/dialogs.h"
#include "platform/sjis.h"
#include "table/celltable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvari {
namespace {

qsizetype longestName(const QHash<QByteArray, int> &names) {
    qsizetype longest = 0;
    for (auto name = names.keyBegin(); name != names.keyEnd(); ++name)
        longest = std::max(longest, name->size());
    return longest;
}

} // namespace

EditingCommands::EditingCommands(Parts parts, QObject *parent) : QObject(parent), m(parts) {
    for (QAbstractButton *button : m.rgHinsi.buttons())
        m_hinsiIndex.insert(sj(button->text()), m.rgHinsi.id(button));

    // The undo record hears every change of rows from the table itself, whoever
    // made it: the snapshot's row follows the rows wherever they move. A
    // table-wide step names rows by their place: it cannot follow them.
    CellTable &table = m.table;
    connect(&table, &CellTable::rowsInserted, this, [this](int index, int count) {
        m_undo.rowsInserted(index, count);
        dropUndoStep();
    });
    connect(&table, &CellTable::rowsRemoved, this, [this](int index, int count) {
        m_undo.rowsRemoved(index, count);
        dropUndoStep();
    });
    connect(&table, &CellTable::rowMoved, this, [this](int from, int to) {
        m_undo.rowMoved(from, to);
        dropUndoStep();
    });
    // A load, a new document, a sort: the snapshot belongs to rows that are gone.
    connect(&table, &CellTable::reset, this, [this] {
        m_undo.clear();
        dropUndoStep();
        showUndoState();
    });
    TmStrGrid &grid = m.sgJisho;
    connect(&table, &CellTable::changed, this, [this] {
        if (m.sgJisho.RowCount() != m_numberColumnRows)
            fitNumberColumn();
    });

    // The row commands' shortcuts win over the grid's and its cell editor's own
    // clipboard and undo keys.
    grid.installEventFilter(this);
    grid.viewport()->installEventFilter(this);
}

EditingCommands::~EditingCommands() = default;

std::optional<EditingCommands::RowRange> EditingCommands::selectedRows() const {
    const TmStrGrid &grid = m.sgJisho;
    const QRect selection = grid.Selection();
    if (selection.height() <= 1)
        return std::nullopt;
    const RowRange rows{std::max(selection.top(), 1),
                        std::min(selection.bottom(), grid.RowCount() - 1)};
    if (rows.first > rows.last)
        return std::nullopt;
    return rows;
}

RowTexts EditingCommands::rowTexts(int row) const {
    return RowTexts{m.table.cell(1, row), m.table.cell(2, row), m.table.cell(3, row)};
}

void EditingCommands::writeRow(int row, const RowTexts &texts) {
    m.table.writeCells([&](CellStore &cells) {
        cells.setCell(1, row, texts.reading);
        cells.setCell(2, row, texts.word);
        cells.setCell(3, row, texts.partOfSpeech);
        return QRect(QPoint(1, row), QPoint(3, row));
    });
}

void EditingCommands::showUndoState() {
    m.mmUndo.setEnabled(m_undo.enabled());
    m.sbUndo.setEnabled(m_undo.enabled());
}

// ------------------------------------------------------------------ undo

void EditingCommands::offerUndoStep(std::function<void()> undo) {
    m_undo.clear();
    m_undoStep = std::move(undo);
    m_undo.setEnabled(true);
    showUndoState();
}

void EditingCommands::dropUndoStep() {
    if (!m_undoStep)
        return;
    m_undoStep = nullptr;
    m_undo.setEnabled(false);
    showUndoState();
}

void EditingCommands::SaveUndo() {
    dropUndoStep();
    const int row = m.sgJisho.Row();
    m_undo.save(row, rowTexts(row));
    showUndoState();
}

void EditingCommands::RestoreUndo() {
    const std::vector<UndoState::Step> steps = m_undo.takeSteps();
    if (steps.size() > 1) {
        reinsertRows(steps);
        showUndoState();
        return;
    }
    TmStrGrid &grid = m.sgJisho;
    for (const UndoState::Step &step : steps) {
        switch (step.kind) {
        case UndoState::Step::Kind::Nothing:
            break;
        case UndoState::Step::Kind::Reinsert:
            if (step.row <= grid.RowCount()) {
                grid.InsertRows(step.row, 1);
                RenumberRows(step.row);
                writeRow(step.row, step.texts);
            }
            break;
        case UndoState::Step::Kind::Rewrite:
            if (step.row < grid.RowCount())
                writeRow(step.row, step.texts);
            break;
        case UndoState::Step::Kind::Remove:
            // The title row and one data row stay, as after 行を削除.
            if (step.row < grid.RowCount() && grid.RowCount() > 2) {
                grid.DeleteRows(step.row, 1);
                RenumberRows(step.row);
            }
            break;
        }
    }
    showUndoState();
}

// Many rows go and come back in one pass over the table, not one shift of all
// the rows below per row: a long list can hold thousands of duplicates.
void EditingCommands::reinsertRows(const std::vector<UndoState::Step> &steps) {
    const int count = m.table.rowCount();
    const int added = int(steps.size());
    // The steps come last row first, each where it goes once the ones before it
    // in the table are back; so the row of step j ends `added - 1 - j` further down.
    std::vector<int> sourceOf(size_t(count + added), -1); // final row -> appended row
    int first = count + added;
    for (int j = 0; j < added; ++j) {
        const UndoState::Step &step = steps[size_t(j)];
        const int final = step.row + (added - 1 - j);
        if (step.kind != UndoState::Step::Kind::Reinsert || step.row < 1 || step.row > count ||
            final >= count + added || sourceOf[size_t(final)] >= 0)
            return; // not a record of rows removed from this table
        sourceOf[size_t(final)] = count + j;
        first = std::min(first, final);
    }
    const auto rewrite = m.table.startRewrite();
    CellStore &cells = rewrite.cells();
    cells.setRowCount(count + added);
    for (int j = 0; j < added; ++j) {
        // A whole row at once; its number comes from its place.
        const RowTexts &texts = steps[size_t(j)].texts;
        cells.setPackedRow(count + j, CellStore::packRow({QByteArrayView(), texts.reading,
                                                          texts.word, texts.partOfSpeech}));
    }
    std::vector<int> order;
    order.reserve(size_t(count + added - first));
    int kept = first;
    for (int row = first; row < count + added; ++row)
        order.push_back((sourceOf[size_t(row)] >= 0 ? sourceOf[size_t(row)] : kept++) - first);
    cells.permuteRows(first, order);
    RenumberRows(first);
}

void EditingCommands::removeRows(const std::vector<int> &rows) {
    TmStrGrid &grid = m.sgJisho;
    std::vector<int> ascending = rows;
    std::sort(ascending.begin(), ascending.end());
    ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
    std::vector<NumberedRow> removed;
    for (int row : ascending) {
        if (row >= 1 && row < m.table.rowCount())
            removed.push_back(NumberedRow{row, rowTexts(row)});
    }
    if (removed.empty())
        return;
    {
        // The table announces a rewrite as rows replaced, which clears the
        // undo record: the new one is made once the rows are gone. The kept
        // rows move up in one pass and the removed ones leave from the end.
        const auto rewrite = m.table.startRewrite();
        CellStore &cells = rewrite.cells();
        const int first = removed.front().row;
        const int count = m.table.rowCount();
        std::vector<int> order;
        order.reserve(size_t(count - first));
        size_t next = 0;
        for (int row = first; row < count; ++row) {
            if (next < removed.size() && removed[next].row == row)
                ++next;
            else
                order.push_back(row - first);
        }
        for (const NumberedRow &row : removed)
            order.push_back(row.row - first);
        cells.permuteRows(first, order);
        cells.setRowCount(count - int(removed.size()));
        RenumberRows(first);
    }
    m_undo.saveRemoved(removed);
    showUndoState();
    grid.SetRow(std::min(removed.front().row, grid.RowCount() - 1));
    sgJishoClick();
}

void EditingCommands::RenumberRows(int firstRow) {
    // The table reads column 0 from each row's place, so after an insertion or a
    // deletion nothing is written; only numbers that changed are announced.
    m.table.writeCells([firstRow](CellStore &cells) {
        const int last = numberRows(cells, firstRow);
        return last > 0 ? QRect(QPoint(0, firstRow), QPoint(0, last)) : QRect();
    });
}

void EditingCommands::mmUndoClick() {
    if (std::function<void()> step = std::exchange(m_undoStep, nullptr)) {
        // The step may reset the grid, which clears the row snapshot too.
        step();
        m_undo.clear();
        showUndoState();
    } else {
        RestoreUndo();
    }
    sgJishoClick();
}

// ------------------------------------------------------------- clipboard

void EditingCommands::mmCopyClick() {
    // Several rows: a data line each, in the table's order; blank rows have none.
    if (const std::optional<RowRange> selected = selectedRows()) {
        QByteArray lines;
        for (int row = selected->first; row <= selected->last; ++row) {
            const RowTexts texts = rowTexts(row);
            if (texts.isEmpty())
                continue;
            if (!lines.isEmpty())
                lines += "\r\n";
            appendDataLine(lines, texts.reading, texts.word, texts.partOfSpeech);
        }
        if (!lines.isEmpty())
            gridclipboard::put(lines);
        m_undo.setRowDeleted(false);
        return;
    }
    const RowTexts texts = rowTexts(m.sgJisho.Row());
    if (texts.isEmpty())
        return;
    gridclipboard::put(clipboardRowText(texts));
    m_undo.setRowDeleted(false);
}

void EditingCommands::mmCutClick() {
    // Several rows: copied, then emptied (the rows stay); one undo fills them again.
    if (const std::optional<RowRange> selected = selectedRows()) {
        mmCopyClick();
        emptySelectedRows(*selected);
        sgJishoClick();
        return;
    }
    mmCopyClick();
    SaveUndo();
    writeRow(m.sgJisho.Row(), RowTexts{});
    sgJishoClick();
}

void EditingCommands::mmPasteClick() {
    const std::optional<gridclipboard::Bytes> clip = gridclipboard::read();
    if (!clip) {
        m_undo.setRowDeleted(false);
        return;
    }
    if (!clip->unmappable.isEmpty()) {
        // Nothing is pasted rather than a character silently replaced.
        m.dialogs.error(&m.window, gridclipboard::unmappableMessage(clip->unmappable,
                                                                    QStringLiteral("貼り付け")));
        return;
    }
    // Several lines: new rows at the current row, nothing below overwritten.
    if (const QList<QByteArrayView> lines = pastedLines(clip->bytes); lines.size() > 1) {
        insertPastedLines(lines);
        return;
    }
    SaveUndo();
    const DataLineFields fields = ParseDataLine(pastedLine(clip->bytes));
    writeRow(m.sgJisho.Row(), RowTexts{fields.reading.toByteArray(), fields.word.toByteArray(),
                                       fields.partOfSpeech.toByteArray()});
    m_undo.setRowDeleted(false);
    sgJishoClick();
}

void EditingCommands::mmEditClick() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    m.mmPaste.setEnabled(mime && mime->hasText());
}

// ------------------------------------------------------------------ rows

void EditingCommands::mmAddClick() {
    TmStrGrid &grid = m.sgJisho;
    const int row = grid.Row();
    if (row < 1 || row >= grid.RowCount())
        return;
    grid.InsertRows(row, 1);
    RenumberRows(row);
    dropUndoStep();
    m_undo.saveInserted(row);
    showUndoState();
    sgJishoClick();
}

void EditingCommands::mmDeleteClick() {
    TmStrGrid &grid = m.sgJisho;
    // A selection over several rows: they all go, and one undo brings them back.
    if (const std::optional<RowRange> selected = selectedRows()) {
        removeSelectedRows(*selected);
        return;
    }
    const int row = grid.Row();
    if (row < 1 || row >= grid.RowCount())
        return;
    SaveUndo();
    // The last data row gives way to an empty one: the title row stays a title
    // row and the table keeps a row to type into.
    if (grid.RowCount() <= 2)
        grid.SetRowCount(grid.RowCount() + 1);
    grid.DeleteRows(row, 1);
    RenumberRows(row);
    m_undo.setRowDeleted(true);
    sgJishoClick();
}

// ------------------------------------------------------- part of speech

void EditingCommands::rgHinsiClick() {
    QAbstractButton *picked = m.rgHinsi.checkedButton();
    TmStrGrid &grid = m.sgJisho;
    const std::optional<RowRange> selected = selectedRows();
    if (picked && selected) {
        setPartOfSpeechOfRows(*selected, sj(picked->text()));
    } else if (picked && grid.Row() >= 1) {
        m.table.setCell(3, grid.Row(), sj(picked->text()));
    }
    if (m.state.WindowActivated)
        grid.setFocus(Qt::OtherFocusReason);
}

// The lines as new rows from the current row on, in one change that one undo
// takes back.
void EditingCommands::insertPastedLines(const QList<QByteArrayView> &lines) {
    const int at = std::clamp(m.sgJisho.Row(), 1, m.table.rowCount());
    const int count = int(lines.size());
    {
        const auto rewrite = m.table.startRewrite();
        CellStore &cells = rewrite.cells();
        cells.insertRows(at, count);
        for (int i = 0; i < count; ++i) {
            const DataLineFields f = ParseDataLine(lines[i]);
            cells.setPackedRow(
                at + i, CellStore::packRow({QByteArrayView(), f.reading, f.word, f.partOfSpeech}));
        }
        RenumberRows(at);
    }
    offerUndoStep([this, at, count] {
        const auto rewrite = m.table.startRewrite();
        rewrite.cells().deleteRows(at, count);
        RenumberRows(at);
    });
    sgJishoClick();
}

// ------------------------------------------------------ a range of rows

std::vector<PackedRow> EditingCommands::rowsAsTheyStand(RowRange rows) const {
    return m.table.cells().copyRows(rows.first, rows.last + 1);
}

void EditingCommands::putBackRows(int first, std::vector<PackedRow> rows) {
    const int last = first + int(rows.size()) - 1;
    m.table.writeCells([&](CellStore &cells) {
        cells.assignRows(first, std::move(rows), cells.colCount());
        return QRect(QPoint(1, first), QPoint(cells.colCount() - 1, last));
    });
}

// The rows go in one change (the numbers below close up); one undo puts the
// same rows back.
void EditingCommands::removeSelectedRows(RowRange rows) {
    TmStrGrid &grid = m.sgJisho;
    // As for one row: the table keeps a row to type into.
    if (rows.first == 1 && rows.last == m.table.rowCount() - 1)
        m.table.setRowCount(m.table.rowCount() + 1);
    std::vector<PackedRow> removed = rowsAsTheyStand(rows);
    const int first = rows.first;
    m.table.removeRows(first, int(removed.size()));
    RenumberRows(first);
    offerUndoStep([this, first, removed = std::move(removed)]() mutable {
        m.table.insertRows(first, int(removed.size()));
        putBackRows(first, std::move(removed));
        RenumberRows(first);
    });
    m_undo.setRowDeleted(true);
    // The selection goes with its rows: another delete takes one row only.
    grid.SetRow(std::min(first, grid.RowCount() - 1));
    grid.SetSelection(grid.Col(), grid.Row(), grid.Col(), grid.Row());
    sgJishoClick();
}

void EditingCommands::emptySelectedRows(RowRange rows) {
    std::vector<PackedRow> before = rowsAsTheyStand(rows);
    m.table.writeCells([&](CellStore &cells) {
        for (int row = rows.first; row <= rows.last; ++row)
            cells.setPackedRow(row, PackedRow());
        return QRect(QPoint(1, rows.first), QPoint(cells.colCount() - 1, rows.last));
    });
    offerUndoStep([this, first = rows.first, before = std::move(before)]() mutable {
        putBackRows(first, std::move(before));
    });
}

void EditingCommands::setPartOfSpeechOfRows(RowRange rows, const QByteArray &name) {
    std::vector<PackedRow> before = rowsAsTheyStand(rows);
    m.table.writeCells([&](CellStore &cells) {
        for (int row = rows.first; row <= rows.last; ++row)
            cells.setCell(3, row, name);
        return QRect(QPoint(3, rows.first), QPoint(3, rows.last));
    });
    offerUndoStep([this, first = rows.first, before = std::move(before)]() mutable {
        putBackRows(first, std::move(before));
    });
}

void EditingCommands::mmSelectAllClick() {
    TmStrGrid &grid = m.sgJisho;
    // The cursor goes to the first row, where the view then is, and not to the
    // far end of a long list.
    if (grid.RowCount() >= 2)
        grid.SelectFrom(grid.ColCount() - 1, grid.RowCount() - 1, 1, 1);
}

void EditingCommands::sgJishoClick() {
    const TmStrGrid &grid = m.sgJisho;
    // Looked up in place, and only when it can be a name: this runs at every move
    // of the cursor, and the cell may hold hundreds of megabytes.
    const std::string_view cell = m.table.cells().cellView(3, grid.Row());
    const qsizetype size = static_cast<qsizetype>(cell.size());
    const int index = size > longestName(m_hinsiIndex)
                          ? -1
                          : m_hinsiIndex.value(QByteArray::fromRawData(cell.data(), size), -1);
    if (index == m.rgHinsi.checkedId())
        return;
    // Set quietly: following the row is no pick, so nothing is written back.
    if (index >= 0) {
        m.rgHinsi.button(index)->setChecked(true);
    } else if (QAbstractButton *checked = m.rgHinsi.checkedButton()) {
        m.rgHinsi.setExclusive(false);
        checked->setChecked(false);
        m.rgHinsi.setExclusive(true);
    }
}

// ---------------------------------------------------------- the window

void EditingCommands::sgJishoGetEditText() {
    MainWindowState &state = m.state;
    if (state.FirstResizePending)
        return;
    TmStrGrid &grid = m.sgJisho;
    int difference = 0;
    for (int col = 1; col <= 3; ++col)
        difference += grid.ColWidths(col) - state.LastColWidths[static_cast<size_t>(col - 1)];
    for (int col = 1; col <= 3; ++col)
        state.LastColWidths[static_cast<size_t>(col - 1)] = grid.ColWidths(col);
    // Without a difference the window gets no resize event that would use the
    // flag up; the next resize by the user would then be skipped.
    if (difference == 0)
        return;
    state.ColumnFollowPending = true;
    // The grid follows the window through the layout.
    m.window.resize(m.window.width() + difference, m.window.height());
    m.edtComment.resize(m.edtComment.width() + difference, m.edtComment.height());
}

void EditingCommands::mmFontClick() {
    TmStrGrid &grid = m.sgJisho;
    const std::optional<QFont> chosen = m.dialogs.chooseFont(&m.window, grid.font());
    if (!chosen)
        return;
    grid.setFont(*chosen);
    const QFontMetrics metrics = grid.fontMetrics();
    const int h = metrics.height();
    const int widest = metrics.maxWidth();
    grid.SetDefaultRowHeight(h + h / 2);
    grid.SetColWidths(0, 3 * widest + widest / 2);
    fitNumberColumn();
}

int EditingCommands::numberColumnWidthFor(int number) const {
    const QHeaderView *header = m.sgJisho.verticalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = QString::number(number);
    option.fontMetrics = header->fontMetrics();
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

void EditingCommands::fitNumberColumn() {
    TmStrGrid &grid = m.sgJisho;
    if (grid.ColCount() < 1)
        return;
    const int current = grid.ColWidths(0);
    // A width set from outside (the design width, the font command, the window
    // reset) is the least the column keeps.
    if (current != m_numberColumnFitted)
        m_numberColumnBase = current;
    m_numberColumnRows = grid.RowCount();
    const int needed = numberColumnWidthFor(std::max(1, grid.RowCount() - 1));
    m_numberColumnFitted = std::max(m_numberColumnBase, needed);
    if (m_numberColumnFitted != current)
        grid.SetColWidths(0, m_numberColumnFitted);
}

// ------------------------------------------------------------- shortcuts

bool EditingCommands::isRowCommandKey(const QKeyEvent &event) const {
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QAction *action : m.rowCommands) {
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut == pressed)
                return true;
        }
    }
    return false;
}

bool EditingCommands::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The cell editor is a child of the grid's viewport.
        if (watched == m.sgJisho.viewport()) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    case QEvent::KeyPress:
        // The grid's always-shown editor leaves Ctrl keys to the window's
        // shortcuts first; a row command that is disabled then swallows its key:
        // the editor's own undo or clipboard keys must not act in its place.
        if (watched != m.sgJisho.viewport() && isRowCommandKey(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvari
