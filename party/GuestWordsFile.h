#pragma once

#include "RowsDocument.h"

#include <QList>
#include <QString>

namespace porukano {

// What saving the guests' words as a data file came to.
struct GuestWordsSaved
{
    bool ok = false;
    // Why not, for the host, when ok is false.
    QString reason;
    int wordsWritten = 0;
    int wordsLeftOut = 0;
};

// Writes the rows' words as a new UTF-8 data file at path, one section a
// row, through the editor's document, which writes it whole or leaves the
// old file as it was. Never onto the data file the game plays (currentFile):
// the guests' words are never written into it.
GuestWordsSaved saveGuestWords(const QString &path, const QString &currentFile, const QList<RowOfWords> &rows);

// Whether two paths name the same file: the same path once resolved, or,
// where the system tells, the same device and inode (a hard link, a
// folder reached by another link).
bool isSameFile(const QString &a, const QString &b);

} // namespace porukano
