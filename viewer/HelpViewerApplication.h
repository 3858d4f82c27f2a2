#pragma once

namespace porukano {

// The help viewer's process: its command line, one viewer per help file,
// the window. Returns the process's exit code.
int runHelpViewer(int argc, char *argv[]);

} // namespace porukano
