#pragma once

#include <QStringList>

namespace porukano {

// The process's arguments read from argv, for the options that a program
// answers before it makes its QApplication (and so before it needs a
// display). Options are plain ASCII, which the local 8-bit decoding reads
// right on every system; once the application exists,
// QCoreApplication::arguments() is the one to use for file names.
QStringList argumentsOfArgv(int argc, const char *const *argv);

} // namespace porukano
