#include "document/dataline.h"

#include "document/stringutils.h"
#include "document/wordlist.h"
#include "platform/sjis.h"
#include "table/cellstore.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvari {
namespace {

struct Separator {
    qsizetype pos = -1; // byte offset, -1 when there is none
    qsizetype len = 0;
};

// Eight bytes at a time: a byte equal to `b` leaves a zero byte in v ^ b…b,
// which the subtraction finds (exactly whether there is one).
constexpr bool holdsByte(quint64 v, unsigned char b) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const quint64 x = v ^ (kOnes * b);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// Whether the byte at `i` starts a character: the bytes before it do not end
// in a lead byte waiting for its second byte.
inline bool startsCharacter(const unsigned char *p, qsizetype i) {
    return !sjis::endsInLoneLeadByte(QByteArrayView(p, i));
}

// The next byte from `i` on that may belong to a separator: a "," or the
// second byte of "、" (0x41); `n` when there is none. Most bytes are passed
// over eight at a time.
inline qsizetype nextSeparatorByte(const unsigned char *p, qsizetype i, qsizetype n) {
    for (; i + 8 <= n; i += 8) {
        quint64 v;
        std::memcpy(&v, p + i, 8);
        if (holdsByte(v, ',') || holdsByte(v, 0x41))
            break;
    }
    for (; i < n; ++i) {
        if (p[i] == ',' || p[i] == 0x41)
            return i;
    }
    return n;
}

// Calls onSeparator(separator) for each separator ("," or "、") of the text in
// order and onTrailComma() for each "," that is the second byte of a
// character, until onSeparator returns false.
template <typename OnSeparator, typename OnTrailComma>
void forEachSeparator(QByteArrayView text, OnSeparator onSeparator, OnTrailComma onTrailComma) {
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = nextSeparatorByte(p, 0, n); i < n; i = nextSeparatorByte(p, i + 1, n)) {
        if (p[i] == ',') {
            if (!startsCharacter(p, i))
                onTrailComma();
            else if (!onSeparator(Separator{i, 1}))
                return;
        } else if (i > 0 && p[i - 1] == 0x81 && startsCharacter(p, i - 1)) { // "、"
            if (!onSeparator(Separator{i - 1, 2}))
                return;
        }
    }
}

Separator firstSeparator(QByteArrayView text) {
    Separator first;
    forEachSeparator(
        text,
        [&first](Separator found) {
            first = found;
            return false;
        },
        [] {});
    return first;
}

// The last separator of the text after the reading, found in one walk that
// also tells whether the text before it holds a comma as containsComma sees
// one: a separator, or a "," behind a lead byte.
struct LastSeparator {
    Separator separator;
    bool commaBefore = false;
};

LastSeparator lastSeparator(QByteArrayView text) {
    LastSeparator last;
    bool commaSoFar = false;
    forEachSeparator(
        text,
        [&](Separator found) {
            last = {found, commaSoFar};
            commaSoFar = true;
            return true;
        },
        [&commaSoFar] { commaSoFar = true; });
    return last;
}

// What the reader's scan finds in one field on its own, in one walk: the
// check runs on every row of a save and an import.
struct FieldScan {
    bool separator = false;
    // A "," behind a lead byte: containsComma counts it, the writer quotes it.
    bool commaAsSecondByte = false;
    // The last byte is a lead byte without its second byte: before a separator
    // the reader would take the separator as that second byte.
    bool endsInLoneLeadByte = false;
    bool endsTheLineOrFile = false; // a CR or a Ctrl-Z
};

inline bool endsTheLineOrFile(unsigned char b) {
    return b == '\r' || b == 0x1A;
}

// Whether the field holds any of the bytes that matter to the scan below (the
// second byte of "、" among them). Most fields hold none: one pass without
// branches tells them.
bool hasNotableByte(QByteArrayView text) {
    static constexpr auto kNotable = [] {
        std::array<bool, 256> notable{};
        for (const unsigned char b : {',', '\r', '\x1A', '\x41'})
            notable[b] = true;
        return notable;
    }();
    const char *p = text.data();
    qsizetype n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 v;
        std::memcpy(&v, p, 8);
        if (holdsByte(v, ',') || holdsByte(v, '\r') || holdsByte(v, 0x1A) || holdsByte(v, 0x41))
            return true;
    }
    bool notable = false;
    for (; n > 0; ++p, --n)
        notable |= kNotable[static_cast<unsigned char>(*p)];
    return notable;
}

FieldScan scanField(QByteArrayView text) {
    FieldScan scan;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == ',')
                scan.separator = true;
            else if (endsTheLineOrFile(b))
                scan.endsTheLineOrFile = true;
            ++i;
        } else if (!sjis::isLeadByte(b)) {
            ++i;
        } else if (i + 1 == n) {
            scan.endsInLoneLeadByte = true;
            ++i;
        } else {
            const unsigned char t = p[i + 1];
            if (b == 0x81 && t == 0x41) // "、"
                scan.separator = true;
            else if (t == ',')
                scan.commaAsSecondByte = true;
            else if (endsTheLineOrFile(t))
                scan.endsTheLineOrFile = true;
            i += 2;
        }
    }
    return scan;
}

// A quote character is one byte when it is "'" or '"'; anything else is taken
// as a double-byte quotation mark.
inline qsizetype quoteLength(char c) {
    return (c == '\'' || c == '"') ? 1 : 2;
}

// Most lines hold two commas and no byte of a "、": the separators are then
// found with memchr, without a walk over the characters. With a third comma
// the word would be quoted, and the careful walk takes the quotes off.
bool parsePlainDataLine(QByteArrayView line, DataLineFields &fields) {
    const auto find = [&line](char c, qsizetype from) -> qsizetype {
        const void *at = from >= line.size()
                             ? nullptr
                             : std::memchr(line.data() + from, c, size_t(line.size() - from));
        return at ? static_cast<const char *>(at) - line.data() : -1;
    };
    const qsizetype first = find(',', 0);
    if (first < 0 || find('\x41', 0) >= 0)
        return false;
    const qsizetype second = find(',', first + 1);
    if (second < 0 || find(',', second + 1) >= 0)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    if (!startsCharacter(bytes, first) || !startsCharacter(bytes, second))
        return false;
    fields = fieldsAtTwoCommas(line, first, second);
    return true;
}

// Any line: each character is looked at, quotes are taken off a quoted word.
DataLineFields parseCarefully(QByteArrayView line) {
    DataLineFields fields;
    const Separator first = firstSeparator(line);
    QByteArrayView rest = line;
    if (first.pos >= 0) {
        fields.reading = line.first(first.pos);
        rest = line.sliced(first.pos + first.len);
    } else {
        fields.reading = line.first(0);
    }
    if (!rest.isEmpty() && (rest.back() == '*' || rest.back() == '$'))
        rest.chop(1);

    const LastSeparator found = lastSeparator(rest);
    const Separator &last = found.separator;
    if (last.pos >= 0) {
        fields.partOfSpeech = rest.sliced(last.pos + last.len);
        QByteArrayView word = rest.first(last.pos);
        if (found.commaBefore) {
            // The writer quoted it; take the quotes off again.
            word = word.sliced(std::min(word.size(), quoteLength(word.front())));
            if (!word.isEmpty())
                word.chop(std::min(word.size(), quoteLength(word.back())));
        }
        fields.word = word;
    } else {
        fields.partOfSpeech = rest;
        fields.word = rest.first(0);
    }
    return fields;
}

} // namespace

DataLineFields ParseDataLine(QByteArrayView line) {
    DataLineFields fields;
    if (!parsePlainDataLine(line, fields))
        fields = parseCarefully(line);
    return fields;
}

DataLineFault dataLineFault(QByteArrayView reading, QByteArrayView word,
                            QByteArrayView partOfSpeech) {
    if (reading.isEmpty() && word.isEmpty() && partOfSpeech.isEmpty())
        return DataLineFault::None;
    const bool readingIsComment = reading.size() >= 2 && reading[0] == '!' && reading[1] == '!';
    const bool markerEnds =
        !partOfSpeech.isEmpty() && (partOfSpeech.back() == '*' || partOfSpeech.back() == '$');
    if (!hasNotableByte(reading) && !hasNotableByte(word) && !hasNotableByte(partOfSpeech)) {
        // No line end, separator or comma: only the ends of the fields may be at fault.
        const auto endsInLone = [](QByteArrayView v) { return sjis::endsInLoneLeadByte(v); };
        if (readingIsComment)
            return DataLineFault::CommentMark;
        if (markerEnds)
            return DataLineFault::MarkerEndsPartOfSpeech;
        if (endsInLone(reading) || endsInLone(word))
            return DataLineFault::LoneLeadByte;
        return DataLineFault::None;
    }
    const FieldScan readingScan = scanField(reading);
    const FieldScan wordScan = scanField(word);
    const FieldScan posScan = scanField(partOfSpeech);
    if (readingScan.endsTheLineOrFile || wordScan.endsTheLineOrFile || posScan.endsTheLineOrFile)
        return DataLineFault::LineEnd;
    if (readingIsComment)
        return DataLineFault::CommentMark;
    if (readingScan.separator)
        return DataLineFault::SeparatorInReading;
    if (posScan.separator)
        return DataLineFault::SeparatorInPartOfSpeech;
    if (markerEnds)
        return DataLineFault::MarkerEndsPartOfSpeech;
    // A quoted word ends in the quote, which its last lead byte may take instead.
    const bool quoted = wordScan.separator || wordScan.commaAsSecondByte;
    if (readingScan.endsInLoneLeadByte || (!quoted && wordScan.endsInLoneLeadByte))
        return DataLineFault::LoneLeadByte;
    return DataLineFault::None;
}

QString dataLineFaultText(DataLineFault fault) {
    switch (fault) {
    case DataLineFault::None:
        break;
    case DataLineFault::LineEnd:
        return QStringLiteral("行やファイルの終わりとなる制御文字 (CR, Ctrl-Z) を含みます");
    case DataLineFault::CommentMark:
        return QStringLiteral("読みが「!!」で始まります");
    case DataLineFault::SeparatorInReading:
        return QStringLiteral("読みに区切りの「,」か「、」を含みます");
    case DataLineFault::SeparatorInPartOfSpeech:
        return QStringLiteral("品詞に区切りの「,」か「、」を含みます");
    case DataLineFault::MarkerEndsPartOfSpeech:
        return QStringLiteral("品詞が「*」か「$」で終わります");
    case DataLineFault::LoneLeadByte:
        return QStringLiteral("読みか単語が2バイト文字の1バイト目で終わります");
    }
    return {};
}

std::vector<UnwritableRow> unwritableRows(const CellStore &cells) {
    std::vector<UnwritableRow> found;
    const auto view = [&cells](int col, int row) {
        const std::string_view cell = cells.cellView(col, row);
        return QByteArrayView(cell.data(), qsizetype(cell.size()));
    };
    for (int row = 1; row < cells.rowCount(); ++row) {
        const DataLineFault fault =
            dataLineFault(view(WordColumn::Reading, row), view(WordColumn::Word, row),
                          view(WordColumn::PartOfSpeech, row));
        if (fault != DataLineFault::None)
            found.push_back({row, fault});
    }
    return found;
}

void appendDataLine(QByteArray &out, QByteArrayView reading, QByteArrayView word,
                    QByteArrayView partOfSpeech) {
    out.append(reading);
    out.append(',');
    if (containsComma(word)) {
        out.append('"');
        out.append(word);
        out.append('"');
    } else {
        out.append(word);
    }
    out.append(',');
    out.append(partOfSpeech);
}

QByteArray formatDataLine(QByteArrayView reading, QByteArrayView word,
                          QByteArrayView partOfSpeech) {
    QByteArray out;
    out.reserve(reading.size() + word.size() + partOfSpeech.size() + 4);
    appendDataLine(out, reading, word, partOfSpeech);
    return out;
}

} // namespace kelvari
