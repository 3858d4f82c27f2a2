#pragma once

#include "DocumentContent.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace porukano {

// Where the player's attention belongs after an edit or its undo: a section
// and, within it, an item or a comment (-1 for none). All 0-based.
struct EditFocus
{
    int section = -1;
    int item = -1;
    int comment = -1;
    // Every item that is to be selected, for an edit of several items; the
    // item above is the one of them that has the focus.
    QList<int> items{};
};

// One edit worked out on a copy of the content. A refused edit says why,
// and offers the closest safe text where there is one; an edit that changes
// nothing is accepted with after equal to the content it started from.
struct DocumentEdit
{
    bool ok = false;
    bool changed = false; // false for an accepted edit that leaves all as it was
    QString label;        // what undo and redo call it
    QString problem;      // why it was refused
    QString safeForm;
    DocumentContent after;
    EditFocus focus;
};

// Every edit of a data file: each takes the content as it is and gives the
// content after the edit, so that undo only has to keep the two. Sections,
// items and comments are counted from 0.
namespace DocumentEdits {

DocumentEdit setItem(const DocumentContent &content, int s, int k, const QString &text);
// Inserts texts as items before item k (k = itemCount appends them).
DocumentEdit insertItems(const DocumentContent &content, int s, int k, const QStringList &texts);
DocumentEdit removeItems(const DocumentContent &content, int s, QList<int> ks);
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
// Removes the items ks; the same as removeItems, but called a cut.
DocumentEdit cutItems(const DocumentContent &content, int s, QList<int> ks);
// The items ks as plain text, one a line in their order, as a paste into the
// item list takes them.
QString itemsAsText(const DocumentSection &section, QList<int> ks);

// In the order of the Japanese collation; equal items keep their order.
DocumentEdit sortItems(const DocumentContent &content, int s);
// Keeps the first of items with the same text.
DocumentEdit removeDuplicateItems(const DocumentContent &content, int s);

// Empty text removes every title line; the same for the suffix.
DocumentEdit setTitle(const DocumentContent &content, int s, const QString &title);
DocumentEdit setSuffix(const DocumentContent &content, int s, const QString &suffix);
DocumentEdit setMarked(const DocumentContent &content, int s, bool marked);

// A comment is its whole line: ";" and the text, or an empty line.
DocumentEdit setComment(const DocumentContent &content, int s, int c, const QString &line);
// Before comment c; c = commentCount puts it behind the section's leading
// comments, at the top of the section.
DocumentEdit insertComment(const DocumentContent &content, int s, int c, const QString &line);
DocumentEdit removeComment(const DocumentContent &content, int s, int c);

// A new section with a title and no items, before section at.
DocumentEdit insertSection(const DocumentContent &content, int at, const QString &title);
DocumentEdit removeSection(const DocumentContent &content, int s);
DocumentEdit moveSection(const DocumentContent &content, int s, int delta);

// Items that a pasted text holds: one a line, blank lines left out, line
// ends of any kind.
QStringList itemsFromPastedText(const QString &text);

} // namespace DocumentEdits

// The largest number of items a section may hold and still end with a
// terminator: the loader's line counter stops at SectionTables::MaxLineCounter.
int maxItemsPerSection();

} // namespace porukano
