#include "document/fileio.h"

#include "platform/errors.h"
#include "platform/regularfile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace kelvari {
namespace {

// Qt reports only its own error classes; the errno of the failed read, when
// there is one, tells which of the program's messages applies.
IoError readFailure(int savedErrno) {
    if (savedErrno != 0)
        return IoError::fromErrno(savedErrno);
    return IoError(IoFailure::Other, EIO);
}

} // namespace

QByteArray readWholeFile(const QString &path) {
    QFile file(path);
    openRegularFileForReading(file);
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readFailure(errno);
    return bytes;
}

void readFileInPieces(const QString &path, const PieceSink &take, qsizetype pieceSize) {
    QFile file(path);
    openRegularFileForReading(file, QIODevice::Unbuffered);
    const qint64 size = file.size();
    QByteArray piece(std::max<qsizetype>(pieceSize, 1), Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            throw readFailure(errno);
        if (got == 0 || !take(QByteArrayView(piece.constData(), got), size))
            return;
    }
}

} // namespace kelvari
