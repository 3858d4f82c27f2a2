#include "NumberText.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString numberText(std::int16_t value)
{
    // The sign is a character of its own, so positive numbers line up with
    // negative ones: a blank where the minus would be.
    const QString digits = QString::number(value < 0 ? -static_cast<int>(value) : static_cast<int>(value));
    return (value < 0 ? u"-"_s : u" "_s) + digits;
}

std::optional<std::int16_t> parseNumberText(QStringView text)
{
    // toShort() takes the C locale's form: blanks around the number, an
    // optional sign and ASCII digits, and rejects anything out of range.
    // Qt reads the number as a C string would, stopping at a zero
    // character; whatever stands behind one is still part of the text.
    if (text.contains(QChar(0)))
        return std::nullopt;
    bool ok = false;
    const short value = text.toShort(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::int16_t readNumberValue(const ValueStore &store, const QString &name, std::int16_t defaultValue)
{
    // The default goes through the same conversion as a stored text; text
    // that holds no 16-bit number (only a hand edit can make it) falls back to
    // the default as well, so start-up always has a usable setting.
    const QString text = store.ReadRegValue(name, numberText(defaultValue));
    return parseNumberText(text).value_or(defaultValue);
}

bool writeNumberValue(ValueStore &store, const QString &name, std::int16_t value)
{
    return store.WriteRegValue(name, numberText(value));
}

} // namespace porukano
