#pragma once
// The journals that programs which ended without a normal close left under
// the data root, and the documents they rebuild (see RecoveryJournal).

#include "document/journalformat.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kelvari {

struct RecoveredDocument {
    QString folder; // the journal's
    JournalStart start;
    qint64 lastChangeMs = 0;
    // As the document was read or saved, and as the journal leaves it.
    std::vector<PackedRow> savedRows;
    QString savedComment;
    std::vector<PackedRow> rows;
    QString comment;
    bool damaged = false;     // the journal ends in bytes that are not a record
    bool fileChanged = false; // the saved file is no longer what it was (or gone)
    int differingRows = 0;    // rows added, changed or removed, blank rows aside
    bool differs() const { return differingRows > 0 || comment != savedComment; }
};

// The journal folders under `root` whose program is gone, the newest first.
QStringList abandonedJournals(const QString &root);

// Rebuilds the document of the journal in `folder`; none when it holds not
// even the document as it was read or saved.
std::optional<RecoveredDocument> readRecoveryJournal(const QString &folder);

// Removes a journal folder that was handled.
void discardJournal(const QString &folder);

} // namespace kelvari
