#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace porukano {

// The data file named on the command line: the text between the first two
// double quotes of the argument text. Empty text when there is no argument
// text, no quote, a single quote, or two adjacent quotes; everything outside
// the first pair of quotes is ignored.
QString Cmd(QStringView argumentText);

// The same for arguments that a shell has already split and unquoted (the
// arguments after the program's name). When no argument holds a double quote,
// the first argument is the path; when one does, the arguments are joined with
// blanks and the quote rule above applies.
QString cmdFromArguments(const QStringList &arguments);

// A Windows command line without the program's name at its front: the name
// ends at its closing quote when it begins with one, else at the first blank
// or tab. Blanks and tabs after it are dropped too.
QString argumentTextAfterProgramName(QStringView commandLine);

// The data file named on this process's command line: Cmd() of the raw
// command line on Windows, cmdFromArguments() of the arguments elsewhere.
// Needs a QCoreApplication.
QString cmdOfProcess();

} // namespace porukano
