#pragma once

#include <QString>

#include <cstdint>

namespace porukano::SettingNames {

// The five stored values. The names are part of the stored format: a file or
// key written by one version is read by the next.
inline QString oldFile(int slot)
{
    return QStringLiteral("OldFile") + QString::number(slot);
}
inline QString stopMode()
{
    return QStringLiteral("StopMode");
}
inline QString stopCount()
{
    return QStringLiteral("StopCount");
}

// What a first start, or an unreadable value, gives.
inline constexpr std::int16_t StopModeDefault = 1;
inline constexpr std::int16_t StopCountDefault = 0;

} // namespace porukano::SettingNames
