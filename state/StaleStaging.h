#pragma once

#include <QString>

namespace porukano {

// Removes what a save killed half-way left beside target: files named
// "<target>.XXXXXX" (six letters or digits, as QTemporaryFile and QSaveFile
// name their staging files) with their ".check" and ".lock" companions, once
// they are older than a minute and no live process holds their lock. Other
// names, and six lower-case letters that read as a word, are never touched. How many staging files went.
int removeStaleStaging(const QString &target);

} // namespace porukano
