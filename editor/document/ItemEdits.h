#pragma once

#include "DocumentEdit.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace porukano {

// The edits of a section's items other than their moves: each takes the
// content as it is and gives the content after the edit. Sections and items
// are counted from 0.
namespace DocumentEdits {

DocumentEdit setItem(const DocumentContent &content, int s, int k, const QString &text);
// Inserts texts as items before item k (k = itemCount appends them).
DocumentEdit insertItems(const DocumentContent &content, int s, int k, const QStringList &texts);
DocumentEdit removeItems(const DocumentContent &content, int s, QList<int> ks);
// Removes the items ks; the same as removeItems, but called a cut.
DocumentEdit cutItems(const DocumentContent &content, int s, QList<int> ks);
// The items ks as plain text, one a line in their order, as a paste into the
// item list takes them.
QString itemsAsText(const DocumentSection &section, QList<int> ks);

// In the order of the Japanese collation; equal items keep their order.
DocumentEdit sortItems(const DocumentContent &content, int s);
// Keeps the first of items with the same text.
DocumentEdit removeDuplicateItems(const DocumentContent &content, int s);

// Items that a pasted text holds: one a line, blank lines left out, line
// ends of any kind.
QStringList itemsFromPastedText(const QString &text);

} // namespace DocumentEdits

// The largest number of items a section may hold and still end with a
// terminator: the loader's line counter stops at SectionTables::MaxLineCounter.
int maxItemsPerSection();

} // namespace porukano
