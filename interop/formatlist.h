#pragma once
// The formats of other input methods' word lists, in one list of units (see
// formatunit.h). Commands, the command line, the file filters, the format
// guess and the tests go through it.

#include "interop/formatunit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace kelvari {

// Every format, in the order menus and usage list them; import-only ones last.
const QList<const FormatUnit *> &formatUnits();
const FormatUnit &formatUnit(InteropFormat format);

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

// The format's name for one of the 41 names; empty when `name` is none of
// them. Formats without parts of speech give `name` back.
QByteArray posToTarget(InteropFormat format, QByteArrayView name);

// The name among the 41 for a format's name; empty when unknown. Formats
// without parts of speech give "名詞".
QByteArray posFromTarget(InteropFormat format, QByteArrayView targetName);

// Every part-of-speech name the format knows; none for formats without them.
const QList<QByteArray> &targetPosNames(InteropFormat format);

} // namespace kelvari
