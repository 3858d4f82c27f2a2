#pragma once

#include "DataFileChooser.h"
#include "DataFileRoutes.h"

#include <QString>

#include <optional>

namespace porukano {

// The dialog a mode word names: "load" or "save" in any letter case; any
// other word names none.
std::optional<DataFileMode> dataFileModeFromWord(const QString &word);

// Asks the player for a data file through chooser: the open dialog for Load,
// the save dialog for Save. A file to load must exist (FindFile with appDir),
// so that a typed name of a missing file gives nothing; a file to save is
// given back as chosen. Cancel gives nothing.
std::optional<QString> AskDataFile(DataFileChooser &chooser, const QString &title, DataFileMode mode,
                                   const QString &appDir);

} // namespace porukano
