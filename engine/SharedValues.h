#pragma once

#include <algorithm>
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

    // The run-ons the settings dialog offers.
    static constexpr int LowestStopCount = 0;
    static constexpr int HighestStopCount = 20;

    // The run-on a game takes. A stored value outside the dialog's range can
    // only come from a hand edit; it is taken as the nearest bound, so that
    // every game ends soon after its last Stop press. The stored value itself
    // is kept as it was read.
    int runOnTicks() const { return std::clamp<int>(stopCount, LowestStopCount, HighestStopCount); }
};

} // namespace porukano
