#include "interop/importer.h"

#include "check/partsofspeech.h"
#include "document/dataline.h"
#include "document/wordlist.h"
#include "interop/anthypos.h"
#include "interop/fieldsplit.h"
#include "interop/formatlist.h"
#include "interop/propertylist.h"
#include "interop/ziparchive.h"
#include "platform/sjis.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>

namespace kelvari {
namespace {

// An entry as read: views into the decoded file, into the part-of-speech
// tables, or into text the parser had to build (a quoted CSV field, a decoded
// SKK concat form), which it keeps until the entry is encoded.
struct Entry {
    QStringView reading;
    QStringView word;
    QStringView pos; // already one of the 41 where it could be mapped
    int line;
};

QString reasonText(const char16_t *text) {
    return QString::fromUtf16(text);
}

// A target's part-of-speech name as one of the 41, and whether it is a kind
// the 41 do not have (顔文字 comes in as 名詞).
struct MappedPos {
    QString pos;
    bool folds = false;
};
using NameTable = QHash<QString, MappedPos>;

// The names an import understands, decoded once: a target's names to the 41.
NameTable lookupFor(InteropFormat format) {
    NameTable names;
    for (const QByteArray &target : targetPosNames(format))
        names.insert(sjis::decode(target), {sjis::decode(posFromTarget(format, target)),
                                            posFoldsOnImport(format, target)});
    return names;
}

// The entry for `name` (in the table, which lives as long as the program), or
// null. Looked up without copying the name.
const MappedPos *lookUp(const NameTable &table, QStringView name) {
    const auto it = table.constFind(QString::fromRawData(name.data(), name.size()));
    return it == table.cend() ? nullptr : &*it;
}

// The name among the 41 for a target's name; null when unknown.
const MappedPos *knownPos(InteropFormat format, QStringView name) {
    static const NameTable mozc = lookupFor(InteropFormat::Mozc);
    static const NameTable msIme = lookupFor(InteropFormat::MsIme);
    static const NameTable atok = lookupFor(InteropFormat::Atok);
    static const NameTable kotoeri = lookupFor(InteropFormat::Kotoeri);
    switch (format) {
    case InteropFormat::Mozc:
        return lookUp(mozc, name);
    case InteropFormat::Atok:
        return lookUp(atok, name);
    case InteropFormat::Kotoeri:
        return lookUp(kotoeri, name);
    default:
        return lookUp(msIme, name);
    }
}

QStringView defaultPosText() {
    static const QString name = sjis::decode(defaultPartOfSpeech());
    return name;
}

// Plain text: a part of speech of the 41 stays; one of the other input methods'
// names is mapped; anything else stays as it is for the grammar check to show.
const MappedPos *textPos(QStringView name) {
    static const NameTable names = [] {
        NameTable all = lookupFor(InteropFormat::MsIme);
        all.insert(lookupFor(InteropFormat::Mozc));
        for (const QString &own : partOfSpeechDisplayNames())
            all.insert(own, {own, false});
        return all;
    }();
    return lookUp(names, name);
}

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

bool isBlank(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

class Parser {
public:
    explicit Parser(InteropFormat format) : m_format(format) {}

    void line(int number, QStringView text) {
        m_current = text;
        if (m_format == InteropFormat::Anthy && isBlank(text))
            endAnthyEntry(AnthyAfter::Nothing);
        if (isBlank(text))
            return;
        if (std::find(text.utf16(), text.utf16() + text.size(), u'\0') !=
            text.utf16() + text.size())
            return problem(number, reasonText(u"NUL 文字を含みます"));
        switch (m_format) {
        case InteropFormat::Mozc:
            if (text.startsWith(u'#'))
                return;
            return tabbed(number, text);
        case InteropFormat::MsIme:
        case InteropFormat::Atok:
            // The utility's headers begin with "!!".
            if (text.startsWith(u'!'))
                return;
            return tabbed(number, text);
        case InteropFormat::Text:
            // Hand-kept lists mark their comments as the formats they come from do.
            if (text.startsWith(u'#'))
                return;
            return plain(number, text);
        case InteropFormat::Skk:
            return skk(number, text);
        case InteropFormat::Kotoeri:
            return kotoeri(number, text);
        case InteropFormat::Gboard:
            if (text.startsWith(u'#'))
                return;
            return gboard(number, text);
        case InteropFormat::Anthy:
            return anthy(number, text);
        case InteropFormat::MacOs:
            return; // not read line by line
        }
    }

    // After the last line: an entry still open is taken.
    void finish() {
        if (m_format == InteropFormat::Anthy)
            endAnthyEntry(AnthyAfter::Nothing);
    }

    // An entry of a property list.
    void plistEntry(int number, const QString &shortcut, const QString &phrase) {
        m_current = keep(shortcut + u'\t' + phrase);
        const auto control = [](const QString &s) {
            return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x20; });
        };
        if (control(shortcut) || control(phrase))
            return problem(number, reasonText(u"タブや改行などの制御文字を含みます"));
        add(number, keep(shortcut), keep(phrase), defaultPosText());
    }

    // Entries read since the last clear(), and the text they may point into.
    std::vector<Entry> entries;
    QList<ImportProblem> problems;
    ImportThinning thinning;

    void clear() {
        entries.clear();
        m_built.clear();
    }

private:
    void problem(int number, const QString &reason, const QString &kind = {}, bool taken = false) {
        problems.append({number, m_current.toString(), reason, false, kind, taken});
    }

    // The line's entry goes in all the same; the report says what was changed.
    void notice(int number, const QString &reason) { problem(number, reason, {}, true); }

    void add(int number, QStringView reading, QStringView word, QStringView pos) {
        if (reading.isEmpty() || word.isEmpty())
            return problem(number, reasonText(u"読みか単語が空です"));
        entries.push_back({reading, word, pos, number});
    }

    QStringView keep(QString text) {
        m_built.push_back(std::move(text));
        return m_built.back();
    }

    // The first three fields of a CSV line, kept until the entries are encoded;
    // none when a quote is left open.
    std::optional<Fields> keptCsvFields(QStringView text) {
        const std::optional<QStringList> csv = splitCsv(text);
        if (!csv)
            return std::nullopt;
        Fields parts;
        for (const QString &field : *csv) {
            if (parts.count == 3)
                break;
            parts.at[size_t(parts.count++)] = keep(field);
        }
        return parts;
    }

    // Reading, word and a part of speech of the format, mapped where it can be.
    void addMapped(int number, const Fields &parts) {
        const MappedPos *mapped = knownPos(m_format, parts.at[2]);
        if (!mapped) {
            notice(number, reasonText(u"品詞を対応づけられないため、そのまま取り込みました"));
            return add(number, parts.at[0], parts.at[1], parts.at[2]);
        }
        if (mapped->folds)
            thinning.addFold(parts.at[2], mapped->pos);
        add(number, parts.at[0], parts.at[1], mapped->pos);
    }

    void tabbed(int number, QStringView text) {
        const Fields parts = splitFields(text, u'\t');
        if (parts.count < 3)
            return problem(number, reasonText(u"読み・単語・品詞のタブ区切りではありません"));
        // A fourth column is the entry's comment, which a word list has no place for.
        if (!parts.rest.trimmed().isEmpty())
            ++thinning.comments;
        addMapped(number, parts);
    }

    // "reading","word","part of speech", each in double quotes.
    void kotoeri(int number, QStringView text) {
        Fields parts = quotedFields(text);
        if (parts.count == 0) {
            // Doubled quotes or unquoted fields: the general reader.
            const std::optional<Fields> csv = keptCsvFields(text);
            if (!csv)
                return problem(number, reasonText(u"引用符が閉じていません"));
            parts = *csv;
        }
        if (parts.count < 3)
            return problem(number, reasonText(u"読み・単語・品詞のカンマ区切りではありません"));
        addMapped(number, parts);
    }

    // Reading, word and a language tag; there are no parts of speech.
    void gboard(int number, QStringView text) {
        const Fields parts = splitFields(text, u'\t');
        if (parts.count < 2)
            return problem(number, reasonText(u"読み・単語のタブ区切りではありません"));
        add(number, parts.at[0], parts.at[1], defaultPosText());
    }

    // An entry is a line "reading frequency word", its "variable = value"
    // lines and a blank line.
    enum class AnthyAfter { Nothing, Skip };

    void anthy(int number, QStringView text) {
        if (text.startsWith(u'#'))
            return;
        if (m_anthyHead && text.contains(u'=')) {
            // The lines follow each other, line ends included, in the text that
            // EUC-JP and UTF decoding give: one view spans them.
            if (m_anthyAttributes.isEmpty())
                m_anthyAttributes = text;
            else
                m_anthyAttributes =
                    QStringView(m_anthyAttributes.data(), text.data() + text.size());
            return;
        }
        if (m_anthyHead)
            endAnthyEntry(AnthyAfter::Nothing);
        // Only ASCII blanks separate: a word may be an ideographic space.
        QStringView trimmed = text;
        while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
            trimmed = trimmed.sliced(1);
        while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
            trimmed.chop(1);
        const qsizetype first = trimmed.indexOf(u' ');
        const qsizetype second = first < 0 ? -1 : trimmed.indexOf(u' ', first + 1);
        bool numberOk = false;
        if (second > first + 1)
            (void)trimmed.sliced(first + 1, second - first - 1).toInt(&numberOk);
        if (numberOk && second + 1 < trimmed.size()) {
            m_anthyHead = AnthyHead{number, text, trimmed.first(first), trimmed.sliced(second + 1)};
            m_anthySkipping = false;
            return;
        }
        if (text.contains(u'=')) {
            // A part-of-speech line of an entry already listed says nothing new.
            if (!m_anthySkipping)
                problem(number, reasonText(u"品詞の行の前に「読み 頻度 単語」の行がありません"));
            return;
        }
        m_anthySkipping = true;
        problem(number, reasonText(u"「読み 頻度 単語」の形ではありません"));
    }

    void endAnthyEntry(AnthyAfter after) {
        m_anthySkipping = after == AnthyAfter::Skip;
        if (!m_anthyHead)
            return;
        const AnthyHead head = *m_anthyHead;
        m_anthyHead.reset();
        const QStringView current = m_current;
        m_current = head.line;
        // Entries share a handful of attribute sets: each is worked out once.
        QStringView pos;
        const auto known = m_anthyKnown.constFind(
            QString::fromRawData(m_anthyAttributes.data(), m_anthyAttributes.size()));
        AnthyAttributes attributes;
        if (known != m_anthyKnown.cend()) {
            pos = *known;
        } else {
            attributes = parseAnthyAttributes(m_anthyAttributes);
            const QString name = anthyPartOfSpeech(attributes);
            if (!name.isEmpty() && m_anthyKnown.size() < kAnthyKnownSets)
                pos = *m_anthyKnown.insert(m_anthyAttributes.toString(), name);
            else
                pos = keep(name);
        }
        m_anthyAttributes = QStringView();
        if (pos.isEmpty()) {
            const QString category = attributes.value(QStringLiteral("品詞"));
            if (category.isEmpty()) {
                notice(head.number, reasonText(u"品詞がないため、名詞として取り込みました"));
                pos = defaultPosText();
            } else {
                notice(head.number,
                       reasonText(u"品詞を対応づけられないため、そのまま取り込みました"));
                pos = keep(category);
            }
        }
        add(head.number, head.reading, head.word, pos);
        m_current = current;
    }

    void plain(int number, QStringView text) {
        Fields parts;
        if (text.contains(u'\t')) {
            parts = splitFields(text, u'\t');
        } else if (!text.contains(u'"')) {
            parts = splitFields(text, u',');
        } else {
            const std::optional<Fields> csv = keptCsvFields(text);
            if (!csv)
                return problem(number, reasonText(u"引用符が閉じていません"));
            parts = *csv;
        }
        if (parts.count < 2)
            return problem(number, reasonText(u"読みと単語の区切りがありません"));
        const QStringView name = parts.count > 2 ? parts.at[2] : QStringView();
        if (name.isEmpty())
            return add(number, parts.at[0], parts.at[1], defaultPosText());
        const MappedPos *mapped = textPos(name);
        if (mapped && mapped->folds)
            thinning.addFold(name, mapped->pos);
        add(number, parts.at[0], parts.at[1], mapped ? QStringView(mapped->pos) : name);
    }

    void skk(int number, QStringView text) {
        if (text.startsWith(u';')) {
            if (text.startsWith(u";; okuri-ari entries."))
                m_okuriAri = true;
            else if (text.startsWith(u";; okuri-nasi entries."))
                m_okuriAri = false;
            return;
        }
        if (m_okuriAri)
            return problem(number, reasonText(u"送りありの見出しは取り込みません"),
                           reasonText(u"送りありの見出し"));
        const qsizetype space = text.indexOf(u' ');
        if (space <= 0 || !text.sliced(space + 1).startsWith(u'/'))
            return problem(number, reasonText(u"「読み /候補/」の形ではありません"));
        const QStringView reading = text.first(space);
        // "#" in a reading stands for a number that the candidates convert
        // ("#1年"); no other input method reads them so.
        if (reading.contains(u'#'))
            return problem(number, reasonText(u"数値変換の見出しは取り込みません"),
                           reasonText(u"数値変換の見出し"));
        const QStringView pos = defaultPosText();
        for (QStringView cand : text.sliced(space + 2).tokenize(u'/', Qt::SkipEmptyParts)) {
            if (cand.trimmed().isEmpty())
                continue;
            const qsizetype semi = cand.indexOf(u';'); // an annotation follows
            if (semi >= 0) {
                if (semi + 1 < cand.size())
                    ++thinning.annotations;
                cand.truncate(semi);
            }
            std::optional<QString> plainWord = decodeConcat(cand);
            if (!plainWord && isExpression(cand)) {
                // A program the dictionary's owner runs ("(skk-current-date)"), not a word.
                problem(number, reasonText(u"式の候補は取り込みません"), reasonText(u"式の候補"));
                continue;
            }
            if (plainWord) {
                // Escapes can spell characters no line of the file could hold.
                if (plainWord->contains(QChar(0)) || plainWord->contains(u'\n')) {
                    problem(number, reasonText(u"改行か NUL 文字を含みます"));
                    continue;
                }
                cand = keep(std::move(*plainWord));
            }
            add(number, reading, cand, pos);
        }
    }

    struct AnthyHead {
        int number;
        QStringView line;
        QStringView reading;
        QStringView word;
    };

    InteropFormat m_format;
    QStringView m_current;
    bool m_okuriAri = false;
    std::optional<AnthyHead> m_anthyHead;
    QStringView m_anthyAttributes; // into the file's text
    // Attribute lines to the name among the 41; the names' text never moves.
    static constexpr qsizetype kAnthyKnownSets = 1024;
    QHash<QString, QString> m_anthyKnown;
    bool m_anthySkipping = false;
    std::deque<QString> m_built; // never moves what it holds
};

void appendEntry(QString &buffer, const Entry &e) {
    buffer += e.reading;
    buffer += QChar(0);
    buffer += e.word;
    buffer += QChar(0);
    buffer += e.pos;
    buffer += u'\n';
}

QString entryText(const Entry &e) {
    QString text;
    text += e.reading;
    text += u'\t';
    text += e.word;
    text += u'\t';
    text += e.pos;
    return text;
}

// The CP932 bytes of the entries from `first` on are split back into rows: NUL
// and LF are never part of a double-byte character. A row that a data line of
// the word-list file cannot hold, because it would read back as something else,
// is left out and listed as a line Shift-JIS cannot hold is.
void takeRows(QByteArrayView bytes, const Entry *first, std::vector<PackedRow> &rows,
              QList<ImportProblem> &problems) {
    const Entry *entry = first;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // Each entry is "reading NUL word NUL part of speech LF".
    while (p < end) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        const auto *a = static_cast<const char *>(std::memchr(p, '\0', size_t(lf - p)));
        const auto *b = static_cast<const char *>(std::memchr(a + 1, '\0', size_t(lf - a - 1)));
        const QByteArrayView reading(p, a - p);
        const QByteArrayView word(a + 1, b - a - 1);
        const QByteArrayView pos(b + 1, lf - b - 1);
        const DataLineFault fault = dataLineFault(reading, word, pos);
        if (fault == DataLineFault::None)
            rows.push_back(CellStore::packRow({QByteArrayView(), reading, word, pos}));
        else
            problems.append({entry->line, entryText(*entry), dataLineFaultText(fault), false,
                             QString::fromUtf16(u"単語リストの行にすると別の行になる")});
        ++entry;
        p = lf + 1;
    }
}

// Encodes a block of entries as a whole; a block with a character Shift-JIS
// cannot hold is done again entry by entry to name the lines.
void encodeBlock(const std::vector<Entry> &entries, std::vector<PackedRow> &rows,
                 QList<ImportProblem> &problems) {
    QString buffer;
    for (const Entry &e : entries)
        appendEntry(buffer, e);
    if (const std::optional<QByteArray> bytes = sjis::encodeIfPossible(buffer)) {
        takeRows(*bytes, entries.data(), rows, problems);
        return;
    }
    for (const Entry &e : entries) {
        buffer.clear();
        appendEntry(buffer, e);
        const sjis::EncodeResult one = sjis::encode(buffer);
        if (one.ok()) {
            takeRows(one.bytes, &e, rows, problems);
            continue;
        }
        problems.append({e.line, entryText(e),
                         QString::fromUtf16(u"Shift-JIS にない文字「") + one.unmappable +
                             QString::fromUtf16(u"」を含みます"),
                         false, QString::fromUtf16(u"Shift-JIS にない文字を含む")});
    }
}

} // namespace

namespace {

// The rows of the parser's entries, and its problems, into `result`.
void finishImport(Parser &parser, QList<ImportProblem> &unwritable, ImportResult &result) {
    encodeBlock(parser.entries, result.rows, unwritable);
    parser.clear();
    result.thinning = parser.thinning;
    result.problems = std::move(parser.problems);
    result.problems.append(unwritable);
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
}

ImportResult importPropertyList(QByteArrayView fileBytes) {
    ImportResult result;
    QString error;
    const std::optional<std::vector<PlistEntry>> entries =
        readUserDictionaryPlist(fileBytes, &error);
    if (!entries) {
        result.error = error;
        return result;
    }
    Parser parser(InteropFormat::MacOs);
    QList<ImportProblem> unwritable;
    result.rows.reserve(entries->size());
    for (size_t i = 0; i < entries->size(); ++i)
        parser.plistEntry(int(i + 1), (*entries)[i].shortcut, (*entries)[i].phrase);
    finishImport(parser, unwritable, result);
    for (ImportProblem &problem : result.problems)
        problem.entry = true;
    return result;
}

// The decoded text's lines (ended by LF, CR LF or CR); a last line without a
// line end counts, the empty piece after a final line end does not.
std::vector<QStringView> splitLines(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
}

QString noEntries() {
    return QString::fromUtf16(
        u"取り込める項目が一つもありません（空のファイルか、空行・コメント行・"
        u"区切りだけのファイルです）。");
}

} // namespace

void ImportThinning::addFold(QStringView from, QStringView to) {
    for (Fold &fold : folds) {
        if (fold.from == from) {
            ++fold.count;
            return;
        }
    }
    folds.append({from.toString(), to.toString(), 1});
}

ImportResult importWordList(InteropFormat format, QByteArrayView fileBytes,
                            const ImportOptions &options) {
    if (format == InteropFormat::MacOs) {
        ImportResult result = importPropertyList(fileBytes);
        if (result.error.isEmpty() && result.rows.empty() && result.problems.isEmpty())
            result.error = noEntries();
        return result;
    }
    ImportResult result;
    // Gboard's list is the text file inside its zip archive; the bare text file reads too.
    std::optional<QByteArray> member;
    if (format == InteropFormat::Gboard && fileBytes.startsWith("PK\x03\x04")) {
        member = readZipMember(fileBytes, "dictionary.txt", &result.error);
        if (!member)
            return result;
        fileBytes = *member;
    }
    const DecodedFile decoded =
        decodeFile(fileBytes, formatInfo(format).encodings, options.encoding);
    if (!decoded.ok()) {
        result.error = decodeRefusal(decoded);
        result.unreadText = true;
        return result;
    }
    result.encoding = decoded.encoding;
    result.encodingText = describeEncoding(decoded);
    const std::vector<QStringView> lines = splitLines(decoded.text);
    result.rows.reserve(lines.size());
    Parser parser(format);
    QList<ImportProblem> unwritable;
    constexpr size_t kBlock = 4096;
    for (size_t i = 0; i < lines.size(); ++i) {
        parser.line(int(i + 1), lines[i]);
        if (parser.entries.size() >= kBlock) {
            encodeBlock(parser.entries, result.rows, unwritable);
            parser.clear();
        }
    }
    parser.finish();
    finishImport(parser, unwritable, result);
    if (result.rows.empty() && result.problems.isEmpty())
        result.error = noEntries();
    return result;
}

QStringList importReport(const ImportResult &result, ReportMoment moment) {
    QStringList lines;
    const QLocale locale(QLocale::Japanese);
    const auto number = [&](qsizetype n) { return locale.toString(n); };
    // Asked before the rows go in, the report says what will happen.
    const bool before = moment == ReportMoment::BeforeImport;
    const auto said = [before](const char16_t *done, const char16_t *toBe) {
        return QString::fromUtf16(before ? toBe : done);
    };
    lines << said(u"%1 件を取り込みました。文字コード: %2", u"%1 件を取り込みます。文字コード: %2")
                 .arg(number(qsizetype(result.rows.size())),
                      result.encodingText.isEmpty() ? QStringLiteral("-") : result.encodingText);
    // Lines left out, counted per reason in the order first met.
    QList<QPair<QString, int>> leftOut;
    QList<QPair<QString, int>> noted;
    for (const ImportProblem &problem : result.problems) {
        QList<QPair<QString, int>> &counts = problem.taken ? noted : leftOut;
        const QString kind = problem.kindText();
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const QPair<QString, int> &c) { return c.first == kind; });
        if (it == counts.end())
            counts.append({kind, 1});
        else
            ++it->second;
    }
    for (const auto &[kind, count] : std::as_const(leftOut))
        lines << said(u"取り込まなかったもの: %1 %2 件", u"取り込まないもの: %1 %2 件")
                     .arg(kind, number(count));
    for (const auto &[kind, count] : std::as_const(noted))
        lines << said(u"取り込んだが注意が要るもの: %1 %2 件",
                      u"取り込むが注意が要るもの: %1 %2 件")
                     .arg(kind, number(count));
    const ImportThinning &thin = result.thinning;
    if (thin.comments > 0)
        lines << said(u"コメント %1 件は単語リストに保存できないため取り込みませんでした",
                      u"コメント %1 件は単語リストに保存できないため取り込みません")
                     .arg(number(thin.comments));
    if (thin.annotations > 0)
        lines << said(u"注釈 %1 件は単語リストに保存できないため取り込みませんでした",
                      u"注釈 %1 件は単語リストに保存できないため取り込みません")
                     .arg(number(thin.annotations));
    for (const ImportThinning::Fold &fold : thin.folds)
        lines << said(u"品詞「%1」の %2 件は「%3」として取り込みました",
                      u"品詞「%1」の %2 件は「%3」として取り込みます")
                     .arg(fold.from, number(fold.count), fold.to);
    if (!result.problems.isEmpty()) {
        lines << QString();
        for (const ImportProblem &problem : result.problems)
            lines << formatImportProblem(problem);
    }
    return lines;
}

QString formatImportProblem(const ImportProblem &problem) {
    return QString::number(problem.line) +
           QString::fromUtf16(problem.entry ? u"番目の項目：" : u"行目：") + problem.reason +
           QStringLiteral(": ") + problem.text;
}

AppendResult appendImportedRows(CellStore &cells, std::vector<PackedRow> rows, int maxRow) {
    if (rows.empty())
        return {};
    int last = cells.rowCount() - 1;
    while (last >= 1 && isBlankWordRow(cells, last))
        --last;
    const int first = last + 1;
    const int count = int(rows.size());
    const int newCount = rowCountAfterLoad(last + count, maxRow);
    cells.reserveRows(std::max(newCount, cells.rowCount()) + 1);
    if (cells.colCount() <= WordColumn::Count) {
        cells.assignRows(first, std::move(rows), WordColumn::Count);
    } else {
        for (int i = 0; i < count; ++i) {
            const std::string_view row = rows[size_t(i)].view();
            for (int col = WordColumn::Reading; col <= WordColumn::PartOfSpeech; ++col) {
                const std::string_view cell = CellStore::cellOf(row, col);
                cells.setCell(col, first + i, QByteArrayView(cell.data(), qsizetype(cell.size())));
            }
        }
    }
    cells.setRowCount(newCount);
    numberRows(cells, first);
    return {first, last + count};
}

} // namespace kelvari
