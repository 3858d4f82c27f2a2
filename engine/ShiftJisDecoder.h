#pragma once

#include <QByteArrayView>

namespace porukano {

// Windows Shift_JIS (CP932) to UTF-16 through the program's own table, so
// that no converter library is needed at run time. Every byte below 0x80 is
// itself (control bytes too); a broken sequence gives U+FFFD.
//
// The bytes may come in pieces: a lead byte at the end of one piece is
// joined with the first byte of the next.
class ShiftJisDecoder
{
public:
    // The most UTF-16 units a piece of this many bytes can give.
    static constexpr qsizetype maxUnits(qsizetype bytes) { return bytes + 1; }

    // Decodes the piece into out, which has room for maxUnits(piece.size());
    // returns the end of what was written.
    char16_t *decode(QByteArrayView piece, char16_t *out);

    // Ends the text: a lead byte still waiting for its trail becomes U+FFFD.
    // out has room for one unit.
    char16_t *finish(char16_t *out);

private:
    int m_pendingLead = -1;
};

// The fast path for text that is mostly plain: copies the bytes below 0x80 at
// the start of [in, end) to out, one unit each, and returns how many it copied.
qsizetype widenAsciiRun(const unsigned char *in, const unsigned char *end, char16_t *out);

} // namespace porukano
