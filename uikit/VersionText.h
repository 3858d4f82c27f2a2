#pragma once

#include <QString>

#include <cstdint>

namespace porukano {

// The three numbers a release is known by, the same ones the program file's
// version resource carries.
struct VersionNumbers
{
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t revision = 0;
};

// VersionText: "M.mm" followed by one letter for each decimal digit of the
// revision ('`' for 0, 'a' for 1 ... 'i' for 9), nothing for revision 0.
// 1.3.12 reads "1.03ab".
QString VersionText(std::uint16_t major, std::uint16_t minor, std::uint16_t revision);
QString VersionText(VersionNumbers numbers);

// The numbers of this build, taken from the project version, and the text
// start-up builds from them.
VersionNumbers ProgramVersion();
QString programVersionText();

} // namespace porukano
