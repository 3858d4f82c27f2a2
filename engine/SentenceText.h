#pragma once

#include <QString>
#include <QStringList>

namespace porukano {

// The finished sentence as one line of plain text, the way a player would
// write it down: the items (each already carrying its suffix) in row order,
// one space between them. Items need not end in a particle ("月曜の朝"), and
// without the space such a part runs into the next one; the space is also
// where a reading voice pauses. Blanks around each part are dropped (those inside are the player's), empty parts are
// left out, and control characters (a tab in a data file, say) become spaces, so the result is always a single line.
//
// Each item counts with at most TextBounds::KeptCharacters characters, so
// that the sentence costs the same whatever an item's length. The copy
// command, the history, the big view and the speech all use this one rule.
QString sentenceText(const QStringList &items);

} // namespace porukano
