#pragma once

#include "DocumentEdit.h"

#include <QList>

namespace porukano {

// The moves of a section's items: within their section, by one place or by
// a drag, and into another section. Sections and items are counted from 0.
namespace DocumentEdits {

// Exchanges item k with its neighbour above (delta -1) or below (+1).
DocumentEdit moveItem(const DocumentContent &content, int s, int k, int delta);
// Moves the items ks (any set of items) one place up (delta -1) or down
// (+1) together: each passes the item that is not moved beside it, and
// those that already stand at the top (or the bottom) stay.
DocumentEdit moveItems(const DocumentContent &content, int s, QList<int> ks, int delta);
// Moves the items ks (any set of items) together, in their order, to stand
// before the item that is now at row (row = itemCount: to the end), as a
// drag within the list puts them.
DocumentEdit moveItemsBefore(const DocumentContent &content, int s, QList<int> ks, int row);
// Moves the items ks of section s behind the last item of section to, in
// their order.
DocumentEdit moveItemsToSection(const DocumentContent &content, int s, QList<int> ks, int to);

} // namespace DocumentEdits

} // namespace porukano
