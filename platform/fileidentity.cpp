/*
 * Decides whether two existing paths name one file. It first compares their canonical paths, using
 * the platform's case rule. On Unix it then falls back to device and inode numbers, so hard links
 * and a second mount of the same file also match.
 */
#include "platform/fileidentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kelvari {
namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// An empty canonical path means the file could not be resolved, so it matches nothing, not even
// another empty path.
bool samePath(const QString &a, const QString &b) {
    return !a.isEmpty() && a.compare(b, kPathCase) == 0;
}

#ifdef Q_OS_UNIX
bool sameDeviceAndInode(const QString &a, const QString &b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
#endif

} // namespace

bool isSameFile(const QString &a, const QString &b) {
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    // A file that does not exist is no other file.
    if (!infoA.exists() || !infoB.exists())
        return false;
    if (samePath(infoA.canonicalFilePath(), infoB.canonicalFilePath()))
        return true;
#ifdef Q_OS_UNIX
    return sameDeviceAndInode(a, b);
#else
    return false;
#endif
}

} // namespace kelvari
