#pragma once

#include "DocumentEdit.h"

#include <QList>
#include <QString>

// What every edit of a data file shares: how it is refused or accepted, the
// file's limits it is held to, and where new lines go. For the edits
// themselves, not for their callers.
namespace porukano::EditSupport {

bool validSection(const DocumentContent &content, int s);

DocumentEdit refused(QString problem, QString safeForm = {});
// An edit of a place (a section, an item, a comment) that is gone.
DocumentEdit badIndex();
DocumentEdit accepted(QString label, DocumentContent after, EditFocus focus, bool changed = false);

// Accepts after as the edit of content, unless it takes section s (or the
// file) past what the game can read; refuses it then, saying why.
DocumentEdit finish(const DocumentContent &before, DocumentContent after, int s, QString label, EditFocus focus);

// The line before which new items go to stand before item k; for k =
// itemCount (behind every item): just behind the last item, else before the
// terminator, else at the end.
int lineForItem(const DocumentSection &section, int k);

// Where a new title, suffix, marker or comment line goes: behind the
// comments that open the section.
int lineForHeading(const DocumentSection &section);

// Sorts a set of items and drops repeats; false when one of them is not an
// item of a section of n items.
bool normalizeItemSet(QList<int> &ks, int n);

// A text of the file as an undo label quotes it.
QString labelQuote(const QString &text);

// The items ks of a section as an undo label names them: "項目「朝」" for
// one, "項目 3 個" for several.
QString itemsNamed(const DocumentSection &section, const QList<int> &ks);

// Puts the section's item lines into the order given (a permutation of
// 0..itemCount-1): item slots keep their places among the other lines.
void reorderItems(DocumentSection &section, const QList<int> &order);

} // namespace porukano::EditSupport
