// How long the editor takes from program start to a shown main window, measured
// in fresh processes as a user starts it: the first start on an empty data root
// (which writes the association and creates the settings key) and ordinary
// starts afterwards. A process that shows a plain window of the same size is
// the baseline measured in the same run. Goal: 50 ms.
// Then the same under a real X server, from the moment the process is started
// to the window mapped and exposed: the DISPLAY given, or an Xvfb of its own
// when there is none (skipped, and said so, when Xvfb is not installed).
// Prints one JSON object on its last line.

#include "app/tfrmjisho.h"
#include "bench/benchsupport.h"
#include "platform/answerfiledialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace kelvari;
using bench::median;

namespace {

constexpr double kGoalMs = 50.0;

// Milliseconds on the clock every process of the machine shares, so the parent
// can subtract the moment it started a child from the moment the child's
// window appeared.
double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Waits for the server's expose of a shown window, handling events as they
// come. QTest's wait sleeps 10 ms whenever the window is not exposed yet, which
// under a window manager adds up to 10 ms to the figure.
bool waitUntilExposed(QWidget &window) {
    QTimer tick; // wakes the wait now and then, should no event come
    tick.start(100);
    QElapsedTimer limit;
    limit.start();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (limit.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Child: builds the window, shows it and prints the milliseconds since main()
// and the shared clock's time when the window was exposed.
int runChild(int argc, char *argv[], bool editor) {
    QElapsedTimer timer;
    timer.start();
    QApplication app(argc, argv);
    AnswerFileDialogs dialogs(QString(), qEnvironmentVariable("KELVARI_HOME") +
                                             QStringLiteral("/dialogs.log"));
    std::unique_ptr<QMainWindow> window;
    if (editor) {
        window = std::make_unique<TfrmJisho>(dialogs);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(602, 425);
    }
    window->show();
    if (!waitUntilExposed(*window))
        return 1;
    const double exposedAt = monotonicMs();
    QCoreApplication::processEvents();
    std::printf("%.2f %.3f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6, exposedAt);
    return 0;
}

struct Run {
    double sinceMainMs = -1;     // the child's own figure
    double processMs = -1;       // start to the child's exit
    double startToExposeMs = -1; // start to the window exposed
};

// Parent: one child process on the given platform (offscreen unless the
// environment names one).
Run measure(const QString &kind, const QString &home, const QString &display = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVARI_HOME"), home);
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(env);
    QElapsedTimer wall;
    wall.start();
    const double startedAt = monotonicMs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(kind),
                     child.readAllStandardError().constData());
        return {};
    }
    Run run;
    run.processMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    run.sinceMainMs = figures.value(0).toDouble();
    run.startToExposeMs = figures.value(1).toDouble() - startedAt;
    return run;
}

// An X server for the measurement: the one in DISPLAY, or an Xvfb started here
// on a display it picks itself. Empty when there is neither.
class XServer {
public:
    XServer() {
        m_display = qEnvironmentVariable("DISPLAY");
        if (!m_display.isEmpty()) {
            m_how = QStringLiteral("DISPLAY");
            return;
        }
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // -displayfd writes the display number it chose once it accepts clients.
        m_xvfb.start(xvfb,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        QByteArray number;
        while (!number.contains('\n') && m_xvfb.waitForReadyRead(10000))
            number += m_xvfb.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        m_how = QStringLiteral("Xvfb");
    }
    ~XServer() {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    QString display() const { return m_display; }
    QString how() const { return m_how; }

private:
    QProcess m_xvfb;
    QString m_display;
    QString m_how;
};

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, qstrcmp(argv[2], "editor") == 0);

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const Run first = measure(QStringLiteral("editor"), home.path());

    constexpr int runs = 9;
    std::vector<double> editor, editorWall, plain;
    for (int i = 0; i < runs; ++i) {
        const Run run = measure(QStringLiteral("editor"), home.path());
        editor.push_back(run.sinceMainMs);
        editorWall.push_back(run.processMs);
        plain.push_back(measure(QStringLiteral("plain"), home.path()).sinceMainMs);
    }
    const double editorMs = median(editor);
    const double plainMs = median(plain);
    std::printf("first start:            %8.2f ms (%.2f ms the whole process)\n", first.sinceMainMs,
                first.processMs);
    std::printf("start, median:          %8.2f ms (%.2f ms the whole process), goal %.0f ms: %s\n",
                editorMs, median(editorWall), kGoalMs, editorMs <= kGoalMs ? "met" : "missed");
    std::printf("plain window, median:   %8.2f ms\n", plainMs);

    // Under a real X server the window is mapped by the server, with the fonts
    // and the connection setup an offscreen start does not pay for.
    QByteArray x11Json = "\"x11\":null";
    const XServer server;
    if (server.display().isEmpty()) {
        std::printf("X server:               skipped (DISPLAY is unset and Xvfb is not "
                    "installed; Debian package xvfb)\n");
    } else {
        measure(QStringLiteral("editor"), home.path(), server.display()); // the X caches warm
        std::vector<double> x11Editor, x11Plain;
        bool failed = false;
        for (int i = 0; i < runs && !failed; ++i) {
            const Run run = measure(QStringLiteral("editor"), home.path(), server.display());
            const Run plainRun = measure(QStringLiteral("plain"), home.path(), server.display());
            failed = run.processMs < 0 || plainRun.processMs < 0;
            x11Editor.push_back(run.startToExposeMs);
            x11Plain.push_back(plainRun.startToExposeMs);
        }
        if (failed) {
            std::printf("X server:               skipped (the window did not show on %s)\n",
                        qPrintable(server.display()));
        } else {
            const double x11Ms = median(x11Editor);
            std::printf("X (%s %s), start to map, median: %8.2f ms, plain window %.2f ms, "
                        "goal %.0f ms: %s\n",
                        qPrintable(server.how()), qPrintable(server.display()), x11Ms,
                        median(x11Plain), kGoalMs, x11Ms <= kGoalMs ? "met" : "missed");
            x11Json = QStringLiteral("\"x11_server\":\"%1\",\"x11_start_to_map_ms_median\":%2,"
                                     "\"x11_plain_start_to_map_ms_median\":%3,"
                                     "\"x11_within_goal\":%4")
                          .arg(server.how())
                          .arg(x11Ms, 0, 'f', 2)
                          .arg(median(x11Plain), 0, 'f', 2)
                          .arg(x11Ms <= kGoalMs ? QStringLiteral("true") : QStringLiteral("false"))
                          .toUtf8();
        }
    }

    std::printf("{\"bench\":\"startup\",\"goal_ms\":%.0f,\"first_start_ms\":%.2f,"
                "\"first_start_process_ms\":%.2f,\"start_ms_median\":%.2f,"
                "\"start_process_ms_median\":%.2f,\"plain_window_ms_median\":%.2f,"
                "\"ratio_to_plain\":%.2f,\"within_goal\":%s,%s,\"runs\":%d}\n",
                kGoalMs, first.sinceMainMs, first.processMs, editorMs, median(editorWall), plainMs,
                plainMs > 0 ? editorMs / plainMs : 0.0, editorMs <= kGoalMs ? "true" : "false",
                x11Json.constData(), runs);
    return 0;
}
