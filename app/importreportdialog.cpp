#include "app/importreportdialog.h"

#include "platform/atomicfile.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/textcodec.h"
#include "platform/windowplacement.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvari {

ImportReportDialog::ImportReportDialog(Dialogs &dialogs, QWidget *owner, const QString &title,
                                       const QStringList &lines)
    : QDialog(owner), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("ImportReportDlg"));
    setWindowTitle(title);
    // A long report reads better on the whole screen.
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memoReport"));
    m_memo->setAccessibleName(QStringLiteral("取り込みの報告"));
    m_memo->setReadOnly(true);
    // Read-only text is selectable by mouse only; the keyboard (Ctrl+A) selects it too.
    m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Reports quote rows of the file; unwrapped, each report line stays one line on screen.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    m_memo->setFont(font);

    auto *buttons = new QDialogButtonBox(this);
    m_buttons = buttons;
    m_copy = buttons->addButton(QStringLiteral("コピー(&C)"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("btnCopy"));
    m_save =
        buttons->addButton(QStringLiteral("名前を付けて保存(&S)..."), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setDefault(true);
    setLines(lines);
    connect(m_copy, &QPushButton::clicked, this, &ImportReportDialog::btnCopyClick);
    connect(m_save, &QPushButton::clicked, this, &ImportReportDialog::btnSaveClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_memo);
    m_layout->addWidget(buttons);
    m_memo->setFocus();
    resize(640, 420);
    placeWhenShown(*this, Placement::Kept, owner);
}

ImportReportDialog::~ImportReportDialog() = default;

void ImportReportDialog::setLines(const QStringList &lines) {
    // One setPlainText of the joined text: appended line by line, the box would lay
    // itself out and move its scroll bars once for every line of a large report.
    const QString shown = lines.join(u'\n');
    {
        // About a second for 200,000 lines, nearly all of it the text document's own
        // work on every line.
        const BusyCursor busy;
        m_memo->setPlainText(shown);
    }
    m_text = lines.isEmpty() ? QString() : shown + u'\n';
    // Nothing to copy or save in an empty report.
    m_copy->setEnabled(!m_text.isEmpty());
    m_save->setEnabled(!m_text.isEmpty());
}

void ImportReportDialog::offerImport(const QStringList &encodings, bool encodingChoosable) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("文字コード(&E):"), this);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("cbEncoding"));
    m_encoding->addItems(encodings);
    m_encoding->setEnabled(encodingChoosable);
    label->setBuddy(m_encoding);
    row->addWidget(label);
    row->addWidget(m_encoding);
    row->addStretch();
    m_layout->insertLayout(0, row);
    connect(m_encoding, &QComboBox::currentIndexChanged, this, &ImportReportDialog::encodingChosen);

    m_import = m_buttons->addButton(QStringLiteral("取り込む(&I)"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("btnImport"));
    m_close->setText(QStringLiteral("キャンセル"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    setImportEnabled(true);
}

void ImportReportDialog::setImportEnabled(bool enabled) {
    if (!m_import)
        return;
    m_import->setEnabled(enabled);
    // Return takes the rows in when there are any, and cancels when there are none.
    m_import->setDefault(enabled);
    m_close->setDefault(!enabled);
}

void ImportReportDialog::btnCopyClick() {
    QGuiApplication::clipboard()->setText(m_text);
}

void ImportReportDialog::btnSaveClick() {
    FileDialogRequest request;
    request.owner = this;
    request.title = QStringLiteral("名前を付けて保存");
    request.fileName = QStringLiteral("インポート結果.txt");
    request.filter = QStringLiteral("テキスト (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    request.overwritePrompt = true;
    const auto answer = m_dialogs.saveFile(request);
    if (!answer)
        return;
    try {
        saveFileAtomically(answer->fileName, encodeUnicode(m_text, TextEncoding::Utf8));
    } catch (const AppError &error) {
        // The report stays open: the user may save it elsewhere or copy it instead.
        m_dialogs.error(this, error.message());
    }
}

} // namespace kelvari
