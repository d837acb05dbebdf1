#pragma once
// The uninstaller's move from the program's folder into the Windows folder on
// the first start of a version. One copy serves every program that uses it, so
// the Windows folder keeps the newer of the two by modification date; a missing
// file counts as older than any existing one. A program folder that is not the
// running user's to change gives a copy and keeps its own.

#include <QString>
#include <functional>
#include <optional>

namespace kelvari {

enum class UninstallerPlacement {
    NothingToDo,   // no copy in the program's folder
    Moved,         // the newer copy now lies in the Windows folder only
    Copied,        // placed in the Windows folder, but the program's folder kept its copy
    SourceDeleted, // the Windows folder's copy was as new or newer; ours was deleted
    SourceKept,    // the Windows folder's copy was as new or newer; ours stays
    Failed,        // the newer copy could not be written into the Windows folder
};

using RemoveFile = std::function<bool(const QString &path)>;

// Places `source` at `target` when it is strictly newer, else deletes it. The
// target is written in full (with the source's date and permissions) before the
// source is removed, so a program folder that cannot be written to (an install
// for all users) still leaves a working uninstaller in the Windows folder.
UninstallerPlacement placeUninstaller(const QString &source, const QString &target,
                                      const RemoveFile &removeFile);

// What decides whether the program's folder may be changed.
struct ProgramFolderFacts {
    std::optional<uint> user;        // the running user; none where files carry no owner
    std::optional<uint> folderOwner; // none when the system cannot say
    std::optional<uint> fileOwner;   // the uninstaller's
    bool systemLocation = false;     // where the system installs programs for everyone
};
ProgramFolderFacts programFolderFacts(const QString &folder, const QString &uninstaller);

// A folder that the package manager keeps (it verifies its files later), or
// that another user owns, is never changed, also when we could write it: every
// user's first start needs the uninstaller there. Root owns /usr but does not
// install into it by running the editor, so a system location is never ours.
bool mayChangeProgramFolder(const ProgramFolderFacts &facts);

// As above, on the disk: the source's folder gives up its copy only when it is
// ours to change.
UninstallerPlacement placeUninstaller(const QString &source, const QString &target);

} // namespace kelvari
