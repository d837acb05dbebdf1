#pragma once
// Splitting the lines of word-list text into their fields, as views into the
// line wherever no quoting has to be undone.

#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace kelvari {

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
