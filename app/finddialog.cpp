#include "app/finddialog.h"

#include "app/finddialog_form.h"

#include <QScreen>

namespace kelvari {

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<::Ui::FindDialog>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FindDialog"));
    // Modeless: the user goes on editing the table while it is open.
    setModal(false);
    connect(ui->btnFindNext, &QPushButton::clicked, this, &FindDialog::findNextRequested);
    connect(ui->btnReplace, &QPushButton::clicked, this, &FindDialog::replaceRequested);
    connect(ui->btnReplaceAll, &QPushButton::clicked, this, &FindDialog::replaceAllRequested);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->edtFind, &QLineEdit::textChanged, this, &FindDialog::updateButtons);
    updateButtons();
}

FindDialog::~FindDialog() = default;

void FindDialog::showFor(bool replacing) {
    m_replacing = replacing;
    setWindowTitle(replacing ? QStringLiteral("置換") : QStringLiteral("検索"));
    ui->lblReplace->setVisible(replacing);
    ui->edtReplace->setVisible(replacing);
    ui->btnReplace->setVisible(replacing);
    ui->btnReplaceAll->setVisible(replacing);
    adjustSize();
    if (!m_placed) {
        placeBesideWindow();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    ui->edtFind->setFocus();
    ui->edtFind->selectAll();
}

SearchRequest FindDialog::request() const {
    SearchRequest request;
    request.text = ui->edtFind->text();
    request.column = ui->rbYomi->isChecked()    ? 1
                     : ui->rbTango->isChecked() ? 2
                     : ui->rbHinsi->isChecked() ? 3
                                                : 0;
    request.backward = ui->rbBackward->isChecked();
    request.matchCase = ui->cbMatchCase->isChecked();
    request.wholeCell = ui->cbWholeCell->isChecked();
    request.kanaInsensitive = ui->cbKana->isChecked();
    return request;
}

QString FindDialog::replacement() const {
    return ui->edtReplace->text();
}

void FindDialog::placeBesideWindow() {
    // Over the table the dialog would hide the match it finds: below the main
    // window, else beside it, where the screen has room; else where Qt puts it.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window || !window->screen())
        return;
    const QRect screen = window->screen()->availableGeometry();
    const QRect main = window->frameGeometry();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    for (const QPoint at :
         {QPoint(main.left(), main.bottom() + 1), QPoint(main.right() + 1, main.top())}) {
        if (screen.contains(QRect(at, size))) {
            move(at);
            return;
        }
    }
}

void FindDialog::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // Typing goes on in the table, at the match.
    if (QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        window->activateWindow();
}

void FindDialog::updateButtons() {
    // Nothing to look for: no button that would do nothing.
    const bool any = !ui->edtFind->text().isEmpty();
    ui->btnFindNext->setEnabled(any);
    ui->btnReplace->setEnabled(any);
    ui->btnReplaceAll->setEnabled(any);
}

} // namespace kelvari
