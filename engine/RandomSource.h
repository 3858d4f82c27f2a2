#pragma once

#include <cstdint>
#include <random>

namespace porukano {

// The one source of chance in a game: each call gives the next value x,
// uniform, with 0 <= x < 1.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// The program's own source, seeded once when it is made.
class SeededRandom final : public RandomSource
{
public:
    // Seeds from the system clock.
    SeededRandom();
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}

    double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace porukano
