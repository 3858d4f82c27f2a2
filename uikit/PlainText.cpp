#include "PlainText.h"

#include <QLabel>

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
    // Each character stands for one: the text is copied whole and only the
    // few that need a symbol are changed in place.
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Only symbols that the fonts of every Debian desktop draw: the
        // Japanese faces have the arrow, DejaVu the others. (The Control
        // Pictures block, which terminals draw, is in none of them.)
        if (u == u'\t')
            c = QChar(char16_t(0x2192)); // →
        else if (u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QChar(char16_t(0x21B5)); // ↵
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace porukano
