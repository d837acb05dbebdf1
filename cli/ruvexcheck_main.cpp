#include "cli/ruvexcheck.h"
#include "platform/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // A report nobody received must not end as success: failed writes of
    // standard output end the run.
    const auto out = [](QByteArrayView bytes) {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
            throw kelvari::OutputFailed{errno};
    };
    const auto flushOut = [] {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw kelvari::OutputFailed{errno};
    };
    const auto err = [](QByteArrayView bytes) {
        std::fwrite(bytes.data(), 1, size_t(bytes.size()), stderr);
    };

    // --help and --version as every Qt program reads them. A command line with
    // any other option follows the checker's own rules, so that in
    // "--rewrite --help FILE" the OUT file is still "--help".
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    if (parser.parse(QCoreApplication::arguments())) {
        if (parser.isSet(versionOption)) {
            try {
                out("ruvex-check " KELVARI_VERSION_TEXT "\n");
                flushOut();
                return kelvari::RuvexCheckExit::Clean;
            } catch (const kelvari::OutputFailed &failed) {
                err((QStringLiteral("ruvex-check: standard output: ") +
                     kelvari::IoError::fromErrno(failed.errorNumber ? failed.errorNumber : EIO)
                         .message() +
                     u'\n')
                        .toLocal8Bit());
                return kelvari::RuvexCheckExit::FileFailed;
            }
        }
        if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
            args = {QStringLiteral("--help")};
    }
    return kelvari::runRuvexCheck(args, out, err, flushOut);
}
