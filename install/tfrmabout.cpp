/*
 * The about dialog's form. The constructor sets up a fixed-size dialog with a white panel, black
 * label text, gothic fonts and the application icon, and its OK button accepts. fill must run
 * after construction: it sets the product name's font, the texts and two label positions from
 * AboutContent, then sizes every label to its text.
 */
#include "install/tfrmabout.h"

#include "widgets/japanesefonts.h"

#include "install/aboutdlg.h"
#include "install/appicon.h"
#include "install/tfrmabout_form.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QStyle>

namespace kelvari {
namespace {

// The labels sit on a panel painted white; fixing their text colour keeps them readable whatever
// palette the style supplies.
void paintBlack(QWidget &label) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent), ui(std::make_unique<::Ui::TfrmAbout>()) {
    // Runs before setupUi, so the form's widgets are created after the font substitutions are in
    // place.
    fonts::installSubstitutions();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(238, 187);

    QPalette panel = ui->pnlBack->palette();
    panel.setColor(QPalette::Window, Qt::white);
    ui->pnlBack->setPalette(panel);

    ui->lblVersion->setFont(fonts::withPixels(fonts::gothic(), 13));
    ui->lblDate->setFont(fonts::withPixels(fonts::gothic(), 13));
    ui->lblNumber->setFont(fonts::withPixels(fonts::proportionalGothic(), 13));
    for (QLabel *label : {ui->lblProductName, ui->lblVersion, ui->lblDate, ui->lblNumber})
        paintBlack(*label);

    const QIcon icon = applicationIcon();
    setWindowIcon(icon);
    ui->imgIcon->setPixmap(icon.pixmap(32, 32));
    ui->bbOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ui->bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::fill(const AboutContent &content) {
    QFont productFont = fonts::named(fonts::gothic());
    // QFont::setPointSize ignores sizes of zero or below, so such a size becomes 1 point; for
    // example, a productFontSize of 0 gives a 1-point font.
    productFont.setPointSize(content.productFontSize > 0 ? content.productFontSize : 1);
    ui->lblProductName->setFont(productFont);
    ui->lblProductName->setText(content.productName);
    // Only the product name and version labels are moved; the date and number labels keep the
    // places the form gives them.
    ui->lblProductName->move(content.productPos);
    ui->lblVersion->setText(content.versionText);
    ui->lblVersion->move(content.versionPos);
    ui->lblDate->setText(content.dateText);
    ui->lblNumber->setText(content.numberText);
    // Each label as wide as its text, growing from its top left corner.
    for (QLabel *label : {ui->lblProductName, ui->lblVersion, ui->lblDate, ui->lblNumber})
        label->adjustSize();
}

} // namespace kelvari
