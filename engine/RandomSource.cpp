#include "RandomSource.h"

#include <chrono>

namespace porukano {

SeededRandom::SeededRandom()
    : m_engine(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

double SeededRandom::next()
{
    // The top 53 bits make a double in [0, 1) exactly; generate_canonical may
    // round up to 1.0 on some standard libraries, which would overrun a draw.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace porukano
