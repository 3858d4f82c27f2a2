#pragma once

#include "SectionTables.h"

#include <QString>
#include <QStringView>

namespace porukano {

// What one line of a data file is to the loader. The first rule that matches
// decides, tested on the line exactly as read: nothing is trimmed.
enum class DataLineKind {
    Comment, // empty, or ";" first
    Marker,  // "[ENABLED]" in any letter case: the section is not dealt
    Suffix,  // "@" first: the rest is appended to every item
    Title,   // "=" first: the rest names the row
    Item,    // anything else, the terminator "*****" included
};

inline bool isMarkerLine(QStringView line)
{
    static const QString marker = SectionTables::markerLine();
    // Upper-casing can change a string's length (ß becomes SS), so only lines
    // far longer than the marker are ruled out before converting. No letter
    // upper-cases to a bracket, so every other line is ruled out by its ends
    // without building an upper-case copy of it.
    if (line.size() > 3 * marker.size() || line.isEmpty() || line.front() != u'[' || line.back() != u']')
        return false;
    return line.toString().toUpper() == marker;
}

inline DataLineKind classifyDataLine(QStringView line)
{
    if (line.isEmpty() || line.front() == u';')
        return DataLineKind::Comment;
    if (isMarkerLine(line))
        return DataLineKind::Marker;
    if (line.front() == u'@')
        return DataLineKind::Suffix;
    if (line.front() == u'=')
        return DataLineKind::Title;
    return DataLineKind::Item;
}

// The item line that ends its section; it is stored but never drawn.
inline bool isTerminatorLine(QStringView line)
{
    static const QString terminator = SectionTables::terminatorLine();
    return line == terminator;
}

} // namespace porukano
