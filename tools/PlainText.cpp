/*
 * Replaces characters in text one UTF-16 unit for one, so both functions return a string of the
 * same length.
 */
#include "PlainText.h"

namespace porukano {

QString terminalSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // ESC (0x1B) becomes U+241B and a line feed U+240A, so the result always stays on one
        // line.
        if (u < 0x20)
            out += QChar(char16_t(0x2400 + u)); // the Control Pictures block
        else if (u == 0x7F)
            out += QChar(char16_t(0x2421));
        else if ((u >= 0x80 && u < 0xA0) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QChar(char16_t(0xFFFD)); // C1 controls and the bidi overrides
        else
            out += c;
    }
    return out;
}

QString wellFormed(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // Steps over the low half of a valid pair, which would otherwise look unpaired on the next
        // turn.
        if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

} // namespace porukano
