/*
 * Carries out the File commands on the document model, the word grid and the comment box. Public
 * handlers wrap private workers that throw AppError, and show that error's message. A load reads
 * and parses the whole file and asks about another editor's lock and about UTF-8 conversion. Only
 * then does it rewrite the cells in one pass and, for Open, reset the snapshot, journal, name,
 * history and disk state. A save passes the gate, the unwritable-row check and mayOverwrite before
 * the writer runs. m_toldAbout holds the last stamp read, written or reported, so a disk change is
 * raised once.
 */
#include "app/documentcommands.h"

#include "document/dataline.h"
#include "document/fileio.h"
#include "document/jmfreader.h"
#include "document/jmfwriter.h"
#include "document/journalrecovery.h"
#include "document/recoveryjournal.h"
#include "document/wordlist.h"
#include "grid/tmstrgrid.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/documentlock.h"
#include "platform/errors.h"
#include "platform/fileidentity.h"
#include "platform/paths.h"
#include "platform/textcodec.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace kelvari {

DocumentCommands::DocumentCommands(Parts parts, QObject *parent) : QObject(parent), m(parts) {}

DocumentCommands::~DocumentCommands() = default;

QString DocumentCommands::notWordListMessage() {
    return notAWordListMessage();
}

QString DocumentCommands::fileNotFoundMessage() {
    return QStringLiteral("ファイルが見つかりませんでした。");
}

QString DocumentCommands::addOpenMessage() {
    return QStringLiteral("追加ファイルはカーソルのある行の下に追加されます。") +
           QStringLiteral("\r\n") +
           QStringLiteral("カーソル行の下にある文字は全て上書きされます。") +
           QStringLiteral("\r\n") + QStringLiteral("カーソルの位置は現在の行でよろしいですか?");
}

namespace {

// One line for each of the first items, each on a line of its own, and a count
// of the rest: a handful names the kind of fault, a list of thousands helps nobody.
template <typename Item, typename Line>
QString listedAtMostTen(const std::vector<Item> &items, const Line &line) {
    constexpr std::size_t kShown = 10;
    QString text;
    // Each listed line starts with its own newline, so the list follows the heading directly; an
    // empty vector adds nothing.
    for (std::size_t i = 0; i < std::min(items.size(), kShown); ++i)
        text += u'\n' + line(items[i]);
    // With 13 items, items 0 to 9 are listed and then "ほか3行" counts the three left over.
    if (items.size() > kShown)
        text += QStringLiteral("\nほか%1行").arg(items.size() - kShown);
    return text;
}

} // namespace

QString DocumentCommands::unwritableMessage(const std::vector<UnwritableRow> &rows) {
    return QStringLiteral(
               "次の行はファイルから読み直すと別の内容になるため、保存しませんでした。") +
           listedAtMostTen(rows, [](const UnwritableRow &r) {
               return QString::number(r.row) + QStringLiteral("行目：") +
                      dataLineFaultText(r.fault);
           });
}

QString DocumentCommands::convertFromUtf8Message(const std::vector<Utf8SkippedLine> &skipped) {
    QString text = savedAsUtf8Message() + QStringLiteral("\nUTF-8 から変換して読み込みますか?");
    // With no skipped lines the text ends at the question; otherwise a blank line and at most ten
    // skipped lines follow.
    if (skipped.empty())
        return text;
    return text + QStringLiteral("\n\n次の行は Shift-JIS にない文字を含むため読み込みません。") +
           listedAtMostTen(skipped, formatSkippedLine);
}

QString DocumentCommands::askToSaveMessage(const QString &currentFileName) {
    return QStringLiteral("\" ") + Paths::extractFileName(currentFileName) +
           QStringLiteral(" \" ") + QStringLiteral("は変更されています。") +
           QStringLiteral("\r\n") + QStringLiteral("保存しますか?");
}

namespace {

// A file as the messages name it: " a.jmf ".
QString quotedName(const QString &path) {
    return QStringLiteral("\" ") + Paths::extractFileName(path) + QStringLiteral(" \"");
}

} // namespace

QString DocumentCommands::otherEditorMessage(const QString &path, qint64 process) {
    return quotedName(path) +
           QStringLiteral(" は、ほかの Kelvari（プロセス %1）で開かれていて、"
                          "保存されていない変更があります。\n"
                          "編集用に開いて保存すると、どちらかの変更が失われます。\n"
                          "読み取り専用で開きますか?")
               .arg(process);
}

QString DocumentCommands::changedOnDiskMessage(const QString &path) {
    return quotedName(path) +
           QStringLiteral(" は、読み込んだあと（または保存したあと）にほかのプログラムによって"
                          "変更されています。\n上書きすると、その変更は失われます。");
}

QString DocumentCommands::goneFromDiskMessage(const QString &path) {
    return quotedName(path) +
           QStringLiteral(" は、読み込んだあと（または保存したあと）に削除されたか、"
                          "名前が変更されています。");
}

QString DocumentCommands::changedWhileSavingMessage(const QString &path) {
    return quotedName(path) +
           QStringLiteral(" が保存の途中でほかのプログラムによって変更されたため、"
                          "保存しませんでした。");
}

QString DocumentCommands::reloadQuestion(const QString &path) {
    return quotedName(path) + QStringLiteral(" がほかのプログラムによって変更されました。\n"
                                             "ファイルから読み込み直しますか? 読み込み直すと、"
                                             "この画面でまだ保存していない変更は失われます。");
}

void DocumentCommands::showError(const QString &message) {
    m.dialogs.error(m.owner, message);
}

QString DocumentCommands::startFolder() const {
    const QString folder = Paths::extractFilePath(m.model.CurrentFileName());
    // The current file's folder, or the state's SaveDir when the current name has no folder part.
    return folder.isEmpty() ? m.state.SaveDir : folder;
}

// ---------------------------------------------------------------- modified test

void DocumentCommands::RecordSnapshot() {
    // Takes the current cells and comment box text as the baseline that IsDocumentModified
    // compares against.
    m.model.RecordSnapshot(m.model.cells(), m.edtComment.text());
}

bool DocumentCommands::IsDocumentModified() const {
    return m.model.IsDocumentModified(m.model.cells(), m.edtComment.text());
}

int DocumentCommands::AskToSave() {
    // Without a prompt callback the answer is Cancel, so mayReplaceDocument stops rather than
    // dropping changes unasked.
    return m.showBeepDlg2 ? m.showBeepDlg2(askToSaveMessage(m.model.CurrentFileName()))
                          : ResultCancel;
}

void DocumentCommands::setComment(const QByteArray &bytes) {
    // The box shows the text the model returns for the loaded comment bytes.
    m.edtComment.setText(m.model.setLoadedComment(bytes));
}

// ---------------------------------------------------------------- load and save

bool DocumentCommands::LoadWordList(const QString &path, LoadMode mode) {
    // Only AppError is caught here; any other exception passes to the caller.
    try {
        return loadWordList(path, mode);
    } catch (const AppError &error) {
        // The history flag is for this one load, whatever became of it.
        m.model.setOpenedFromHistory(false);
        showError(error.message());
        return false;
    }
}

std::optional<JmfContent> DocumentCommands::askToConvertFromUtf8(const QString &path) {
    // The lambda holds the busy cursor only while the file is read and converted, so it is gone
    // before the question appears.
    Utf8Conversion converted = [&] {
        const BusyCursor busy;
        return convertUtf8WordList(readWholeFile(path));
    }();
    MessageRequest request;
    request.owner = m.owner;
    request.kind = MessageKind::Confirmation;
    request.text = convertFromUtf8Message(converted.skipped);
    request.buttons = MessageButton::Yes | MessageButton::No;
    // Any answer but Yes, including a closed dialog, gives no content and the load stops.
    if (m.dialogs.message(request) != ResultYes)
        return std::nullopt;
    return std::move(converted.content);
}

std::optional<bool> DocumentCommands::askAboutOtherEditor(const QString &path) {
    const std::optional<qint64> holder = DocumentLock::holderOf(path);
    // No holder means no other editor has the file, so it opens for editing without a question.
    if (!holder)
        return false;
    MessageRequest request;
    request.owner = m.owner;
    request.kind = MessageKind::Warning;
    request.text = otherEditorMessage(path, *holder);
    request.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
    request.buttonCaptions = {{MessageButton::Yes, QStringLiteral("読み取り専用で開く(&R)")},
                              {MessageButton::No, QStringLiteral("編集用に開く(&E)")}};
    request.defaultButton = MessageButton::Yes;
    // Yes opens read-only and No opens for editing; Cancel or any other result gives no answer,
    // which stops the load.
    switch (m.dialogs.message(request)) {
    case ResultYes:
        return true;
    case ResultNo:
        return false;
    default:
        return std::nullopt;
    }
}

bool DocumentCommands::loadWordList(const QString &path, LoadMode mode) {
    // Another editor with unsaved changes of the file: read-only, unless the
    // user insists.
    bool readOnly = false;
    // Only Open asks; Add merges rows into the document already open and never becomes read-only.
    if (mode == LoadMode::Open) {
        const std::optional<bool> answer = askAboutOtherEditor(path);
        if (!answer) {
            m.model.setOpenedFromHistory(false);
            return false;
        }
        readOnly = *answer;
    }
    // The whole file is read and parsed before anything of the document changes.
    std::optional<BusyCursor> busy(std::in_place);
    // A read or parse failure throws AppError here, before anything of the document has changed.
    JmfContent file = readJmfFile(path);
    // Its rows as they are would be unreadable characters: only converted, and
    // only when the user says so. No leaves the document as it was.
    const bool fromUtf8 = file.savedAsUtf8();
    if (fromUtf8) {
        // The cursor goes before the question and comes back for the rest of the load.
        busy.reset();
        std::optional<JmfContent> converted = askToConvertFromUtf8(path);
        if (!converted) {
            m.model.setOpenedFromHistory(false);
            return false;
        }
        file = std::move(*converted);
        busy.emplace();
    }
    if (!file.accepted()) {
        busy.reset();
        // Without the callback the refusal is silent, but the load still fails and the document is
        // untouched.
        if (m.showBeepDlg)
            m.showBeepDlg(notWordListMessage());
        m.model.setOpenedFromHistory(false);
        return false;
    }

    // Pairs the stamp taken now with the hash of the content just parsed; later checks compare
    // against this.
    const DiskState onDisk{true, stampOf(path), file.contentHash()};
    TmStrGrid &grid = m.sgJisho;
    // The rewrite lasts only inside the lambda. applyWordList gets the grid's current row, below
    // which Add inserts, and MaxRow as the limit.
    const LoadResult result = [&] {
        const auto rewrite = m.model.table().startRewrite();
        return applyWordList(rewrite.cells(), std::move(file), mode, grid.Row(), m.state.MaxRow);
    }();
    busy.reset();
    if (result.comment)
        setComment(*result.comment);

    if (mode == LoadMode::Open) {
        // Open puts the cursor on the first data cell.
        grid.SetRow(1);
        grid.SetCol(1);
        // Converted rows are not the file's bytes: only a save makes them so.
        if (fromUtf8) {
            // With no snapshot the converted document counts as modified. The journal restarts as
            // not from a file, so a recovery will not treat it as the saved file.
            m.model.ClearSnapshot();
            if (m.journal)
                m.journal->restartFrom(JournalStart{path, false, {}, 0}, {}, QString());
        } else {
            RecordSnapshot();
            if (m.journal)
                m.journal->restart(JournalStart{path, true, onDisk.stamp, onDisk.hash},
                                   m.edtComment.text());
        }
    }
    // Added rows are a change of the open document, which keeps its name: New,
    // Open and the close ask about them, and a save writes them to that file.
    DocumentModel &doc = m.model;
    // Conversion commands are enabled only when the path's extension compares equal to ".jmf".
    doc.setConversionEnabled(Paths::extractFileExt(path) == QStringLiteral(".jmf"));
    // A load from the history menu has already marked its entry, so only other opens are added.
    // The flag is then cleared for the next load.
    if (mode == LoadMode::Open && !doc.OpenedFromHistory())
        doc.AddToHistory(path);
    doc.setOpenedFromHistory(false);
    if (mode == LoadMode::Open) {
        doc.setCurrentFileName(path);
        doc.setTitlePath(path);
        doc.setDiskState(onDisk);
        // Recording the opened stamp keeps checkFileOnDisk from reporting this file as changed on
        // the next activation.
        m_toldAbout = onDisk.stamp;
        doc.setReadOnly(readOnly);
    }
    // Refreshes the display tied to the current row, as a grid click would.
    if (m.sgJishoClick)
        m.sgJishoClick();
    return true;
}

void DocumentCommands::SaveWordList(const QString &path) {
    try {
        saveWordList(path);
    } catch (const AppError &error) {
        showError(error.message());
    }
}

void DocumentCommands::saveWordList(const QString &path) {
    // Whatever happens below, only a completed write counts as saved.
    DocumentModel &doc = m.model;
    // Cleared first so every early return or thrown AppError leaves SaveSucceeded false;
    // mayReplaceDocument and saveAs read it.
    doc.setSaveSucceeded(false);
    if (m.saveGate && !m.saveGate())
        return;
    // A list that skipped the check may hold rows its lines would not give back:
    // such a file would lose them on the next open. Nothing is written.
    const std::vector<UnwritableRow> unwritable = unwritableRows(m.model.cells());
    if (!unwritable.empty()) {
        showError(unwritableMessage(unwritable));
        return;
    }
    // The stamp the user agreed to replace, or none after a cancel or after a Save As run from
    // inside mayOverwrite.
    const std::optional<FileStamp> replacing = mayOverwrite(path);
    if (!replacing)
        return;
    const JmfHeader header =
        makeJmfHeader(path, doc.commentBytes(m.edtComment.text()), QDateTime::currentDateTime());
    quint64 written = 0;
    {
        const BusyCursor busy;
        // The file the user agreed to replace must still be the one on disk
        // when the new one takes its place.
        written = writeWordListFile(path, header, m.model.cells(), [&] {
            if (stampOf(path) != *replacing)
                throw AppError(changedWhileSavingMessage(path));
        });
    }
    // The writer's return value takes the hash slot of the disk state and journal start, as
    // contentHash does after a load.
    doc.setDiskState(DiskState{true, stampOf(path), written});
    // The stamp of this program's own write is recorded so the next window activation does not
    // report it as another program's change.
    m_toldAbout = doc.diskState().stamp;
    doc.setSaveSucceeded(true);
    RecordSnapshot();
    if (m.journal)
        m.journal->restart(JournalStart{path, true, doc.diskState().stamp, written},
                           m.edtComment.text());
    doc.setTitlePath(path);
}

// ---------------------------------------------------------------- the file on disk

std::optional<FileStamp> DocumentCommands::mayOverwrite(const QString &path) {
    DocumentModel &doc = m.model;
    // The path counts as the document's file when isSameFile says so or the absolute paths are
    // equal.
    const bool documentsFile =
        isSameFile(path, doc.CurrentFileName()) ||
        QFileInfo(path).absoluteFilePath() == QFileInfo(doc.CurrentFileName()).absoluteFilePath();
    const DiskChange change =
        documentsFile ? diskChangeOf(path, doc.diskState()) : DiskChange::Unchanged;
    if (change == DiskChange::Unchanged)
        return stampOf(path);
    // Told here: coming back to the window does not tell it again.
    m_toldAbout = stampOf(path);
    MessageRequest request;
    request.owner = m.owner;
    request.kind = MessageKind::Warning;
    request.text = change == DiskChange::Gone
                       ? goneFromDiskMessage(path) + QStringLiteral("\n同じ名前で保存しますか?")
                       : changedOnDiskMessage(path);
    request.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
    request.buttonCaptions = {{MessageButton::Yes, change == DiskChange::Gone
                                                       ? QStringLiteral("保存")
                                                       : QStringLiteral("上書き保存")},
                              {MessageButton::No, QStringLiteral("名前を付けて保存...")}};
    // Cancel is the default, so pressing Enter neither overwrites nor opens Save As.
    request.defaultButton = MessageButton::Cancel;
    switch (m.dialogs.message(request)) {
    case ResultYes:
        return stampOf(path);
    case ResultNo:
        // Save As runs from here, and no stamp is returned, so the save to the original path does
        // not go on.
        saveAs();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void DocumentCommands::checkFileOnDisk() {
    DocumentModel &doc = m.model;
    const QString path = doc.CurrentFileName();
    // Nothing to compare without a known disk state. The flag stops a second check while this
    // one's dialog is open.
    if (!doc.diskState().known || m_checkingDisk)
        return;
    const FileStamp now = stampOf(path);
    // Said once for each change: the same file again is not asked about.
    if (now == m_toldAbout)
        return;
    // Recorded before the comparison, so the same stamp is not examined again, whatever the user
    // answers below.
    m_toldAbout = now;
    const DiskChange change = diskChangeOf(path, doc.diskState());
    if (change == DiskChange::Unchanged)
        return;
    m_checkingDisk = true;
    // The guard clears the flag on every way out, including an exception from the reload.
    const auto done = qScopeGuard([this] { m_checkingDisk = false; });
    MessageRequest request;
    request.owner = m.owner;
    request.kind = MessageKind::Warning;
    if (change == DiskChange::Gone) {
        request.text = goneFromDiskMessage(path) +
                       QStringLiteral("\n保存すると、同じ名前のファイルを作り直します。");
        // A removed file is only reported; the recorded stamp keeps the next activation from
        // repeating it.
        m.dialogs.message(request);
        return;
    }
    request.text = reloadQuestion(path);
    request.buttons = MessageButton::Yes | MessageButton::No;
    request.buttonCaptions = {{MessageButton::Yes, QStringLiteral("読み込み直す")},
                              {MessageButton::No, QStringLiteral("編集を続ける")}};
    request.defaultButton = MessageButton::No;
    if (m.dialogs.message(request) == ResultYes)
        LoadWordList(path, LoadMode::Open);
}

// ---------------------------------------------------------------- recovery

void DocumentCommands::restartJournalForNewDocument() {
    // The journal starts under the current name as not from a file, with no stamp or hash.
    if (m.journal)
        m.journal->restart(JournalStart{m.model.CurrentFileName(), false, {}, 0},
                           m.edtComment.text());
}

void DocumentCommands::restoreDocument(RecoveredDocument document) {
    DocumentModel &doc = m.model;
    const JournalStart &start = document.start;
    // The recovered rows belong to the file only when the journal began from a file that has not
    // changed since.
    const bool sameFile = start.fromFile && !document.fileChanged;
    {
        const auto rewrite = doc.table().startRewrite();
        installDataRows(rewrite.cells(), document.rows);
    }
    if (sameFile) {
        // The file is as it was saved: it is the document's, and what the
        // journal added is a change of it.
        const std::optional<QByteArray> saved = sjis::encodeIfPossible(document.savedComment);
        setComment(saved.value_or(QByteArray()));
        // The snapshot is built from the saved rows, not the recovered ones, so the journal's
        // edits show as modifications.
        CellStore savedCells = newWordGrid(0);
        installDataRows(savedCells, document.savedRows);
        doc.RecordSnapshot(savedCells, m.edtComment.text());
        doc.setCurrentFileName(start.documentName);
        doc.setTitlePath(start.documentName);
        doc.setDiskState(DiskState{true, start.stamp, start.hash});
        m_toldAbout = start.stamp;
        doc.AddToHistory(start.documentName);
        if (m.journal)
            m.journal->restartFrom(start, document.savedRows, m.edtComment.text());
    } else {
        // Otherwise the document becomes a new one with no snapshot and no disk state, so its
        // content counts as modified, and the journal starts empty.
        setComment({});
        doc.ClearSnapshot();
        doc.NameNewDocument();
        doc.setDiskState(DiskState{});
        if (m.journal)
            m.journal->restartFrom(JournalStart{doc.CurrentFileName(), false, {}, 0}, {},
                                   QString());
    }
    // Set after the snapshot so the recovered comment is compared against the saved one.
    m.edtComment.setText(document.comment);
    m.sgJisho.SetRow(1);
    m.sgJisho.SetCol(1);
    if (m.journal) {
        // The old journal goes only once the new one holds what it held.
        m.journal->setComment(document.comment);
        m.journal->flush();
        m.journal->waitUntilWritten();
    }
    discardJournal(document.folder);
    if (m.sgJishoClick)
        m.sgJishoClick();
}

// ---------------------------------------------------------------- commands

void DocumentCommands::clearDocument() {
    // At least one row is kept even when MaxRow is zero or less.
    const int maxRow = std::max(m.state.MaxRow, 1);
    m.model.table().rewrite([maxRow](CellStore &cells) {
        // Every existing row is blanked in columns 0 to 3 and row 0 is left alone. The count
        // becomes MaxRow + 1 with column 0 renumbered; for MaxRow 500, rows 1 to 500 get numbers 1
        // to 500.
        for (int row = 1; row <= cells.rowCount(); ++row)
            for (int col = 0; col <= 3; ++col)
                cells.setCell(col, row, {});
        cells.setRowCount(maxRow + 1);
        for (int row = 1; row <= maxRow; ++row)
            cells.setCell(0, row, QByteArray::number(row));
    });
    setComment({});
}

bool DocumentCommands::mayReplaceDocument() {
    // An unmodified document is replaced without a question.
    if (!IsDocumentModified())
        return true;
    switch (AskToSave()) {
    case ResultYes:
        save();
        // Going on after a failed or cancelled save would lose the unsaved words.
        return m.model.SaveSucceeded();
    case ResultNo:
        return true;
    default:
        return false;
    }
}

void DocumentCommands::mmNewClick() {
    try {
        if (!mayReplaceDocument())
            return;
        clearDocument();
        m.model.ClearSnapshot();
        m.model.NameNewDocument();
        m.model.setDiskState(DiskState{});
        // A new document is editable even after a read-only open.
        m.model.setReadOnly(false);
        restartJournalForNewDocument();
    } catch (const AppError &error) {
        showError(error.message());
    }
}

namespace {

// The file dialogs say what they are for in their titles.
FileDialogRequest openDlg(QWidget *owner, const QString &directory, const QString &title) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = title;
    request.directory = directory;
    request.filter = QStringLiteral("辞書作成ファイル (*.jmf);;テキストファイル (*.txt)");
    request.defaultSuffix = QStringLiteral("jmf");
    request.fileMustExist = false;
    return request;
}

FileDialogRequest saveDlg(QWidget *owner, const QString &directory, const QString &fileName) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = QStringLiteral("名前を付けて保存");
    request.directory = directory;
    request.fileName = fileName;
    request.filter = QStringLiteral("辞書作成ファイル (*.jmf)");
    request.defaultSuffix = QStringLiteral("jmf");
    request.overwritePrompt = true;
    return request;
}

} // namespace

bool DocumentCommands::askBeforeReplacing() {
    try {
        return mayReplaceDocument();
    } catch (const AppError &error) {
        // Cleared so that no caller reads a success left over from an earlier save.
        m.model.setSaveSucceeded(false);
        showError(error.message());
        return false;
    }
}

void DocumentCommands::mmOpenClick() {
    if (!askBeforeReplacing())
        return;
    // Cancelling the file dialog leaves the document as it is, though a save chosen at the
    // question has already happened.
    const auto answer = m.dialogs.openFile(openDlg(m.owner, startFolder(), QStringLiteral("開く")));
    if (answer)
        LoadWordList(answer->fileName, LoadMode::Open);
}

void DocumentCommands::mmAddOpenClick() {
    // Add changes the open document rather than replacing it, so there is no save question, only
    // this warning about the cursor row.
    MessageRequest request;
    request.owner = m.owner;
    request.kind = MessageKind::Warning;
    request.caption = QStringLiteral("注意");
    request.text = addOpenMessage();
    request.buttons = MessageButton::Yes | MessageButton::No;
    if (m.dialogs.message(request) != ResultYes)
        return;
    const auto answer =
        m.dialogs.openFile(openDlg(m.owner, startFolder(), QStringLiteral("追加して開く")));
    if (answer)
        LoadWordList(answer->fileName, LoadMode::Add);
}

void DocumentCommands::sgJishoDropFiles() {
    // Only the first dropped path is opened. The list is emptied before any dialog, so these names
    // are not handled again.
    QStringList &dropped = m.sgJisho.DroppedFiles();
    if (dropped.isEmpty())
        return;
    const QString first = dropped.first();
    dropped.clear();
    // The window comes to the front before the save question and the load's dialogs appear.
    if (m.owner) {
        m.owner->raise();
        m.owner->activateWindow();
    }
    if (askBeforeReplacing())
        LoadWordList(first, LoadMode::Open);
}

void DocumentCommands::save() {
    const QString &name = m.model.CurrentFileName();
    if (m.model.readOnly()) {
        // Another editor's unsaved changes of the file must not be overwritten.
        MessageRequest request;
        request.owner = m.owner;
        request.text =
            QStringLiteral("読み取り専用で開いた辞書です。別の名前を付けて保存してください。");
        m.dialogs.message(request);
        saveAs();
    } else if (DocumentModel::isNeverSaved(name))
        saveAs();
    else
        saveWordList(name);
}

void DocumentCommands::saveAs() {
    DocumentModel &doc = m.model;
    QString proposed = doc.CurrentFileName();
    // The proposal always ends in .jmf: an extension is changed to it, and a name without one gets
    // it appended.
    proposed = Paths::extractFileExt(proposed).isEmpty()
                   ? proposed + QStringLiteral(".jmf")
                   : Paths::changeFileExt(proposed, QStringLiteral(".jmf"));
    const auto answer = m.dialogs.saveFile(saveDlg(m.owner, startFolder(), proposed));
    if (!answer) {
        // A cancelled dialog counts as a failed save, so mayReplaceDocument will not go on.
        doc.setSaveSucceeded(false);
        return;
    }
    const QString chosen = answer->fileName;
    saveWordList(chosen);
    if (doc.SaveSucceeded()) {
        // The document takes the new name and becomes editable only after a successful write. The
        // chosen path enters the history whenever no error was thrown.
        doc.setCurrentFileName(chosen);
        doc.setReadOnly(false);
    }
    doc.AddToHistory(chosen);
}

void DocumentCommands::mmSaveClick() {
    try {
        save();
    } catch (const AppError &error) {
        // Cleared so that no caller reads a success left over from an earlier save.
        m.model.setSaveSucceeded(false);
        showError(error.message());
    }
}

void DocumentCommands::mmSaveAsClick() {
    try {
        saveAs();
    } catch (const AppError &error) {
        m.model.setSaveSucceeded(false);
        showError(error.message());
    }
}

void DocumentCommands::mmHistoryClick(qsizetype index) {
    DocumentModel &doc = m.model;
    // An index outside the history is ignored.
    if (index < 0 || index >= doc.history().count())
        return;
    const QString path = doc.history().path(index);
    // A path that is not an existing file is dropped from the history and reported. Otherwise the
    // replace question comes first. Only then is the entry marked and the history flag set, which
    // the load reads and clears on every outcome.
    if (QFileInfo(path).isFile()) {
        if (!askBeforeReplacing())
            return;
        doc.setOpenedFromHistory(true);
        doc.UncheckHistory();
        doc.checkHistoryEntry(index);
        LoadWordList(path, LoadMode::Open);
        return;
    }
    doc.removeHistoryEntry(index);
    if (m.showBeepDlg7)
        m.showBeepDlg7(fileNotFoundMessage());
}

} // namespace kelvari
