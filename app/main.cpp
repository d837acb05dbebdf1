// Ruvex, the word-list editor: one running copy per desktop.

#include "app/commandrunner.h"
#include "app/mainwindowrules.h"
#include "app/qttranslations.h"
#include "app/terminationrequest.h"
#include "app/tfrmjisho.h"
#include "platform/qtdialogs.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <functional>

#ifdef KELVARI_TEST_HOOKS
#include "grid/tmstrgrid.h"
#include "platform/answerfiledialogs.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QTest>
#include <QTimer>
#endif

using namespace kelvari;

namespace {

// The last line of defence: a failure that an event handler let through is
// shown here instead of crossing Qt's event loop. Commands have their own guard,
// which also puts the word list back; this one takes what no command started.
class RuvexApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(const QString &message)> showFailure;

    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            const QString message = CommandRunner::messageFor(std::current_exception());
            if (showFailure)
                showFailure(message);
            else
                qCritical("%s", qUtf8Printable(message));
            return false;
        }
    }
};

} // namespace

int main(int argc, char *argv[]) {
    RuvexApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvari.Ruvex")); // the menu entry's id
    // The name the menu entry starts the program by, however it was started: X
    // gives it to the windows as their class, which task bars match with the
    // entry's StartupWMClass.
    QCoreApplication::setApplicationName(QStringLiteral("ruvex"));
    installQtTranslations(app, QLocale::system());

    QtDialogs qtDialogs;
#ifdef KELVARI_TEST_HOOKS
    // KELVARI_DIALOG_SCRIPT / KELVARI_DIALOG_LOG drive a run from outside (tests).
    const std::unique_ptr<AnswerFileDialogs> hook = AnswerFileDialogs::fromEnvironment();
    Dialogs &dialogs = hook ? static_cast<Dialogs &>(*hook) : qtDialogs;
#else
    Dialogs &dialogs = qtDialogs;
#endif

    SingleInstance instance(QStringLiteral("hTarnel20b"));
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        break;
    case SingleInstance::Outcome::HeldElsewhere: {
        // Another copy runs: say so and leave without touching anything.
        MessageRequest request;
        request.kind = MessageKind::Error;
        request.caption = QString();
        request.text = QStringLiteral("Kelvari 2.0bはすでに起動しています。");
        dialogs.message(request);
        return 0;
    }
    case SingleInstance::Outcome::Failed: {
        // Without the lock a second copy could not be told apart, and a data
        // root that cannot take a lock file cannot take the settings either.
        MessageRequest request;
        request.kind = MessageKind::Error;
        request.text = QStringLiteral("Kelvari 2.0bを起動できません。\n") + instance.errorString();
        dialogs.message(request);
        return 1;
    }
    }

    // No application display name: the platform would add it to every window
    // title, and each window's caption is exactly its own.
    const QString fileName =
        CommandLineFileName(QApplication::arguments().mid(1), QDir::currentPath());
    // Hooked before the window exists: a request that arrives while it is being
    // built waits in the event loop instead of killing the process.
    TerminationRequest termination;
    TfrmJisho window(dialogs, fileName);
    // A request that comes after the window has closed (while the program ends)
    // must not run the close, and its messages, a second time.
    QObject::connect(&termination, &TerminationRequest::requested, &window, [&window] {
        if (window.isVisible())
            window.close();
    });
    window.show();
#ifdef KELVARI_TEST_HOOKS
    // KELVARI_RUN_COMMANDS: what a test does once the window is up, in order:
    // a menu command by its object name, "key:SEQUENCE" (keys as a person presses
    // them, shortcuts included) or "type:TEXT" (text committed by an input
    // method), both to the widget that has the focus. The hook's log then gets
    // the grid's row count.
    const QStringList commands =
        qEnvironmentVariable("KELVARI_RUN_COMMANDS").split(u' ', Qt::SkipEmptyParts);
    if (hook && !commands.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, &hook, commands] {
            // Keys go where a person's would: to the active window's focus.
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                hook->logLine(QStringLiteral("[command] the window is not active"));
            for (const QString &step : commands) {
                // A compositor that gives no window the keys (a headless one):
                // to the widget the window would give them, the table at first.
                if (!QApplication::focusWidget() && !window.focusWidget())
                    window.grid().setFocus();
                QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget()
                                                             : window.focusWidget();
                if (step.startsWith(QStringLiteral("key:"))) {
                    QTest::keySequence(focus, QKeySequence(step.mid(4)));
                } else if (step.startsWith(QStringLiteral("type:"))) {
                    QInputMethodEvent typed;
                    typed.setCommitString(step.mid(5));
                    QApplication::sendEvent(focus, &typed);
                } else if (auto *action = window.findChild<QAction *>(step)) {
                    action->trigger();
                } else {
                    hook->logLine(QStringLiteral("[command] no action ") + step);
                }
                QApplication::processEvents();
            }
            hook->logLine(QStringLiteral("rows: ") + QString::number(window.grid().RowCount()));
        });
    }
#endif
    app.showFailure = [&dialogs, &window](const QString &message) {
        dialogs.error(&window, message);
    };
    const int result = app.exec();
    app.showFailure = nullptr;
    instance.release();
    return result;
}
