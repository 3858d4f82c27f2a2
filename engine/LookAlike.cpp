#include "LookAlike.h"

#include <algorithm>

namespace porukano {

namespace {

// Every code point, in any plane, that is not removed as a blank and whose
// NFKC form holds one of the letters that begin a kind of line, the
// terminator or the marker, or is blank: the plain letters, the Greek
// question mark (;), the superscript and subscript equals, ⩴ ⩵ ⩶, and the
// Vertical, Small and Fullwidth Forms.
// tst_datafilereport checks this list against every code point.
constexpr char16_t kFirstLetters[] = {
    0x002A, 0x003B, 0x003D, 0x0040, 0x005B, 0x037E, 0x207C, 0x208C, 0x2A74, 0x2A75, 0x2A76,
    0xFE14, 0xFE47, 0xFE54, 0xFE61, 0xFE66, 0xFE6B, 0xFF0A, 0xFF1B, 0xFF1D, 0xFF20, 0xFF3B,
};

} // namespace

QStringView lookAlikeFirstLetters()
{
    return QStringView(kFirstLetters, std::size(kFirstLetters));
}

QString plainForm(const QString &item)
{
    return item.normalized(QString::NormalizationForm_KC).trimmed();
}

bool mayLookLikeAnotherKind(QStringView item)
{
    // The first letter that is no blank, with the same blanks as the closer
    // look removes (QChar::isSpace, as trimmed() has them).
    for (const QChar letter : item) {
        const char16_t c = letter.unicode();
        // Kana and kanji, which begin most items, are neither blanks nor
        // listed; the last blank is U+3000 and the next listed letter U+FE14.
        if (c > 0x3000 && c < 0xFE14)
            return false;
        if (std::binary_search(std::begin(kFirstLetters), std::end(kFirstLetters), c))
            return true;
        if (!letter.isSpace())
            return false;
    }
    return false;
}

} // namespace porukano
