// SKK's dictionaries: "reading /candidate/candidate/" lines, an okuri-ari
// and an okuri-nasi section, ";" comments; published in EUC-JP (the first
// line's coding cookie says so) and UTF-8. Its entries have no part of speech.

#include "interop/entrycollector.h"
#include "interop/formats/formats.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kelvari {
namespace {

// "(concat \"a\\057b\")" -> "a/b"; none when it is not such a form.
std::optional<QString> decodeConcat(QStringView cand) {
    if (!cand.startsWith(u"(concat \"") || !cand.endsWith(u"\")"))
        return std::nullopt;
    const QStringView body = cand.sliced(9, cand.size() - 11);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\') {
            out += body[i];
            continue;
        }
        if (i + 3 < body.size() && body[i + 1].isDigit() && body[i + 2].isDigit() &&
            body[i + 3].isDigit()) {
            const int code = (body[i + 1].unicode() - u'0') * 64 +
                             (body[i + 2].unicode() - u'0') * 8 + (body[i + 3].unicode() - u'0');
            out += QChar(char16_t(code));
            i += 3;
        } else if (i + 1 < body.size()) {
            out += body[++i];
        }
    }
    return out;
}

// "(skk-times)", "(lambda …)": a call of a function by its ASCII name. "(株)"
// and "(笑)" are words.
bool isExpression(QStringView cand) {
    if (cand.size() < 3 || cand.front() != u'(' || cand.back() != u')')
        return false;
    qsizetype i = 1;
    const auto nameChar = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'*';
    };
    if (!((cand[1] >= u'a' && cand[1] <= u'z') || (cand[1] >= u'A' && cand[1] <= u'Z')))
        return false;
    while (i < cand.size() && nameChar(cand[i]))
        ++i;
    return cand[i] == u' ' || cand[i] == u')';
}

class SkkReader final : public LineReader {
public:
    explicit SkkReader(EntryCollector &out) : m_out(out) {}

    void line(int number, QStringView text) override {
        if (text.startsWith(u';')) {
            if (text.startsWith(u";; okuri-ari entries."))
                m_okuriAri = true;
            else if (text.startsWith(u";; okuri-nasi entries."))
                m_okuriAri = false;
            return;
        }
        if (m_okuriAri)
            return m_out.problem(number, reasonText(u"送りありの見出しは取り込みません"),
                                 reasonText(u"送りありの見出し"));
        // Walked by hand: a dictionary has hundreds of thousands of these lines.
        const char16_t *const begin = text.utf16();
        const char16_t *const end = begin + text.size();
        const char16_t *const space = std::find(begin, end, u' ');
        if (space == begin || end - space < 2 || space[1] != u'/')
            return m_out.problem(number, reasonText(u"「読み /候補/」の形ではありません"));
        const QStringView reading(begin, space);
        // "#" in a reading stands for a number that the candidates convert
        // ("#1年"); no other input method reads them so.
        if (std::find(begin, space, u'#') != space)
            return m_out.problem(number, reasonText(u"数値変換の見出しは取り込みません"),
                                 reasonText(u"数値変換の見出し"));
        const QStringView pos = defaultPosText();
        for (const char16_t *next = space + 2; next < end;) {
            const char16_t *const slash = std::find(next, end, u'/');
            QStringView cand(next, slash);
            next = slash == end ? end : slash + 1;
            if (isBlank(cand))
                continue;
            // An annotation follows the ";".
            const char16_t *const semi = std::find(cand.utf16(), cand.utf16() + cand.size(), u';');
            if (semi != cand.utf16() + cand.size()) {
                if (semi + 1 != cand.utf16() + cand.size())
                    ++m_out.thinning.annotations;
                cand.truncate(semi - cand.utf16());
            }
            std::optional<QString> plainWord = decodeConcat(cand);
            if (!plainWord && isExpression(cand)) {
                // A program the dictionary's owner runs ("(skk-current-date)"), not a word.
                m_out.problem(number, reasonText(u"式の候補は取り込みません"),
                              reasonText(u"式の候補"));
                continue;
            }
            if (plainWord) {
                // Escapes can spell characters no line of the file could hold.
                if (plainWord->contains(QChar(0)) || plainWord->contains(u'\n')) {
                    m_out.problem(number, reasonText(u"改行か NUL 文字を含みます"));
                    continue;
                }
                cand = m_out.keep(std::move(*plainWord));
            }
            m_out.add(number, reading, cand, pos);
        }
    }

private:
    EntryCollector &m_out;
    bool m_okuriAri = false;
};

// SKK wants one line per reading, candidates between slashes. A candidate that
// holds "/" or ";", that could be taken for an expression, or that readers would
// pass over as empty (blanks only) is written as a concat form with the
// quoting-sensitive characters as octal escapes.
bool isPlainCandidate(QStringView word) {
    if (word.isEmpty() || word.front() == u'(' || word.front() == u'[')
        return false;
    for (const QChar c : word) {
        if (c == u'/' || c == u';')
            return false;
    }
    return !isBlank(word);
}

void append(std::u16string &out, QStringView text) {
    out.append(text.utf16(), size_t(text.size()));
}

void appendSkkCandidate(std::u16string &out, QStringView word) {
    if (isPlainCandidate(word)) {
        append(out, word);
        return;
    }
    out += u"(concat \"";
    for (const QChar c : word) {
        switch (c.unicode()) {
        case u'/':
            out += u"\\057";
            break;
        case u';':
            out += u"\\073";
            break;
        case u'"':
            out += u"\\042";
            break;
        case u'\\':
            out += u"\\134";
            break;
        default:
            out += c.unicode();
        }
    }
    out += u"\")";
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

// Asks for memory that will be read soon, where the compiler has a way to.
inline void prefetch(const void *address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// An entry to sort: the first units of its reading, and where its line is
// ("reading NUL word LF" in the decoded text).
struct SortKey {
    quint64 prefix;
    const char16_t *line;
    quint32 readingSize;
    quint32 wordSize;

    QStringView reading() const { return {line, qsizetype(readingSize)}; }
    QStringView word() const { return {line + readingSize + 1, qsizetype(wordSize)}; }
};

// Sorts by prefix, keys of equal prefix staying in their order: four passes of
// a radix sort, 16 bits at a time, each a walk over the keys.
void sortByPrefix(std::vector<SortKey> &keys) {
    if (keys.empty())
        return;
    std::vector<SortKey> sorted(keys.size());
    std::vector<quint32> start(size_t(1) << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(start.begin(), start.end(), 0);
        for (const SortKey &key : keys)
            ++start[size_t(key.prefix >> shift) & 0xFFFF];
        // A digit that all keys share leaves the order as it is.
        if (start[size_t(keys.front().prefix >> shift) & 0xFFFF] == keys.size())
            continue;
        quint32 at = 0;
        for (quint32 &first : start)
            at += std::exchange(first, at);
        for (const SortKey &key : keys)
            sorted[start[size_t(key.prefix >> shift) & 0xFFFF]++] = key;
        keys.swap(sorted);
    }
}

// Readings in ascending order of their UTF-8 bytes (code-point order), as the
// tools sort the okuri-nasi section; words in the order of the list.
void sortByReading(std::vector<SortKey> &keys) {
    sortByPrefix(keys);
    const auto before = [](const SortKey &a, const SortKey &b) {
        return a.reading().compare(b.reading()) < 0;
    };
    for (size_t i = 0; i < keys.size();) {
        size_t last = i + 1;
        while (last < keys.size() && keys[last].prefix == keys[i].prefix)
            ++last;
        // Few keys share a prefix: those are put in order as cards in a hand.
        if (last - i > 32) {
            std::stable_sort(keys.begin() + qsizetype(i), keys.begin() + qsizetype(last), before);
        } else {
            for (size_t k = i + 1; k < last; ++k) {
                const SortKey key = keys[k];
                size_t j = k;
                for (; j > i && before(key, keys[j - 1]); --j)
                    keys[j] = keys[j - 1];
                keys[j] = key;
            }
        }
        i = last;
    }
}

QByteArray skkDictionary(QStringView text, int &entries) {
    std::vector<SortKey> keys;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    keys.reserve(size_t(std::count(p, end, u'\n')));
    while (p < end) {
        const char16_t *const lf = std::find(p, end, u'\n');
        const char16_t *const nul = std::find(p, lf, u'\0');
        const QStringView reading(p, nul);
        keys.push_back({sortPrefix(reading), p, quint32(nul - p), quint32(lf - nul - 1)});
        p = lf == end ? end : lf + 1;
    }
    sortByReading(keys);
    // Lines are gathered a piece at a time and turned into UTF-8 as they go.
    QByteArray file(";; -*- coding: utf-8 -*-\n;; okuri-ari entries.\n;; okuri-nasi entries.\n");
    file.reserve(file.size() + text.size() * 3 / 2);
    constexpr size_t kPiece = size_t(1) << 16;
    std::u16string out;
    out.reserve(kPiece + 1024);
    const auto flush = [&] {
        appendUnicode(QStringView(out.data(), qsizetype(out.size())), TextEncoding::Utf8, file);
        out.clear(); // keeps its capacity
    };
    entries = 0;
    // The sorted entries lie all over the text: fetch a few ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < keys.size();) {
        if (i + kAhead < keys.size())
            prefetch(keys[i + kAhead].line);
        const QStringView reading = keys[i].reading();
        size_t last = i + 1;
        while (last < keys.size() && keys[last].prefix == keys[i].prefix &&
               keys[last].reading() == reading)
            ++last;
        append(out, reading);
        out += u" /";
        // A word listed twice for a reading is one candidate. Most readings
        // have a few words, compared with each other; many go through a set.
        constexpr size_t kFewWords = 16;
        QSet<QStringView> seen;
        for (size_t k = i; k < last; ++k) {
            const QStringView word = keys[k].word();
            if (last - i > kFewWords) {
                if (seen.contains(word))
                    continue;
                seen.insert(word);
            } else if (std::any_of(keys.begin() + qsizetype(i), keys.begin() + qsizetype(k),
                                   [&](const SortKey &key) { return key.word() == word; })) {
                continue;
            }
            appendSkkCandidate(out, word);
            out += u'/';
            ++entries;
        }
        out += u'\n';
        if (out.size() >= kPiece)
            flush();
        i = last;
    }
    flush();
    return file;
}

class SkkFormat final : public FormatUnit {
public:
    SkkFormat()
        : FormatUnit({InteropFormat::Skk,
                      QStringLiteral("skk"),
                      formatLabel(u"skk"),
                      {QStringLiteral("txt")},
                      {TextEncoding::EucJp, TextEncoding::Utf8}}) {}

    bool isHeader(QStringView line) const override {
        return line.startsWith(u";; okuri-ari entries.") ||
               line.startsWith(u";; okuri-nasi entries.") || line.startsWith(u";; -*-");
    }
    bool looksLikeEntry(QStringView line, QStringView) const override {
        static const QRegularExpression entry(QStringLiteral("^\\S+ /.*/\\s*$"));
        return entry.match(line).hasMatch();
    }
    std::unique_ptr<LineReader> lineReader(EntryCollector &out) const override {
        return std::make_unique<SkkReader>(out);
    }
    const char16_t *cannotHold(std::string_view reading, std::string_view,
                               std::string_view) const override {
        if (reading.find(' ') != std::string_view::npos || reading.front() == ';')
            return u"行目：読みに空白があるか読みが「;」で始まるため書き出しません。";
        return nullptr;
    }
    // Split again once decoded: NUL is no character of the text.
    LineShape lineShape() const override {
        using namespace std::string_view_literals;
        return {"", "\0"sv, "", "\n"};
    }
    std::optional<QByteArray> writeFile(const QByteArray &lines, int &entries,
                                        const ExportOptions &) const override {
        const std::optional<QString> text = decodeStrict(lines, TextEncoding::ShiftJis);
        if (!text)
            return std::nullopt;
        return skkDictionary(*text, entries);
    }
};

} // namespace

const FormatUnit &skkFormat() {
    static const SkkFormat unit;
    return unit;
}

} // namespace kelvari
