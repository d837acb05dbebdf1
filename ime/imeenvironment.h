#pragma once
// The input methods a word list can be registered into, and where on this
// machine their engines and their user data are. Everything is found from the
// environment the way the input methods find it themselves, so that a run
// with another $HOME (a test's) never touches the real account's files.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvari::ime {

enum class InputMethod { Mozc, Anthy, Skk };

// Every input method, in the order they are offered.
const QList<InputMethod> &inputMethods();
// "mozc", "anthy", "skk": the command line's names.
QString inputMethodKey(InputMethod method);
std::optional<InputMethod> inputMethodFromKey(QStringView key);
// "Mozc", "Anthy", "SKK": what messages call them.
QString inputMethodLabel(InputMethod method);

struct ImeEnvironment {
    QString home;         // $HOME
    QString configHome;   // $XDG_CONFIG_HOME, else ~/.config
    QString dataHome;     // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QString dataRoot;     // this program's data root: the records of what it added

    // The running process's: $HOME and the XDG variables as the input methods
    // read them (an unset, empty or relative value means the default), and
    // the program's data root.
    static ImeEnvironment fromProcess();
};

// What is on this machine for one input method.
struct InputMethodStatus {
    InputMethod method = InputMethod::Mozc;
    // The engines found that use this input method's dictionary
    // ("fcitx5-mozc", "ibus-mozc"); empty when none is installed.
    QStringList engines;
    // Why it cannot be registered into, in Japanese; empty when it can.
    QString missing;
    // The user file that registration changes, and whether it exists yet.
    QString userFile;
    bool userFileExists = false;

    bool usable() const { return missing.isEmpty(); }
};

InputMethodStatus detectInputMethod(InputMethod method, const ImeEnvironment &env);
QList<InputMethodStatus> detectInputMethods(const ImeEnvironment &env);

} // namespace kelvari::ime
