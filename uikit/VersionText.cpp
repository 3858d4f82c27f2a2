#include "VersionText.h"

#include "ProgramVersion.h"

namespace porukano {

QString VersionText(std::uint16_t major, std::uint16_t minor, std::uint16_t revision)
{
    QString text = QString::number(major) + u'.';
    if (minor < 10)
        text += u'0';
    text += QString::number(minor);
    if (revision != 0) {
        // Each digit becomes the character 96 + digit: '`', 'a', ... 'i'.
        for (const QChar digit : QString::number(revision))
            text += QChar(u'`' + digit.digitValue());
    }
    return text;
}

QString VersionText(VersionNumbers numbers)
{
    return VersionText(numbers.major, numbers.minor, numbers.revision);
}

VersionNumbers ProgramVersion()
{
    return {programVersionMajor, programVersionMinor, programVersionRevision};
}

QString programVersionText()
{
    return VersionText(ProgramVersion());
}

} // namespace porukano
