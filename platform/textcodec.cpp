#include "platform/textcodec.h"

#include "platform/sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <vector>

namespace kelvari {
namespace {

// ICU's name for Microsoft's code page 932 (NEC and IBM extensions, "～" as U+FF5E).
constexpr const char *kShiftJisCodec = "windows-31j";
// ICU's EUC-JP reads JIS X 0208 with the same table (0xA1C1 as U+FF5E), and
// JIS X 0212 and the half-width katakana as well.
constexpr const char *kEucJpCodec = "EUC-JP";

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The offset of the first byte that is not part of valid UTF-8; -1 when all are.
qsizetype firstInvalidUtf8(QByteArrayView bytes) {
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII eight bytes at a time: most of a word list's bytes.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned int cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return p - begin;
        }
        if (end - p <= extra)
            return p - begin;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return p - begin;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return p - begin;
        p += extra + 1;
    }
    return -1;
}

char16_t utf16Unit(QByteArrayView bytes, qsizetype at, bool littleEndian) {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
}

// The offset of the first unit that is no UTF-16 character (a lone surrogate,
// an odd byte at the end); -1 when all are.
qsizetype firstInvalidUtf16(QByteArrayView bytes, bool littleEndian) {
    const qsizetype whole = bytes.size() & ~qsizetype(1);
    for (qsizetype i = 0; i < whole; i += 2) {
        const char16_t c = utf16Unit(bytes, i, littleEndian);
        if (QChar::isLowSurrogate(c))
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 2 >= whole || !QChar::isLowSurrogate(utf16Unit(bytes, i + 2, littleEndian)))
                return i;
            i += 2;
        }
    }
    return whole == bytes.size() ? -1 : whole;
}

// The length of the Shift-JIS character at `at` by the shape of its bytes; 0
// when they cannot start one (the table may still have no character there).
int shiftJisLength(QByteArrayView bytes, qsizetype at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
        return 1;
    if (sjis::isLeadByte(c))
        return at + 1 < bytes.size() && sjis::isTrailByte(bytes[at + 1]) ? 2 : 0;
    return 0;
}

// The same for EUC-JP: ASCII, JIS X 0208 (two bytes A1-FE), half-width
// katakana (0x8E and A1-DF) and JIS X 0212 (0x8F and two bytes A1-FE).
int eucJpLength(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    const unsigned c = byte(at);
    const auto high = [](unsigned b) { return b >= 0xA1 && b <= 0xFE; };
    if (c < 0x80)
        return 1;
    if (c == 0x8E)
        return byte(at + 1) >= 0xA1 && byte(at + 1) <= 0xDF ? 2 : 0;
    if (c == 0x8F)
        return high(byte(at + 1)) && high(byte(at + 2)) ? 3 : 0;
    return high(c) && high(byte(at + 1)) ? 2 : 0;
}

using CharLength = int (*)(QByteArrayView, qsizetype);

// The first offset whose bytes cannot be a character by their shape; -1 when
// none.
qsizetype firstMisshapen(QByteArrayView bytes, CharLength length) {
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int n = length(bytes, i);
        if (n == 0)
            return i;
        i += n;
    }
    return -1;
}

// The converters stand U+001A or U+FFFD in for bytes that are no character,
// and the Shift-JIS table trades the control codes 0x1A, 0x1C and 0x7F among
// each other; any of these in the text sends the caller to the exact path.
bool suspicious(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x1A || u == 0x1C || u == 0x7F || u == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

QString icuDecode(const char *codec, QByteArrayView bytes, bool &failed) {
    // A fresh converter: one that has reported an error never reports again.
    QStringDecoder dec(codec, QStringConverter::Flag::Stateless);
    QString text = dec.decode(bytes);
    failed = dec.hasError();
    return text;
}

// One character of a legacy encoding, decoded on its own: none when the table
// has no character there.
std::optional<QString> legacyChar(QByteArrayView one, TextEncoding encoding) {
    if (encoding == TextEncoding::ShiftJis)
        return sjis::decodeExact(one);
    if (one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80)
        return QString(QChar(char16_t(one[0])));
    bool failed = false;
    QString text = icuDecode(kEucJpCodec, one, failed);
    if (failed || text.size() < 1 || text.size() > 2 || suspicious(text))
        return std::nullopt;
    return text;
}

// Decodes a legacy encoding exactly, a character at a time, up to the first
// byte that is none; used only where the fast path found something amiss.
std::optional<QString> legacyExact(QByteArrayView bytes, TextEncoding encoding, qsizetype *badAt) {
    const CharLength length = encoding == TextEncoding::ShiftJis ? &shiftJisLength : &eucJpLength;
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = length(bytes, i);
        std::optional<QString> one;
        if (n > 0)
            one = legacyChar(bytes.sliced(i, n), encoding);
        if (!one) {
            if (badAt)
                *badAt = i;
            return std::nullopt;
        }
        text += *one;
        i += n;
    }
    return text;
}

// Every Shift-JIS character in two tables, read from the converter once and
// held to the rules of sjis::decodeExact: a large text then decodes a byte or
// two at a time. A byte or pair with no entry sends the caller to the
// converter, which also says where the text fails.
class ShiftJisTable {
public:
    static constexpr char16_t kNone = 0xFFFF; // a noncharacter: no byte stands for it

    ShiftJisTable() : m_pair(size_t(1) << 16, kNone) {
        m_single.fill(kNone);
        // ASCII stands for itself (the converter trades some control codes).
        for (int b = 0; b < 0x80; ++b)
            m_single[size_t(b)] = char16_t(b);
        // Each candidate on a line of its own: LF is never a second byte, so a
        // byte the converter cannot read spoils its own line only.
        QByteArray all;
        std::vector<int> codes;
        for (int b = 0xA1; b <= 0xDF; ++b) {
            all += char(b);
            all += '\n';
            codes.push_back(b);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!sjis::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!sjis::isTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                all += char(lead);
                all += char(trail);
                all += '\n';
                codes.push_back(lead << 8 | trail);
            }
        }
        QStringDecoder dec(kShiftJisCodec, QStringConverter::Flag::Stateless);
        const QString text = dec.decode(all);
        const QList<QStringView> lines = QStringView(text).split(u'\n');
        if (lines.size() != qsizetype(codes.size()) + 1)
            return; // out of step: no table, the converter reads everything
        for (size_t i = 0; i < codes.size(); ++i) {
            const QStringView one = lines[qsizetype(i)];
            if (one.size() != 1)
                continue;
            const char16_t c = one.front().unicode();
            const int code = codes[i];
            if (code < 0x100) {
                // Of the single bytes above ASCII only the half-width katakana are characters.
                if (c >= 0xFF61 && c <= 0xFF9F)
                    m_single[size_t(code)] = c;
            } else if (c >= 0x80 && c != QChar::ReplacementCharacter && !QChar::isSurrogate(c)) {
                m_pair[size_t(code)] = c;
            }
        }
        readCodes();
    }

    // The text, or none when some byte has no entry.
    std::optional<QString> decode(QByteArrayView bytes) const {
        QString text(bytes.size(), Qt::Uninitialized);
        auto *out = reinterpret_cast<char16_t *>(text.data());
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *const end = p + bytes.size();
        while (p < end) {
            char16_t c = m_single[*p];
            if (c != kNone) {
                ++p;
            } else if (end - p >= 2 && (c = m_pair[size_t(p[0] << 8 | p[1])]) != kNone) {
                p += 2;
            } else {
                return std::nullopt;
            }
            *out++ = c;
        }
        text.truncate(out - reinterpret_cast<const char16_t *>(text.constData()));
        return text;
    }

    // The text's bytes as the converter gives them (its traded control codes
    // included); none when some character has no entry.
    std::optional<QByteArray> encode(QStringView text) const {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        const char *const end = encodeInto(text, bytes.data());
        if (!end)
            return std::nullopt;
        bytes.truncate(end - bytes.constData());
        return bytes;
    }

    // Writes at most two bytes a character; null when some character has no entry.
    char *encodeInto(QStringView text, char *out) const {
        if (m_code.empty())
            return nullptr;
        for (const QChar c : text) {
            const quint16 code = m_code[c.unicode()];
            if (code == kNoCode)
                return nullptr;
            if (code >= 0x100)
                *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        }
        return out;
    }

private:
    static constexpr quint16 kNoCode = 0xFFFF; // no character has it

    // What the converter makes of each character on its own. Only codes that
    // read back as the same character are kept: a character with another
    // code, or none, goes the converter's way every time.
    void readCodes() {
        QString all;
        std::vector<char16_t> units;
        for (char32_t u = 0; u <= 0xFFFD; ++u) {
            if (u == u'\n' || QChar::isSurrogate(u))
                continue;
            all += QChar(char16_t(u));
            all += u'\n';
            units.push_back(char16_t(u));
        }
        QStringEncoder enc(kShiftJisCodec, QStringConverter::Flag::Stateless);
        const QByteArray bytes = enc.encode(all);
        std::vector<quint16> codes(size_t(1) << 16, kNoCode);
        qsizetype at = 0;
        for (const char16_t u : units) {
            const qsizetype lf = bytes.indexOf('\n', at);
            if (lf < 0)
                return; // out of step: the converter encodes everything
            const auto *piece = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
            const qsizetype size = lf - at;
            at = lf + 1;
            if (size == 1 && m_single[piece[0]] == u)
                codes[u] = piece[0];
            else if (size == 2 && m_pair[size_t(piece[0] << 8 | piece[1])] == u)
                codes[u] = quint16(piece[0] << 8 | piece[1]);
        }
        if (at != bytes.size())
            return;
        // LF is one byte of its own, as every converter writes it.
        codes[u'\n'] = '\n';
        m_code = std::move(codes);
    }

    std::array<char16_t, 256> m_single;
    std::vector<char16_t> m_pair; // by lead byte << 8 | second byte
    std::vector<quint16> m_code;  // by UTF-16 unit; empty when unread
};

const ShiftJisTable &shiftJisTable() {
    static const ShiftJisTable table;
    return table;
}

// `shaped`: the caller has found the bytes well shaped already.
std::optional<QString> decodeLegacy(QByteArrayView bytes, TextEncoding encoding, qsizetype *badAt,
                                    bool shaped = false) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (encoding == TextEncoding::ShiftJis) {
        if (std::optional<QString> text = shiftJisTable().decode(bytes))
            return text;
    }
    const CharLength length = encoding == TextEncoding::ShiftJis ? &shiftJisLength : &eucJpLength;
    const qsizetype misshapen = shaped ? -1 : firstMisshapen(bytes, length);
    if (misshapen >= 0) {
        if (badAt)
            *badAt = misshapen;
        return std::nullopt;
    }
    bool failed = false;
    QString text =
        icuDecode(encoding == TextEncoding::ShiftJis ? kShiftJisCodec : kEucJpCodec, bytes, failed);
    if (!failed && !suspicious(text))
        return text;
    return legacyExact(bytes, encoding, badAt);
}

// UTF-8 decoded, none when some byte is none of it. The decoder puts U+FFFD
// where bytes are no character; only then is the file walked to find where
// (the text may hold U+FFFD itself).
std::optional<QString> decodeUtf8(QByteArrayView bytes, qsizetype *badAt) {
    QString text = QString::fromUtf8(bytes);
    const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    if (std::find(begin, end, char16_t(QChar::ReplacementCharacter)) == end)
        return text;
    const qsizetype bad = firstInvalidUtf8(bytes);
    if (bad < 0)
        return text;
    if (badAt)
        *badAt = bad;
    return std::nullopt;
}

// 1-based line of `offset`: line ends are LF, CR LF or CR (in every encoding
// here their bytes never stand inside a character, UTF-16 aside).
int lineAt(QByteArrayView bytes, qsizetype offset, TextEncoding encoding) {
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    const int step = utf16 ? 2 : 1;
    int line = 1;
    for (qsizetype i = 0; i + step <= offset; i += step) {
        const char16_t c = utf16 ? utf16Unit(bytes, i, encoding == TextEncoding::Utf16Le)
                                 : char16_t(static_cast<unsigned char>(bytes[i]));
        if (c == u'\n') {
            ++line;
        } else if (c == u'\r') {
            const qsizetype next = i + step;
            const bool lf = next + step <= bytes.size() &&
                            (utf16 ? utf16Unit(bytes, next, encoding == TextEncoding::Utf16Le)
                                   : char16_t(static_cast<unsigned char>(bytes[next]))) == u'\n';
            if (!lf)
                ++line;
        }
    }
    return line;
}

QStringDecoder::Encoding utf16Of(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le ? QStringConverter::Utf16LE
                                             : QStringConverter::Utf16BE;
}

// How Japanese the text reads: kana and kanji count for it, half-width
// katakana, control codes, private-use and other scripts' letters against
// it. A file in EUC-JP read as Shift-JIS turns into half-width katakana, and
// Shift-JIS read as UTF-16 into letters of every script.
long long japaneseScore(QStringView text) {
    long long score = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x3041 && c <= 0x30FF)
            score += 3; // kana
        else if (c >= 0x4E00 && c <= 0x9FFF)
            score += 1; // kanji; any two bytes misread as UTF-16 are often one
        else if (c == u'\t' || c == u'\n')
            score += 4; // the shape of a list's lines, which a misreading loses
        else if (c == u'\r' || (c >= 0x20 && c < 0x7F))
            score += 1;
        else if (c >= 0xFF61 && c <= 0xFF9F)
            score -= 2; // half-width katakana
        else if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) ||
                 (c >= 0x2010 && c <= 0x266F))
            score += 1; // punctuation, full-width forms, symbols
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xE000 && c <= 0xF8FF))
            score -= 4; // control codes, private use
        else
            score -= 1;
    }
    return score;
}

// Enough of a file to judge its text by; cut at a line end so that no
// character is split.
QByteArrayView sampleOf(QByteArrayView bytes, TextEncoding encoding) {
    constexpr qsizetype kSample = 64 * 1024;
    if (bytes.size() <= kSample)
        return bytes;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be)
        return bytes.first(kSample);
    const qsizetype lf = bytes.first(kSample).lastIndexOf('\n');
    return bytes.first(lf > 0 ? lf + 1 : kSample);
}

// Whether the bytes may be text of `encoding` by their shape alone (the
// tables may still lack a character); `badAt` says where not.
bool wellShaped(QByteArrayView bytes, TextEncoding encoding, qsizetype &badAt) {
    switch (encoding) {
    case TextEncoding::Utf8:
        badAt = firstInvalidUtf8(bytes);
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        badAt = firstInvalidUtf16(bytes, encoding == TextEncoding::Utf16Le);
        break;
    case TextEncoding::ShiftJis:
        badAt = firstMisshapen(bytes, &shiftJisLength);
        break;
    case TextEncoding::EucJp:
        badAt = firstMisshapen(bytes, &eucJpLength);
        break;
    }
    return badAt < 0;
}

struct Mark {
    TextEncoding encoding;
    qsizetype length;
};

std::optional<Mark> byteOrderMark(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Mark{TextEncoding::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return Mark{TextEncoding::Utf16Le, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return Mark{TextEncoding::Utf16Be, 2};
    return std::nullopt;
}

struct Cookie {
    std::optional<TextEncoding> encoding; // none: one this codec does not read
    QString name;
};

// The encoding a coding cookie on the first line names, as Emacs writes it:
// ";; -*- mode: fundamental; coding: euc-jp -*-".
std::optional<Cookie> codingCookie(QByteArrayView bytes) {
    qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        end = bytes.size();
    const QByteArray line = bytes.first(std::min<qsizetype>(end, 256)).toByteArray().toLower();
    const qsizetype at = line.indexOf("coding:");
    if (at < 0)
        return std::nullopt;
    qsizetype i = at + 7;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    qsizetype j = i;
    while (j < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '-' || line[j] == '_'))
        ++j;
    QByteArray name = line.sliced(i, j - i);
    for (const char *eol : {"-unix", "-dos", "-mac"}) {
        if (name.endsWith(eol))
            name.chop(qsizetype(qstrlen(eol)));
    }
    if (name.isEmpty())
        return std::nullopt;
    const QString shown = QString::fromLatin1(name);
    if (name == "euc-jp" || name == "euc-japan" || name == "eucjp" || name == "japanese-iso-8bit")
        return Cookie{TextEncoding::EucJp, shown};
    if (name == "utf-8" || name == "utf8" || name == "utf-8-with-signature" ||
        name == "prefer-utf-8")
        return Cookie{TextEncoding::Utf8, shown};
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "cp932" ||
        name == "japanese-shift-jis" || name == "japanese-cp932")
        return Cookie{TextEncoding::ShiftJis, shown};
    // EUC-JIS-2004 and the like: the same bytes stand for other characters
    // there than in EUC-JP (0x8F starts JIS X 0213's second plane, not JIS X
    // 0212), so they are not read as EUC-JP.
    if (name.startsWith("euc-") || name.startsWith("iso-2022") || name.startsWith("shift_jis-") ||
        name.startsWith("japanese-"))
        return Cookie{std::nullopt, shown};
    return std::nullopt;
}

} // namespace

// ---- Shift-JIS: platform/sjis.h ----

namespace sjis {
namespace {

QStringDecoder &decoder() {
    thread_local QStringDecoder dec(kShiftJisCodec, QStringConverter::Flag::Stateless);
    return dec;
}

QByteArray encodeChecked(QStringView text, bool &failed) {
    // A fresh converter every time: once a converter has reported an error, neither
    // resetState() nor assigning a new converter to it makes it report the next one
    // (unmappable text would silently become 0xFC 0xFC).
    QStringEncoder enc(kShiftJisCodec, QStringConverter::Flag::Stateless);
    QByteArray out = enc.encode(text);
    failed = enc.hasError();
    return out;
}

bool hasOtherForm(QStringView text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return tableForm(c.unicode()) != c.unicode(); });
}

// The text with the other forms replaced by the table's; one for one, so
// positions stay where they were.
QString inTableForms(QStringView text) {
    QString out = text.toString();
    for (QChar &c : out)
        c = QChar(tableForm(c.unicode()));
    return out;
}

} // namespace

char16_t tableForm(char16_t c) {
    switch (c) {
    case 0x301C: // WAVE DASH
        return 0xFF5E;
    case 0x2212: // MINUS SIGN
        return 0xFF0D;
    case 0x2014: // EM DASH
        return 0x2015;
    case 0x00A2: // CENT SIGN
        return 0xFFE0;
    case 0x00A3: // POUND SIGN
        return 0xFFE1;
    case 0x00AC: // NOT SIGN
        return 0xFFE2;
    case 0x2016: // DOUBLE VERTICAL LINE
        return 0x2225;
    default:
        return c;
    }
}

QString decode(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder &dec = decoder();
    dec.resetState();
    QString text = dec.decode(bytes);
    dec.resetState();
    // ICU marks undecodable bytes with U+001A; show them as the replacement character.
    if (text.contains(QChar(0x1A)) && !bytes.contains('\x1A'))
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    // The converter drops a lead byte at the very end without a trace.
    if (endsInLoneLeadByte(bytes))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

std::optional<QString> decodeExact(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    bool failed = false;
    QString text = icuDecode(kShiftJisCodec, bytes, failed);
    if (failed)
        return std::nullopt;
    // The converter drops a lead byte at the end of its input, so do not rely on
    // its flag alone: every character of the bytes must have become exactly one
    // character of the text, in step.
    qsizetype at = 0;
    for (qsizetype i = 0; i < bytes.size(); ++at) {
        if (at >= text.size())
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char16_t c = text.at(at).unicode();
        if (isLeadByte(byte)) {
            if (i + 1 >= bytes.size() || !isTrailByte(bytes[i + 1]))
                return std::nullopt;
            if (c < 0x80 || c == QChar::ReplacementCharacter || QChar::isSurrogate(c))
                return std::nullopt;
            i += 2;
        } else if (byte < 0x80) {
            if (c >= 0x80)
                return std::nullopt;
            // ASCII stands for itself; the converter's table trades the control
            // codes 0x1A, 0x1C and 0x7F among each other.
            text[at] = QChar(char16_t(byte));
            ++i;
        } else {
            // Of the single bytes above ASCII only the half-width katakana are characters.
            if (byte < 0xA1 || byte > 0xDF || c < 0xFF61 || c > 0xFF9F)
                return std::nullopt;
            ++i;
        }
    }
    if (at != text.size())
        return std::nullopt;
    return text;
}

char *encodeByTable(QStringView text, char *out) {
    return shiftJisTable().encodeInto(text, out);
}

std::optional<QByteArray> encodeIfPossible(QStringView text) {
    if (isAscii(text))
        return text.toLatin1();
    if (std::optional<QByteArray> bytes = shiftJisTable().encode(text))
        return bytes;
    bool failed = false;
    QByteArray bytes = encodeChecked(text, failed);
    // The table has no code for the other forms: only text that failed holds them.
    if (failed && hasOtherForm(text))
        bytes = encodeChecked(inTableForms(text), failed);
    if (failed)
        return std::nullopt;
    return bytes;
}

EncodeResult encode(QStringView text) {
    EncodeResult result;
    if (std::optional<QByteArray> bytes = encodeIfPossible(text)) {
        result.bytes = std::move(*bytes);
        return result;
    }
    const QString table = inTableForms(text);
    bool failed = false;
    result.bytes = encodeChecked(table, failed);
    // Find the offending characters one code point at a time: a character is
    // representable when it survives the trip to CP932 and back unchanged.
    for (qsizetype i = 0; i < table.size();) {
        const qsizetype len = (table[i].isHighSurrogate() && i + 1 < table.size()) ? 2 : 1;
        const QStringView one = QStringView(table).mid(i, len);
        bool bad = false;
        if (!isAscii(one)) {
            const QByteArray bytes = encodeChecked(one, bad);
            bad = bad || decode(bytes) != one;
        }
        const QStringView original = text.mid(i, len);
        if (bad && result.firstUnmappableAt < 0)
            result.firstUnmappableAt = i;
        if (bad && !result.unmappable.contains(original))
            result.unmappable += original;
        i += len;
    }
    if (result.unmappable.isEmpty()) { // cannot happen, but never report a failed encode as clean
        result.unmappable = QStringLiteral("?");
        result.firstUnmappableAt = 0;
    }
    return result;
}

QByteArray sj(QStringView literal) {
    EncodeResult result = encode(literal);
    if (!result.ok())
        qFatal("program text not representable in CP932: %s", qUtf8Printable(literal.toString()));
    return result.bytes;
}

} // namespace sjis

// ---- Every encoding ----

QString encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::EucJp:
        return QStringLiteral("EUC-JP");
    case TextEncoding::ShiftJis:
        break;
    }
    return QStringLiteral("Shift-JIS");
}

std::optional<TextEncoding> encodingFromUserName(QStringView name) {
    const QString n = name.toString().toLower();
    if (n == u"utf-8" || n == u"utf8")
        return TextEncoding::Utf8;
    if (n == u"utf-16" || n == u"utf16" || n == u"utf-16le")
        return TextEncoding::Utf16Le;
    if (n == u"utf-16be")
        return TextEncoding::Utf16Be;
    if (n == u"shift-jis" || n == u"shift_jis" || n == u"sjis" || n == u"cp932")
        return TextEncoding::ShiftJis;
    if (n == u"euc-jp" || n == u"eucjp")
        return TextEncoding::EucJp;
    return std::nullopt;
}

QStringList encodingUserNames() {
    return {QStringLiteral("euc-jp"), QStringLiteral("shift-jis"), QStringLiteral("utf-8"),
            QStringLiteral("utf-16")};
}

namespace {

// Decodes what may be text of `encoding`; `shaped` when the shape of its
// bytes was checked already, so that a large file is walked once less.
std::optional<QString> decodeChecked(QByteArrayView bytes, TextEncoding encoding,
                                     DecodeFailure *failure, qsizetype offsetBase, bool shaped) {
    qsizetype badAt = -1;
    std::optional<QString> text;
    switch (encoding) {
    case TextEncoding::Utf8:
        text = decodeUtf8(bytes, &badAt);
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        badAt = shaped ? -1 : firstInvalidUtf16(bytes, encoding == TextEncoding::Utf16Le);
        if (badAt < 0) {
            QStringDecoder dec(utf16Of(encoding), QStringConverter::Flag::Stateless);
            text = dec.decode(bytes);
        }
        break;
    case TextEncoding::ShiftJis:
    case TextEncoding::EucJp:
        text = decodeLegacy(bytes, encoding, &badAt, shaped);
        break;
    }
    if (!text && failure)
        *failure = {encoding, offsetBase + badAt, lineAt(bytes, badAt, encoding)};
    return text;
}

} // namespace

std::optional<QString> decodeStrict(QByteArrayView bytes, TextEncoding encoding,
                                    DecodeFailure *failure, qsizetype offsetBase) {
    return decodeChecked(bytes, encoding, failure, offsetBase, false);
}

QByteArray encodeUnicode(QStringView text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    QStringEncoder enc(encoding == TextEncoding::Utf16Be ? QStringConverter::Utf16BE
                                                         : QStringConverter::Utf16LE,
                       QStringConverter::Flag::Stateless);
    return enc.encode(text);
}

namespace {

QStringEncoder unicodeEncoder(TextEncoding target) {
    return QStringEncoder(target == TextEncoding::Utf8      ? QStringConverter::Utf8
                          : target == TextEncoding::Utf16Be ? QStringConverter::Utf16BE
                                                            : QStringConverter::Utf16LE,
                          QStringConverter::Flag::Stateless);
}

void appendEncoded(QStringEncoder &enc, QStringView text, QByteArray &out) {
    const qsizetype at = out.size();
    out.resize(at + enc.requiredSpace(text.size()));
    out.truncate(enc.appendToBuffer(out.data() + at, text) - out.constData());
}

} // namespace

void appendUnicode(QStringView text, TextEncoding target, QByteArray &out) {
    QStringEncoder enc = unicodeEncoder(target);
    appendEncoded(enc, text, out);
}

bool appendFromShiftJis(QByteArrayView bytes, TextEncoding target, QByteArray &out) {
    constexpr qsizetype kPiece = 1 << 16;
    QStringEncoder enc = unicodeEncoder(target);
    out.reserve(out.size() + bytes.size() * (target == TextEncoding::Utf8 ? 3 : 2) / 2);
    for (qsizetype start = 0; start < bytes.size();) {
        // LF is never the second byte of a double-byte character.
        const qsizetype lineEnd = bytes.indexOf('\n', std::min(bytes.size(), start + kPiece));
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        const std::optional<QString> piece =
            decodeLegacy(bytes.sliced(start, end - start), TextEncoding::ShiftJis, nullptr);
        if (!piece)
            return false;
        appendEncoded(enc, *piece, out);
        start = end;
    }
    return true;
}

DecodedFile decodeFile(QByteArrayView bytes, const QList<TextEncoding> &candidates,
                       std::optional<TextEncoding> given) {
    DecodedFile result;
    const std::optional<Mark> mark = byteOrderMark(bytes);
    const auto decodeAs = [&](TextEncoding encoding, EncodingEvidence evidence, qsizetype skip,
                              bool shaped = false) {
        DecodeFailure failure;
        std::optional<QString> text =
            decodeChecked(bytes.sliced(skip), encoding, &failure, skip, shaped);
        if (text) {
            result.encoding = encoding;
            result.evidence = evidence;
            result.text = std::move(*text);
            result.failures.clear();
            return true;
        }
        result.failures.append(failure);
        return false;
    };

    if (given) {
        // A UTF-16 mark still tells the byte order; any mark of the given encoding is cut off.
        TextEncoding encoding = *given;
        qsizetype skip = 0;
        if (mark && (mark->encoding == encoding || (encoding == TextEncoding::Utf16Le &&
                                                    mark->encoding == TextEncoding::Utf16Be))) {
            encoding = mark->encoding;
            skip = mark->length;
        }
        decodeAs(encoding, EncodingEvidence::Given, skip);
        return result;
    }
    if (mark) {
        decodeAs(mark->encoding, EncodingEvidence::ByteOrderMark, mark->length);
        return result;
    }
    if (const std::optional<Cookie> cookie = codingCookie(bytes)) {
        if (cookie->encoding) {
            decodeAs(*cookie->encoding, EncodingEvidence::CodingCookie, 0);
        } else {
            result.unreadEncoding = cookie->name;
            result.failures.append({candidates.value(0), 0, 1});
        }
        return result;
    }

    // The candidates whose shape fits, the most Japanese reading first; a
    // table may still lack a character, so the next one is tried then.
    struct Fit {
        TextEncoding encoding;
        long long score;
    };
    if (candidates.size() == 1) {
        decodeAs(candidates.front(), EncodingEvidence::OnlyReading, 0);
        return result;
    }
    std::vector<Fit> fits;
    QList<DecodeFailure> misfits;
    // UTF-8 is decoded as its shape is checked: the decoder finds the same
    // faults, and a large file is walked once less when it wins.
    std::optional<QString> utf8Text;
    for (TextEncoding encoding : candidates) {
        qsizetype badAt = -1;
        bool fit = false;
        if (encoding == TextEncoding::Utf8) {
            utf8Text = decodeUtf8(bytes, &badAt);
            fit = utf8Text.has_value();
        } else {
            fit = wellShaped(bytes, encoding, badAt);
        }
        if (fit)
            fits.push_back({encoding, 0});
        else
            misfits.append({encoding, badAt, lineAt(bytes, badAt, encoding)});
    }
    if (fits.size() > 1) {
        for (Fit &fit : fits) {
            const QByteArrayView sample = sampleOf(bytes, fit.encoding);
            const std::optional<QString> text = decodeStrict(sample, fit.encoding);
            fit.score = text ? japaneseScore(*text) : std::numeric_limits<long long>::min();
        }
        std::stable_sort(fits.begin(), fits.end(),
                         [](const Fit &a, const Fit &b) { return a.score > b.score; });
    }
    const EncodingEvidence evidence =
        fits.size() > 1 ? EncodingEvidence::Content : EncodingEvidence::OnlyReading;
    for (const Fit &fit : fits) {
        if (fit.encoding == TextEncoding::Utf8) {
            result.encoding = fit.encoding;
            result.evidence = evidence;
            result.text = std::move(*utf8Text);
            result.failures.clear();
            return result;
        }
        if (decodeAs(fit.encoding, evidence, 0, true))
            return result;
    }
    result.failures += misfits;
    std::stable_sort(result.failures.begin(), result.failures.end(),
                     [&](const DecodeFailure &a, const DecodeFailure &b) {
                         return candidates.indexOf(a.encoding) < candidates.indexOf(b.encoding);
                     });
    return result;
}

QString describeEncoding(const DecodedFile &decoded) {
    const QString name = encodingName(decoded.encoding);
    switch (decoded.evidence) {
    case EncodingEvidence::Given:
        return QStringLiteral("%1 (指定による)").arg(name);
    case EncodingEvidence::ByteOrderMark:
        return QStringLiteral("%1 (バイト順マークによる)").arg(name);
    case EncodingEvidence::CodingCookie:
        return QStringLiteral("%1 (先頭行の coding 指定による)").arg(name);
    case EncodingEvidence::Content:
        return QStringLiteral("%1 (内容から判断)").arg(name);
    case EncodingEvidence::OnlyReading:
        break;
    }
    return QStringLiteral("%1 (ほかの文字コードでは読めないため)").arg(name);
}

QString decodeRefusal(const DecodedFile &decoded) {
    // Several lines: a window shows them one under another.
    if (!decoded.unreadEncoding.isEmpty())
        return QStringLiteral("1 行目が文字コード %1 を指定していますが、この文字コードは読めない"
                              "ため取り込みませんでした (読める文字コード: %2)。\nUTF-8 に変換して"
                              "から取り込んでください。")
            .arg(decoded.unreadEncoding, QStringLiteral("UTF-8, UTF-16, Shift-JIS, EUC-JP"));
    QString text = QStringLiteral("文字コードを読み取れないため取り込みませんでした。"
                                  "どの文字コードでも文字として読めないバイトがあります:");
    for (const DecodeFailure &f : decoded.failures)
        text += QStringLiteral("\n%1 では %2 行目 (バイト位置 %3)")
                    .arg(encodingName(f.encoding))
                    .arg(f.line)
                    .arg(f.offset);
    return text;
}

} // namespace kelvari
