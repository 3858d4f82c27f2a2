/*
 * Finds a line break by comparing eight UTF-16 units at once with CR and LF under SSE2; the plain
 * loop takes the remaining units, or all of them without SSE2.
 */
#include "LineSplit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace porukano {

const char16_t *findLineEnd(const char16_t *from, const char16_t *end)
{
    const char16_t *p = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf));
        const int mask = _mm_movemask_epi8(hit);
        // Each unit has two mask bits: a first hit in unit 3 sets bit 6, and 6 / 2 is 3.
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        p += 8;
    }
#endif
    while (p < end && *p != u'\r' && *p != u'\n')
        ++p;
    return p;
}

} // namespace porukano
