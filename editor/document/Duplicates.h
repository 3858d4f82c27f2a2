#pragma once

#include "DocumentContent.h"

#include <QHash>
#include <QList>
#include <QString>

namespace porukano {

// Items that stand twice: twice in one section once both are made plain (as
// the checker's look-alike warning makes them: ａ is a, ｶ is カ, blanks at the
// ends left out), and in two of the sections the game deals, where the same
// word could then be drawn for two rows of one sentence.
struct DuplicateReport
{
    // Item `item` of a section reads the same as its earlier item `first`.
    struct Repeat
    {
        int section = -1;
        int item = -1;
        int first = -1;
        friend bool operator==(const Repeat &, const Repeat &) = default;
    };
    // Item `item` of a dealt section reads the same as item `otherItem` of
    // an earlier dealt section.
    struct Shared
    {
        int section = -1;
        int item = -1;
        int otherSection = -1;
        int otherItem = -1;
        friend bool operator==(const Shared &, const Shared &) = default;
    };
    QList<Repeat> repeats; // in file order
    QList<Shared> shared;  // in file order

    bool isEmpty() const { return repeats.isEmpty() && shared.isEmpty(); }
    // The items of section s to select so that removing them leaves one of
    // each: the later repeats, and the items that an earlier dealt section
    // also has.
    QList<int> itemsToSelect(int s) const;
};

// Remembers the plain form of each item text it has seen, so that a check
// after each edit makes plain only the texts that edit changed. A text is
// known by its shared data, which stays the same as long as the item is
// not changed.
class PlainFormCache
{
public:
    QString plainForm(const QString &text);
    // Forgets every text not looked up since the last call.
    void dropUnused();

private:
    struct Entry
    {
        QString text; // held, so that its data cannot be reused for another
        QString plain;
        bool used = false;
    };
    QHash<const QChar *, Entry> m_entries;
};

// dealt: the 0-based sections the game deals, in any order; a section that
// is not dealt is only checked for repeats.
DuplicateReport findDuplicates(const DocumentContent &content, const QList<int> &dealt,
                               PlainFormCache *cache = nullptr);

} // namespace porukano
