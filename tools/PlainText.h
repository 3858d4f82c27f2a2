#pragma once

#include <QString>

namespace porukano {

// Text from a data file made safe to print on a terminal: control characters,
// which could move the cursor or recolour the screen, become visible symbols.
QString terminalSafe(const QString &text);

} // namespace porukano
