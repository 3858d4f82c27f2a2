#pragma once

#include <cstdint>

namespace porukano {

// The two settings the whole program shares. The game reads them; only
// start-up and the settings dialog change them. The current data file is
// the data file selection's (DataFileRoutes).
struct SharedValues
{
    // 1: the player stops each row; any other value: all rows drawn at once.
    std::int16_t stopMode = 1;
    // Run-on after a Stop press, in ticks of the game timer.
    std::int16_t stopCount = 0;
};

} // namespace porukano
