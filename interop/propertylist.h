#pragma once
// STUB: stands in for the property-list reader and writer until the real
// module lands; only the interface is meant to stay.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace kelvari {

struct PlistEntry {
    QString shortcut;
    QString phrase;
    int index;
};

std::optional<std::vector<PlistEntry>> readUserDictionaryPlist(QByteArrayView bytes,
                                                               QString *error);
QByteArray writeUserDictionaryPlist(const std::vector<PlistEntry> &entries);

} // namespace kelvari
