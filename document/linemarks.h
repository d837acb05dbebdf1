#pragma once
// The bytes a word-list reader stops at, found in a whole piece of a file at
// once instead of line by line: the line ends (CR), the commas, and 0x41, the
// second byte of "、" (and an ASCII "A"). A million short lines cost a few
// calls each otherwise; here 64 bytes are looked at in a handful of
// instructions, and the reader is called once per byte found.
//
// Whether a comma is one, or the second byte of a double-byte character,
// depends on the run of lead-range bytes right before it (an odd run ends in a
// lead byte waiting for its second byte). The same pass marks the lead-range
// bytes, so that a run is counted with a bit count instead of a walk back over
// the bytes, whose length no processor can foresee.

#include "platform/sjis.h"

#include <QtGlobal>
#include <algorithm>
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

// One bit per byte of a 64-byte chunk, the first byte in the lowest bit.
struct ChunkBits {
    std::uint64_t marks = 0;
    std::uint64_t leadRange = 0; // bytes 0x81-0x9F and 0xE0-0xFC
};

inline ChunkBits bitsOf64(const char *p) {
    ChunkBits bits;
#ifdef KELVARI_LINEMARKS_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i byte41 = _mm_set1_epi8(0x41);
    // Unsigned ranges: b - low <= high - low, as min(x, high - low) == x.
    const auto inRange = [](__m128i v, char low, char span) {
        const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(low));
        return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(span)), x);
    };
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const __m128i mark =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, comma)),
                         _mm_cmpeq_epi8(v, byte41));
        const __m128i lead = _mm_or_si128(inRange(v, char(0x81), char(0x9F - 0x81)),
                                          inRange(v, char(0xE0), char(0xFC - 0xE0)));
        bits.marks |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(mark))) << (16 * k);
        bits.leadRange |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(lead))) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        bits.marks |= std::uint64_t(isMark(p[k])) << k;
        bits.leadRange |= std::uint64_t(sjis::isLeadByte(p[k])) << k;
    }
#endif
    return bits;
}

// The run of lead-range bytes right before `at`, counting no further back than `from`.
inline qsizetype leadRunByWalk(const char *p, qsizetype from, qsizetype at) {
    qsizetype run = 0;
    while (at - run > from && sjis::isLeadByte(p[at - run - 1]))
        ++run;
    return run;
}

// Calls onMark(position, leadRunBefore) for each mark of p[from, n) in order,
// until it returns false; returns false then, true when every mark was seen.
// leadRunBefore(start) tells the run of lead-range bytes right before the mark,
// counting no further back than `start` (the line's start).
template <typename OnMark> bool forEach(const char *p, qsizetype from, qsizetype n, OnMark onMark) {
    qsizetype base = from;
    std::uint64_t previousLead = 0; // the chunk before, while chunks follow one another
    for (; base + 64 <= n; base += 64) {
        const ChunkBits bits = bitsOf64(p + base);
        for (std::uint64_t marks = bits.marks; marks != 0; marks &= marks - 1) {
            const int bit = std::countr_zero(marks);
            const auto leadRunBefore = [&](qsizetype start) {
                // The bits below the mark's, nearest first, then those of the chunk before.
                const qsizetype inChunk =
                    bit == 0 ? 0 : std::countl_one(bits.leadRange << (64 - bit));
                qsizetype run = inChunk;
                if (inChunk == bit) {
                    const int before = base > from ? std::countl_one(previousLead) : 0;
                    run += before;
                    if (before == 64) // a longer run than two chunks hold: rare enough to walk
                        return leadRunByWalk(p, start, base + bit);
                }
                return std::min(run, base + bit - start);
            };
            if (!onMark(base + bit, leadRunBefore))
                return false;
        }
        previousLead = bits.leadRange;
    }
    for (; base < n; ++base) {
        if (!isMark(p[base]))
            continue;
        const qsizetype at = base;
        if (!onMark(at, [p, at](qsizetype start) { return leadRunByWalk(p, start, at); }))
            return false;
    }
    return true;
}

} // namespace kelvari::linemarks
