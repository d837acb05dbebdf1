#pragma once
// Splitting the lines of word-list text into their fields, as views into the
// line wherever no quoting has to be undone.

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

namespace kelvari {

// Whether the text is empty or white space only. No white space lies above
// U+3000: kana and kanji answer at once.
inline bool isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() <= 0x3000 && c.isSpace(); });
}

// The first three fields of a line split at `separator`, and how many fields
// it has, counting no further than three.
struct Fields {
    std::array<QStringView, 3> at;
    int count = 0;
    QStringView rest; // what follows the third field's separator (splitFields only)
};

Fields splitFields(QStringView line, QChar separator);

// The line "a","b","c" with no other quotes, as views into it; no fields when
// it is not of that shape.
Fields quotedFields(QStringView line);

// A CSV line: fields separated by ",", a field in double quotes may hold commas
// and doubled quotes. None when a quote is left open.
std::optional<QStringList> splitCsv(QStringView line);

} // namespace kelvari
