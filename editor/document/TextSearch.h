#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace porukano {

// A stretch [first, first + second) of a text, in UTF-16 units.
using TextSpan = std::pair<qsizetype, qsizetype>;

// Appends to out the places text holds needle, each looked for behind the
// last one so that they never overlap, until out holds limit spans.
// Width-insensitive, ａ finds a and ｶ finds カ: both sides are compared in
// their compatibility forms (NFKC), and a span covers whole letters of the
// text as it is, never a part of a letter that folding changed. A long text
// is searched on several threads, with the hits one search from the start
// would find.
void findInText(const QString &text, const QString &needle, bool widthInsensitive, qsizetype limit,
                QList<TextSpan> &out);

} // namespace porukano
