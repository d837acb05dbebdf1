#pragma once
// Keeps a journal of the open document's unsaved changes under the data root,
// so that a crash, a kill or a power cut loses at most the last second of work.
//
// The journal listens to the one owner of the document's rows (CellTable) and
// to the comment. Within a second of a change it records what changed since
// the last record (a RowChanges script, so a sort or a replace-all costs what
// it changed, not the table), on a thread of its own: typing never waits for
// the disk. The first record of a document holds its rows as they were read or
// saved, so that the journal alone rebuilds the unsaved state.
//
// The files exist only while there are unsaved changes: created at the first
// change after a load, a save or a new document, and removed by the next of
// these or when the program ends normally. A folder of its own per journal,
// locked while its program runs:
//   <data root>/recovery/<time>-<pid>/journal
//   <data root>/recovery/<time>-<pid>/owner.lock

#include "document/journalformat.h"
#include "document/rowchanges.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QLockFile;

namespace kelvari {

class CellTable;
class JournalWriter;

class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // Journals go to folders inside `folder` (<data root>/recovery).
    RecoveryJournal(CellTable &table, QString folder, QObject *parent = nullptr);
    // Writes what is queued; the journal stays (the program did not say it
    // ended normally).
    ~RecoveryJournal() override;

    // The document as it now stands is what `start` names (a file as read or
    // saved, or a new document): the journal so far is not needed any more.
    void restart(const JournalStart &start, const QString &comment);
    // The same for a document that already differs from what `start` names,
    // which holds `savedRows` and `savedComment` (a restored journal, a list
    // converted as it was read): the difference is recorded at once.
    void restartFrom(const JournalStart &start, std::vector<PackedRow> savedRows,
                     const QString &savedComment);
    void setComment(const QString &text);
    // Records what changed since the last record, now (the timer does it
    // within a second of a change).
    void flush();
    // The document needs no recovery: its journal goes.
    void end();
    // Until every record so far is on the disk (tests, the end of a restore).
    void waitUntilWritten();

    // The folder of the current journal, empty while there is none.
    QString currentFolder() const { return m_journalFolder; }
    // How long after a change it is recorded.
    static constexpr int kDelayMs = 300;

signals:
    // A journal's files were made: the document has unsaved changes.
    void started(const kelvari::JournalStart &start);
    // They went: the document was saved, replaced or given up.
    void ended();

private:
    void captureBase();
    void startFiles();
    void noteChange();
    void removeFiles();

    CellTable &m_table;
    QString m_root;
    JournalStart m_start;
    // The rows and comment as last recorded; before the first record, as the
    // document was read or saved.
    std::vector<PackedRow> m_rows;
    bool m_rowsCaptured = false;
    QString m_comment;
    QString m_recordedComment;
    // What changed since the last record: cells of rows first .. last only, or more.
    bool m_changed = false;
    bool m_onlyCells = true;
    RowRangeHint m_cellRows;
    QTimer m_timer;
    QString m_journalFolder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<JournalWriter> m_writer;
};

} // namespace kelvari
