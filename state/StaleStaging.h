#pragma once

#include <QFileDevice>
#include <QString>

class QFile;

namespace porukano {

// Removes what a save killed half-way left beside target: files named
// "<target>.XXXXXX" (six letters or digits, as staging files are named
// below and as QTemporaryFile and QSaveFile name theirs), the
// "<target>.XXXXXX.XXXXXX" that QSaveFile writes while such a file is
// rewritten, and their ".check" and ".lock"
// companions, once they are older than a minute and no live process holds
// their lock. Other names, and six lower-case letters that read as a word,
// are never touched. How many staging files went.
int removeStaleStaging(const QString &target);

// Whether a staging file's name ends in six small letters, which read as a
// word and which the clean-up above therefore leaves alone as the user's
// own.
bool stagingNameReadsAsWord(const QString &path);

// A name for a new staging file beside target, "<target>.XXXXXX", of six
// letters or digits drawn at random that never read as a word: drawn before
// any file has it, so that whatever moment a save is killed at, what it
// leaves is under a name the clean-up removes.
QString drawStagingName(const QString &target);

// Opens file as a new, empty staging file beside target, under a name drawn
// as above, with permissions; never a file or link that is there already.
// False when none could be made.
bool openStagingFile(QFile &file, const QString &target, QFileDevice::Permissions permissions);

// Puts the file at from in the place of to, in a single rename that
// replaces to if it is there.
bool putInPlace(const QString &from, const QString &to);

} // namespace porukano
