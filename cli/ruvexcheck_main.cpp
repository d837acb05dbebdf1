/*
 * Entry point of ruvex-check. It passes the arguments without the program name to runRuvexCheck,
 * together with sinks for standard output and standard error, and returns its status as the exit
 * code.
 */
#include "cli/ruvexcheck.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARI_VERSION_TEXT));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // A report nobody received must not end as success: failed writes of
    // standard output end the run.
    const auto out = [](QByteArrayView bytes) {
        // Cleared so that a failure which sets no errno reports 0, meaning unknown, rather than an
        // older value.
        errno = 0;
        if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
            throw kelvari::OutputFailed{errno};
    };
    const auto flushOut = [] {
        errno = 0;
        // ferror also catches a failure from an earlier write that fflush alone would not report.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw kelvari::OutputFailed{errno};
    };
    const auto err = [](QByteArrayView bytes) {
        std::fwrite(bytes.data(), 1, size_t(bytes.size()), stderr);
    };
    return kelvari::runRuvexCheck(args, out, err, flushOut);
}
