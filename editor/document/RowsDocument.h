#pragma once

#include "DataDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace porukano {

// The words of one row of the game, as a new data file's section holds
// them: the row's title and suffix, then one item a word.
struct RowOfWords
{
    QString title;
    QString suffix;
    QStringList words;
};

// A new, nameless data file with one section for each row, in their order.
// Every word is checked again by the item rules (the words may come from
// anywhere); one that the game would not read as that item is left out and
// counted, and so is a title or suffix that cannot be written as one.
struct RowsDocument
{
    DataDocument document;
    int wordsWritten = 0;
    int wordsLeftOut = 0;
};
RowsDocument documentFromRows(const QList<RowOfWords> &rows);

} // namespace porukano
