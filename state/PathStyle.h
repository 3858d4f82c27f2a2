#pragma once

#include <QtGlobal>

namespace porukano {

// The rules of the file system that a path or a pattern is meant for.
enum class PathStyle {
    // Drive letters and "\" separators; letter case does not count in names
    // and patterns, and "*.*" means every file.
    Windows,
    // One root, "/"; letter case counts and "*.*" needs a dot in the name.
    Unix,
#ifdef Q_OS_WIN
    Native = Windows,
#else
    Native = Unix,
#endif
};

} // namespace porukano
