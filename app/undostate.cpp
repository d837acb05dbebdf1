#include "app/undostate.h"

namespace kelvari {

void UndoState::save(int row, const RowTexts &texts) {
    m_snapshot = UndoSnapshotRecord{row, texts};
    m_places = {Place{Where::Row, row, texts}};
    m_enabled = true;
}

void UndoState::saveInserted(int row) {
    m_places = {Place{Where::Inserted, row, {}}};
    m_enabled = true;
}

void UndoState::saveRemoved(const std::vector<NumberedRow> &rows) {
    m_places.clear();
    // Each removal moves the places of the rows after it up by one.
    int removedBefore = 0;
    for (const NumberedRow &row : rows)
        m_places.push_back(Place{Where::Gap, row.row - removedBefore++, row.texts});
    if (!rows.empty())
        m_snapshot = UndoSnapshotRecord{rows.back().row, rows.back().texts};
    m_rowDeleted = true;
    m_enabled = true;
}

void UndoState::rowsInserted(int index, int count) {
    if (count < 1)
        return;
    for (Place &place : m_places) {
        // A row inserted right at the place a deleted row left goes below it.
        if ((place.where != Where::Gap && index <= place.at) ||
            (place.where == Where::Gap && index < place.at))
            place.at += count;
    }
}

void UndoState::rowsRemoved(int index, int count) {
    if (count < 1)
        return;
    for (Place &place : m_places) {
        if (place.where == Where::None)
            continue;
        if (place.at >= index + count) {
            place.at -= count;
        } else if (place.at >= index) {
            if (place.where == Where::Inserted) {
                // The inserted row is gone already: nothing left to take back.
                place.where = Where::None;
            } else {
                // The recorded row itself went: undo puts it back where it stood.
                place.where = Where::Gap;
                place.at = index;
            }
        }
    }
}

void UndoState::rowMoved(int from, int to) {
    if (from == to)
        return;
    for (Place &place : m_places) {
        int &at = place.at;
        if (place.where == Where::Row || place.where == Where::Inserted) {
            if (at == from)
                at = to;
            else if (from < to && at > from && at <= to)
                --at;
            else if (from > to && at >= to && at < from)
                ++at;
        } else if (place.where == Where::Gap) {
            // A place between rows: the moved row leaves, then comes in again.
            if (at > from)
                --at;
            if (to < at)
                ++at;
        }
    }
}

void UndoState::clear() {
    m_snapshot = UndoSnapshotRecord{};
    m_rowDeleted = false;
    m_enabled = false;
    m_places.clear();
}

std::vector<UndoState::Step> UndoState::takeSteps() {
    std::vector<Step> steps;
    if (m_enabled) {
        // Last place first: putting a row back then never moves a place still to
        // come, and rows removed side by side come back in their old order.
        for (auto place = m_places.rbegin(); place != m_places.rend(); ++place) {
            // Row 0 is the title row: whatever the record says, nothing goes there.
            if (place->at < 1)
                continue;
            switch (place->where) {
            case Where::Row:
                steps.push_back(Step{Step::Kind::Rewrite, place->at, place->texts});
                break;
            case Where::Gap:
                steps.push_back(Step{Step::Kind::Reinsert, place->at, place->texts});
                break;
            case Where::Inserted:
                steps.push_back(Step{Step::Kind::Remove, place->at, {}});
                break;
            case Where::None:
                break;
            }
        }
    }
    m_places.clear();
    m_rowDeleted = false;
    m_enabled = false;
    return steps;
}

UndoState::Step UndoState::takeStep() {
    const std::vector<Step> steps = takeSteps();
    return steps.empty() ? Step{} : steps.front();
}

} // namespace kelvari
