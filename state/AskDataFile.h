#pragma once

#include "DataFileChooser.h"

#include <QString>

namespace porukano {

// Asks the player for a data file through chooser. mode is "load" or "save"
// in any letter case; any other word shows nothing and gives empty text.
// A loaded file must exist (FindFile with appDir), so that a typed name of a
// missing file gives empty text; a file to save is given back as chosen.
// Cancel gives empty text.
QString AskDataFile(DataFileChooser &chooser, const QString &title, const QString &mode, const QString &appDir);

} // namespace porukano
