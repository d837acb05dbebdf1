#include "uninstaller/platformhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvari::uninst {

void PlatformRegistry::deleteKeyTree(RegRoot root, const QByteArray &path) {
    try {
        m_registry.deleteKey(root, path);
    } catch (const RegistryFileDamaged &) {
        throw; // reported by the engine
    } catch (const AppError &) {
        // A key that cannot be deleted is passed over, like a missing one.
    }
}

void PlatformRegistry::createKey(RegRoot root, const QByteArray &path) {
    m_registry.createKey(root, path);
}

void PlatformRegistry::writeString(RegRoot root, const QByteArray &path, const QByteArray &name,
                                   const QByteArray &text) {
    m_registry.writeString(root, path, name, text);
}

bool DiskFiles::isFile(const QString &path) const {
    return QFileInfo(path).isFile();
}

std::optional<QByteArray> DiskFiles::read(const QString &path) const {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

namespace {

bool isLink(const QFileInfo &info) {
    return info.isSymbolicLink() || info.isJunction();
}

// Every step between the line's folder and the file is a real folder: a link
// on the way would take the name somewhere else.
bool reachedWithoutLinks(const ContainedPath &file) {
    QString path = file.folder;
    for (qsizetype i = 0; i + 1 < file.names.size(); ++i) {
        path += file.names.at(i);
        const QFileInfo step(path);
        if (isLink(step) || !step.isDir())
            return false;
        path += QDir::separator();
    }
    return true;
}

// A link is the file itself, wherever it points; a real folder is no file.
bool isFileEntry(const QString &path) {
    const QFileInfo info(path);
    return isLink(info) || !info.isDir();
}

} // namespace

bool DiskFiles::removeFile(const ContainedPath &file) {
    const QString path = file.path();
    if (!reachedWithoutLinks(file) || !isFileEntry(path))
        return false;
    return QFile::remove(path);
}

bool DiskFiles::renameFile(const ContainedPath &from, const ContainedPath &to) {
    const QString source = from.path();
    const QString target = to.path();
    if (!reachedWithoutLinks(from) || !reachedWithoutLinks(to) || !isFileEntry(source))
        return false;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFile::rename(source, target);
}

bool DiskFiles::removeEmptyFolder(const QString &path) {
    const QString folder = QDir::cleanPath(path);
    if (!QFileInfo(folder).isDir())
        return false;
    return QDir().rmdir(folder);
}

} // namespace kelvari::uninst
