#include "JapaneseFonts.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString proportionalGothicFamily()
{
    return u"ＭＳ Ｐゴシック"_s;
}

QString fixedGothicFamily()
{
    return u"ＭＳ ゴシック"_s;
}

void installFontSubstitutions()
{
    QFont::insertSubstitutions(proportionalGothicFamily(), {u"IPAPGothic"_s, u"VL PGothic"_s, u"Noto Sans CJK JP"_s,
                                                            u"IPAGothic"_s, u"VL Gothic"_s});
    QFont::insertSubstitutions(fixedGothicFamily(), {u"IPAGothic"_s, u"VL Gothic"_s, u"Noto Sans Mono CJK JP"_s,
                                                     u"IPAPGothic"_s, u"Noto Sans CJK JP"_s});
}

QFont gothicFont(const QString &family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace porukano
