#pragma once

#include "ValueStore.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace porukano {

// A 16-bit setting as stored: one sign character (a space for zero and
// positive numbers, "-" for negative ones) and the decimal digits without
// leading zeros. 1 is " 1", 20 is " 20", -3 is "-3".
QString numberText(std::int16_t value);

// The 16-bit integer a stored text holds. Accepts blanks around the number,
// an optional sign and decimal digits; anything else (a fraction, a number
// out of range, letters, empty text) gives no value.
std::optional<std::int16_t> parseNumberText(QStringView text);

// Reads a number setting. A value that is absent, not text or not a 16-bit
// number gives defaultValue.
std::int16_t readNumberValue(const ValueStore &store, const QString &name, std::int16_t defaultValue);
// Writes a number setting as numberText(value).
bool writeNumberValue(ValueStore &store, const QString &name, std::int16_t value);

} // namespace porukano
