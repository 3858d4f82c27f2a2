#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace porukano {

// porukano-check: tells the author of a sentence data file how the game
// reads and deals it.
class CheckCommand
{
public:
    enum ExitStatus { Playable = 0, NotPlayable = 1, WrongArguments = 2, OutputFailed = 3 };

    // arguments without the program's own name. Output goes out as UTF-8,
    // whatever the locale, so that the JSON form is always valid.
    static int run(const QStringList &arguments, QIODevice &out, QIODevice &err);

    static QString helpText();
    static QString versionText();
};

} // namespace porukano
