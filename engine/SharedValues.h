#pragma once

#include <QString>

#include <cstdint>

namespace porukano {

// The values the whole program shares. The game reads the two settings and
// sets the current file only when it had to ask for one.
struct SharedValues
{
    // Full path of the current sentence data file; empty when none is chosen.
    QString currentFile;
    // 1: the player stops each row; any other value: all rows drawn at once.
    std::int16_t stopMode = 1;
    // Run-on after a Stop press, in ticks of the game timer.
    std::int16_t stopCount = 0;
};

} // namespace porukano
