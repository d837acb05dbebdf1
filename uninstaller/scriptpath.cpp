/*
 * Finds the script's absolute path and folder from the command line, and confines names written in
 * the script to a folder. Backslash, slash and colon all count as separators, so "C:App.inf"
 * splits after the colon. containedPath resolves "." and ".." itself, and ContainedPath::path
 * joins the remaining names onto the folder.
 */
#include "uninstaller/scriptpath.h"

#include <QDir>

namespace kelvari::uninst {
namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('/');
}

qsizetype lastSeparator(const QString &path) {
    // Returns -1 when there is no separator. folderOf then gives an empty string and fileNameOf
    // gives the whole path.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> scriptArgument(const QStringList &arguments) {
    if (arguments.size() < 2 || arguments.first() != QStringLiteral("/u"))
        return std::nullopt;
    // {"/u", "C:\My", "App\"} becomes "C:\My App\".
    const QString joined = arguments.mid(1).join(QLatin1Char(' '));
    // "/u" with nothing but blanks names no script; running it would treat the
    // current folder as the application's folder.
    if (joined.trimmed().isEmpty())
        return std::nullopt;
    return joined;
}

QString completeScriptPath(const QString &argument) {
    // Only the last name is tested, so a dot in a folder name does not count. "C:\v1.0\" becomes
    // "C:\v1.0\Uninst.inf".
    if (fileNameOf(argument).contains(QLatin1Char('.')))
        return argument;
    return argument + QStringLiteral("Uninst.inf");
}

QString folderOf(const QString &path) {
    return path.left(lastSeparator(path) + 1);
}

QString fileNameOf(const QString &path) {
    return path.mid(lastSeparator(path) + 1);
}

QString toNativePath(const QString &scriptStylePath) {
    QString path = scriptStylePath;
    // QDir::toNativeSeparators converts only "/", so backslashes are turned into slashes first.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(path);
}

namespace {

// Only dots and blanks: Windows drops trailing dots and blanks from a name, so
// ".. " or "..." could come to mean "..".
bool isDotsAndBlanks(const QString &step) {
    for (const QChar c : step) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

QString ContainedPath::path() const {
    // Names ["a", "b.txt"] under "C:\App\" give "C:\App\a\b.txt".
    return folder + names.join(QDir::separator());
}

std::optional<ContainedPath> containedPath(const QString &folder, const QString &name) {
    ContainedPath contained{folder, {}};
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList steps = text.split(QLatin1Char('/'));
    // "a\", "a\." and "a\.." name a folder, never a file.
    const QString &last = steps.last();
    if (last.isEmpty() || last == QStringLiteral(".") || last == QStringLiteral(".."))
        return std::nullopt;
    // "a\.\..\b.txt" gives ["b.txt"]. "..\b.txt" fails, because its ".." comes when there is no
    // earlier step to take back. The last step was checked above, so every result holds at least
    // one name.
    for (const QString &step : steps) {
        if (step.isEmpty() || step == QStringLiteral("."))
            continue;
        if (step == QStringLiteral("..")) {
            if (contained.names.isEmpty())
                return std::nullopt;
            contained.names.removeLast();
            continue;
        }
        if (isDotsAndBlanks(step))
            return std::nullopt;
#ifdef Q_OS_WIN
        // A drive or a stream of another file.
        if (step.contains(QLatin1Char(':')))
            return std::nullopt;
#endif
        contained.names.append(step);
    }
    return contained;
}

ScriptLocation locateScript(const QString &argument) {
    const QString path = completeScriptPath(argument);
    ScriptLocation location;
    location.fileName = fileNameOf(path);
    location.path = QDir::toNativeSeparators(QDir::current().absoluteFilePath(toNativePath(path)));
    const QString folder = toNativePath(folderOf(path));
    // "Setup" is completed to "SetupUninst.inf", which has no folder, so the current folder is
    // used.
    location.folder = QDir::toNativeSeparators(
        folder.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(folder));
    if (!location.folder.endsWith(QDir::separator()))
        location.folder += QDir::separator();
    return location;
}

} // namespace kelvari::uninst
