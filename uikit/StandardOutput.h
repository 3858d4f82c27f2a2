#pragma once

#include <QString>

#include <cstdio>

namespace porukano {

// Makes the standard streams carry exactly the bytes a program writes, in
// UTF-8, as on Linux. On Windows the C runtime would turn each line end into
// CR LF and a console would read the bytes in the system's ANSI code page;
// elsewhere there is nothing to do. Call it before anything is written.
void prepareStandardStreams();

// Text to a standard stream in UTF-8; false when it could not be written.
bool writeText(std::FILE *stream, const QString &text);

} // namespace porukano
