#pragma once
// The import's report: every line of it in a read-only text box, with buttons to
// copy it or save it to a file. A message box has room for a few dozen lines;
// an import of a large foreign list can report tens of thousands. Before the
// rows go in, the same window asks: the encoding to read the file in, and
// 取り込む (accepts) or キャンセル.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kelvari {

class Dialogs;

class ImportReportDialog : public QDialog {
    Q_OBJECT
public:
    // `owner` is the window the report opens over; `lines` are shown whole, never cut.
    ImportReportDialog(Dialogs &dialogs, QWidget *owner, const QString &title,
                       const QStringList &lines);
    ~ImportReportDialog() override;

    // The report as copied and saved: every line ended by "\n"; empty for no lines.
    const QString &reportText() const { return m_text; }
    void setLines(const QStringList &lines);

    // Makes the window the question before an import: a choice of `encodings`
    // (the first chosen) and a button that accepts the dialog.
    void offerImport(const QStringList &encodings, bool encodingChoosable);
    void setImportEnabled(bool enabled);

    QPlainTextEdit *memoReport() const { return m_memo; }
    QPushButton *btnCopy() const { return m_copy; }
    QPushButton *btnSave() const { return m_save; }
    QPushButton *btnClose() const { return m_close; }
    QPushButton *btnImport() const { return m_import; }
    QComboBox *cbEncoding() const { return m_encoding; }

signals:
    // The user chose the encoding at `index` of those offered.
    void encodingChosen(int index);

public slots:
    void btnCopyClick();
    void btnSaveClick();

private:
    Dialogs &m_dialogs;
    QString m_text;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_import = nullptr;
    QComboBox *m_encoding = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace kelvari
