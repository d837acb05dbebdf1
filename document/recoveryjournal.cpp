/*
 * Watches a CellTable through its signals, notes what changed, and on a single-shot timer or a
 * direct flush turns the difference from the last recorded rows into a RowChanges entry queued on
 * a JournalWriter. m_rows is the baseline each script is taken against, and takeRowChanges moves
 * it to the current rows. The folder, lock and writer are made by the first flush with something
 * to record, and dropped by restart, end, or a writer that is no longer healthy.
 */
#include "document/recoveryjournal.h"

#include "document/journalwriter.h"
#include "table/celltable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>

namespace kelvari {

RecoveryJournal::RecoveryJournal(CellTable &table, QString folder, QObject *parent)
    : QObject(parent), m_table(table), m_root(std::move(folder)) {
    // Single-shot and started only when idle, so a burst of edits is recorded kDelayMs after its
    // first change, not pushed back by later ones.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryJournal::flush);
    // The rows as they were are taken before the first change reaches them.
    connect(&table, &CellTable::aboutToChange, this, [this] {
        // If the base were taken after the change, the change would already be in the baseline and
        // no script would record it.
        if (!m_rowsCaptured)
            captureBase();
    });
    connect(&table, &CellTable::cellsChanged, this, [this](const QRect &area) {
        // Data rows count from 0; the title row is not the document's.
        const int first = std::max(area.top() - 1, 0);
        const int last = area.bottom() - 1;
        if (last < first)
            return;
        if (m_cellRows.last < m_cellRows.first) {
            m_cellRows = RowRangeHint{first, last};
        } else {
            m_cellRows.first = std::min(m_cellRows.first, first);
            m_cellRows.last = std::max(m_cellRows.last, last);
        }
    });
    // After any row, column or reset change the cell range hint no longer holds, so the next flush
    // compares every row.
    const auto rowsMoved = [this] { m_onlyCells = false; };
    connect(&table, &CellTable::rowsInserted, this, rowsMoved);
    connect(&table, &CellTable::rowsRemoved, this, rowsMoved);
    connect(&table, &CellTable::rowMoved, this, rowsMoved);
    connect(&table, &CellTable::colsInserted, this, rowsMoved);
    connect(&table, &CellTable::colsRemoved, this, rowsMoved);
    connect(&table, &CellTable::colMoved, this, rowsMoved);
    connect(&table, &CellTable::reset, this, rowsMoved);
    connect(&table, &CellTable::changed, this, &RecoveryJournal::noteChange);
}

RecoveryJournal::~RecoveryJournal() {
    m_writer.reset(); // writes what is queued
}

void RecoveryJournal::captureBase() {
    m_rows = dataRowsOf(m_table.cells());
    m_rowsCaptured = true;
}

void RecoveryJournal::noteChange() {
    m_changed = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryJournal::restart(const JournalStart &start, const QString &comment) {
    m_timer.stop();
    // The old journal goes first, so nothing of the previous document reaches the next journal.
    removeFiles();
    m_start = start;
    m_comment = m_recordedComment = comment;
    m_changed = false;
    m_onlyCells = true;
    m_cellRows = RowRangeHint{};
    m_rows.clear();
    m_rowsCaptured = false;
    // Taken when the program is idle, or before the next change if that is sooner.
    QTimer::singleShot(0, this, [this] {
        if (!m_rowsCaptured)
            captureBase();
    });
}

void RecoveryJournal::restartFrom(const JournalStart &start, std::vector<PackedRow> savedRows,
                                  const QString &savedComment) {
    restart(start, savedComment);
    // The saved rows stand as the baseline, and with m_onlyCells false the scheduled flush
    // compares every row against them.
    m_rows = std::move(savedRows);
    m_rowsCaptured = true;
    m_onlyCells = false;
    noteChange();
}

void RecoveryJournal::setComment(const QString &text) {
    // Only the timer is started; flush sees the comment differ from m_recordedComment even when
    // m_changed is false.
    if (text == m_comment)
        return;
    m_comment = text;
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryJournal::startFiles() {
    // A folder no other journal has: the time, this process and a random part
    // (a process id comes back after a reboot, and one process makes many).
    if (!QDir().mkpath(m_root))
        return;
    // Each failed step below returns with m_writer still null, so the next flush tries again.
    QString folder;
    for (int attempt = 0; attempt < 8 && folder.isEmpty(); ++attempt) {
        const QString name =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' +
            QString::number(QCoreApplication::applicationPid()) + u'-' +
            QString::number(QRandomGenerator::global()->generate(), 16);
        if (QDir(m_root).mkdir(name))
            folder = QDir(m_root).filePath(name);
    }
    if (folder.isEmpty())
        return;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("owner.lock")));
    // A stale time of 0 keeps the lock from being judged stale by age, and tryLock(0) gives up at
    // once.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return;
    m_journalFolder = folder;
    m_lock = std::move(lock);
    m_writer = std::make_unique<JournalWriter>(QDir(folder).filePath(QStringLiteral("journal")));
    emit started(m_start);
    // The document as it was read or saved: its rows and its comment, encoded
    // on the writer's thread.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // m_rows is still the baseline here, before flush takes the script, so the head holds the rows
    // the first Rows entry applies to.
    m_writer->append([start = m_start, rows = m_rows, comment = m_recordedComment, now] {
        QByteArray bytes = journalHead();
        JournalEntry entry;
        entry.timeMs = now;
        entry.kind = JournalEntry::Kind::Start;
        entry.start = start;
        bytes += encodeJournalEntry(entry);
        entry.kind = JournalEntry::Kind::Rows;
        entry.rows.rowCount = quint32(rows.size());
        if (!rows.empty()) {
            entry.rows.steps.push_back(RowStep{RowStep::Kind::Write, 0, quint32(rows.size())});
            entry.rows.written = rows;
        }
        bytes += encodeJournalEntry(entry);
        entry.rows = RowChanges{};
        entry.kind = JournalEntry::Kind::Comment;
        entry.comment = comment;
        bytes += encodeJournalEntry(entry);
        return bytes;
    });
}

void RecoveryJournal::flush() {
    m_timer.stop();
    if (!m_changed && m_comment == m_recordedComment)
        return;
    if (!m_rowsCaptured)
        captureBase();
    // A journal with a write missing could not be replayed: a new one starts
    // from the document as it was last recorded.
    if (m_writer && !m_writer->healthy())
        removeFiles();
    if (!m_writer)
        startFiles();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_changed) {
        // Example: 10 rows and a script of one Keep from 0 with count 10 mean no row changed, so
        // nothing is queued.
        const quint32 before = quint32(m_rows.size());
        RowChanges changes =
            takeRowChanges(m_rows, m_table.cells(), m_onlyCells ? &m_cellRows : nullptr);
        if (m_writer && !changes.isEmpty(before)) {
            m_writer->append([changes = std::move(changes), now] {
                JournalEntry entry;
                entry.kind = JournalEntry::Kind::Rows;
                entry.timeMs = now;
                entry.rows = changes;
                return encodeJournalEntry(entry);
            });
        }
    }
    if (m_comment != m_recordedComment && m_writer) {
        JournalEntry entry;
        entry.kind = JournalEntry::Kind::Comment;
        entry.timeMs = now;
        entry.comment = m_comment;
        // Encoded here, on the calling thread, unlike the row scripts.
        m_writer->append([bytes = encodeJournalEntry(entry)] { return bytes; });
    }
    m_recordedComment = m_comment;
    m_changed = false;
    // Reset so the next script covers only what changes after this record.
    m_onlyCells = true;
    m_cellRows = RowRangeHint{};
}

void RecoveryJournal::end() {
    m_timer.stop();
    m_changed = false;
    m_recordedComment = m_comment;
    removeFiles();
}

void RecoveryJournal::waitUntilWritten() {
    if (m_writer)
        m_writer->waitUntilWritten();
}

void RecoveryJournal::removeFiles() {
    // The writer goes first, waiting for its queue, then the lock, so the folder is removed once
    // nothing writes into it.
    m_writer.reset();
    m_lock.reset();
    if (m_journalFolder.isEmpty())
        return;
    QDir(m_journalFolder).removeRecursively();
    m_journalFolder.clear();
    // Emitted only when a folder existed, so restarting a document with no journal stays silent.
    emit ended();
}

} // namespace kelvari
