#include "platform/regularfile.h"

#include "platform/errors.h"

#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvari {
namespace {

IoError notARegularFile(const QFileInfo &info) {
    return IoError(IoFailure::InvalidFileName, info.isDir() ? EISDIR : EINVAL);
}

#ifdef Q_OS_UNIX
// The look before the open cannot see a pipe put in the file's place just
// after it: the open does not wait (O_NONBLOCK), and the opened file is looked
// at once more.
int openWithoutWaiting(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw IoError::fromErrno(error);
    }
    if (!S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        throw IoError(IoFailure::InvalidFileName, error);
    }
    // Reading a regular file never waits anyway; the file reads as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
#endif

} // namespace

void openRegularFileForReading(QFile &file, QIODevice::OpenMode extraMode) {
    const QString path = file.fileName();
    if (path.isEmpty())
        throw IoError(IoFailure::InvalidFileName, EINVAL);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw notARegularFile(info);
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | extraMode;
#ifdef Q_OS_UNIX
    const int fd = openWithoutWaiting(path);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IoError(IoFailure::Other, EIO);
    }
#else
    errno = 0;
    if (!file.open(mode)) {
        if (errno != 0)
            throw IoError::fromErrno(errno);
        throw info.exists() ? IoError(IoFailure::AccessDenied, EACCES)
                            : IoError(IoFailure::FileNotFound, ENOENT);
    }
#endif
}

} // namespace kelvari
