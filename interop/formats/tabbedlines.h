#pragma once
// Lines of reading, word and part of speech separated by tabs, as three of the
// formats write them; a fourth column is a comment.

#include "interop/formatunit.h"

namespace kelvari {

// Lines that begin with `commentMark` are passed over.
std::unique_ptr<LineReader> tabbedLineReader(EntryCollector &out, const PosNameLookup &names,
                                             QChar commentMark);

// The file as the dictionary utilities write it: UTF-16LE with a byte-order
// mark, `header` first; none when the lines are no Shift-JIS.
std::optional<QByteArray> utf16FileWithHeader(const QString &header, const QByteArray &lines);

// Whether `line` is reading, word and a part of speech that `table` knows.
bool isTabbedEntryOf(QStringView line, const PosTable &table);

} // namespace kelvari
