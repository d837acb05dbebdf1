#pragma once
// How the rows of a table became what they are now, as a short script: runs of
// rows kept from before (wherever they went) and rows written out in full. The
// recovery journal records each change of the document this way, so that a
// sort or a replace-all over a million rows costs what it changed, not the
// whole table.
//
// Rows are told apart by identity: a row that was not written since shares
// its bytes with the copy taken before, so finding it again costs a pointer.

#include "table/cellstore.h"

#include <QtGlobal>
#include <vector>

namespace kelvari {

struct RowStep {
    enum class Kind : quint8 { Keep, Write };
    Kind kind = Kind::Keep;
    quint32 from = 0;  // Keep: the first of the rows before
    quint32 count = 0; // how many: rows before, one after the other, or rows written
};

struct RowChanges {
    quint32 rowCount = 0; // rows after the change
    std::vector<RowStep> steps;
    // The rows the Write steps put in, in order: a step takes the next `count`.
    std::vector<PackedRow> written;
    bool isEmpty(quint32 rowsBefore) const {
        return rowCount == rowsBefore && steps.size() == 1 &&
               steps.front().kind == RowStep::Kind::Keep && steps.front().from == 0 &&
               steps.front().count == rowsBefore;
    }
};

// The data rows of `cells` (rows 1 .. rowCount-1), as a journal keeps them.
std::vector<PackedRow> dataRowsOf(const CellStore &cells);

// The script that turns `before` into the data rows of `cells`, and `before`
// turned into them (sharing their bytes). When only rows first .. last (data
// rows, counted from 0) can have been written and the number of rows is the
// same, `within` says so and only those rows are looked at.
struct RowRangeHint {
    int first = 0;
    int last = -1;
};
RowChanges takeRowChanges(std::vector<PackedRow> &before, const CellStore &cells,
                          const RowRangeHint *within = nullptr);

// Runs the script on `rows`. False, with `rows` untouched, when the script
// does not fit them (a step reaches past their end): not a record of these rows.
bool applyRowChanges(std::vector<PackedRow> &rows, const RowChanges &changes);

} // namespace kelvari
