#pragma once
// The File menu's document commands of the main window: new, open, add-open,
// dropped files, save, save as and the file history. The main window forwards its
// handlers here. The commands change the document model and apply the word-list
// reader and writer to the window's grid and comment box; the window follows
// the model for its caption, its File menu and the conversion commands.

#include "document/dataline.h"
#include "document/documentmodel.h"
#include "document/jmfreader.h"
#include "document/mainwindowstate.h"
#include "document/wordlist.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace kelvari {

class Dialogs;
class RecoveryJournal;
class TmStrGrid;
struct RecoveredDocument;

class DocumentCommands : public QObject {
    Q_OBJECT
public:
    // What the commands work on and with.
    struct Parts {
        DocumentModel &model;
        const MainWindowState &state; // MaxRow, SaveDir
        TmStrGrid &sgJisho;
        QLineEdit &edtComment;
        Dialogs &dialogs;
        QWidget *owner = nullptr;
        // The window's beeping messages, shown with the given text: BeepDlg
        // ("not a word-list file"), BeepDlg2 (the save prompt; Yes, No or
        // Cancel) and BeepDlg7 ("file not found").
        std::function<void(const QString &message)> showBeepDlg;
        std::function<int(const QString &message)> showBeepDlg2;
        std::function<void(const QString &message)> showBeepDlg7;
        // True when a save may go ahead ("保存"); otherwise the user has been told why not.
        std::function<bool()> saveGate;
        // The grid's click handler: shows the current row's part of speech.
        std::function<void()> sgJishoClick;
        // Told whenever the document becomes what a file (or nothing) holds.
        RecoveryJournal *journal = nullptr;
    };

    explicit DocumentCommands(Parts parts, QObject *parent = nullptr);
    ~DocumentCommands() override;

    DocumentModel &model() { return m.model; }

    // Handlers. Each ends at an input/output error, after showing its message.
    void mmNewClick();
    void mmOpenClick();
    void mmAddOpenClick();
    void sgJishoDropFiles();
    void mmSaveClick();
    void mmSaveAsClick();
    // Opens the file of history entry `index` (top = 0).
    void mmHistoryClick(qsizetype index);

    // Reads `path` into the document. False when the file was refused or could not
    // be read; the document is then exactly as it was.
    bool LoadWordList(const QString &path, LoadMode mode);
    // Writes the document to `path` unless the grammar gate refuses; afterwards
    // the model's SaveSucceeded tells whether the file was written.
    void SaveWordList(const QString &path);

    // Modified: what a save would write (the non-blank rows cell by cell, and the
    // comment) differs from the last load or save.
    bool IsDocumentModified() const;
    void RecordSnapshot();
    // Yes, No or Cancel (ResultYes, ResultNo, ResultCancel).
    int AskToSave();

    // Makes the journal's document the open one: named after its file when
    // that is still as it was saved, else a new document; modified either way.
    void restoreDocument(RecoveredDocument document);
    // The journal starts over from the document as it now stands, a new one.
    void restartJournalForNewDocument();

    // When the window is activated: if another program changed or removed the
    // document's file, says so once (and offers to read it again).
    void checkFileOnDisk();

    // Texts of the commands.
    static QString notWordListMessage();
    static QString fileNotFoundMessage();
    static QString addOpenMessage();
    static QString askToSaveMessage(const QString &currentFileName);
    // The question before a word list saved as UTF-8 is read converted, with
    // the lines the conversion leaves out.
    static QString convertFromUtf8Message(const std::vector<Utf8SkippedLine> &skipped);
    // The refusal of a save whose rows would read back as something else.
    static QString unwritableMessage(const std::vector<UnwritableRow> &rows);
    // The document's file changed or went after it was read or saved.
    static QString changedOnDiskMessage(const QString &path);
    static QString goneFromDiskMessage(const QString &path);
    static QString changedWhileSavingMessage(const QString &path);
    static QString reloadQuestion(const QString &path);
    // Another running editor has unsaved changes of the file.
    static QString otherEditorMessage(const QString &path, qint64 process);

private:
    bool loadWordList(const QString &path, LoadMode mode); // throws AppError
    void saveWordList(const QString &path);                // throws AppError
    void saveAs();                                         // throws AppError
    void save();                                           // throws AppError
    // Before the document is replaced: asks about its changes as New does. False
    // when the user cancelled, or chose to save and the save did not succeed.
    bool mayReplaceDocument(); // throws AppError
    // The same, with an error shown here.
    bool askBeforeReplacing();
    void clearDocument();
    void showError(const QString &message);
    QString startFolder() const;
    void setComment(const QByteArray &bytes);
    // The file's rows converted from UTF-8 when the user agrees; none otherwise.
    std::optional<JmfContent> askToConvertFromUtf8(const QString &path); // throws AppError

    // Before a save replaces the document's file: when another program changed
    // or removed it, asks whether to overwrite, save under another name (done
    // here) or cancel. The file as the user agreed to replace it; none when the
    // save must not go ahead.
    std::optional<FileStamp> mayOverwrite(const QString &path); // throws AppError
    // Before a file is opened that another editor holds with unsaved changes:
    // true to open it read-only, false to edit it; none when the user cancelled.
    std::optional<bool> askAboutOtherEditor(const QString &path);

    Parts m;
    FileStamp m_toldAbout; // the file as last read, written or reported
    bool m_checkingDisk = false;
};

} // namespace kelvari
