#pragma once
// The editor's one-step undo of the row commands: what the last row command
// changed, the deleted mark, and whether undo is enabled.
//
// The record names its rows by index, but rows move under them (a row inserted or
// deleted above, a row dragged, a new document). So the record follows every row
// change the grid reports: undo writes only into the recorded row, wherever it
// now stands; a recorded row that was deleted comes back where it stood; and a
// record whose row can no longer be told (a new document, a sort, nothing
// recorded yet) writes nothing at all, and never into the title row.
//
// Undo takes back the last row command, whatever it was. After 行を挿入 that is
// the insertion: undo removes the inserted row, wherever it now stands and with
// whatever was typed into it since, and not the command recorded before it (the
// table would otherwise keep a blank row the user never asked for). Removing
// several rows at once (the duplicates window) is one command, taken back whole.

#include <QByteArray>
#include <vector>

namespace kelvari {

struct RowTexts {
    QByteArray reading;
    QByteArray word;
    QByteArray partOfSpeech;
    bool isEmpty() const { return reading.isEmpty() && word.isEmpty() && partOfSpeech.isEmpty(); }
    friend bool operator==(const RowTexts &, const RowTexts &) = default;
};

struct UndoSnapshotRecord {
    int row = 0; // the row it was recorded from, 0 (the title row) before any
    RowTexts texts;
};

// A data row and its texts, as a command found them.
struct NumberedRow {
    int row = 0;
    RowTexts texts;
};

class UndoState {
public:
    // One change an undo makes.
    struct Step {
        enum class Kind { Nothing, Rewrite, Reinsert, Remove };
        Kind kind = Kind::Nothing;
        int row = 0; // Rewrite: the recorded row; Reinsert: where it comes back;
                     // Remove: the inserted row
        RowTexts texts;
    };

    const UndoSnapshotRecord &UndoSnapshot() const { return m_snapshot; }
    bool UndoRowDeleted() const { return m_rowDeleted; }
    bool enabled() const { return m_enabled; }

    // SaveUndo: the row as it stands now; enables undo. The deleted mark is not touched.
    void save(int row, const RowTexts &texts);
    // An empty row was inserted at `row`: undo removes it. Enables undo; the
    // snapshot and the deleted mark are not touched.
    void saveInserted(int row);
    // These rows (ascending, as they stood before) were removed in one command:
    // undo puts every one back. Enables undo and sets the deleted mark.
    void saveRemoved(const std::vector<NumberedRow> &rows);
    void setRowDeleted(bool deleted) { m_rowDeleted = deleted; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Row changes of the grid, in grid rows. The recorded rows follow them; when
    // one is removed, the record keeps the place it left.
    void rowsInserted(int index, int count);
    void rowsRemoved(int index, int count);
    void rowMoved(int from, int to);
    // The rows were replaced wholesale (a load, a new document, a sort): the
    // record belongs to rows that are gone, so everything starts over.
    void clear();

    // Undo: the changes to make, in this order; then the record is used up, the
    // deleted mark cleared and undo disabled. Nothing when undo is disabled.
    std::vector<Step> takeSteps();
    // The first of takeSteps(), for a record of one row.
    Step takeStep();

private:
    // Where a recorded row is now: still in the table at `at`, deleted from
    // before the row now at `at`, the inserted row at `at`, or not known.
    enum class Where { None, Row, Gap, Inserted };
    struct Place {
        Where where = Where::None;
        int at = 0;
        RowTexts texts;
    };
    UndoSnapshotRecord m_snapshot;
    bool m_rowDeleted = false;
    bool m_enabled = false;
    std::vector<Place> m_places; // ascending
};

} // namespace kelvari
