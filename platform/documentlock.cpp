/*
 * Marks a document as in use by a lock file beside it, kept for as long as this object holds it;
 * holderOf probes another document's lock without keeping it.
 */
#include "platform/documentlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace kelvari {

DocumentLock::DocumentLock() = default;

DocumentLock::~DocumentLock() = default;

QString DocumentLock::lockPathFor(const QString &document) {
    const QFileInfo info(document);
    // For /data/list.txt this gives /data/.~list.txt.lock.
    return info.absoluteDir().filePath(QStringLiteral(".~") + info.fileName() +
                                       QStringLiteral(".lock"));
}

bool DocumentLock::hold(const QString &document) {
    if (m_lock && m_document == document)
        return true;
    // The previous lock goes first, so a failed attempt leaves nothing held.
    release();
    auto lock = std::make_unique<QLockFile>(lockPathFor(document));
    lock->setStaleLockTime(0); // stale only when its process is gone
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    m_document = document;
    return true;
}

void DocumentLock::release() {
    m_lock.reset(); // removes the file
    m_document.clear();
}

std::optional<qint64> DocumentLock::holderOf(const QString &document) {
    QLockFile lock(lockPathFor(document));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return std::nullopt;
    }
    if (lock.error() != QLockFile::LockFailedError)
        return std::nullopt; // no lock can be made there: nobody holds one
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return std::nullopt;
    // A lock this process keeps through hold also fails tryLock above, so without this check it
    // would report its own pid.
    if (pid == QCoreApplication::applicationPid())
        return std::nullopt; // this program's own
    return pid;
}

} // namespace kelvari
