#pragma once
// STUB: stands in for the zip reader and writer until the real module lands;
// only the interface is meant to stay.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kelvari {

// The contents of the member `name`; none, with `error` set, when the bytes
// are no zip archive or hold no such member.
std::optional<QByteArray> readZipMember(QByteArrayView zip, const char *name, QString *error);

// A zip archive holding one member.
QByteArray writeZip(const char *memberName, QByteArrayView contents);

} // namespace kelvari
