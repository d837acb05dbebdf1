#pragma once
// The bytes a word-list reader stops at, found in a whole piece of a file at
// once instead of line by line: the line ends (CR), the commas, and 0x41, the
// second byte of "、" (and an ASCII "A"). A million short lines cost a few
// calls each otherwise; here 64 bytes are looked at in a handful of
// instructions, and the reader is called once per byte found.

#include <QtGlobal>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVARI_LINEMARKS_SSE2 1
#endif

namespace kelvari::linemarks {

inline bool isMark(char c) {
    return c == '\r' || c == ',' || c == 0x41;
}

// One bit per byte of p[0, 64) that is a mark, the first byte in the lowest bit.
inline std::uint64_t marksOf64(const char *p) {
#ifdef KELVARI_LINEMARKS_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i byte41 = _mm_set1_epi8(0x41);
    std::uint64_t marks = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, comma)),
                         _mm_cmpeq_epi8(v, byte41));
        marks |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(hit))) << (16 * k);
    }
    return marks;
#else
    std::uint64_t marks = 0;
    for (int k = 0; k < 64; ++k)
        marks |= std::uint64_t(isMark(p[k])) << k;
    return marks;
#endif
}

// Calls onMark(position) for each mark of p[from, n) in order, until it
// returns false; returns false then, true when every mark was seen.
template <typename OnMark> bool forEach(const char *p, qsizetype from, qsizetype n, OnMark onMark) {
    qsizetype base = from;
    for (; base + 64 <= n; base += 64) {
        for (std::uint64_t marks = marksOf64(p + base); marks != 0; marks &= marks - 1) {
            if (!onMark(base + std::countr_zero(marks)))
                return false;
        }
    }
    for (; base < n; ++base) {
        if (isMark(p[base]) && !onMark(base))
            return false;
    }
    return true;
}

} // namespace kelvari::linemarks
