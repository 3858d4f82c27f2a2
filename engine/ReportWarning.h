#pragma once

#include <QString>

namespace porukano {

// Something in a data file that loads but probably does not do what its
// author meant, or that stands at one of the format's limits.
struct ReportWarning
{
    enum class Kind {
        // A section dealt to a row has no items: the row shows the no-data text.
        NoItems,
        // A section dealt to a row has no title line.
        NoTitle,
        // Unmarked sections behind the fourth dealt one: `count` of them,
        // the first being `section`.
        NeverDealt,
        // An item that reads as a terminator once blanks are removed.
        BlankedTerminator,
        // An item that reads as a terminator once full-width letters are made
        // plain (and blanks removed).
        WideTerminator,
        BlankedMarker,
        WideMarker,
        // An item that begins with blanks before ";", "@" or "=".
        BlankBeforeKind,
        // An item that begins with a full-width "；", "＠" or "＝".
        WideKind,
        // Text in the section that could not be decoded.
        Undecodable,
        // The file holds as many sections as a file may.
        SectionLimit,
        // A section is at the largest number of lines a section may have.
        LineLimit,
        // Item warnings left out to keep the report readable: `count` of them.
        MoreItemWarnings,
    };

    explicit ReportWarning(Kind warningKind, int sectionNumber = 0, int itemNumber = 0, int warningCount = 0,
                           QString sectionTitle = {}, QString itemText = {})
        : kind(warningKind)
        , section(sectionNumber)
        , item(itemNumber)
        , count(warningCount)
        , title(std::move(sectionTitle))
        , text(std::move(itemText))
    {
    }

    Kind kind;
    int section;   // 1-based, 0 where the warning is about the whole file
    int item;      // 1-based item of the section, 0 where none applies
    int count;     // NeverDealt, LineLimit, MoreItemWarnings
    QString title; // the section's title
    QString text;  // the item's text

    // The warning in words for the author of the file. The title and text
    // are quoted as they are: whoever prints it makes them safe to print.
    QString message() const;
};

} // namespace porukano
