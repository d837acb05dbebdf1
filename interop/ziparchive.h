#pragma once
// One member of a zip archive in and out, over libzip, in memory. Archives come
// from outside, so reading refuses damaged archives and members too large to
// hold, with a message for the user.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kelvari {

// Members larger than this are refused: no word list comes near it, and a
// small archive that unpacks to more is an attack on memory.
inline constexpr qint64 maxZipMemberSize = qint64(512) * 1024 * 1024;

// The member `name` of the archive `zip` (a member of that name in a folder of
// the archive when there is none at the top). On failure nullopt, and *error
// (when given) says why in Japanese.
std::optional<QByteArray> readZipMember(QByteArrayView zip, const char *name, QString *error);

// An archive of one deflated member. The same contents always give the same
// bytes: the member's time is fixed, so exports are reproducible. Empty only
// when libzip fails (out of memory).
QByteArray writeZip(const char *memberName, QByteArrayView contents);

} // namespace kelvari
