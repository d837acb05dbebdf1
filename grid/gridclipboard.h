#pragma once
// The grid's clipboard: CP932 bytes go on it as text and, for a paste here, as
// the exact bytes, also bytes that do not decode.

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvari::gridclipboard {

// The clipboard format that keeps the cells' bytes exactly.
QString cp932MimeType();

// Puts CP932 bytes on the clipboard: as text, and in the format above.
void put(const QByteArray &cp932);

// The clipboard as CP932: our own bytes exactly, else its text encoded, a line
// break at its end dropped. `unmappable` holds the characters that Shift-JIS
// cannot hold (and `bytes` is empty then). None: no text at all.
struct Bytes {
    QByteArray bytes;
    QString unmappable;
};
std::optional<Bytes> read();

// "「…」はShift-JISで表せない文字のため<action>できません。"
QString unmappableMessage(const QString &characters, const QString &action);

} // namespace kelvari::gridclipboard
