#pragma once

namespace porukano {

// Start-up and shut-down of the game process: returns the exit status.
int runGame(int argc, char *argv[]);

} // namespace porukano
