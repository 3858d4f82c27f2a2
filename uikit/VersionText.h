#pragma once

#include <QString>

#include <cstdint>
#include <optional>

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

// The numbers of this build and the text start-up builds from them. On
// Windows they are read from the program file's own version resource, as
// the system shows them in the file's properties; a program without one (a
// test) and every other system take the project version it was built from.
VersionNumbers ProgramVersion();
QString programVersionText();

// The file version of a Windows program file's version resource: major and
// minor from its first, the revision from its third number. Nothing when the
// file has no version resource, and always nothing on other systems.
std::optional<VersionNumbers> versionResourceNumbers(const QString &programFile);

} // namespace porukano
