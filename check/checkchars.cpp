/*
 * Normalises CP932 text for the grammar check and measures its length in characters. A read-only
 * table set is built on first use. It maps double-byte punctuation, digits and letters under lead
 * bytes 0x81 and 0x82 to ASCII, and half-width katakana to full-width forms, with voiced and
 * semi-voiced variants where they exist. normalizeForCheckInto walks the text once, folding these,
 * upper-casing ASCII letters and widening kana; NormalizeForCheck wraps it in a fresh QByteArray.
 * CountChars and HasMoreCharsThan count a lead byte and its trail byte as one character.
 */
#include "check/checkchars.h"

#include "platform/sjis.h"

#include <array>

namespace kelvari {
namespace {

constexpr unsigned char kHalfFirst = 0xA1;
constexpr unsigned char kHalfLast = 0xDD;
constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

struct Tables {
    // Double-byte characters that fold to one ASCII byte; only lead bytes 0x81 and
    // 0x82 have any. 0 means "copy unchanged".
    std::array<std::array<char, 256>, 2> fold{};
    // Half-width katakana 0xA1-0xDD and their full-width forms.
    std::array<std::array<char, 2>, kHalfLast - kHalfFirst + 1> wide{};
    // Indexed like `wide`; only entries whose hasVoiced flag is set are filled, the rest stay
    // zero.
    std::array<std::array<char, 2>, kHalfLast - kHalfFirst + 1> voiced{};
    std::array<std::array<char, 2>, kHalfLast - kHalfFirst + 1> semiVoiced{};
    std::array<bool, kHalfLast - kHalfFirst + 1> hasVoiced{};
    std::array<bool, kHalfLast - kHalfFirst + 1> hasSemiVoiced{};

    Tables() {
        struct Fold {
            int code;
            char ascii;
        };
        static constexpr Fold folds[] = {
            {0x8140, ' '},  // ideographic space
            {0x8141, ','},  // 、
            {0x8143, ','},  // ，
            {0x8142, '.'},  // 。
            {0x8144, '.'},  // ．
            {0x8146, ':'},  // ：
            {0x8147, ';'},  // ；
            {0x8148, '?'},  // ？
            {0x8149, '!'},  // ！
            {0x814F, '^'},  // ＾
            {0x815E, '/'},  // ／
            {0x8160, '~'},  // ～
            {0x8162, '|'},  // ｜
            {0x8165, '\''}, // ‘
            {0x8166, '\''}, // ’
            {0x818C, '\''}, // ′
            {0x8167, '"'},  // “
            {0x8168, '"'},  // ”
            {0x818D, '"'},  // ″
            {0x8169, '('},  // （
            {0x816A, ')'},  // ）
            {0x816D, '['},  // ［
            {0x816E, ']'},  // ］
            {0x816F, '{'},  // ｛
            {0x8170, '}'},  // ｝
            {0x817B, '+'},  // ＋
            {0x817C, '-'},  // －
            {0x8181, '='},  // ＝
            {0x81AC, '='},  // 〓
            {0x8183, '<'},  // ＜
            {0x8184, '>'},  // ＞
            {0x818F, '\\'}, // ￥
            {0x8190, '$'},  // ＄
            {0x8193, '%'},  // ％
            {0x8194, '#'},  // ＃
            {0x8195, '&'},  // ＆
            {0x8196, '*'},  // ＊
            {0x8197, '@'},  // ＠
        };
        for (const Fold &f : folds)
            fold[size_t((f.code >> 8) - 0x81)][size_t(f.code & 0xFF)] = f.ascii;
        for (int i = 0; i < 10; ++i) // ０-９
            fold[1][size_t(0x4F + i)] = char('0' + i);
        for (int i = 0; i < 26; ++i) { // Ａ-Ｚ and ａ-ｚ
            // Upper-case (0x8260-) and lower-case (0x8281-) full-width letters both fold to
            // upper-case, matching the capitalising of ASCII letters.
            fold[1][size_t(0x60 + i)] = char('A' + i);
            fold[1][size_t(0x81 + i)] = char('A' + i);
        }

        const QByteArray full = sj(u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソ"
                                   u"タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = {full[qsizetype(2 * i)], full[qsizetype(2 * i + 1)]};
        const auto setVoiced = [this](unsigned char from, const QByteArray &forms) {
            for (qsizetype k = 0; k < forms.size() / 2; ++k) {
                // The position of the half-width letter in the tables: from 0xB6 with k = 1 gives
                // index 0xB7 - 0xA1 = 0x16.
                const size_t i = size_t(from - kHalfFirst + k);
                voiced[i] = {forms[2 * k], forms[2 * k + 1]};
                hasVoiced[i] = true;
            }
        };
        setVoiced(0xB3, sj(u"ヴ"));                             // ｳ
        setVoiced(0xB6, sj(u"ガギグゲゴザジズゼゾダヂヅデド")); // ｶ-ﾄ
        setVoiced(0xCA, sj(u"バビブベボ"));                     // ﾊ-ﾎ
        const QByteArray semi = sj(u"パピプペポ");
        for (qsizetype k = 0; k < 5; ++k) {
            // Only 0xCA-0xCE have semi-voiced forms.
            const size_t i = size_t(0xCA - kHalfFirst + k);
            semiVoiced[i] = {semi[2 * k], semi[2 * k + 1]};
            hasSemiVoiced[i] = true;
        }
    }
};

const Tables &tables() {
    // A function-local static is constructed once, on the first call, and C++ makes that
    // construction thread-safe.
    static const Tables t;
    return t;
}

} // namespace

void normalizeForCheckInto(QByteArrayView text, std::string &out) {
    const Tables &t = tables();
    out.clear();
    const qsizetype n = text.size();
    if (n == 0) {
        // The result is never empty, so an empty cell still yields one character.
        out.push_back('\0');
        return;
    }
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (sjis::isLeadByte(b)) {
            // A lead byte in the last position is copied alone and ends the walk.
            if (i + 1 >= n) {
                out.push_back(char(b));
                break;
            }
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            // The trail byte indexes a full 256-entry row, so any value is in range; lead bytes
            // other than 0x81 and 0x82 never fold.
            const char folded = (b == 0x81 || b == 0x82) ? t.fold[b - 0x81][trail] : '\0';
            if (folded) {
                out.push_back(folded);
            } else {
                out.push_back(char(b));
                out.push_back(char(trail));
            }
            i += 2;
        } else if (b >= 'a' && b <= 'z') {
            out.push_back(char(b - 'a' + 'A'));
            ++i;
        } else if (b >= kHalfFirst && b <= kHalfLast) {
            const size_t k = b - kHalfFirst;
            // The 0 used at the end of the text matches neither mark.
            const auto next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
            const std::array<char, 2> *form = &t.wide[k];
            qsizetype used = 1;
            // 0xB6 0xDE gives ガ; 0xB1 0xDE gives the plain wide ア, because that letter has no
            // voiced form and the mark is consumed anyway.
            if (next == kVoicedMark) {
                used = 2; // the mark joins the letter or is dropped
                if (t.hasVoiced[k])
                    form = &t.voiced[k];
            } else if (next == kSemiVoicedMark) {
                used = 2;
                if (t.hasSemiVoiced[k])
                    form = &t.semiVoiced[k];
            }
            out.push_back((*form)[0]);
            out.push_back((*form)[1]);
            i += used;
        } else {
            out.push_back(char(b));
            ++i;
        }
    }
}

QByteArray NormalizeForCheck(QByteArrayView text) {
    std::string out;
    // Each input byte yields at most two output bytes, and the extra one covers the NUL an empty
    // text gets.
    out.reserve(size_t(text.size()) * 2 + 1);
    normalizeForCheckInto(text, out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

qsizetype CountChars(QByteArrayView text) {
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < text.size(); ++count)
        pos += sjis::isLeadByte(text[pos]) ? 2 : 1;
    return count;
}

bool HasMoreCharsThan(QByteArrayView text, qsizetype limit) {
    // Every character takes one or two bytes.
    if (text.size() <= limit)
        return false;
    // With at most two bytes per character, more than 2*limit bytes must exceed the limit. With
    // limit 32, 65 bytes returns at once and only 33 to 64 bytes are counted.
    if (text.size() > 2 * limit)
        return true;
    return CountChars(text) > limit;
}

} // namespace kelvari
