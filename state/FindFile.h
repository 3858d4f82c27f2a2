#pragma once

#include "PathStyle.h"

#include <QString>

namespace porukano {

// What FindFile found: the path as completed, and whether an ordinary file
// lies there. The path is the completed one whether or not the file exists.
struct FoundFile
{
    QString path;
    bool exists = false;
};

// Completes a data file's name and tells whether the file exists.
//
// A path that is not absolute is completed with appDir, the program's
// directory with its separator at the end: never with the working directory.
// On Windows a path is absolute when its second character is ":" or when it
// is a network path (\\server\share); elsewhere when it begins with "/".
//
// Only an ordinary file counts: not a directory, a device, a FIFO or a
// socket, and not a hidden file (on Windows also not a system file; elsewhere
// hidden means a name beginning with "."). A symbolic link counts when it
// leads to an ordinary file. Wildcard characters are part of the name, never
// a pattern.
//
// When nothing exists under the path and the path holds "..", appDir is put
// in front of it once more, as it then stands, and the test runs a second and
// last time.
//
// Empty text is never completed and never exists.
FoundFile FindFile(const QString &path, const QString &appDir);

// Whether FindFile takes path as it is, without appDir in front, under the
// rules of style.
bool isCompletePath(const QString &path, PathStyle style = PathStyle::Native);

} // namespace porukano
