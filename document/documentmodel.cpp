/*
 * Holds the open document's state and keeps the modified test cheap after a large load.
 * RecordSnapshot of the model's own table only remembers the comment bytes; the rows are copied
 * when the event loop is idle or when the table's aboutToChange fires, whichever comes first, and
 * either path clears the pending state. IsDocumentModified compares against that pending state or
 * the recorded snapshot. The comment text maps back to the loaded bytes while unchanged. History
 * calls forward to RecentFiles and then signal historyChanged.
 */
#include "document/documentmodel.h"

#include "platform/errors.h"
#include "platform/sjis.h"
#include "table/celltable.h"

#include <QTimer>

namespace kelvari {

DocumentModel::DocumentModel(QObject *parent)
    : QObject(parent), m_table(std::make_shared<CellTable>()) {
    // The rows must be copied before the first change, or the snapshot would record the changed
    // table.
    connect(m_table.get(), &CellTable::aboutToChange, this, &DocumentModel::copySnapshotRows);
}

void DocumentModel::copySnapshotRows() {
    // Only while a copy is pending; resetting makes a later timer tick or table change do nothing.
    if (m_snapshotOfTableAsItIs) {
        m_snapshot = DocumentSnapshot::record(m_table->cells(), *m_snapshotOfTableAsItIs);
        m_snapshotOfTableAsItIs.reset();
    }
}

DocumentModel::~DocumentModel() = default;

const CellStore &DocumentModel::cells() const {
    return m_table->cells();
}

QString DocumentModel::newFileName(int counter) {
    return QStringLiteral("新規辞書") + QString::number(counter) + QStringLiteral(".jmf");
}

bool DocumentModel::isNeverSaved(const QString &fileName) {
    return fileName.startsWith(QStringLiteral("新規辞書"));
}

void DocumentModel::NameNewDocument() {
    // The counter rises before naming, so the first new document is "新規辞書1.jmf".
    ++m_newFileCounter;
    m_currentFileName = newFileName(m_newFileCounter);
    setTitlePath(m_currentFileName);
}

void DocumentModel::setTitlePath(const QString &path) {
    m_titlePath = path;
    emit titleChanged(path);
}

void DocumentModel::setConversionEnabled(bool enabled) {
    m_conversionEnabled = enabled;
    emit conversionEnabledChanged(enabled);
}

void DocumentModel::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    emit titleChanged(m_titlePath);
}

QString DocumentModel::setLoadedComment(const QByteArray &bytes) {
    m_loadedComment = bytes;
    // The decoded text is kept so commentBytes can recognise an unchanged comment.
    m_loadedCommentText = sjis::decode(bytes);
    return m_loadedCommentText;
}

QByteArray DocumentModel::commentBytes(const QString &text) const {
    // The loaded bytes are returned as they were, even where decoding them lost something.
    if (text == m_loadedCommentText)
        return m_loadedComment;
    const sjis::EncodeResult encoded = sjis::encode(text);
    if (!encoded.ok())
        throw AppError(
            QStringLiteral("コメントに保存できない文字 (%1) があります。").arg(encoded.unmappable));
    return encoded.bytes;
}

void DocumentModel::RecordSnapshot(const CellStore &cells, const QString &commentText) {
    QByteArray comment;
    try {
        comment = commentBytes(commentText);
    } catch (const AppError &) {
        // Such a comment never matches (see IsDocumentModified): it is still to be dealt with.
    }
    // The test is by address: only the model's own table is copied late.
    if (&cells == &m_table->cells()) {
        m_snapshot = DocumentSnapshot();
        m_snapshotOfTableAsItIs = comment;
        // Once the window is idle (the loaded list shown), or before a change.
        QTimer::singleShot(0, this, &DocumentModel::copySnapshotRows);
    } else {
        // A pending copy would otherwise overwrite this snapshot with the table's rows.
        m_snapshotOfTableAsItIs.reset();
        m_snapshot = DocumentSnapshot::record(cells, comment);
    }
}

void DocumentModel::ClearSnapshot() {
    m_snapshotOfTableAsItIs.reset();
    m_snapshot = DocumentSnapshot();
}

bool DocumentModel::IsDocumentModified(const CellStore &cells, const QString &commentText) const {
    try {
        const QByteArray comment = commentBytes(commentText);
        if (m_snapshotOfTableAsItIs) {
            // While the copy is pending the table has not changed since it was recorded, so only
            // the comment can differ.
            if (&cells == &m_table->cells())
                return comment != *m_snapshotOfTableAsItIs;
            // Another table is compared against a snapshot of the own table taken now.
            return DocumentSnapshot::record(m_table->cells(), *m_snapshotOfTableAsItIs)
                .isModified(cells, comment);
        }
        return m_snapshot.isModified(cells, comment);
    } catch (const AppError &) {
        return true;
    }
}

void DocumentModel::AddToHistory(const QString &path) {
    // A true result means a new entry was made.
    if (m_history.add(path))
        m_openedFromHistory = false;
    emit historyChanged();
}

void DocumentModel::UncheckHistory() {
    m_history.uncheck();
    emit historyChanged();
}

void DocumentModel::FillHistoryMenu(const QStringList &paths) {
    m_history.append(paths);
    emit historyChanged();
}

void DocumentModel::checkHistoryEntry(qsizetype index) {
    m_history.check(index);
    emit historyChanged();
}

void DocumentModel::removeHistoryEntry(qsizetype index) {
    m_history.remove(index);
    emit historyChanged();
}

} // namespace kelvari
