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

// The same font asking first for the installed face the substitution leads
// to. It draws exactly as gothicFont() does, but the font engine is found at
// once: a family the font database does not know costs a fontconfig fallback
// search on every first use before its substitutes are tried.
QFont installedGothicFont(const QString &family, qreal pointSize);

} // namespace porukano
