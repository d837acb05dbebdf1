#include "interop/fieldsplit.h"

#include <algorithm>

namespace kelvari {

namespace {

// QStringView::indexOf(QChar) goes the long way round through the substring
// search; a line's fields are short.
qsizetype indexOfChar(QStringView line, char16_t c, qsizetype from) {
    const char16_t *const begin = line.utf16();
    const char16_t *const end = begin + line.size();
    const char16_t *const at = std::find(begin + from, end, c);
    return at == end ? -1 : at - begin;
}

} // namespace

Fields splitFields(QStringView line, QChar separator) {
    Fields fields;
    qsizetype start = 0;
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
    if (line.size() < 8 || line.front() != u'"' || line.back() != u'"' || line.count(u'"') != 6)
        return fields;
    const QStringView inner = line.sliced(1, line.size() - 2);
    const qsizetype a = inner.indexOf(u"\",\"");
    const qsizetype b = a < 0 ? -1 : inner.indexOf(u"\",\"", a + 3);
    if (b < 0)
        return fields;
    fields.at = {inner.first(a), inner.sliced(a + 3, b - a - 3), inner.sliced(b + 3)};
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
    if (quoted)
        return std::nullopt;
    fields.append(field);
    return fields;
}

} // namespace kelvari
