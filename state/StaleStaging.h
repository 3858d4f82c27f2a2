#pragma once

#include <QString>

namespace porukano {

// Removes what a save killed half-way left beside target: files named
// "<target>.XXXXXX" (six letters or digits, as QTemporaryFile and QSaveFile
// name their staging files), the "<target>.XXXXXX.XXXXXX" that QSaveFile
// writes while such a file is rewritten, and their ".check" and ".lock"
// companions, once they are older than a minute and no live process holds
// their lock. Other names, and six lower-case letters that read as a word,
// are never touched. How many staging files went.
int removeStaleStaging(const QString &target);

// Whether a staging file's name ends in six small letters, which read as a
// word and which the clean-up above therefore leaves alone as the user's
// own. A save draws such a name again, so that all of its own can go.
bool stagingNameReadsAsWord(const QString &path);

} // namespace porukano
