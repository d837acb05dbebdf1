#include "interop/exporter.h"

#include "check/grammarcheck.h"
#include "check/partsofspeech.h"
#include "document/wordlist.h"
#include "grid/byteviews.h"
#include "interop/propertylist.h"
#include "interop/ziparchive.h"
#include "platform/sjis.h"
#include "platform/textcodec.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace kelvari {
namespace {

bool hasControlByte(std::string_view v) {
    return std::any_of(v.begin(), v.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

QByteArray rowProblem(int row, QStringView message) {
    return QByteArray::number(row) + sj(message);
}

// Decodes the whole CP932 buffer at once; the caller falls back to row-wise
// checks when this reports a failure.
std::optional<QString> decodeWhole(QByteArrayView bytes) {
    return decodeStrict(bytes, TextEncoding::ShiftJis);
}

bool decodesExactly(std::string_view v) {
    return sjis::decodeExact(byteView(v)).has_value();
}

// The target's part-of-speech names in the order of the 41 names, found by the
// cell's bytes as they lie in the grid.
class TargetNames {
public:
    explicit TargetNames(InteropFormat format) {
        const QList<PosMapping> &mappings = posMappings();
        for (int i = 0; i < kPartOfSpeechCount; ++i)
            m_names[size_t(i)] = posToTarget(format, mappings[i].name);
    }
    // Null when `pos` is none of the 41.
    const QByteArray *find(std::string_view pos) const {
        const int index = partOfSpeechIndex(byteView(pos));
        return index < 0 ? nullptr : &m_names[size_t(index)];
    }

private:
    std::array<QByteArray, kPartOfSpeechCount> m_names;
};

// The first character of a line that the format's readers pass over as a
// comment or header line; 0 when there is none (SKK's ";" is checked with the
// blank).
char commentMark(InteropFormat format) {
    switch (format) {
    case InteropFormat::Mozc:
    case InteropFormat::Anthy:
    case InteropFormat::Gboard:
        return '#';
    case InteropFormat::MsIme:
    case InteropFormat::Atok:
        return '!';
    case InteropFormat::Skk:
    case InteropFormat::Text:
    case InteropFormat::Kotoeri:
    case InteropFormat::MacOs:
        break;
    }
    return 0;
}

bool carriesPartOfSpeech(InteropFormat format) {
    return format != InteropFormat::Skk && format != InteropFormat::Gboard &&
           format != InteropFormat::MacOs;
}

bool contains(std::string_view v, char c) {
    return v.find(c) != std::string_view::npos;
}

// Why a row this format's lines cannot hold is left out; null when it can.
// (Quotes, blanks and ";" are single bytes that are never a second byte.)
const char16_t *cannotHold(InteropFormat format, std::string_view reading, std::string_view word,
                           std::string_view pos) {
    switch (format) {
    case InteropFormat::Skk:
        if (contains(reading, ' ') || reading.front() == ';')
            return u"行目：読みに空白があるか読みが「;」で始まるため書き出しません。";
        break;
    case InteropFormat::Anthy:
        // Its reader splits the first line of an entry at blanks.
        if (contains(reading, ' ') || contains(word, ' '))
            return u"行目：読みか単語に半角の空白があるため書き出しません。";
        break;
    case InteropFormat::Kotoeri:
        // Its fields are in double quotes, with no way to write one inside.
        if (contains(reading, '"') || contains(word, '"') || contains(pos, '"'))
            return u"行目：二重引用符 (\") を含むため書き出しません。";
        break;
    default:
        break;
    }
    return nullptr;
}

// How one entry is laid out on its lines (CP932): reading, word and part of
// speech with what goes before, between and after them.
struct LineShape {
    std::string_view start;
    std::string_view afterReading;
    std::string_view afterWord; // then the part of speech, where the format has one
    std::string_view end;
};

LineShape lineShape(InteropFormat format) {
    using namespace std::string_view_literals;
    switch (format) {
    case InteropFormat::Mozc:
    case InteropFormat::Text:
        return {"", "\t", "\t", "\t\n"};
    case InteropFormat::MsIme:
    case InteropFormat::Atok:
        return {"", "\t", "\t", "\r\n"};
    case InteropFormat::Kotoeri:
        return {"\"", "\",\"", "\",\"", "\"\n"};
    case InteropFormat::Anthy:
        // Reading, frequency and word, then the attribute lines and a blank line.
        return {"", " 1 ", "\n", "\n\n"};
    case InteropFormat::Gboard:
        return {"", "\t", "", "\tja-JP\n"};
    case InteropFormat::Skk:
    case InteropFormat::MacOs:
        // Split again once decoded: NUL is no character of either.
        break;
    }
    return {"", "\0"sv, "", "\n"};
}

struct Built {
    QByteArray buffer; // CP932
    QList<QByteArray> problems;
    bool blocking = false;
    int entries = 0;
};

// One pass over the rows. With `exact`, every cell is checked to be valid
// Shift-JIS (the slow path, only taken when the whole buffer did not decode).
Built build(InteropFormat format, const CellStore &cells, bool exact) {
    Built out;
    const int rows = cells.rowCount();
    out.buffer.reserve(qsizetype(rows) * (format == InteropFormat::Anthy ? 120 : 40));
    const QByteArray fallbackPos = posToTarget(format, defaultPartOfSpeech());
    // Anthy's name is a set of lines; the message names the list's own.
    const QByteArray fallbackShown =
        format == InteropFormat::Anthy ? defaultPartOfSpeech() : fallbackPos;
    const TargetNames targetNames(format);
    const bool withPos = carriesPartOfSpeech(format);
    const LineShape shape = lineShape(format);
    const char mark = commentMark(format);
    for (int row = 1; row < rows; ++row) {
        const std::string_view reading = cells.cellView(WordColumn::Reading, row);
        const std::string_view word = cells.cellView(WordColumn::Word, row);
        const std::string_view pos = cells.cellView(WordColumn::PartOfSpeech, row);
        if (reading.empty() && word.empty() && pos.empty())
            continue;
        if (reading.empty() || word.empty()) {
            out.problems.append(rowProblem(row, u"行目：読みか単語が空のため書き出しません。"));
            out.blocking = true;
            continue;
        }
        if (hasControlByte(reading) || hasControlByte(word) || hasControlByte(pos)) {
            out.problems.append(
                rowProblem(row, u"行目：タブや改行などの制御文字を含むため書き出しません。"));
            out.blocking = true;
            continue;
        }
        if (const char16_t *why = cannotHold(format, reading, word, pos)) {
            out.problems.append(rowProblem(row, QStringView(why)));
            out.blocking = true;
            continue;
        }
        if (mark != 0 && reading.front() == mark) {
            out.problems.append(
                rowProblem(row, QStringLiteral("行目：読みが「%1」で始まるため書き出しません。")
                                    .arg(QLatin1Char(mark))));
            out.blocking = true;
            continue;
        }
        if (exact && (!decodesExactly(reading) || !decodesExactly(word) ||
                      (withPos && !decodesExactly(pos)))) {
            out.problems.append(
                rowProblem(row, u"行目：Shift-JIS の文字でないバイトを含むため書き出しません。"));
            out.blocking = true;
            continue;
        }
        out.buffer.append(byteView(shape.start));
        out.buffer.append(byteView(reading));
        out.buffer.append(byteView(shape.afterReading));
        out.buffer.append(byteView(word));
        if (withPos) {
            out.buffer.append(byteView(shape.afterWord));
            const QByteArray *target = targetNames.find(pos);
            if (!target) {
                target = &fallbackPos;
                out.problems.append(QByteArray::number(row) + sj(u"行目：品詞「") +
                                    byteView(pos).toByteArray() + sj(u"」は") + fallbackShown +
                                    sj(u"として書き出します。"));
                out.blocking = true;
            }
            out.buffer.append(*target);
        }
        out.buffer.append(byteView(shape.end));
        ++out.entries;
    }
    return out;
}

// SKK wants one line per reading, candidates between slashes. A candidate that
// holds "/" or ";", that could be taken for an expression, or that readers would
// pass over as empty (blanks only) is written as a concat form with the
// quoting-sensitive characters as octal escapes.
void appendSkkCandidate(QString &out, QStringView word) {
    const bool plain = !word.contains(u'/') && !word.contains(u';') && !word.startsWith(u'(') &&
                       !word.startsWith(u'[') && !word.trimmed().isEmpty();
    if (plain) {
        out += word;
        return;
    }
    out += QStringLiteral("(concat \"");
    for (QChar c : word) {
        switch (c.unicode()) {
        case u'/':
            out += QStringLiteral("\\057");
            break;
        case u';':
            out += QStringLiteral("\\073");
            break;
        case u'"':
            out += QStringLiteral("\\042");
            break;
        case u'\\':
            out += QStringLiteral("\\134");
            break;
        default:
            out += c;
        }
    }
    out += QStringLiteral("\")");
}

// The first four UTF-16 units of a reading as one number, so that most
// comparisons in the sort are one integer comparison. Text decoded from CP932
// has no surrogates, so unit order is code-point order; a shorter reading pads
// with zeros and sorts first, as it should.
quint64 sortPrefix(QStringView reading) {
    quint64 key = 0;
    for (qsizetype i = 0; i < 4; ++i)
        key = (key << 16) | (i < reading.size() ? reading[i].unicode() : 0u);
    return key;
}

QByteArray skkDictionary(QStringView text, int &entries) {
    struct Entry {
        quint64 prefix;
        QStringView reading;
        QStringView word;
        size_t order; // place in the list, for a stable sort
    };
    std::vector<Entry> list;
    list.reserve(size_t(text.count(u'\n')));
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n')
            continue;
        const QStringView line = text.sliced(start, i - start);
        const qsizetype nul = line.indexOf(QChar(0));
        list.push_back(
            {sortPrefix(line.first(nul)), line.first(nul), line.sliced(nul + 1), list.size()});
        start = i + 1;
    }
    // Readings in ascending order of their UTF-8 bytes (code-point order), as
    // the tools sort the okuri-nasi section; words in the order of the list.
    std::sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (const int c = a.reading.compare(b.reading))
            return c < 0;
        return a.order < b.order;
    });
    // Lines are gathered a piece at a time and turned into UTF-8 as they go.
    QByteArray file(";; -*- coding: utf-8 -*-\n;; okuri-ari entries.\n;; okuri-nasi entries.\n");
    file.reserve(file.size() + text.size() * 3 / 2);
    QString out;
    const auto flush = [&] {
        file += encodeUnicode(out, TextEncoding::Utf8);
        out.clear(); // keeps its capacity
    };
    entries = 0;
    for (size_t i = 0; i < list.size();) {
        size_t end = i;
        while (end < list.size() && list[end].prefix == list[i].prefix &&
               list[end].reading == list[i].reading)
            ++end;
        out += list[i].reading;
        out += u' ';
        out += u'/';
        QSet<QStringView> seen;
        for (size_t k = i; k < end; ++k) {
            if (end - i > 1) {
                if (seen.contains(list[k].word))
                    continue;
                seen.insert(list[k].word);
            }
            appendSkkCandidate(out, list[k].word);
            out += u'/';
            ++entries;
        }
        out += u'\n';
        if (out.size() >= 1 << 16)
            flush();
        i = end;
    }
    flush();
    return file;
}

QString msImeHeader(const ExportOptions &options) {
    return QStringLiteral("!Microsoft IME Dictionary Tool\r\n"
                          "!Version:\r\n"
                          "!Format:WORDLIST\r\n"
                          "!User Dictionary Name: \r\n"
                          "!Output File Name: ") +
           options.fileName + QStringLiteral("\r\n!DateTime: ") +
           options.writtenAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
           QStringLiteral("\r\n\r\n");
}

// macOS keeps shortcut (reading) and phrase (word) pairs in a property list.
std::vector<PlistEntry> plistEntries(QStringView text) {
    std::vector<PlistEntry> entries;
    for (QStringView line : text.tokenize(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype nul = line.indexOf(QChar(0));
        entries.push_back(
            {line.first(nul).toString(), line.sliced(nul + 1).toString(), int(entries.size())});
    }
    return entries;
}

// The file in the format's encoding; none when the CP932 rows did not decode.
std::optional<QByteArray> encodeFile(InteropFormat format, const Built &built,
                                     const ExportOptions &options, int &entries) {
    QByteArray out;
    entries = built.entries;
    TextEncoding target = TextEncoding::Utf8;
    switch (format) {
    case InteropFormat::Mozc:
    case InteropFormat::Text:
    case InteropFormat::Kotoeri:
    case InteropFormat::Anthy:
        break;
    case InteropFormat::MsIme:
        out =
            QByteArray("\xFF\xFE", 2) + encodeUnicode(msImeHeader(options), TextEncoding::Utf16Le);
        target = TextEncoding::Utf16Le;
        break;
    case InteropFormat::Atok:
        out =
            QByteArray("\xFF\xFE", 2) +
            encodeUnicode(QStringLiteral("!!ATOK_TANGO_TEXT_HEADER_1\r\n"), TextEncoding::Utf16Le);
        target = TextEncoding::Utf16Le;
        break;
    case InteropFormat::Gboard: {
        QByteArray text("# Gboard Dictionary version:1\n");
        if (!appendFromShiftJis(built.buffer, TextEncoding::Utf8, text))
            return std::nullopt;
        return writeZip("dictionary.txt", text);
    }
    case InteropFormat::MacOs: {
        const std::optional<QString> text = decodeWhole(built.buffer);
        if (!text)
            return std::nullopt;
        return writeUserDictionaryPlist(plistEntries(*text));
    }
    case InteropFormat::Skk: {
        const std::optional<QString> text = decodeWhole(built.buffer);
        if (!text)
            return std::nullopt;
        return skkDictionary(*text, entries);
    }
    }
    if (!appendFromShiftJis(built.buffer, target, out))
        return std::nullopt;
    return out;
}

} // namespace

ExportResult exportRows(InteropFormat format, const CellStore &cells,
                        const ExportOptions &options) {
    ExportResult result;
    Built built = build(format, cells, false);
    std::optional<QByteArray> bytes = encodeFile(format, built, options, result.entries);
    if (!bytes) {
        // Some cell holds bytes that are no Shift-JIS: find and leave out its row.
        built = build(format, cells, true);
        bytes = encodeFile(format, built, options, result.entries);
    }
    result.problems = std::move(built.problems);
    result.accepted = bytes && (options.force || !built.blocking);
    if (result.accepted)
        result.bytes = std::move(*bytes);
    else
        result.entries = 0;
    return result;
}

ExportResult exportWordList(InteropFormat format, const CellStore &cells,
                            const ExportOptions &options) {
    const GrammarReport report = runGrammarCheck(cells);
    ExportResult result;
    if (report.errorsFound && !options.force) {
        result.grammarErrors = report.lines;
        ExportResult rows = exportRows(format, cells, ExportOptions{false, {}, {}});
        result.problems = std::move(rows.problems);
        return result;
    }
    result = exportRows(format, cells, options);
    if (report.errorsFound)
        result.grammarErrors = report.lines;
    return result;
}

} // namespace kelvari
