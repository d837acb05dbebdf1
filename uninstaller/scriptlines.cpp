/*
 * Parses single script body lines into registry keys, values and file names. The recognisers find
 * a marker anywhere in the line, but the parsers cut at the marker's length from the line start,
 * so each line is tested with its recogniser before it is parsed. Every name that reaches the
 * registry or the disk must pass isExactText, and file names also pass containedPath.
 */
#include "uninstaller/scriptlines.h"

#include "platform/sjis.h"
#include "uninstaller/scriptpath.h"

#include <array>
#include <utility>

namespace kelvari::uninst {
namespace {

constexpr QByteArrayView kUninstMarker = "Uninst=";
constexpr QByteArrayView kInstMarker = "Inst=";
constexpr QByteArrayView kKeyMarker = "Key=";
constexpr QByteArrayView kStringMarker = "String=";

const QByteArray kUninstallListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const QByteArray kVendorKey = "Software\\Vesk\\";

// rootForAbbreviation searches these six pairs in order. Any other abbreviation gives no root, and
// the engine then never acts on the line.
constexpr std::array<std::pair<const char *, RegRoot>, 6> kRoots{{
    {"HCR", RegRoot::ClassesRoot},
    {"HCU", RegRoot::CurrentUser},
    {"HLM", RegRoot::LocalMachine},
    {"HU", RegRoot::Users},
    {"HCC", RegRoot::CurrentConfig},
    {"HDD", RegRoot::DynData},
}};

} // namespace

std::optional<RegRoot> rootForAbbreviation(const QByteArray &abbreviation) {
    for (const auto &[text, root] : kRoots) {
        if (abbreviation == text)
            return root;
    }
    return std::nullopt;
}

bool isUninstLine(const QByteArray &line) {
    return line.contains(kUninstMarker);
}
bool isInstLine(const QByteArray &line) {
    return line.contains(kInstMarker);
}

std::optional<QByteArray> uninstKeyPath(const QByteArray &line) {
    // "Uninst=App" gives "App", which is appended to the list key. That key already ends in a
    // separator.
    const QByteArray name = line.mid(kUninstMarker.size());
    if (!namesSubkey(name) || !isExactText(name))
        return std::nullopt;
    return kUninstallListKey + name;
}

std::optional<QByteArray> instKeyPath(const QByteArray &line) {
    const QByteArray name = line.mid(kInstMarker.size());
    if (!namesSubkey(name) || !isExactText(name))
        return std::nullopt;
    return kVendorKey + name;
}

bool isKeyLine(const QByteArray &line) {
    return line.contains(kKeyMarker);
}

KeyLine parseKeyLine(const QByteArray &line) {
    KeyLine key;
    const qsizetype rootStart = kKeyMarker.size();
    // For "Key=HCU\Software\App" the first backslash is at 7. That gives rootText "HCU" and path
    // "\Software\App", with the leading backslash kept.
    const qsizetype slash = line.indexOf('\\');
    if (slash < 0) {
        key.rootText = line.mid(rootStart);
    } else {
        // A "\" before the root's position leaves no root at all.
        key.rootText = slash > rootStart ? line.mid(rootStart, slash - rootStart) : QByteArray();
        key.path = line.mid(slash);
    }
    // An inexact path is never acted on: it could name some other key.
    if (isExactText(key.path))
        key.root = rootForAbbreviation(key.rootText);
    return key;
}

bool isStringLine(const QByteArray &line) {
    return line.contains(kStringMarker);
}

StringLine parseStringLine(const QByteArray &line) {
    // Only the first comma splits the line. So "String=Ver,1,2" gives name "Ver" and text "1,2".
    const QByteArray value = line.mid(kStringMarker.size());
    const qsizetype comma = value.indexOf(',');
    if (comma < 0)
        return StringLine{QByteArray(), value};
    return StringLine{value.left(comma), value.mid(comma + 1)};
}

CreateRegLine classifyCreateRegLine(const QByteArray &line) {
    const qsizetype key = line.indexOf(kKeyMarker);
    const qsizetype string = line.indexOf(kStringMarker);
    if (key < 0 && string < 0)
        return CreateRegLine::Other;
    // Key wins when there is no String marker or when Key= comes first. So "Key=HCU\a,String=x" is
    // a Key line.
    if (string < 0 || (key >= 0 && key < string))
        return CreateRegLine::Key;
    return CreateRegLine::String;
}

bool namesSubkey(const QByteArray &path) {
    // The result is false for an empty path and for "\" or "\\", which name only the root.
    for (const char c : path) {
        if (c != '\\')
            return true;
    }
    return false;
}

FileLine resolveFileLine(const QByteArray &line, const QString &scriptFolder,
                         const QString &windowsFolder, const QString &systemFolder) {
    // Both prefixes are seven bytes long and matched case-sensitively at the start. So
    // "SysDir\a.dll" gives the system folder and the name "a.dll".
    if (line.startsWith("WinDir\\"))
        return FileLine{windowsFolder, line.mid(7)};
    if (line.startsWith("SysDir\\"))
        return FileLine{systemFolder, line.mid(7)};
    return FileLine{scriptFolder, line};
}

std::optional<ContainedPath> filePathFor(const QString &folder, const QByteArray &name) {
    // Decoding first keeps a 0x5C trail byte (表, ソ) from being taken for a separator.
    const std::optional<QString> text = sjis::decodeExact(name);
    if (!text)
        return std::nullopt;
    return containedPath(folder, *text);
}

bool isExactText(const QByteArray &bytes) {
    return sjis::decodeExact(bytes).has_value();
}

bool isSaveFolderLine(const QByteArray &line) {
    // Only the whole line, untrimmed, counts.
    return line == "SaveFolder";
}

} // namespace kelvari::uninst
