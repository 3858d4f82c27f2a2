/*
 * Turns CP932 bytes into UTF-16 by table lookup, piece by piece. Each decode call first settles a
 * lead byte left by the piece before, then alternates between whole runs of plain bytes and single
 * lookups. The only state between calls is that lead byte, so finish has to follow the last piece
 * or the byte vanishes from the text.
 */
#include "ShiftJisDecoder.h"

#include "ShiftJisTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace porukano {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

} // namespace

qsizetype widenAsciiRun(const unsigned char *in, const unsigned char *end, char16_t *out)
{
    const unsigned char *p = in;
#if defined(__SSE2__)
    // Sixteen bytes at a time; the first one at or above 0x80 ends the run.
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int high = _mm_movemask_epi8(bytes);
        // Each byte at or above 0x80 sets its own bit, so the lowest set bit is the run length: 41
        // 42 83 gives a run of 2.
        if (high != 0) {
            const int run = __builtin_ctz(static_cast<unsigned>(high));
            for (int i = 0; i < run; ++i)
                out[i] = p[i];
            return p - in + run;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        p += 16;
        out += 16;
    }
#endif
    while (p < end && *p < 0x80)
        *out++ = *p++;
    return p - in;
}

char16_t *ShiftJisDecoder::decode(QByteArrayView piece, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(piece.data());
    const unsigned char *const end = p + piece.size();
    // A failed join writes U+FFFD and leaves *p unread, so a one-byte piece can give two units;
    // maxUnits adds one for this.
    if (m_pendingLead >= 0 && p < end) {
        const char16_t letter = shiftjis::pairs[shiftjis::leadRow[m_pendingLead]][*p];
        if (letter != 0) {
            *out++ = letter;
            ++p;
        } else {
            *out++ = kReplacement;
        }
        m_pendingLead = -1;
    }
    while (p < end) {
        const unsigned char byte = *p;
        if (byte < 0x80) {
            const qsizetype run = widenAsciiRun(p, end, out);
            p += run;
            out += run;
            continue;
        }
        const unsigned row = shiftjis::leadRow[byte];
        if (row == 0) {
            *out++ = shiftjis::singleByte[byte];
            ++p;
            continue;
        }
        if (end - p < 2) {
            m_pendingLead = byte;
            break;
        }
        const char16_t letter = shiftjis::pairs[row][p[1]];
        if (letter != 0) {
            *out++ = letter;
            p += 2;
        } else {
            *out++ = kReplacement;
            // Only the lead is given up, so a plain byte behind a broken one is still read as
            // itself.
            ++p;
        }
    }
    return out;
}

char16_t *ShiftJisDecoder::finish(char16_t *out)
{
    if (m_pendingLead >= 0) {
        *out++ = kReplacement;
        m_pendingLead = -1;
    }
    return out;
}

} // namespace porukano
