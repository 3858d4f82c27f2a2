/*
 * Names the two Gothic families the game asks for, registers replacements for them and builds
 * fonts from them. installFontSubstitutions has to run before installedGothicFont, which reads the
 * registered lists.
 */
#include "JapaneseFonts.h"

#include <QFontDatabase>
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
    // The order is the preference: proportional fonts come before fixed ones here, and the other
    // way round for the fixed family below.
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

QFont installedGothicFont(const QString &family, qreal pointSize)
{
    QFont font = gothicFont(family, pointSize);
    if (QFontDatabase::hasFamily(family))
        return font;
    // Names the first installed substitute outright: without IPAPGothic but with VL PGothic, the
    // font asks for the latter. If none is installed, the requested family stays and Qt picks a
    // match.
    for (const QString &substitute : QFont::substitutes(family)) {
        if (QFontDatabase::hasFamily(substitute)) {
            font.setFamilies({substitute});
            break;
        }
    }
    return font;
}

} // namespace porukano
