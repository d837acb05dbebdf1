#pragma once
// The uninstall command that the editor registers on every close, read back and
// taken apart for running on a system without a list of installed programs
// (kelvari-uninstall).

#include <QString>
#include <QStringList>
#include <variant>

namespace kelvari {

class Registry;
class TAboutDlg;

struct UninstallCommand {
    QString program;
    QStringList arguments; // "/u" and the script's path, whole
};

// Why there is no command to run; `message` is for the user (Japanese).
struct UninstallCommandMissing {
    QString message;
};

// The command registered for `about`'s version. The registration is CP932 text
// and names its paths unquoted: it is split where the uninstaller's name and
// " /u " end, so blanks and Japanese names in either path arrive whole. Throws
// RegistryError when the registry file cannot be read.
std::variant<UninstallCommand, UninstallCommandMissing>
registeredUninstallCommand(const Registry &registry, const TAboutDlg &about);

} // namespace kelvari
