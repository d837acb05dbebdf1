#pragma once
// A named pipe that hands a few bytes to the first reader that opens it. A
// reader that wrongly opens it reads those bytes (instead of hanging the test);
// one that refuses it leaves the writer waiting, which the destructor releases.

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelvari::test {

class FedFifo {
public:
    // `bytes` must fit into the pipe's buffer (a few KiB).
    FedFifo(const QString &path, const QByteArray &bytes) : m_path(QFile::encodeName(path)) {
        std::signal(SIGPIPE, SIG_IGN); // a reader that stops early is no crash
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (!m_made)
            return;
        m_writer = std::thread([path = m_path, bytes] {
            const int fd = ::open(path.constData(), O_WRONLY); // waits for a reader
            if (fd < 0)
                return;
            [[maybe_unused]] const auto written = ::write(fd, bytes.constData(), bytes.size());
            ::close(fd);
        });
    }
    ~FedFifo() {
        if (!m_made)
            return;
        // A reader of our own lets a writer still waiting go on; it writes into
        // the buffer and closes.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
        ::unlink(m_path.constData());
    }
    FedFifo(const FedFifo &) = delete;
    FedFifo &operator=(const FedFifo &) = delete;

    bool isValid() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::thread m_writer;
};

} // namespace kelvari::test
#endif
