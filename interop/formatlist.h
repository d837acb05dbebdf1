#pragma once
// The formats of other input methods' word lists, in one list: what each is
// called, which files it comes in and which encodings it is published in.
// Commands, the command line, the file filters and the tests go through it.

#include "interop/posmapping.h"
#include "platform/textcodec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvari {

struct InteropFormatInfo {
    InteropFormat format;
    QString name;         // "mozc": the command line's name
    QString label;        // what a file dialog's filter calls it
    QStringList suffixes; // without the dot; the first is given to new files
    // The encodings the format is published in, the likeliest first. A
    // byte-order mark or a coding cookie may still name another.
    QList<TextEncoding> encodings;
    bool exports = true; // false: import only
};

// Every format, in the order menus and usage list them; import-only ones last.
const QList<InteropFormatInfo> &interopFormats();
const InteropFormatInfo &formatInfo(InteropFormat format);

// "mozc", "msime", "skk", "atok", "gboard", "macos", "kotoeri", "anthy" (and
// "text" for import only).
std::optional<InteropFormat> interopFormatFromName(const QString &name);
QString interopFormatName(InteropFormat format);

// Every format an export can write, and every one an import reads.
QList<InteropFormat> exportFormats();
QList<InteropFormat> importFormats();

// "*.txt *.csv" for a file dialog's filter.
QString filePatternOf(InteropFormat format);

} // namespace kelvari
