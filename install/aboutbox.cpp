/*
 * Three entry points put the about dialog's logic in front of the user. CheckInstallation runs the
 * installation check and shows an information box only when that check says a finish message is
 * due. ShowAbout builds the about form from the dialog's content, centres it on the owner and runs
 * it modally. RegisterUninstall shows any AppError from registration in an error box and never
 * throws it.
 */
#include "install/aboutbox.h"

#include "install/aboutdlg.h"
#include "install/tfrmabout.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/windowplacement.h"

namespace kelvari::aboutbox {

QString CheckInstallation(TAboutDlg &about, Dialogs &dialogs) {
    InstallationCheck check;
    try {
        check = about.CheckInstallation();
    } catch (const AppError &error) {
        dialogs.error(nullptr, error.message());
        // The empty string returned below means the check went through; a failure returns the same
        // text the error box showed.
        return error.message();
    }
    // When no finish message is due, nothing is shown and the result is still empty.
    if (!check.finishMessageDue)
        return {};
    MessageRequest request;
    request.kind = MessageKind::Information;
    request.caption = about.ApplicationTitle();
    request.text = TAboutDlg::finishMessageText();
    dialogs.message(request);
    return {};
}

void ShowAbout(const TAboutDlg &about, Dialogs &dialogs, QWidget *owner) {
    TfrmAbout box(owner);
    box.fill(about.aboutContent());
    placeWhenShown(box, Placement::Centred, owner);
    dialogs.execModal(box);
}

void RegisterUninstall(TAboutDlg &about, Dialogs &dialogs, QWidget *owner) {
    try {
        about.RegisterUninstall();
    } catch (const AppError &error) {
        dialogs.error(owner, error.message());
    }
}

} // namespace kelvari::aboutbox
