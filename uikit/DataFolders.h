#pragma once

#include <QStringList>

namespace porukano {

// Where the game's own data files lie (the help file, the sample, the
// starter files), in the order they are looked for: beside the programs (a
// build), the installed data folder, the same place relative to the
// programs (an installation moved to another prefix), and the system's data
// folders. Each folder once, in clean form.
QStringList gameDataFolders();

// The first of those folders that holds the sample data file, where the
// starter files lie beside it; empty text when none does.
QString sampleDataFolder();

// The sample data file's name.
QString sampleDataFileName();

// Where the game's own plugins lie, in the order they are looked for: a
// folder beside the programs (a build) and the private library folder seen
// from the programs (an installation, wherever its prefix lies). Both follow
// from where the program itself lies, never from the environment, the
// working folder or a data file, so that nobody else can put a library into
// the game's process.
QStringList gamePluginFolders();

} // namespace porukano
