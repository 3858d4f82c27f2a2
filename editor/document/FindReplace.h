#pragma once

#include "DocumentContent.h"
#include "DocumentEdit.h"

#include <QList>
#include <QString>

namespace porukano {

// Which text of a section a hit lies in.
enum class FindField : quint8 { Item, Title, Suffix };

// What the player looks for, and where.
struct FindQuery
{
    QString text;
    int section = -1; // 0-based; -1 looks in every section
    bool items = true;
    bool headings = false; // titles and suffixes
    // ａ finds a and ｶ finds カ: both sides are compared in their
    // compatibility forms (NFKC), and a hit covers whole letters of the text.
    bool widthInsensitive = false;
};

// One place the text was found: the span [start, start + length) of the
// field's text as the file holds it.
struct FindHit
{
    int section = -1;
    FindField field = FindField::Item;
    int item = -1; // for FindField::Item
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const FindHit &, const FindHit &) = default;
};

struct FindResult
{
    QList<FindHit> hits;    // in file order
    bool truncated = false; // more hits than were listed
};

// Every hit, up to maxHits, hits in one text never overlapping.
FindResult findAll(const DocumentContent &content, const FindQuery &query, int maxHits = 10000);

// A hit as a list shows it: at most around letters of the text on either side
// and at most matchShown of the hit itself, each cut between whole code points,
// with "…" where text was left out. The texts are the file's, not yet made
// safe to show.
struct HitContext
{
    QString before;
    QString match;
    QString after;
};
HitContext hitContext(const DocumentContent &content, const FindHit &hit, int around = 20, int matchShown = 40);

// The whole text of the field a hit lies in.
QString fieldText(const DocumentContent &content, const FindHit &hit);

// Replaces one hit, found in this content, with the replacement: one edit.
// A hit that no longer holds the query is refused, as is a text that the
// item rules (or, for a title or suffix, the heading rules) or the file's
// encoding refuse, with the reason the new-item box gives.
DocumentEdit replaceHit(const DocumentContent &content, const FindQuery &query, const FindHit &hit,
                        const QString &replacement, TextEncoding encoding);
// Every hit at once, as one edit; when one replaced text is refused,
// nothing is replaced and the reason names that text.
DocumentEdit replaceAll(const DocumentContent &content, const FindQuery &query, const QString &replacement,
                        TextEncoding encoding);

} // namespace porukano
