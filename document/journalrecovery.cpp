#include "document/journalrecovery.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <algorithm>

namespace kelvari {
namespace {

// Rows that are not blank, by the identity of their bytes: a row the journal
// kept shares them with the saved row it came from.
std::vector<const void *> identitiesOf(const std::vector<PackedRow> &rows) {
    std::vector<const void *> ids;
    ids.reserve(rows.size());
    for (const PackedRow &row : rows)
        if (!row.empty())
            ids.push_back(row.identity());
    std::sort(ids.begin(), ids.end());
    return ids;
}

int countMissing(const std::vector<const void *> &from, const std::vector<const void *> &in) {
    int missing = 0;
    for (const void *id : from)
        missing += std::binary_search(in.begin(), in.end(), id) ? 0 : 1;
    return missing;
}

} // namespace

QStringList abandonedJournals(const QString &root) {
    const QDir dir(root);
    QStringList found;
    // Folder names start with the time they were made: newest first by name.
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        const QString folder = dir.filePath(name);
        if (!QFile::exists(QDir(folder).filePath(QStringLiteral("journal"))))
            continue;
        // A journal whose program still runs is that program's.
        QLockFile lock(QDir(folder).filePath(QStringLiteral("owner.lock")));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        found << folder;
    }
    return found;
}

std::optional<RecoveredDocument> readRecoveryJournal(const QString &folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("journal")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    JournalContents contents = decodeJournal(bytes);
    // The head and the document as it was: Start, its rows and its comment.
    if (!contents.isJournal || contents.entries.size() < 3 ||
        contents.entries[0].kind != JournalEntry::Kind::Start ||
        contents.entries[1].kind != JournalEntry::Kind::Rows ||
        contents.entries[2].kind != JournalEntry::Kind::Comment)
        return std::nullopt;

    RecoveredDocument doc;
    doc.folder = folder;
    doc.damaged = contents.damaged;
    doc.start = contents.entries[0].start;
    if (!applyRowChanges(doc.savedRows, contents.entries[1].rows))
        return std::nullopt;
    doc.savedComment = contents.entries[2].comment;
    doc.rows = doc.savedRows;
    doc.comment = doc.savedComment;
    doc.lastChangeMs = contents.entries[2].timeMs;
    for (std::size_t i = 3; i < contents.entries.size(); ++i) {
        const JournalEntry &entry = contents.entries[i];
        if (entry.kind == JournalEntry::Kind::Rows) {
            if (!applyRowChanges(doc.rows, entry.rows)) {
                doc.damaged = true; // not a change of these rows: the rest cannot follow
                break;
            }
        } else if (entry.kind == JournalEntry::Kind::Comment) {
            doc.comment = entry.comment;
        } else {
            doc.damaged = true;
            break;
        }
        doc.lastChangeMs = entry.timeMs;
    }

    if (doc.start.fromFile) {
        const DiskState saved{true, doc.start.stamp, doc.start.hash};
        doc.fileChanged = diskChangeOf(doc.start.documentName, saved) != DiskChange::Unchanged;
    }
    const std::vector<const void *> before = identitiesOf(doc.savedRows);
    const std::vector<const void *> after = identitiesOf(doc.rows);
    doc.differingRows = std::max(countMissing(after, before), countMissing(before, after));
    return doc;
}

void discardJournal(const QString &folder) {
    QDir(folder).removeRecursively();
}

} // namespace kelvari
