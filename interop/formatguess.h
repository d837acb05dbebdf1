#pragma once
// Which format an imported file is in, from the marks the formats set on
// themselves: a zip or property-list signature, the byte-order mark, a header
// line, else the shape of the first entry.

#include "interop/posmapping.h"
#include "platform/textcodec.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kelvari {

// None when the file fits none of the formats. `encoding`, when given, is the
// one the user named for the file.
std::optional<InteropFormat> guessImportFormat(QByteArrayView bytes,
                                               std::optional<TextEncoding> encoding = std::nullopt);

// The refusal for a file that fits none, naming the formats tried.
QString formatGuessRefusal();

} // namespace kelvari
