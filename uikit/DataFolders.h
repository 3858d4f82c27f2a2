#pragma once

#include <QStringList>

namespace porukano {

// Where the game's own data files lie (the help file, the sample, the
// starter files), in the order they are looked for: beside the programs (a
// build), the installed data folder, the same place relative to the
// programs (an installation moved to another prefix), and the system's data
// folders. Each folder once, in clean form.
QStringList gameDataFolders();

} // namespace porukano
