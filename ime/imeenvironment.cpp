/*
 * Finds where the input methods keep their files, using the process environment, and tells for
 * each one which engines are installed and whether it can be registered into. fromProcess reads
 * HOME and the XDG variables, keeping only absolute values and otherwise falling back to the usual
 * defaults. detectInputMethod then looks for each engine's marker file under the data folders and
 * names the user file through detail::userFile. inputMethods fixes the order Mozc, Anthy, Skk,
 * which the key lookup and detectInputMethods follow.
 */
#include "ime/imeenvironment.h"

#include "ime/stores.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvari::ime {
namespace {

// An XDG variable counts only when it holds an absolute path.
QString xdgFolder(const char *name, const QString &fallback) {
    // An unset variable decodes to an empty string, which is not absolute and so takes the
    // fallback, as a relative value does; cleanPath turns "/home/u/" into "/home/u".
    const QString value = QFile::decodeName(qgetenv(name));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

// Ties an engine package to the input method it serves and to the file its package installs, a
// relative path tried under each data folder.
struct EngineMark {
    InputMethod method;
    const char *engine;
    const char *file; // under one of the data folders
};

// What each engine's package puts into the shared data folders.
constexpr EngineMark kEngineMarks[] = {
    {InputMethod::Mozc, "fcitx5-mozc", "fcitx5/addon/mozc.conf"},
    {InputMethod::Mozc, "ibus-mozc", "ibus/component/mozc.xml"},
    {InputMethod::Mozc, "fcitx-mozc", "fcitx/addon/fcitx-mozc.conf"},
    {InputMethod::Anthy, "fcitx5-anthy", "fcitx5/addon/anthy.conf"},
    {InputMethod::Anthy, "ibus-anthy", "ibus/component/anthy.xml"},
    {InputMethod::Anthy, "fcitx-anthy", "fcitx/addon/fcitx-anthy.conf"},
    {InputMethod::Skk, "fcitx5-skk", "fcitx5/addon/skk.conf"},
};

// The Japanese reason stored in missing when no engine for the method was found; empty for a value
// outside the enum.
QString missingEngine(InputMethod method) {
    switch (method) {
    case InputMethod::Mozc:
        return QStringLiteral("Mozc の入力メソッドが入っていません"
                              "（fcitx5-mozc か ibus-mozc のパッケージを入れてください）。");
    case InputMethod::Anthy:
        return QStringLiteral("Anthy の入力メソッドが入っていません"
                              "（fcitx5-anthy か ibus-anthy のパッケージを入れてください）。");
    case InputMethod::Skk:
        return QStringLiteral(
            "fcitx5 の SKK が入っていません（fcitx5-skk のパッケージを入れてください）。");
    }
    return {};
}

} // namespace

const QList<InputMethod> &inputMethods() {
    static const QList<InputMethod> all{InputMethod::Mozc, InputMethod::Anthy, InputMethod::Skk};
    return all;
}

QString inputMethodKey(InputMethod method) {
    switch (method) {
    case InputMethod::Mozc:
        return QStringLiteral("mozc");
    case InputMethod::Anthy:
        return QStringLiteral("anthy");
    case InputMethod::Skk:
        return QStringLiteral("skk");
    }
    return {};
}

// An exact, case-sensitive match against the keys, so "Mozc" or "MOZC" give nullopt.
std::optional<InputMethod> inputMethodFromKey(QStringView key) {
    for (InputMethod method : inputMethods()) {
        if (key == inputMethodKey(method))
            return method;
    }
    return std::nullopt;
}

QString inputMethodLabel(InputMethod method) {
    switch (method) {
    case InputMethod::Mozc:
        return QStringLiteral("Mozc");
    case InputMethod::Anthy:
        return QStringLiteral("Anthy");
    case InputMethod::Skk:
        return QStringLiteral("SKK");
    }
    return {};
}

ImeEnvironment ImeEnvironment::fromProcess() {
    ImeEnvironment env;
    env.home = xdgFolder("HOME", QDir::homePath());
    // The defaults build on the home just resolved, so a run that sets only HOME moves every
    // folder along with it.
    env.configHome = xdgFolder("XDG_CONFIG_HOME", env.home + QStringLiteral("/.config"));
    env.dataHome = xdgFolder("XDG_DATA_HOME", env.home + QStringLiteral("/.local/share"));
    // Split on colons with empty pieces skipped and relative ones dropped:
    // "/opt/share::rel:/usr/share" gives /opt/share and /usr/share.
    for (const QString &dir :
         QFile::decodeName(qgetenv("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            env.dataDirs << QDir::cleanPath(dir);
    }
    // The standard defaults apply only when no absolute folder is left.
    if (env.dataDirs.isEmpty())
        env.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    env.dataRoot = Folders::dataRoot();
    return env;
}

InputMethodStatus detectInputMethod(InputMethod method, const ImeEnvironment &env) {
    InputMethodStatus status;
    status.method = method;
    // The data folders are tried in order and the first hit is enough, so an engine is listed at
    // most once, and engines come out in table order.
    for (const EngineMark &mark : kEngineMarks) {
        if (mark.method != method)
            continue;
        for (const QString &dir : env.dataDirs) {
            if (QFileInfo::exists(dir + u'/' + QLatin1String(mark.file))) {
                status.engines << QLatin1String(mark.engine);
                break;
            }
        }
    }
    // With an engine found, Mozc and Skk are usable; Anthy takes whatever
    // detail::anthyLibraryProblem reports, so it is usable only when that is empty.
    if (status.engines.isEmpty())
        status.missing = missingEngine(method);
    else if (method == InputMethod::Anthy)
        status.missing = detail::anthyLibraryProblem();
    // The user file is named even when the method is unusable; userFileExists is true only for a
    // regular file.
    status.userFile = detail::userFile(method, env);
    status.userFileExists = QFileInfo(status.userFile).isFile();
    return status;
}

QList<InputMethodStatus> detectInputMethods(const ImeEnvironment &env) {
    QList<InputMethodStatus> all;
    for (InputMethod method : inputMethods())
        all << detectInputMethod(method, env);
    return all;
}

} // namespace kelvari::ime
