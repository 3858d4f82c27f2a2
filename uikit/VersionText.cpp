/*
 * Writes version numbers as short text and finds the program's own: on Windows from the version
 * resource of the running file, and elsewhere, or when that cannot be read, from the constants
 * compiled in.
 */
#include "VersionText.h"

#include "ProgramVersion.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <qt_windows.h>

#include <vector>
#endif

namespace porukano {

// For example 1, 5, 12 gives "1.05ab": the minor number is padded to two digits, and the
// revision's digits 1 and 2 become 'a' and 'b'. A revision of 0 adds nothing.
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

std::optional<VersionNumbers> versionResourceNumbers([[maybe_unused]] const QString &programFile)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(programFile);
    const auto *name = reinterpret_cast<const wchar_t *>(native.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(name, 0, size, block.data()))
        return std::nullopt;
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    // On success info points into block, so it is valid only while block lives.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&info), &length) || !info
        || length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    return VersionNumbers{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS)};
#else
    return std::nullopt;
#endif
}

VersionNumbers ProgramVersion()
{
#ifdef Q_OS_WIN
    // The module's own file, known before any QCoreApplication exists.
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    // A length equal to the buffer's size means the path was cut off, so the buffer doubles until
    // it fits; a failure returns 0 and ends the loop.
    while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) == path.size())
        path.resize(path.size() * 2);
    if (length > 0) {
        if (const auto numbers = versionResourceNumbers(QString::fromWCharArray(path.data(), qsizetype(length))))
            return *numbers;
    }
#endif
    return {programVersionMajor, programVersionMinor, programVersionRevision};
}

QString programVersionText()
{
    return VersionText(ProgramVersion());
}

} // namespace porukano
