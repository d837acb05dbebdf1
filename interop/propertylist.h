#pragma once
// The user dictionary of the macOS input method as a property list: an array
// of dictionaries whose key "shortcut" holds the reading and "phrase" the word.
// Read from XML (by our own reader, for speed) or binary (over libplist);
// written as XML.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace kelvari {

struct PlistEntry {
    QString shortcut; // the reading
    QString phrase;   // the word
    int index;        // 1-based position in the array, for lists of problems

    friend bool operator==(const PlistEntry &, const PlistEntry &) = default;
};

// Every element of the array, in order. An element without one of the keys (or
// that is no dictionary) comes back with that field empty, for the caller to
// list. A file that is no property list, whose top is no array, or whose text
// is not UTF-8 gives nullopt and *error (when given) in Japanese.
std::optional<std::vector<PlistEntry>> readUserDictionaryPlist(QByteArrayView bytes,
                                                               QString *error);

// The XML form the macOS tool writes, keys "phrase" before "shortcut".
// Write only texts for which plistCanHold() holds.
QByteArray writeUserDictionaryPlist(const std::vector<PlistEntry> &entries);

// False for text an XML property list cannot carry: control characters other
// than tab, line feed and carriage return, unpaired surrogates, U+FFFE, U+FFFF.
bool plistCanHold(QStringView text);

} // namespace kelvari
