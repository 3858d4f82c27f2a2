#pragma once

#include "RandomSource.h"
#include "SectionTables.h"

#include <QString>
#include <QStringList>

#include <array>

namespace porukano {

// Items for the rows from outside the data file, such as the words guests
// wrote on their phones. They are dealt with the row's own items or
// instead of them; the file itself never holds them.
struct ExtraItems
{
    enum class Mode { Together, Instead };
    Mode mode = Mode::Together;
    std::array<QStringList, 4> rows;
};

// One draw for a row, and where it came from.
struct DrawnItem
{
    QString text;   // as the row shows it, with the section's suffix
    int extra = -1; // the index into the row's extra items; -1 for the file's own
};

// The one rule of what a row draws from: the section's items and the row's
// extra items together, each as likely as any other; only the extra items
// when the mode says instead and the row has some (a row without any keeps
// the file's, so that a game never lacks a row); the section's no-data text
// when there is nothing at all. Every item gets the section's suffix.
DrawnItem drawForRow(const SectionTables &tables, int section, const QStringList &extra, ExtraItems::Mode mode,
                     RandomSource &random);

} // namespace porukano
