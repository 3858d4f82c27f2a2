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

// Values added beside the five, in the same store and the same text forms;
// a version that does not know them passes them over. Sound and AutoRead are
// numbers (" 1" on, " 0" off); HistoryGeometry is the history window's
// place and size as Base64 text.
inline QString sound()
{
    return QStringLiteral("Sound");
}
inline QString autoRead()
{
    return QStringLiteral("AutoRead");
}
inline QString historyGeometry()
{
    return QStringLiteral("HistoryGeometry");
}

inline constexpr std::int16_t SoundDefault = 1;
inline constexpr std::int16_t AutoReadDefault = 0;

} // namespace porukano::SettingNames
