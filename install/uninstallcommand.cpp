/*
 * Reads the UninstallString value under LocalMachine for the about dialog's uninstall key and
 * decodes it exactly from CP932. It then splits the text after the first occurrence of the
 * uninstaller's file name followed by " /u ", and checks that the program part can be executed.
 * Each failure returns UninstallCommandMissing with a Japanese message rather than throwing.
 */
#include "install/uninstallcommand.h"

#include "install/aboutdlg.h"
#include "platform/registry.h"
#include "platform/sjis.h"

#include <QFileInfo>

namespace kelvari {

std::variant<UninstallCommand, UninstallCommandMissing>
registeredUninstallCommand(const Registry &registry, const TAboutDlg &about) {
    // This path is built only for the messages; the lookup itself uses the raw key.
    const QString where = QStringLiteral("HKEY_LOCAL_MACHINE\\") +
                          sjis::decode(about.UninstallKey()) + QStringLiteral("\\UninstallString");
    const std::optional<RegValue> value =
        registry.readValue(RegRoot::LocalMachine, about.UninstallKey(), "UninstallString");
    if (!value) {
        return UninstallCommandMissing{
            about.ApplicationTitle() +
            QStringLiteral("のアンインストール情報がありません（%1、%2）。\n"
                           "エディタを一度起動して終了すると登録されます。")
                .arg(where, registry.fileFor(RegRoot::LocalMachine))};
    }
    const std::optional<QString> text = sjis::decodeExact(value->data);
    const QString separator = TAboutDlg::uninstallerFileName() + QStringLiteral(" /u ");
    const qsizetype at = text ? text->indexOf(separator) : -1;
    // A failed exact decode leaves at as -1, and a separator with nothing after it is refused.
    // Example, with an uninstaller named U: in "/opt/k/U /u /s.sh" the separator "U /u " starts at
    // 7, so the program is left(8), "/opt/k/U", and the argument is mid(12), "/s.sh".
    if (at < 0 || at + separator.size() == text->size()) {
        return UninstallCommandMissing{
            QStringLiteral("アンインストール情報を読み取れません（%1）: %2")
                .arg(where, sjis::decode(value->data))};
    }
    UninstallCommand command;
    command.program = text->left(at + TAboutDlg::uninstallerFileName().size());
    command.arguments = {QStringLiteral("/u"), text->mid(at + separator.size())};
    if (!QFileInfo(command.program).isExecutable()) {
        return UninstallCommandMissing{QStringLiteral("アンインストーラが見つかりません: ") +
                                       command.program};
    }
    return command;
}

} // namespace kelvari
