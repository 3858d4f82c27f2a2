#pragma once

#include "RandomSource.h"

#include <QList>

namespace porukano {

// Gives the values it was handed, one a call, from the start again once they
// run out, and counts the calls.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(QList<double> values) : m_values(std::move(values)) {}

    double next() override
    {
        const double x = m_values.at(m_calls % m_values.size());
        ++m_calls;
        return x;
    }

    int calls() const { return static_cast<int>(m_calls); }

private:
    QList<double> m_values;
    qsizetype m_calls = 0;
};

} // namespace porukano
