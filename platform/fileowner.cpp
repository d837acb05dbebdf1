/*
 * Answers questions about who owns a file: the effective user id on Unix, a file's owner id
 * through QFileInfo, and whether a path lies under a folder where the system installs programs.
 * Links are resolved before that check. On Windows those folders come from environment variables;
 * elsewhere they are a fixed list of Unix and macOS folders.
 */
#include "platform/fileowner.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kelvari::FileOwner {
namespace {

QStringList systemProgramFolders() {
#ifdef Q_OS_WIN
    QStringList folders;
    // Unset or empty variables are skipped. Each folder is turned to forward slashes and cleaned,
    // so it compares with the form that resolved() returns.
    for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            folders.append(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    }
    return folders;
#else
    return {QStringLiteral("/usr"),       QStringLiteral("/opt"),
            QStringLiteral("/bin"),       QStringLiteral("/sbin"),
            QStringLiteral("/lib"),       QStringLiteral("/lib32"),
            QStringLiteral("/lib64"),     QStringLiteral("/libx32"),
            QStringLiteral("/snap"),      QStringLiteral("/nix/store"),
            QStringLiteral("/gnu/store"), QStringLiteral("/var/lib/flatpak"),
            QStringLiteral("/app"),       QStringLiteral("/Applications")};
#endif
}

// The path the system reaches: links resolved where the path exists, so that a
// link elsewhere into /usr counts as /usr.
QString resolved(const QString &path) {
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString canonical = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so its cleaned absolute path is used
    // instead. It already has forward slashes from fromNativeSeparators.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

std::optional<uint> currentUserId() {
#ifdef Q_OS_UNIX
    return static_cast<uint>(geteuid());
#else
    return std::nullopt;
#endif
}

std::optional<uint> ownerId(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const uint owner = info.ownerId();
    if (owner == uint(-2)) // Qt's "not available"
        return std::nullopt;
    return owner;
}

bool inSystemProgramLocation(const QString &path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    const QString target = resolved(path);
    for (const QString &folder : systemProgramFolders()) {
        // Matching either the folder itself or the folder plus '/' lets "/usr/bin" count as "/usr"
        // while keeping "/usrlocal" out.
        if (target.compare(folder, sensitivity) == 0 ||
            target.startsWith(folder + QLatin1Char('/'), sensitivity))
            return true;
    }
    return false;
}

} // namespace kelvari::FileOwner
