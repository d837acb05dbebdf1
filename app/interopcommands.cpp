/*
 * Carries out the commands that export the word list, import another program's list, and find
 * duplicate rows. Export turns the table's cells into bytes for the chosen format, offers to write
 * anyway past errors, and writes atomically only if the file is unchanged since the user agreed.
 * Import reads the whole file once, picks or guesses its format, and shows the full report, where
 * a new encoding re-reads the same bytes; the rows then go into the table in one rewrite. Every
 * command reaches the dialogs, owner window, table, grid and optional hooks through the Parts kept
 * in m.
 */
#include "app/interopcommands.h"

#include "app/importreportdialog.h"

#include "document/diskstate.h"
#include "document/fileio.h"
#include "document/mainwindowstate.h"
#include "document/wordlist.h"
#include "grid/tmstrgrid.h"
#include "interop/duplicates.h"
#include "interop/exporter.h"
#include "interop/formatguess.h"
#include "interop/formatlist.h"
#include "interop/importer.h"
#include "platform/atomicfile.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "platform/windowplacement.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvari {

namespace {

// The name with the suffix of the format's files added when it has none.
QString withSuffix(const QString &fileName, InteropFormat format) {
    // A name with any suffix, even one of another format, is kept as it is. A bare name gets "."
    // and the first suffix the format lists.
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + formatInfo(format).suffixes.value(0);
}

// One file-dialog filter: the format's label, then its file pattern in parentheses.
QString filterOf(InteropFormat format) {
    return QStringLiteral("%1 (%2)").arg(formatInfo(format).label, filePatternOf(format));
}

// The encodings an import may be told to read a file in; the first, chosen
// at first, leaves it to the file.
const QList<std::optional<TextEncoding>> &encodingChoices() {
    // The position in this list is the position in the combo box built by encodingChoiceLabels,
    // and encodingChosen's index is read back through value(index). An index out of range also
    // yields nullopt.
    static const QList<std::optional<TextEncoding>> choices{
        std::nullopt, TextEncoding::EucJp, TextEncoding::ShiftJis, TextEncoding::Utf8,
        TextEncoding::Utf16Le};
    return choices;
}

// UTF-16 LE is labelled "UTF-16" rather than by encodingName; the nullopt entry becomes 自動判別.
QStringList encodingChoiceLabels() {
    QStringList labels;
    for (const std::optional<TextEncoding> &choice : encodingChoices())
        labels << (choice ? (*choice == TextEncoding::Utf16Le ? QStringLiteral("UTF-16")
                                                              : encodingName(*choice))
                          : QStringLiteral("自動判別"));
    return labels;
}

// A message box holds a screenful; the rest is counted, never dropped silently.
constexpr int kListedLines = 30;

// The report lines (CP932) as listed() shows them; only the lines shown are decoded.
QString listed(const QList<QByteArray> &lines) {
    // With 45 lines, the first 30 are decoded and shown, and one more line counts the other 15.
    QStringList shown;
    for (const QByteArray &line : lines.mid(0, kListedLines))
        shown << sjis::decode(line);
    if (lines.size() > kListedLines)
        shown << QStringLiteral("ほか %1 件").arg(lines.size() - kListedLines);
    return shown.join(u'\n');
}

// The row number, then the decoded cells from the Reading column through the PartOfSpeech column
// in column order, joined by tabs.
QString rowText(const CellStore &cells, int row) {
    QStringList parts{QStringLiteral("%1行目").arg(row)};
    for (int col = WordColumn::Reading; col <= WordColumn::PartOfSpeech; ++col)
        parts << sjis::decode(cells.cell(col, row));
    return parts.join(u'\t');
}

} // namespace

InteropCommands::InteropCommands(Parts parts) : m(std::move(parts)) {}

// The filters follow exportFormats' order, so the dialog's filterIndex maps straight back to a
// format.
QString InteropCommands::exportFilter() {
    QStringList filters;
    for (InteropFormat f : exportFormats())
        filters << filterOf(f);
    return filters.join(QStringLiteral(";;"));
}

// The catch-all filter comes last, so its index equals importFormats().size(); mmImportClick reads
// that index as "guess the format".
QString InteropCommands::importFilter() {
    QStringList filters;
    for (InteropFormat f : importFormats())
        filters << filterOf(f);
    filters << QStringLiteral("形式を自動判別 (*)");
    return filters.join(QStringLiteral(";;"));
}

void InteropCommands::message(const QString &text, bool error) {
    if (error)
        m.dialogs.error(m.owner, text);
    else
        m.dialogs.information(m.owner, text);
}

void InteropCommands::mmExportClick() {
    FileDialogRequest request;
    request.owner = m.owner;
    request.title = QStringLiteral("エクスポート");
    request.filter = exportFilter();
    request.overwritePrompt = true;
    // No default suffix: the dialog would give a zip archive ".txt" as well.
    const auto answer = m.dialogs.saveFile(request);
    if (!answer)
        return;
    const QList<InteropFormat> formats = exportFormats();
    // An index outside the formats ends the command without a message.
    if (answer->filterIndex < 0 || answer->filterIndex >= formats.size())
        return;
    const InteropFormat format = formats[answer->filterIndex];
    const QString fileName = withSuffix(answer->fileName, format);
    // The dialog's overwrite prompt covered only the name as typed. A second question comes only
    // when a suffix was added and that name already exists.
    if (fileName != answer->fileName && QFileInfo::exists(fileName)) {
        // The dialog asked about the name without the suffix.
        MessageRequest ask;
        ask.owner = m.owner;
        ask.kind = MessageKind::Confirmation;
        ask.text = QStringLiteral("%1 は既にあります。上書きしますか？")
                       .arg(QFileInfo(fileName).fileName());
        ask.buttons = MessageButton::Yes | MessageButton::No;
        if (m.dialogs.message(ask) != ResultYes)
            return;
    }

    // The file as the user agreed to replace it: another program's change
    // meanwhile is not written over.
    const FileStamp outputAsFound = stampOf(fileName);
    ExportOptions options;
    options.fileName = QFileInfo(fileName).fileName();
    options.writtenAt = QDateTime::currentDateTime();
    const CellStore &cells = m.table.cells();
    ExportResult result = exportWordList(format, cells, options);
    // A refused export lists the grammar errors and problems together. Yes runs exportRows with
    // force; if that is refused as well, nothing is written and no message follows.
    if (!result.accepted) {
        const QList<QByteArray> found = result.grammarErrors + result.problems;
        MessageRequest ask;
        ask.owner = m.owner;
        ask.kind = MessageKind::Confirmation;
        ask.text = QStringLiteral("エラーがあります。エクスポートしますか？\n") + listed(found);
        ask.buttons = MessageButton::Yes | MessageButton::No;
        if (m.dialogs.message(ask) != ResultYes)
            return;
        options.force = true;
        result = exportRows(format, cells, options); // the grammar check was run above
        if (!result.accepted)
            return;
    }
    try {
        // The stamp taken before building the bytes makes the atomic write fail with an AppError
        // if the file changed meanwhile; that error is shown and nothing more happens.
        saveFileAtomically(fileName, result.bytes, unchangedSince(fileName, outputAsFound));
    } catch (const AppError &e) {
        message(e.message(), true);
        return;
    }
    // Even after a successful write, the rows that were left out or changed are reported as
    // information.
    if (!result.problems.isEmpty())
        message(QStringLiteral("%1 件をエクスポートしました。次の行は書き出さなかったか、"
                               "変えて書き出しました。\n")
                    .arg(result.entries) +
                listed(result.problems));
}

void InteropCommands::mmImportClick() {
    FileDialogRequest request;
    request.owner = m.owner;
    request.title = QStringLiteral("インポート");
    request.filter = importFilter();
    request.filterIndex = int(importFormats().size()); // guess the format
    request.fileMustExist = true;
    const auto answer = m.dialogs.openFile(request);
    if (!answer)
        return;
    const QList<InteropFormat> formats = importFormats();
    // filterIndex may equal formats.size(): that is the guessing filter, so the range check uses
    // ">" there.
    if (answer->filterIndex < 0 || answer->filterIndex > formats.size())
        return;
    const bool guess = answer->filterIndex == formats.size();

    QByteArray bytes;
    std::optional<InteropFormat> format;
    ImportResult imported;
    QString readError;
    {
        // A published dictionary takes a noticeable moment to read.
        const BusyCursor busy;
        // Reading, guessing and importing all run under the busy cursor. An AppError from any of
        // them is kept and shown only after the cursor's scope has ended.
        try {
            bytes = readWholeFile(answer->fileName);
            format = guess ? guessImportFormat(bytes) : formats[answer->filterIndex];
            if (format)
                imported = importWordList(*format, bytes);
        } catch (const AppError &e) {
            readError = e.message();
        }
    }
    if (!readError.isEmpty()) {
        message(readError, true);
        return;
    }
    if (!format) {
        message(formatGuessRefusal(), true);
        return;
    }
    // An error marked unreadText still opens the report window, so the user can try another
    // encoding; any other error ends the import. reportOf shows the error's lines instead of the
    // report while an error stands.
    if (!imported.error.isEmpty() && !imported.unreadText) {
        message(imported.error, true);
        return;
    }

    // The whole report before anything goes in, with the encoding to read the
    // file in: a guess the user can overrule.
    const auto reportOf = [](const ImportResult &result) {
        return result.error.isEmpty() ? importReport(result, ReportMoment::BeforeImport)
                                      : result.error.split(u'\n');
    };
    ImportReportDialog confirm(
        m.dialogs, m.owner,
        QStringLiteral("インポート - %1").arg(QFileInfo(answer->fileName).fileName()),
        reportOf(imported));
    // A property list says its own encoding.
    confirm.offerImport(encodingChoiceLabels(), !formatInfo(*format).encodings.isEmpty());
    confirm.setImportEnabled(!imported.rows.empty());
    // Re-imports from the bytes already read and replaces imported, so the accept check and the
    // append below use the last encoding chosen. The lambda captures by reference, which is sound
    // because confirm and these locals outlive the modal loop.
    QObject::connect(&confirm, &ImportReportDialog::encodingChosen, &confirm, [&](int index) {
        ImportOptions options;
        options.encoding = encodingChoices().value(index);
        const BusyCursor busy;
        imported = importWordList(*format, bytes, options);
        confirm.setLines(reportOf(imported));
        confirm.setImportEnabled(!imported.rows.empty());
    });
    // Accepting with no rows, or cancelling, leaves the table untouched.
    if (m.dialogs.execModal(confirm) != QDialog::Accepted || imported.rows.empty())
        return;

    AppendResult placed;
    // The rows are moved into appendImportedRows inside one rewrite, which is given m.state.MaxRow
    // as its limit. A firstRow above 0 moves the grid there and calls afterImport if it is set.
    m.table.rewrite([&](CellStore &cells) {
        placed = appendImportedRows(cells, std::move(imported.rows), m.state.MaxRow);
    });
    if (placed.firstRow > 0) {
        m.grid.SetRow(placed.firstRow);
        if (m.afterImport)
            m.afterImport();
    }
}

void InteropCommands::mmDuplicatesClick() {
    const CellStore &cells = m.table.cells();
    const DuplicateReport report = findDuplicates(cells);
    // With no duplicates there is only an information message and no window.
    if (!report.any()) {
        message(QStringLiteral("重複はありません。"));
        return;
    }

    QDialog dialog(m.owner);
    dialog.setObjectName(QStringLiteral("DuplicatesDlg"));
    dialog.setWindowTitle(QStringLiteral("重複を検索"));
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbDuplicates"));
    list->setAccessibleName(QStringLiteral("重複している項目"));
    const auto addGroups = [&](const std::vector<DuplicateGroup> &groups, const QString &title) {
        for (const DuplicateGroup &group : groups) {
            // A heading item is enabled but not selectable and carries no row. Choosing it gives
            // an invalid QVariant, so the grid stays where it is; each row item stores its row
            // number in Qt::UserRole.
            auto *heading = new QListWidgetItem(title, list);
            heading->setFlags(Qt::ItemIsEnabled);
            for (int row : group.rows) {
                auto *item = new QListWidgetItem(QStringLiteral("  ") + rowText(cells, row), list);
                item->setData(Qt::UserRole, row);
            }
        }
    };
    addGroups(report.sameWord, QStringLiteral("読み・単語が同じ"));
    addGroups(report.sameEntry, QStringLiteral("読み・単語・品詞が同じ"));
    // Choosing an entry shows its row in the grid.
    QObject::connect(list, &QListWidget::currentItemChanged, &dialog,
                     [this](QListWidgetItem *item) {
                         const QVariant row = item ? item->data(Qt::UserRole) : QVariant();
                         if (row.isValid())
                             m.grid.SetRow(row.toInt());
                     });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Keeps the first row of every group; the window closes, as nothing is left to list.
    const std::vector<int> later = laterDuplicateRows(report);
    QPushButton *remove =
        buttons->addButton(QStringLiteral("重複を削除(&D)"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("btnRemoveDuplicates"));
    remove->setAutoDefault(false);
    remove->setEnabled(bool(m.removeRows));
    bool removed = false;
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        m.removeRows(later);
        removed = true;
        dialog.accept();
    });
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(420, 300);
    placeWhenShown(dialog, Placement::Kept, m.owner);
    m.dialogs.execModal(dialog);
    if (removed)
        message(QStringLiteral("重複した %1 行を削除しました (各組の最初の行を残しました)。\n"
                               "「元に戻す」で取り消せます。")
                    .arg(later.size()));
}

} // namespace kelvari
