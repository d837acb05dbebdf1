// kelvari-uninstall: runs the uninstall command that the editor registered in
// its data root, as the list of installed programs does elsewhere. The command
// is read with the registry's own reader, so a program folder with a Japanese
// name arrives as the uninstaller needs it.
//
//   kelvari-uninstall            run the registered uninstaller and wait for it
//   kelvari-uninstall --help | --version
//
// Exit status: the uninstaller's own, 1 when there is nothing to run, 64 for a
// wrong command line.

#include "install/aboutdlg.h"
#include "install/uninstallcommand.h"
#include "platform/errors.h"
#include "platform/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {

constexpr int kNothingToRun = 1;
constexpr int kUsage = 64;

void printError(const QString &message) {
    std::fputs(qPrintable(QStringLiteral("kelvari-uninstall: ") + message + u'\n'), stderr);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    kelvari::TAboutDlg about;
    kelvari::applyEditorValues(about);
    QCoreApplication::setApplicationVersion(about.Version());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the uninstall command that the Kelvari editor registered in its "
                       "data root ($KELVARI_HOME, or ~/.local/share/Kelvari).\n"
                       "For the Debian package use apt-get remove kelvari instead."));
    parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString problem = parser.errorText().isEmpty()
                                    ? QStringLiteral("no arguments are taken")
                                    : parser.errorText();
        printError(problem);
        std::fputs(qPrintable(parser.helpText()), stderr);
        return kUsage;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    try {
        const auto found =
            kelvari::registeredUninstallCommand(kelvari::Registry::forDataRoot(), about);
        if (const auto *missing = std::get_if<kelvari::UninstallCommandMissing>(&found)) {
            printError(missing->message);
            return kNothingToRun;
        }
        const auto &command = std::get<kelvari::UninstallCommand>(found);
        QProcess uninstaller;
        uninstaller.setProcessChannelMode(QProcess::ForwardedChannels);
        uninstaller.setInputChannelMode(QProcess::ForwardedInputChannel);
        uninstaller.start(command.program, command.arguments);
        if (!uninstaller.waitForStarted(-1)) {
            printError(command.program + QStringLiteral(": ") + uninstaller.errorString());
            return kNothingToRun;
        }
        uninstaller.waitForFinished(-1);
        if (uninstaller.exitStatus() != QProcess::NormalExit) {
            printError(command.program + QStringLiteral(": ") + uninstaller.errorString());
            return kNothingToRun;
        }
        return uninstaller.exitCode();
    } catch (const kelvari::AppError &error) {
        printError(error.message());
        return kNothingToRun;
    }
}
