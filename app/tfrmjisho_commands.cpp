// The main window's handlers that hand their work to a command object of
// their subsystem (documents, editing, search, checks, other formats, help).

#include "app/tfrmjisho.h"

#include "app/editingcommands.h"
#include "app/imeregisterdialog.h"
#include "app/interopcommands.h"
#include "app/searchcommands.h"
#include "app/sortcommand.h"
#include "app/tfrmjisho_form.h"
#include "check/conversioncommand.h"

#include "app/documentcommands.h"
#include "app/historymenu.h"
#include "check/grammarcommand.h"
#include "document/documentmodel.h"
#include "ime/imeenvironment.h"
#include "install/aboutbox.h"
#include "platform/dialogs.h"
#include "platform/helpengine.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "settings/settingscommand.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

namespace kelvari {

// Word lists of other input methods: the work is done by InteropCommands.
void TfrmJisho::mmExportClick() {
    m_interop->mmExportClick();
}
void TfrmJisho::mmImportClick() {
    m_interop->mmImportClick();
}
void TfrmJisho::mmDuplicatesClick() {
    m_interop->mmDuplicatesClick();
}

// The input methods know a list by its file name, so a list that never had one
// is saved first.
void TfrmJisho::mmImeRegisterClick() {
    if (DocumentModel::isNeverSaved(m_model->CurrentFileName())) {
        MessageRequest ask;
        ask.owner = this;
        ask.kind = MessageKind::Confirmation;
        ask.text = QStringLiteral("入力メソッドには、単語リストをファイル名で登録します。\n"
                                  "この単語リストはまだ保存されていません。保存しますか？");
        ask.buttons = MessageButton::Yes | MessageButton::No;
        if (m_dialogs.message(ask) != ResultYes)
            return;
        mmSaveAsClick();
        if (!m_model->SaveSucceeded() || DocumentModel::isNeverSaved(m_model->CurrentFileName()))
            return;
    }
    // What the window shows is registered, saved or not; the name is the file's.
    ImeRegisterDialog dialog(
        m_dialogs, this, QFileInfo(m_model->CurrentFileName()).completeBaseName(), m_model->cells(),
        sjis::encode(ui->edtComment->text()).bytes, ime::ImeEnvironment::fromProcess());
    m_dialogs.execModal(dialog);
}

// Document commands: the work is done by DocumentCommands (document/).
void TfrmJisho::mmNewClick() {
    m_document->mmNewClick();
}
void TfrmJisho::mmOpenClick() {
    m_document->mmOpenClick();
}
void TfrmJisho::mmAddOpenClick() {
    m_document->mmAddOpenClick();
}
void TfrmJisho::mmSaveClick() {
    m_document->mmSaveClick();
}
void TfrmJisho::mmSaveAsClick() {
    m_document->mmSaveAsClick();
}
void TfrmJisho::mmCloseClick() {
    close();
}
void TfrmJisho::mmHistoryClick(QObject *entry) {
    const qsizetype index = m_historyMenu->indexOf(entry);
    if (index >= 0)
        m_document->mmHistoryClick(index);
}
void TfrmJisho::sgJishoDropFiles() {
    m_document->sgJishoDropFiles();
}

// Editing commands: the work is done by EditingCommands (app/).
void TfrmJisho::mmEditClick() {
    m_editing->mmEditClick();
}
void TfrmJisho::mmUndoClick() {
    m_editing->mmUndoClick();
}
void TfrmJisho::mmCutClick() {
    m_editing->mmCutClick();
}
void TfrmJisho::mmCopyClick() {
    m_editing->mmCopyClick();
}
void TfrmJisho::mmPasteClick() {
    m_editing->mmPasteClick();
}
void TfrmJisho::mmAddClick() {
    m_editing->mmAddClick();
}
void TfrmJisho::mmSelectAllClick() {
    m_editing->mmSelectAllClick();
}

void TfrmJisho::mmDeleteClick() {
    m_editing->mmDeleteClick();
}
void TfrmJisho::mmFontClick() {
    m_editing->mmFontClick();
}
void TfrmJisho::rgHinsiClick() {
    m_editing->rgHinsiClick();
}
void TfrmJisho::sgJishoClick() {
    // Also run by a load, which the window's construction may start.
    if (m_editing)
        m_editing->sgJishoClick();
}
void TfrmJisho::sgJishoGetEditText() {
    m_editing->sgJishoGetEditText();
}

// Sorting (SortCommand) and searching (SearchCommands), both in app/.
void TfrmJisho::mmTopClick() {
    m_sort->mmTopClick();
}
void TfrmJisho::mmBottomClick() {
    m_sort->mmBottomClick();
}
void TfrmJisho::sgJishoTitleClick(int col) {
    m_sort->titleClick(col);
}
void TfrmJisho::mmFindClick() {
    m_search->mmFindClick();
}
void TfrmJisho::mmReplaceClick() {
    m_search->mmReplaceClick();
}
void TfrmJisho::mmFindNextClick() {
    m_search->mmFindNextClick();
}
void TfrmJisho::mmFindPreviousClick() {
    m_search->findPreviousClick();
}

// Checking (GrammarCommand) and conversion (ConversionCommand), both in check/;
// the help goes to the window's help engine.
void TfrmJisho::mmBunpoClick() {
    m_grammar->mmBunpoClick(true);
}
void TfrmJisho::mmConvertClick() {
    m_conversion->mmConvertClick();
}
void TfrmJisho::mmOthersClick() {
    m_conversion->mmOthersClick();
}
void TfrmJisho::mmUtilClick() {
    m_conversion->mmUtilClick();
}
void TfrmJisho::mmContentsClick() {
    m_help->showContents();
}
void TfrmJisho::mmTopicClick() {
    m_help->showKeywordSearch();
}
void TfrmJisho::mmAtokHelpClick() {
    m_conversion->mmAtokHelpClick();
}
void TfrmJisho::ebHelpClick() {
    m_help->showContext(HelpContext::Toolbar);
}
void TfrmJisho::pmHinsiClick() {
    m_help->showContext(HelpContext::PartOfSpeech);
}

// Settings dialog (settings/): the window adopts the general values of an OK.
// A new MaxRow applies from the next list that is created or read.
void TfrmJisho::mmSetteiClick() {
    Registry registry = Registry::forDataRoot();
    const std::optional<GeneralSettings> general = runSettingsDialog(
        m_dialogs, registry, this, [this](int context) { m_help->showContext(context); });
    if (!general)
        return;
    adoptGeneral(*general);
    setTitleFor(m_model->CurrentFileName());
}

// About box (install/).
void TfrmJisho::mmAboutClick() {
    aboutbox::ShowAbout(*AboutDlg, m_dialogs, this);
}

} // namespace kelvari
