#include "platform/sharedfilelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvari {

SharedFileLock::SharedFileLock(QString path, Options options)
    : m_path(std::move(path)), m_options(options) {}

SharedFileLock::~SharedFileLock() {
    unlock();
}

#ifdef Q_OS_UNIX

SharedFileLock::Result SharedFileLock::lock(int waitMs) {
    if (m_fd >= 0)
        return Result::Locked;
    const QByteArray name = QFile::encodeName(m_path);
    if (m_options.makeWritable)
        ::chmod(name.constData(), S_IRUSR | S_IWUSR);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return Result::Failed;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = off_t(m_options.length);
    // Without waiting in the kernel: a holder that never lets go must not
    // freeze the program.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::fcntl(fd, F_SETLK, &range) == 0) {
            m_fd = fd;
            return Result::Locked;
        }
        if ((errno != EACCES && errno != EAGAIN) || deadline.hasExpired()) {
            const bool busy = errno == EACCES || errno == EAGAIN;
            ::close(fd);
            return busy ? Result::Busy : Result::Failed;
        }
        QThread::msleep(20);
    }
}

void SharedFileLock::unlock() {
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody locks a file that is going away.
    if (m_options.removeOnUnlock)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

#else

// Elsewhere the input methods this lock is for do not run.
SharedFileLock::Result SharedFileLock::lock(int) {
    return Result::Locked;
}

void SharedFileLock::unlock() {}

#endif

} // namespace kelvari
