#pragma once

#include <QString>
#include <QStringList>

namespace porukano {

// The finished sentence as one line of plain text, the way a player would
// write it down: the items (each already carrying its suffix) in row order.
// Japanese needs no spaces between the parts, so they are joined directly;
// only where a part ends and the next begins with a Latin letter or digit is
// one space put between them, so that "at home" and "Taro" stay two words.
// Blanks around each part are dropped (those inside are the player's), empty parts are left out, and control
// characters (a tab in a data file, say) become spaces, so the result is
// always a single line.
//
// The copy command, the history, the big view and the speech all use this
// one rule.
QString sentenceText(const QStringList &items);

} // namespace porukano
