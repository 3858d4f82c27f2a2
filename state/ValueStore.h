#pragma once

#include <QString>

namespace porukano {

// A per-user store of named text values, read while the main window loads and
// written while it unloads. Neither operation fails or shows anything.
class ValueStore
{
public:
    virtual ~ValueStore() = default;

    // The stored text of the value, or defaultText, unchanged, when the value
    // is absent, is not text, or cannot be read.
    virtual QString ReadRegValue(const QString &name, const QString &defaultText) const = 0;
    // Sets the value, creating the store when it is missing. True when the
    // value has reached the disk (or the registry); false otherwise.
    virtual bool WriteRegValue(const QString &name, const QString &value) = 0;
};

} // namespace porukano
