#include "PlainText.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString literalWindowTitle(const QString &title)
{
    QString escaped = title;
    escaped.replace(u"[*]"_s, u"[*][*]"_s);
    return escaped;
}

QString literalMenuText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', u"&&"_s);
    return escaped;
}

QString visibleText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            out += QChar(char16_t(0x2400 + u)); // the Control Pictures block
        else if (u == 0x7F)
            out += QChar(char16_t(0x2421));
        else if (u == 0x85 || u == 0x2028)
            out += QChar(char16_t(0x2424)); // symbol for newline
        else if (u == 0x2029)
            out += QChar(char16_t(0x00B6));
        else if ((u >= 0x80 && u < 0xA0) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QChar(QChar::ReplacementCharacter);
        else
            out += c;
    }
    return out;
}

} // namespace porukano
