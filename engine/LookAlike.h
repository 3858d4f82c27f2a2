#pragma once

#include <QString>
#include <QStringView>

namespace porukano {

// Whether an item line might read to its author as another kind of line, the
// terminator or the marker: true only when its first letter that is no blank
// is one whose compatibility form (NFKC) holds "*", "[", ";", "@" or "=", or
// is blank itself. About twenty letters of all Unicode are such, so the
// loader can test every item for this and leave the closer look (which
// builds normalised copies) to the very few that pass.
bool mayLookLikeAnotherKind(QStringView item);

// The form in which an item reads to its author: its compatibility form
// (NFKC: ａ is a, ｶ is カ) with the blanks at either end removed. Two items
// of the same plain form look alike; an item whose plain form is "*****"
// looks like a terminator.
QString plainForm(const QString &item);

// Those letters, in code point order.
QStringView lookAlikeFirstLetters();

} // namespace porukano
