#pragma once

#include <QFont>
#include <QString>

namespace porukano {

// The interface asks for the faces Windows ships ("ＭＳ Ｐゴシック",
// "ＭＳ ゴシック"). Elsewhere they do not exist and fontconfig knows no alias
// for them, so the same request is pointed at installed Japanese faces of the
// same kind (proportional or fixed). Call once, before any window is made.
void installFontSubstitutions();

QString proportionalGothicFamily(); // ＭＳ Ｐゴシック
QString fixedGothicFamily();        // ＭＳ ゴシック

// A font of one of those families at a point size given to two decimals.
QFont gothicFont(const QString &family, qreal pointSize);

// The same face at the same size, asked for by the name of the installed
// face the substitution leads to (the family itself where it is installed).
// It draws exactly as gothicFont() does, but it is found at once: a family
// the font database does not know costs a fontconfig fallback search on its
// first use, and a request naming more than one family makes Qt sort the
// fallback faces for every script at once, where a single installed family
// has them looked up only when a character is missing from it.
QFont installedGothicFont(const QString &family, qreal pointSize);

} // namespace porukano
