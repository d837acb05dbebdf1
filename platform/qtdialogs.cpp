/*
 * Implements the program's dialogs with Qt widgets: message boxes built from a MessageRequest,
 * open and save file dialogs sized to the screen, the font dialog and the own folder browser. A
 * message box maps each requested MessageButton to a Qt button with a role and caption, records
 * which Qt button stands for which, and turns the clicked one back into a DialogResult. Both file
 * dialogs share one preparation step and one answer step, which returns the first chosen file and
 * the index of the chosen filter.
 */
#include "platform/qtdialogs.h"

#include "platform/folderbrowser.h"
#include "platform/windowplacement.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace kelvari {
namespace {

// Buttons are added in this order whatever order the flags carry, so Yes comes before No and OK
// before Cancel, and the first one added is the default fallback.
constexpr MessageButton kButtonOrder[] = {
    MessageButton::Yes,    MessageButton::No,    MessageButton::Ok,
    MessageButton::Cancel, MessageButton::Abort, MessageButton::Retry,
    MessageButton::Ignore, MessageButton::All,   MessageButton::Help,
};

// The role tells QMessageBox where to lay out each button. Retry and Ignore get ActionRole, which
// carries neither accept nor reject.
QMessageBox::ButtonRole roleFor(MessageButton button) {
    switch (button) {
    case MessageButton::Yes:
        return QMessageBox::YesRole;
    case MessageButton::No:
        return QMessageBox::NoRole;
    case MessageButton::Ok:
    case MessageButton::All:
        return QMessageBox::AcceptRole;
    case MessageButton::Cancel:
    case MessageButton::Abort:
        return QMessageBox::RejectRole;
    case MessageButton::Retry:
    case MessageButton::Ignore:
        return QMessageBox::ActionRole;
    case MessageButton::Help:
        return QMessageBox::HelpRole;
    }
    // Reached only for a value outside the enumerators.
    return QMessageBox::ActionRole;
}

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message box at the caller's position, or centred once it knows its final size.
class PlacedMessageBox : public QMessageBox {
public:
    PlacedMessageBox(QWidget *owner, QPoint topLeft) : QMessageBox(owner), m_topLeft(topLeft) {
        // Centring is left to placeWhenShown so that it can use the box's final size. A given
        // position is applied in showEvent instead.
        if (!hasPosition())
            placeWhenShown(*this, Placement::Centred, owner);
    }

protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        // Moving after the base showEvent lets the given top-left replace whatever place Qt chose.
        if (hasPosition())
            move(m_topLeft);
    }

private:
    // Only a full position places the box.
    bool hasPosition() const { return m_topLeft.x() != -1 && m_topLeft.y() != -1; }

    QPoint m_topLeft;
};

// Room for the name column to show whole names, and for the size, type and
// date columns beside it, within the screen the dialog opens on.
constexpr QSize kFileDialogSize{920, 560};
constexpr int kColumnWidths[] = {380, 90, 120, 150}; // name, size, type, date

void fitFileDialog(QFileDialog &dialog, const QWidget *owner) {
    const QScreen *screen = screenOf(owner);
    QSize size = kFileDialogSize;
    // The size is bounded by nine tenths of the available screen. On a 1024×600 area that bound is
    // 921×540, so 920×560 becomes 920×540.
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // Qt's own dialog (not a desktop's native one) lists the files in a tree
    // whose first column is the name; on a small screen the name keeps its room.
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = files->header();
        // Widths are set for as many columns as the header has, up to the four given.
        for (int column = 0; column < header->count() && column < 4; ++column)
            header->resizeSection(column, kColumnWidths[column]);
        // The name column is capped at half the dialog's width: a 700-wide dialog gives 350
        // instead of 380.
        header->resizeSection(0, std::min(kColumnWidths[0], size.width() / 2));
    }
    placeWhenShown(dialog, Placement::Kept, owner);
}

void prepare(QFileDialog &dialog, const FileDialogRequest &request) {
    dialog.setWindowTitle(request.title);
    fitFileDialog(dialog, request.owner);
    if (!request.directory.isEmpty())
        dialog.setDirectory(request.directory);
    if (!request.filter.isEmpty()) {
        // Filters are separated by ";;" in one string. A filterIndex out of range leaves Qt's own
        // choice of filter.
        const QStringList filters = request.filter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setDefaultSuffix(request.defaultSuffix);
}

std::optional<FileDialogAnswer> answerOf(QFileDialog &dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // A selected filter that is not in the list reads as index 0.
    const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    // Only the first selected file is returned.
    return FileDialogAnswer{files.constFirst(), index < 0 ? 0 : index};
}

} // namespace

// Help has no result code and maps to ResultNone.
int resultFor(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return ResultOk;
    case MessageButton::Cancel:
        return ResultCancel;
    case MessageButton::Abort:
        return ResultAbort;
    case MessageButton::Retry:
        return ResultRetry;
    case MessageButton::Ignore:
        return ResultIgnore;
    case MessageButton::Yes:
        return ResultYes;
    case MessageButton::No:
        return ResultNo;
    case MessageButton::All:
        return ResultAll;
    case MessageButton::Help:
        break;
    }
    return ResultNone;
}

int QtDialogs::message(const MessageRequest &request) {
    PlacedMessageBox box(request.owner, request.topLeft);
    box.setIcon(iconFor(request.kind));
    box.setWindowTitle(request.caption.value_or(captionFor(request.kind)));
    // Messages quote file names and cell text; never let them turn into markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);

    // When only Help is asked for, masking Help out leaves nothing, so OK is added. The loop then
    // drops Help, leaving OK alone.
    MessageButtons buttons = request.buttons;
    // A box without any button could not be closed; it gets OK.
    if (!(buttons & ~MessageButtons(MessageButton::Help)))
        buttons |= MessageButton::Ok;

    QHash<QAbstractButton *, MessageButton> codes;
    // A caption from buttonCaptions replaces the standard one; the first pair for a button wins.
    const auto captionOf = [&request](MessageButton button) {
        for (const auto &[which, caption] : request.buttonCaptions)
            if (which == button)
                return caption;
        return captionFor(button);
    };
    QPushButton *first = nullptr;
    QPushButton *defaultButton = nullptr;
    QPushButton *cancelButton = nullptr;
    for (MessageButton button : kButtonOrder) {
        // Help would need the help engine, which lives above this layer; the
        // program's boxes never offer it.
        if (button == MessageButton::Help || !buttons.testFlag(button))
            continue;
        QPushButton *added = box.addButton(captionOf(button), roleFor(button));
        codes.insert(added, button);
        if (!first)
            first = added;
        // A default naming a button that is not offered matches nothing, and the first button
        // stays the default.
        if (request.defaultButton == button)
            defaultButton = added;
        if (button == MessageButton::Cancel)
            cancelButton = added;
    }
    // The first button is the default, as in the system's boxes, unless the
    // question names another; Escape answers Cancel when there is one.
    box.setDefaultButton(defaultButton ? defaultButton : first);
    if (cancelButton)
        box.setEscapeButton(cancelButton);
    else if (codes.size() == 1)
        box.setEscapeButton(first);

    box.exec();
    // A close that matches no added button reads as Cancel when the box offered one, and as
    // ResultNone otherwise.
    const auto it = codes.constFind(box.clickedButton());
    if (it == codes.constEnd())
        return cancelButton ? ResultCancel : ResultNone;
    return resultFor(it.value());
}

std::optional<FileDialogAnswer> QtDialogs::openFile(const FileDialogRequest &request) {
    QFileDialog dialog(request.owner);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // fileMustExist picks ExistingFile; otherwise any name, including a new one, can be accepted.
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return answerOf(dialog);
}

std::optional<FileDialogAnswer> QtDialogs::saveFile(const FileDialogRequest &request) {
    QFileDialog dialog(request.owner);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The overwrite question is switched off exactly when overwritePrompt is false.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return answerOf(dialog);
}

std::optional<QFont> QtDialogs::chooseFont(QWidget *owner, const QFont &initial) {
    bool ok = false;
    // getFont reports a cancel through ok, and initial is then not returned.
    const QFont font = QFontDialog::getFont(&ok, initial, owner);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<FolderBrowseAnswer> QtDialogs::browseFolder(const FolderBrowseRequest &request) {
    return runFolderBrowser(request);
}

int QtDialogs::execModal(QDialog &dialog) {
    return dialog.exec();
}

} // namespace kelvari
