/*
 * Runs the dialog that registers a word list into the input methods found on this machine, or
 * takes it back out. The constructor builds one Row per detected input method, with a check box
 * and a state label. refreshRows then reads what each method holds from this list, and
 * updateButtons works out which checks and buttons are enabled. A button click hands the chosen
 * methods to start, which runs them one after another on a QThread and posts progress back through
 * queued calls. finish joins the thread and fills the report; busy() holds only while m_thread is
 * set.
 */
#include "app/imeregisterdialog.h"

#include "platform/dialogs.h"
#include "platform/sjis.h"
#include "platform/windowplacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace kelvari {

using ime::CurrentRegistration;
using ime::InputMethod;
using ime::InputMethodStatus;
using ime::RegisterOutcome;
using ime::RegisterResult;

namespace {

// Groups digits the Japanese way, so 12345 is shown as "12,345", both in the state labels and in
// the progress line.
QString countText(qint64 count) {
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(count);
}

// The label alone when detection named no engines; otherwise the label followed by every engine in
// parentheses, separated by commas.
QString engineText(const InputMethodStatus &status) {
    const QString label = ime::inputMethodLabel(status.method);
    return status.engines.isEmpty()
               ? label
               : QStringLiteral("%1 (%2)").arg(label, status.engines.join(QStringLiteral(", ")));
}

// The first case that holds wins. An unusable method with nothing registered shows only why it is
// missing. A reported problem comes next, then a list that is not registered. Otherwise the text
// gives the word count, the registration time in local time when it is known, and the missing
// reason on a second line if the engine has gone since.
QString stateText(const InputMethodStatus &status, const CurrentRegistration &current) {
    if (!status.usable() && !current.registered)
        return status.missing;
    if (!current.problem.isEmpty())
        return current.problem;
    if (!current.registered)
        return QStringLiteral("この一覧は登録されていません。");
    QString text = QStringLiteral("登録済み: %1 語").arg(countText(current.entries));
    if (current.registeredAt.isValid())
        text += QStringLiteral("（%1）").arg(
            current.registeredAt.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    // An engine removed since: the words can still be taken back.
    if (!status.usable())
        text += u'\n' + status.missing;
    return text;
}

// What one input method said, and every row it names, for the report box.
QStringList reportLines(InputMethod method, const RegisterResult &result) {
    // The first line pairs the method's label with its message. The grammar errors follow before
    // the left-out rows, each indented two spaces and decoded with sjis::decode.
    QStringList lines{
        QStringLiteral("【%1】%2").arg(ime::inputMethodLabel(method), result.message)};
    for (const QByteArray &line : result.grammarErrors)
        lines << QStringLiteral("  ") + sjis::decode(line);
    for (const QByteArray &line : result.leftOut)
        lines << QStringLiteral("  ") + sjis::decode(line);
    return lines;
}

} // namespace

// m_cells and m_comment are members held by value, so the worker thread later reads this dialog's
// copy and not the caller's table.
ImeRegisterDialog::ImeRegisterDialog(Dialogs &dialogs, QWidget *owner, const QString &listName,
                                     const CellStore &cells, const QByteArray &comment,
                                     const ime::ImeEnvironment &env)
    : QDialog(owner), m_dialogs(dialogs), m_listName(listName), m_cells(cells), m_comment(comment),
      m_env(env) {
    setObjectName(QStringLiteral("ImeRegisterDlg"));
    setWindowTitle(QStringLiteral("入力メソッドに登録"));

    auto *intro = new QLabel(
        QStringLiteral(
            "単語リスト「%1」の単語を、この PC の入力メソッドのユーザー辞書に登録します。"
            "登録する前に文法チェックを行います。")
            .arg(m_listName),
        this);
    intro->setObjectName(QStringLiteral("lblList"));
    intro->setWordWrap(true);

    auto *group = new QGroupBox(QStringLiteral("入力メソッド"), this);
    group->setObjectName(QStringLiteral("gbMethods"));
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    // Each input method gets a grid row, with its check box in column 0 and a word-wrapped,
    // selectable state label in column 1, which takes the spare width. Object names come from the
    // method's key, and every toggle re-runs updateButtons.
    for (const InputMethodStatus &status : ime::detectInputMethods(m_env)) {
        Row row;
        row.status = status;
        row.check = new QCheckBox(engineText(status), group);
        row.check->setObjectName(QStringLiteral("cb") + ime::inputMethodKey(status.method));
        row.state = new QLabel(group);
        row.state->setObjectName(QStringLiteral("lbl") + ime::inputMethodKey(status.method));
        row.state->setWordWrap(true);
        row.state->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Taking rowCount before adding places this method below the rows already in the grid.
        const int at = grid->rowCount();
        grid->addWidget(row.check, at, 0, Qt::AlignTop);
        grid->addWidget(row.state, at, 1);
        connect(row.check, &QCheckBox::toggled, this, &ImeRegisterDialog::updateButtons);
        m_rows << row;
    }

    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("lblProgress"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setAccessibleName(QStringLiteral("進み具合"));
    // One unit with nothing done shows an empty bar until work starts; finish sets the same
    // one-unit range full.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto *reportLabel = new QLabel(QStringLiteral("結果(&L):"), this);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("memoReport"));
    m_report->setAccessibleName(QStringLiteral("登録の結果"));
    m_report->setReadOnly(true);
    m_report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The input methods' messages are sentences; they wrap to the window.
    m_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_report->setUndoRedoEnabled(false);
    reportLabel->setBuddy(m_report);

    auto *buttons = new QDialogButtonBox(this);
    m_register = buttons->addButton(QStringLiteral("登録(&R)"), QDialogButtonBox::ActionRole);
    m_register->setObjectName(QStringLiteral("btnRegister"));
    m_unregister =
        buttons->addButton(QStringLiteral("登録を取り消す(&U)"), QDialogButtonBox::ActionRole);
    m_unregister->setObjectName(QStringLiteral("btnUnregister"));
    m_close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // With the action buttons not auto-default and Close the default, Return closes the window
    // instead of starting a registration.
    m_register->setAutoDefault(false);
    m_unregister->setAutoDefault(false);
    m_close->setDefault(true);
    connect(m_register, &QPushButton::clicked, this, &ImeRegisterDialog::btnRegisterClick);
    connect(m_unregister, &QPushButton::clicked, this, &ImeRegisterDialog::btnUnregisterClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImeRegisterDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(group);
    layout->addWidget(m_progressText);
    layout->addWidget(m_progress);
    layout->addWidget(reportLabel);
    layout->addWidget(m_report, 1);
    layout->addWidget(buttons);

    // refreshRows must run before the checks are set, because it fills row.status and row.current,
    // which the initial check states and updateButtons read. The explicit updateButtons covers the
    // case where no setChecked changed anything and so no toggled signal arrived.
    refreshRows();
    // At first every input method that can take the list is chosen.
    for (Row &row : m_rows)
        row.check->setChecked(row.status.usable());
    updateButtons();
    resize(600, 440);
    placeWhenShown(*this, Placement::Kept, owner);
}

// The worker reads m_listName, m_cells, m_comment and m_env and appends to m_outcomes, all members
// of this dialog, so the destructor blocks until the worker has ended.
ImeRegisterDialog::~ImeRegisterDialog() {
    // The window cannot close while the work runs; this covers the program ending.
    if (m_thread)
        m_thread->wait();
}

// Returns nullptr for a method that detection did not list.
QCheckBox *ImeRegisterDialog::checkBox(InputMethod method) const {
    for (const Row &row : m_rows)
        if (row.status.method == method)
            return row.check;
    return nullptr;
}

QLabel *ImeRegisterDialog::statusLabel(InputMethod method) const {
    for (const Row &row : m_rows)
        if (row.status.method == method)
            return row.state;
    return nullptr;
}

// A check that updateButtons has disabled is skipped even if it is still checked.
QList<InputMethod> ImeRegisterDialog::chosen() const {
    QList<InputMethod> methods;
    for (const Row &row : m_rows)
        if (row.check->isEnabled() && row.check->isChecked())
            methods << row.status.method;
    return methods;
}

// Re-detects each method and re-reads what this list has there, so after finish the rows show the
// new state. The label text also becomes the check box's accessible description, so a screen
// reader hears it.
void ImeRegisterDialog::refreshRows() {
    for (Row &row : m_rows) {
        row.status = ime::detectInputMethod(row.status.method, m_env);
        row.current = ime::currentRegistration(row.status.method, m_listName, m_env);
        row.state->setText(stateText(row.status, row.current));
        row.check->setAccessibleDescription(row.state->text());
    }
    updateButtons();
}

// A check is enabled when the dialog is idle and the method is either usable or still holds this
// list. Register needs an enabled, checked, usable row, and take-back needs an enabled, checked,
// registered row. For example, a removed engine that still holds the list keeps its check enabled
// and take-back on, while Register stays off. While busy, everything is disabled, Close included.
void ImeRegisterDialog::updateButtons() {
    bool canRegister = false;
    bool canTakeBack = false;
    for (const Row &row : m_rows) {
        // One not installed can still give back what an earlier registration put there.
        row.check->setEnabled(!busy() && (row.status.usable() || row.current.registered));
        if (!row.check->isEnabled() || !row.check->isChecked())
            continue;
        canRegister = canRegister || row.status.usable();
        canTakeBack = canTakeBack || row.current.registered;
    }
    m_register->setEnabled(!busy() && canRegister);
    m_unregister->setEnabled(!busy() && canTakeBack);
    m_close->setEnabled(!busy());
}

// Only the usable methods among the chosen ones go to start; a chosen row that holds only an
// earlier registration is left out. start needs a non-empty list.
void ImeRegisterDialog::btnRegisterClick() {
    QList<InputMethod> methods;
    for (const Row &row : m_rows)
        if (row.check->isEnabled() && row.check->isChecked() && row.status.usable())
            methods << row.status.method;
    if (!methods.isEmpty())
        start(true, methods);
}

// The confirmation sums the words of the chosen registered rows, so two methods with 120 and 30
// words ask about 計 150 語. Only Yes starts the work.
void ImeRegisterDialog::btnUnregisterClick() {
    QList<InputMethod> methods;
    QStringList names;
    int words = 0;
    for (const Row &row : m_rows) {
        if (row.check->isEnabled() && row.check->isChecked() && row.current.registered) {
            methods << row.status.method;
            names << ime::inputMethodLabel(row.status.method);
            words += row.current.entries;
        }
    }
    if (methods.isEmpty())
        return;
    MessageRequest ask;
    ask.owner = this;
    ask.kind = MessageKind::Confirmation;
    ask.text = QStringLiteral("%1 から単語リスト「%2」の単語 (計 %3 語) を取り消しますか？\n"
                              "この一覧で登録した単語だけを消します。")
                   .arg(names.join(QStringLiteral("、")), m_listName, countText(words));
    ask.buttons = MessageButton::Yes | MessageButton::No;
    if (m_dialogs.message(ask) != ResultYes)
        return;
    start(false, methods);
}

void ImeRegisterDialog::reject() {
    // Leaving would not stop the work; the window stays until it is done.
    if (busy())
        return;
    QDialog::reject();
}

// Each step gets kScale units of the bar, and the current step's share is done/total of those.
// With steps 3, step 1, and 250 of 1000 done, the range is 0..3000 and the value is 1000+250=1250,
// with the text "… (2/3) … 250 / 1,000 語". The qint64 keeps done*kScale from overflowing int, and
// total 0 means the start of a step with no count shown.
void ImeRegisterDialog::showProgress(int step, int steps, const QString &what, int done,
                                     int total) {
    constexpr int kScale = 1000;
    m_progress->setRange(0, steps * kScale);
    m_progress->setValue(step * kScale + (total > 0 ? int(qint64(done) * kScale / total) : 0));
    QString text = QStringLiteral("%1 (%2/%3)").arg(what).arg(step + 1).arg(steps);
    if (total > 0)
        text += QStringLiteral(" … %1 / %2 語").arg(countText(done), countText(total));
    m_progressText->setText(text);
}

// methods must not be empty, since methods.first() below reads it. Outcomes and report are cleared
// before the worker starts appending.
void ImeRegisterDialog::start(bool registering, const QList<InputMethod> &methods) {
    m_registering = registering;
    m_outcomes.clear();
    m_report->clear();
    const QString verb =
        registering ? QStringLiteral("に登録しています…") : QStringLiteral("から取り消しています…");
    const int steps = int(methods.size());

    // The worker tells the window through queued calls; those to a window that
    // is gone are dropped with it.
    const auto post = [this, verb, steps](int step, InputMethod method, int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, verb, steps, step, method, done, total] {
                showProgress(step, steps, ime::inputMethodLabel(method) + verb, done, total);
            },
            Qt::QueuedConnection);
    };
    // The worker appends to m_outcomes on its own thread; the dialog's thread reads that list only
    // in finish, after wait.
    m_thread.reset(QThread::create([this, registering, methods, post] {
        for (int step = 0; step < methods.size(); ++step) {
            const InputMethod method = methods[step];
            post(step, method, 0, 0);
            RegisterResult result;
            if (registering) {
                // Reset for each method and started at -1, so the first callback, at 0%, always
                // posts. A method then sends at most 101 progress calls however many words it has.
                int shownPercent = -1;
                result = ime::registerList(
                    method, {m_listName, m_cells, m_comment}, m_env, [&](int done, int total) {
                        // A queued call per percent, not per word.
                        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
                        if (percent != shownPercent) {
                            shownPercent = percent;
                            post(step, method, done, total);
                        }
                    });
            } else {
                result = ime::unregisterList(method, m_listName, m_env);
            }
            m_outcomes << Outcome{method, result};
        }
    }));
    // Connected before start so the end cannot be missed. Since finished is emitted from the
    // worker thread, finish runs queued on the dialog's thread.
    connect(m_thread.get(), &QThread::finished, this, &ImeRegisterDialog::finish);
    // Shows the first method at once, before the worker's first queued post arrives. With m_thread
    // now set, updateButtons disables every control.
    showProgress(0, steps, ime::inputMethodLabel(methods.first()) + verb, 0, 0);
    updateButtons();
    m_thread->start();
}

// finished can arrive before the thread has fully stopped, hence the wait. Resetting m_thread
// makes busy() false before refreshRows re-enables the controls through updateButtons.
void ImeRegisterDialog::finish() {
    m_thread->wait();
    m_thread.reset();

    QStringList lines;
    bool allDone = true;
    for (const Outcome &outcome : std::as_const(m_outcomes)) {
        lines << reportLines(outcome.method, outcome.result);
        // The headline says done only when every method reported Done; otherwise it asks the user
        // to read the report.
        allDone = allDone && outcome.result.outcome == RegisterOutcome::Done;
    }
    m_report->setPlainText(lines.join(u'\n'));
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    m_progressText->setText(allDone ? (m_registering ? QStringLiteral("登録しました。")
                                                     : QStringLiteral("取り消しました。"))
                                    : QStringLiteral("終わりました。結果を確かめてください。"));
    refreshRows();
    // Emitted only after the report, progress and rows show the outcome.
    emit workFinished();
}

} // namespace kelvari
