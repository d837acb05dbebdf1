#pragma once
// The open document: its word table (which the grid shows), its name, the
// counter for the names of new documents, the snapshot that the modified test
// compares with, the outcome of the last save, the file history, the caption's
// path and whether the conversion commands apply. The document commands change
// it; the window follows its signals to rebuild its caption and File menu.

#include "document/diskstate.h"
#include "document/recentfiles.h"
#include "document/snapshot.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kelvari {

class CellStore;
class CellTable;

class DocumentModel : public QObject {
    Q_OBJECT
public:
    explicit DocumentModel(QObject *parent = nullptr);
    ~DocumentModel() override;

    // --- words ---
    // The word table, shared with the grid that shows it; the document, editing,
    // check and conversion commands read it and change it through its operations,
    // and it announces every change.
    CellTable &table() const { return *m_table; }
    const CellStore &cells() const;
    const std::shared_ptr<CellTable> &sharedTable() const { return m_table; }

    // --- name ---
    // The full path, or the bare "新規辞書<N>.jmf" of a never-saved document.
    const QString &CurrentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString &path) { m_currentFileName = path; }
    int NewFileCounter() const { return m_newFileCounter; }
    // Names a new, never-saved document: the counter goes up by one, the name
    // follows it and the caption shows it.
    void NameNewDocument();
    static QString newFileName(int counter);
    // A name starting with "新規辞書" marks a document that was never saved.
    static bool isNeverSaved(const QString &fileName);

    // --- caption ---
    // The path the caption shows. Usually the document's name; after an
    // add-open the added file's. Setting it always signals titleChanged, so the
    // caption follows the title rule as it stands now.
    const QString &titlePath() const { return m_titlePath; }
    void setTitlePath(const QString &path);

    // --- saving and loading ---
    bool SaveSucceeded() const { return m_saveSucceeded; }
    void setSaveSucceeded(bool succeeded) { m_saveSucceeded = succeeded; }
    // Set while a history entry is being opened: that load leaves the history alone.
    bool OpenedFromHistory() const { return m_openedFromHistory; }
    void setOpenedFromHistory(bool fromHistory) { m_openedFromHistory = fromHistory; }
    // The conversion commands apply to a document loaded from a ".jmf" file.
    // Every load sets it, and signals conversionEnabledChanged also when it stays.
    bool conversionEnabled() const { return m_conversionEnabled; }
    void setConversionEnabled(bool enabled);

    // --- read-only ---
    // Opened while another editor has unsaved changes of the file: a save goes
    // to another name. Setting it signals titleChanged, for the caption.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // --- the file on disk ---
    // The document's file as this program last read or wrote it: unknown for
    // a document that never came from a file.
    const DiskState &diskState() const { return m_diskState; }
    void setDiskState(const DiskState &state) { m_diskState = state; }

    // --- comment ---
    // The comment as read from the file and the text it shows as; saving the
    // unchanged text writes the read bytes back, also where they do not decode cleanly.
    QString setLoadedComment(const QByteArray &bytes);
    // The bytes a save writes for `text`. Throws AppError for a character CP932 cannot hold.
    QByteArray commentBytes(const QString &text) const;

    // --- modified test ---
    // Records `cells` and the comment as the state a save or load left. For
    // the document's own table the rows are copied once the event loop is
    // idle, or before the table changes if that comes first: a loaded list is
    // shown before its million rows are copied.
    void RecordSnapshot(const CellStore &cells, const QString &commentText);
    // The empty document: a new document counts as unchanged.
    void ClearSnapshot();
    // What a save would write differs from the last load or save.
    bool IsDocumentModified(const CellStore &cells, const QString &commentText) const;

    // --- history ---
    const RecentFiles &history() const { return m_history; }
    // Checks an equal entry or makes a new checked top entry (RecentFiles::add);
    // a new entry also ends OpenedFromHistory.
    void AddToHistory(const QString &path);
    void UncheckHistory();
    // Appends entries as read from the settings: unchecked, not compared, not limited.
    void FillHistoryMenu(const QStringList &paths);
    void checkHistoryEntry(qsizetype index);
    void removeHistoryEntry(qsizetype index);

signals:
    void titleChanged(const QString &path);
    // Any change of the entries or of the check mark.
    void historyChanged();
    void conversionEnabledChanged(bool enabled);

private:
    void copySnapshotRows();

    std::shared_ptr<CellTable> m_table;
    QString m_currentFileName;
    int m_newFileCounter = 0;
    QString m_titlePath;
    bool m_saveSucceeded = false;
    bool m_openedFromHistory = false;
    bool m_conversionEnabled = true;
    DocumentSnapshot m_snapshot;
    // Set while the snapshot is the table as it stands, with this comment: its
    // rows are still to be copied (RecordSnapshot).
    std::optional<QByteArray> m_snapshotOfTableAsItIs;
    QByteArray m_loadedComment;
    QString m_loadedCommentText;
    RecentFiles m_history;
    DiskState m_diskState;
    bool m_readOnly = false;
};

} // namespace kelvari
