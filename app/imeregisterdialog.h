#pragma once
// 入力メソッドに登録: the input methods found on this machine, each with a check
// box and what it has from this list now, and buttons that register the list
// into the chosen ones or take it back. The work runs on a thread of its own
// (Anthy writes a few milliseconds a word), with a progress bar; the window
// stays responsive and cannot be closed until the work is done. What every
// input method said, and the rows it could not take, are listed below.

#include "ime/imeenvironment.h"
#include "ime/registration.h"
#include "table/cellstore.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace kelvari {

class Dialogs;

class ImeRegisterDialog : public QDialog {
    Q_OBJECT
public:
    // `listName` names the list in the input methods (its file name without the
    // extension); `cells` and `comment` (CP932) are what is registered.
    ImeRegisterDialog(Dialogs &dialogs, QWidget *owner, const QString &listName,
                      const CellStore &cells, const QByteArray &comment,
                      const ime::ImeEnvironment &env);
    ~ImeRegisterDialog() override;

    // True while a registration or its taking back runs.
    bool busy() const { return m_thread != nullptr; }

    QCheckBox *checkBox(ime::InputMethod method) const;
    QLabel *statusLabel(ime::InputMethod method) const;
    QPushButton *btnRegister() const { return m_register; }
    QPushButton *btnUnregister() const { return m_unregister; }
    QPushButton *btnClose() const { return m_close; }
    QProgressBar *progressBar() const { return m_progress; }
    QPlainTextEdit *memoReport() const { return m_report; }

public slots:
    void btnRegisterClick();
    void btnUnregisterClick();
    void reject() override;

signals:
    // The work started by a button ended and the window shows its outcome.
    void workFinished();

private:
    struct Row {
        ime::InputMethodStatus status;
        QCheckBox *check = nullptr;
        QLabel *state = nullptr;
        ime::CurrentRegistration current;
    };
    struct Outcome {
        ime::InputMethod method;
        ime::RegisterResult result;
    };

    QList<ime::InputMethod> chosen() const;
    void refreshRows();
    void updateButtons();
    void start(bool registering, const QList<ime::InputMethod> &methods);
    void finish();
    void showProgress(int step, int steps, const QString &what, int done, int total);

    Dialogs &m_dialogs;
    QString m_listName;
    CellStore m_cells; // the worker thread reads its own copy, never the document's table
    QByteArray m_comment;
    ime::ImeEnvironment m_env;
    QList<Row> m_rows;

    QLabel *m_progressText = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QPushButton *m_register = nullptr;
    QPushButton *m_unregister = nullptr;
    QPushButton *m_close = nullptr;

    std::unique_ptr<QThread> m_thread; // while the work runs
    bool m_registering = false;
    QList<Outcome> m_outcomes; // written by the worker, read after it ended
};

} // namespace kelvari
