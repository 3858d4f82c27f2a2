#pragma once

#include "DocumentContent.h"

#include <QList>
#include <QString>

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
// Every edit of a data file takes the content as it is and gives the
// content after the edit, so that undo only has to keep the two.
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

} // namespace porukano
