#pragma once

#include <QString>

namespace porukano {

// Text from a data file made safe to print on a terminal: control characters,
// which could move the cursor or recolour the screen, become visible symbols.
QString terminalSafe(const QString &text);

// Text with every unpaired surrogate (a UTF-16 data file can hold one) made
// U+FFFD, as UTF-8 shows it: strict JSON readers refuse the escape of a lone
// surrogate.
QString wellFormed(const QString &text);

} // namespace porukano
