#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace porukano {

// The game's two options, answered on standard output before any window or
// display is needed:
//   porukano -h | --help       the usage
//   porukano -v | --version    "porukano" and the About box's version text
// They count only as the first arguments, before anything else; a command
// line that is not exactly made of them (an unknown option, a value, any
// path) is the data file's, under the rule of CommandLine.h. So a file named
// "--help" is still reached as "./--help" or by its full path.
//
// arguments: the whole command line, the program's name first. Returns the
// text to print, or nothing when the game is to start.
std::optional<QString> answerGameOptions(const QStringList &arguments);

QString gameHelpText();
QString gameVersionText();

} // namespace porukano
