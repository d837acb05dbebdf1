#include "install/uninstallerplacement.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/fileowner.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace kelvari {
namespace {

std::optional<QDateTime> modified(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return info.lastModified();
}

// Replaces `target` in one step, so that the Windows folder never lacks an
// uninstaller, and gives it the source's date: the next comparison must see the
// date the uninstaller was made, not the day it was copied.
bool copyOver(const QString &source, const QString &target, const QDateTime &date) {
    try {
        copyFileAtomically(source, target);
    } catch (const AppError &) {
        return false;
    }
    QFile written(target);
    if (written.open(QIODevice::ReadWrite)) {
        written.setFileTime(date, QFileDevice::FileModificationTime);
        written.close();
    }
    // Last: a read-only permission would refuse the date.
    written.setPermissions(QFileInfo(source).permissions());
    return true;
}

} // namespace

UninstallerPlacement placeUninstaller(const QString &source, const QString &target,
                                      const RemoveFile &removeFile) {
    const std::optional<QDateTime> sourceDate = modified(source);
    if (!sourceDate)
        return UninstallerPlacement::NothingToDo;
    const std::optional<QDateTime> targetDate = modified(target);
    if (!targetDate || *sourceDate > *targetDate) {
        if (!copyOver(source, target, *sourceDate))
            return UninstallerPlacement::Failed;
        return removeFile(source) ? UninstallerPlacement::Moved : UninstallerPlacement::Copied;
    }
    return removeFile(source) ? UninstallerPlacement::SourceDeleted
                              : UninstallerPlacement::SourceKept;
}

ProgramFolderFacts programFolderFacts(const QString &folder, const QString &uninstaller) {
    ProgramFolderFacts facts;
    facts.user = FileOwner::currentUserId();
    facts.folderOwner = FileOwner::ownerId(folder);
    facts.fileOwner = FileOwner::ownerId(uninstaller);
    facts.systemLocation = FileOwner::inSystemProgramLocation(folder);
    return facts;
}

bool mayChangeProgramFolder(const ProgramFolderFacts &facts) {
    if (facts.systemLocation)
        return false;
    // Without owner ids the folder's permissions decide: a refused deletion
    // keeps the copy.
    if (!facts.user)
        return true;
    // An owner the system cannot name is not ours either.
    return facts.folderOwner == facts.user && facts.fileOwner == facts.user;
}

UninstallerPlacement placeUninstaller(const QString &source, const QString &target) {
    const ProgramFolderFacts facts = programFolderFacts(QFileInfo(source).absolutePath(), source);
    if (!mayChangeProgramFolder(facts))
        return placeUninstaller(source, target, [](const QString &) { return false; });
    return placeUninstaller(source, target,
                            [](const QString &path) { return QFile::remove(path); });
}

} // namespace kelvari
