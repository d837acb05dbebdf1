/*
 * Splits one line of word-list text into fields in three ways. splitFields cuts at a separator and
 * returns up to three views into the line plus the rest. quotedFields accepts only the exact shape
 * "a","b","c" and also returns views without copying. splitCsv handles general CSV and builds
 * copies, because doubled quotes have to be collapsed. The first two signal failure with a count
 * of 0, and splitCsv signals it with nullopt when a quote is left open.
 */
#include "interop/fieldsplit.h"

#include <algorithm>

namespace kelvari {

namespace {

// QStringView::indexOf(QChar) goes the long way round through the substring
// search; a line's fields are short.
qsizetype indexOfChar(QStringView line, char16_t c, qsizetype from) {
    // Searches the raw UTF-16 units with std::find; when `from` equals the size, the search range
    // is empty and the result is -1.
    const char16_t *const begin = line.utf16();
    const char16_t *const end = begin + line.size();
    const char16_t *const at = std::find(begin + from, end, c);
    return at == end ? -1 : at - begin;
}

} // namespace

Fields splitFields(QStringView line, QChar separator) {
    Fields fields;
    qsizetype start = 0;
    // Each pass takes one field and stops after three or when no separator is left: "a\tb" gives
    // "a", "b" and count 2, while "a\tb\tc\td\te" gives three fields and a rest of "d\te".
    while (fields.count < 3) {
        const qsizetype end = indexOfChar(line, separator.unicode(), start);
        fields.at[size_t(fields.count++)] =
            line.sliced(start, (end < 0 ? line.size() : end) - start);
        if (end < 0)
            return fields;
        start = end + 1;
    }
    fields.rest = line.sliced(start);
    return fields;
}

Fields quotedFields(QStringView line) {
    Fields fields;
    const qsizetype n = line.size();
    // The shortest line of the shape, "","","", is 8 characters, and the two end checks fix
    // quote[0] at 0 and quote[5] at n-1.
    if (n < 8 || line.front() != u'"' || line.back() != u'"')
        return fields;
    // Exactly six quotes: "a","b","c".
    std::array<qsizetype, 6> quote{};
    int quotes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (line[i] != u'"')
            continue;
        // A seventh quote rejects the line at once, without scanning the rest.
        if (quotes == 6)
            return fields;
        quote[size_t(quotes++)] = i;
    }
    // Between quotes 1 and 2, and between 3 and 4, there must be exactly one comma: in "a","b","c"
    // the quotes sit at 0,2,4,6,8,10.
    if (quotes != 6 || quote[2] != quote[1] + 2 || line[quote[1] + 1] != u',' ||
        quote[4] != quote[3] + 2 || line[quote[3] + 1] != u',')
        return fields;
    // Empty fields are allowed: "","","" yields three empty views.
    fields.at = {line.sliced(1, quote[1] - 1), line.sliced(quote[2] + 1, quote[3] - quote[2] - 1),
                 line.sliced(quote[4] + 1, quote[5] - quote[4] - 1)};
    fields.count = 3;
    return fields;
}

std::optional<QStringList> splitCsv(QStringView line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    // Only a quote still open at the end fails; an empty line gives one empty field.
    if (quoted)
        return std::nullopt;
    fields.append(field);
    return fields;
}

} // namespace kelvari
