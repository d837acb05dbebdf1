#pragma once
// Parts of speech in Anthy's personal-dictionary text form. An entry's part of
// speech there is a set of "variable = value" lines: 品詞, and for nouns, adverbs
// and verbs the connections and conjugation the converter should use.

#include <QHash>
#include <QString>

namespace kelvari {

// The attribute lines (joined by LF, no final LF) for the name at `index` of
// the 41; empty for an index out of range.
QString anthyAttributesFor(int index);

// The variables of one entry as read: name to value, blanks trimmed.
using AnthyAttributes = QHash<QString, QString>;

// Parses attribute lines as anthyAttributesFor() writes them.
AnthyAttributes parseAnthyAttributes(QStringView lines);

// The name among the 41 for an entry's attributes; empty when 品詞 is missing or
// names no category of the text form. Where several of the 41 fold into one
// category, the most general of them.
QString anthyPartOfSpeech(const AnthyAttributes &attributes);

} // namespace kelvari
