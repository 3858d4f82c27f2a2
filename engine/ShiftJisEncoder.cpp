/*
 * Encodes text by looking up each UTF-16 unit in a reverse table, with units below 0x80 copied
 * straight through. The table is filled on the first call, from the decoder's single bytes and
 * then its pairs, and kept for the rest of the run. One unit without an entry discards the whole
 * result.
 */
#include "ShiftJisEncoder.h"

#include "ShiftJisTable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace porukano {

namespace {

// For every UTF-16 unit its bytes (a pair as lead × 256 + trail), 0 where it
// has none; built once from the decoder's table, so the two cannot disagree.
using ReverseTable = std::array<std::uint16_t, 0x10000>;

bool isNecCopyRow(std::uint16_t code)
{
    const unsigned lead = code >> 8;
    return lead == 0xED || lead == 0xEE;
}

std::unique_ptr<ReverseTable> buildReverse()
{
    auto reverse = std::make_unique<ReverseTable>();
    reverse->fill(0);
    for (int b = 0x80; b < 0x100; ++b) {
        const char16_t letter = shiftjis::singleByte[b];
        if (shiftjis::leadRow[b] == 0 && letter != 0xFFFD)
            (*reverse)[letter] = std::uint16_t(b);
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        const unsigned row = shiftjis::leadRow[lead];
        if (row == 0)
            continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const char16_t letter = shiftjis::pairs[row][trail];
            if (letter == 0 || letter == 0xFFFD)
                continue;
            const auto code = std::uint16_t(lead * 0x100 + trail);
            std::uint16_t &entry = (*reverse)[letter];
            // Codes come in rising order, so the first one found stays, except that a code outside
            // the NEC rows displaces one inside them: 0xED40 gives way to 0xFA5C, while 0x81CA
            // would stay.
            if (entry == 0 || (isNecCopyRow(entry) && !isNecCopyRow(code)))
                entry = code;
        }
    }
    return reverse;
}

const ReverseTable &reverseTable()
{
    static const std::unique_ptr<ReverseTable> table = buildReverse();
    return *table;
}

} // namespace

std::optional<QByteArray> encodeShiftJis(QStringView text)
{
    const ReverseTable &reverse = reverseTable();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar letter : text) {
        const char16_t c = letter.unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        const std::uint16_t code = reverse[c];
        if (code == 0)
            return std::nullopt;
        // Single-byte letters have codes 0x80 to 0xFF, so a zero high byte means there is no lead
        // to write.
        if (code >= 0x100)
            bytes.append(char(code >> 8));
        bytes.append(char(code & 0xFF));
    }
    return bytes;
}

} // namespace porukano
