#pragma once

#include "DocumentContent.h"
#include "DocumentEdit.h"
#include "SectionReader.h"
#include "SectionTables.h"

#include <QByteArrayView>
#include <QString>

namespace porukano {

// What a save checks before the new file takes the old one's place, in
// words for the player: that every line can be written in the encoding, and
// that the game reads the bytes as the editor shows them.

// Why a line cannot be written in an encoding, where it is, and the
// look-alike that can be written, when there is one.
struct Unencodable
{
    QString problem;
    QString safeForm; // the named text with look-alikes that can be written
    EditFocus where;
};
void describeUnencodable(const DocumentContent &content, int s, int line, TextEncoding encoding, Unencodable &result);

// Why bytes, read by the game's loader, differ from what the content shows;
// empty text when they read back exactly as it (sections, titles, suffixes,
// markers and items).
QString readBackDifference(const DocumentContent &content, QByteArrayView bytes);
// The same for what a load made of the file.
QString tablesDifference(const DocumentContent &content, const LoadResult &load, const SectionTables &tables);

} // namespace porukano
