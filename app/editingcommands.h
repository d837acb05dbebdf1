#pragma once
// The Edit menu's row commands of the main window (cut, copy, paste, insert and
// delete a row, one-step undo), the part-of-speech list that follows the current
// row and writes into it, the window width that follows dragged columns, the grid
// font, and the row-number column that widens for long numbers. The main window
// forwards its handlers here.

#include "app/undostate.h"
#include "table/cellstore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace kelvari {

class CellTable;
class Dialogs;
class TmStrGrid;
struct MainWindowState;

class EditingCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        MainWindowState &state;
        TmStrGrid &sgJisho;
        CellTable &table; // the document's words, which sgJisho shows
        QWidget &window;
        QLineEdit &edtComment;
        QButtonGroup &rgHinsi; // the 41 names, ids 0 to 40
        QAction &mmUndo;
        QAbstractButton &sbUndo;
        QAction &mmPaste;
        // The row commands whose shortcuts reach them also from a cell's editor.
        QList<QAction *> rowCommands;
        Dialogs &dialogs;
    };

    explicit EditingCommands(Parts parts, QObject *parent = nullptr);
    ~EditingCommands() override;

    // Handlers.
    void mmUndoClick();
    void mmCutClick();
    void mmCopyClick();
    void mmPasteClick();
    void mmAddClick();
    void mmDeleteClick();
    void mmEditClick();
    void mmSelectAllClick();
    void mmFontClick();
    void rgHinsiClick();
    void sgJishoClick();
    void sgJishoGetEditText();

    // A command that changed the table as a whole (a sort, a replace-all) hands
    // in the step that takes it back: 元に戻す runs it instead of the row
    // snapshot, once, unless a row command or a row move has come since.
    void offerUndoStep(std::function<void()> undo);

    // The current row into the snapshot; enables undo.
    void SaveUndo();
    // Takes back the last row command (see UndoState); disables undo.
    void RestoreUndo();
    // Removes these data rows (ascending) in one command that undo takes back whole.
    void removeRows(const std::vector<int> &rows);
    // Row numbers 1, 2, … in column 0, from `firstRow` on.
    void RenumberRows(int firstRow = 1);

    UndoState &undo() { return m_undo; }
    const UndoState &undo() const { return m_undo; }

    // Column 0 as wide as its largest row number needs, and never below the
    // width it was last given from outside (the design width, the font's).
    void fitNumberColumn();
    // The width a header cell needs to show `number` unclipped in the grid's font.
    int numberColumnWidthFor(int number) const;

private:
    // The data rows of a selection that spans more than one row; none for one
    // row or cell, where every command works on the current row.
    struct RowRange {
        int first = 0;
        int last = 0;
    };
    std::optional<RowRange> selectedRows() const;
    // The rows as they stand, sharing the table's bytes: an undo record as
    // small as the change, whatever the rows hold.
    std::vector<PackedRow> rowsAsTheyStand(RowRange rows) const;
    // Writes them over the rows from `first` on, as one change of cells.
    void putBackRows(int first, std::vector<PackedRow> rows);
    void removeSelectedRows(RowRange rows);
    void emptySelectedRows(RowRange rows);
    void setPartOfSpeechOfRows(RowRange rows, const QByteArray &name);
    void insertPastedLines(const QList<QByteArrayView> &lines);
    RowTexts rowTexts(int row) const;
    void writeRow(int row, const RowTexts &texts);
    // Puts back rows removed together (the steps of one undo).
    void reinsertRows(const std::vector<UndoState::Step> &steps);
    void showUndoState();
    bool isRowCommandKey(const QKeyEvent &event) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Forgets an offered step; undo then has nothing to take back.
    void dropUndoStep();

    Parts m;
    UndoState m_undo;
    std::function<void()> m_undoStep;
    QHash<QByteArray, int> m_hinsiIndex; // part-of-speech name (CP932) -> item
    int m_numberColumnBase = -1;
    int m_numberColumnFitted = -1;
    int m_numberColumnRows = -1;
};

} // namespace kelvari
