#include "FindFile.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDir>
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

enum class Search { Found, NotOrdinary, Missing };

Search searchOrdinaryFile(const QString &path)
{
    // QFileInfo stats the exact name: "*" and "?" are characters of the name
    // here, never a pattern that could let a name no one can open through.
    const QFileInfo info(path);
    if (!info.exists())
        return Search::Missing;
    // isFile() follows a symbolic link and is true for a regular file only:
    // directories, devices, FIFOs and sockets all fail it.
    if (!info.isFile())
        return Search::NotOrdinary;
#ifdef Q_OS_WIN
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Search::Missing;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return Search::NotOrdinary;
#else
    // A hidden file is one whose own name begins with a dot; a dot in a
    // directory above it hides nothing.
    if (info.fileName().startsWith(u'.'))
        return Search::NotOrdinary;
#endif
    return Search::Found;
}

Search completeAndSearch(QString &path, const QString &appDir)
{
    if (!isCompletePath(path))
        path = appDir + path;
    return searchOrdinaryFile(path);
}

} // namespace

bool isCompletePath(const QString &path, PathStyle style)
{
    if (style == PathStyle::Unix)
        return path.startsWith(u'/');
    // A drive letter and a colon, or a network path: a file on a share that
    // the player chose is as real as one on a drive. QFileDialog gives "/"
    // where Windows writes "\".
    if (path.size() >= 2 && path.at(1) == u':')
        return true;
    return path.startsWith(u"\\\\"_s) || path.startsWith(u"//"_s);
}

FoundFile FindFile(const QString &path, const QString &appDir)
{
    FoundFile result{path, false};
    if (path.isEmpty())
        return result;
    Search search = completeAndSearch(result.path, appDir);

    // Only a name under which nothing at all exists earns a second run, and
    // only when it climbs with "..": AppDir goes in front once more. Something
    // that exists but is not an ordinary file is simply not a data file.
    if (search == Search::Missing && result.path.contains(u".."_s)) {
        result.path = appDir + result.path;
        search = completeAndSearch(result.path, appDir);
    }
    result.exists = search == Search::Found;
    return result;
}

} // namespace porukano
