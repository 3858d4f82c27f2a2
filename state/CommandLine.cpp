/*
 * Works out which data file a command line names, from raw text or from arguments already split.
 * On Windows cmdOfProcess cuts the program's name off the raw line and passes the rest to Cmd;
 * elsewhere the parsed arguments go to cmdFromArguments, which turns to Cmd only when a quote is
 * still among them.
 */
#include "CommandLine.h"

#include <QCoreApplication>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString Cmd(QStringView argumentText)
{
    const qsizetype first = argumentText.indexOf(u'"');
    if (first < 0)
        return {};
    const qsizetype second = argumentText.indexOf(u'"', first + 1);
    if (second < 0)
        return {};
    // For "a b" c the quotes stand at 0 and 4, so three characters from 1 on are taken: a b.
    return argumentText.sliced(first + 1, second - first - 1).toString();
}

QString cmdFromArguments(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    // A shell has already taken the quotes away: porukano "my file.DAT"
    // arrives as one argument without them.
    const bool quoted = std::any_of(arguments.cbegin(), arguments.cend(),
                                    [](const QString &argument) { return argument.contains(u'"'); });
    if (!quoted)
        return arguments.constFirst();
    return Cmd(arguments.join(u' '));
}

QString argumentTextAfterProgramName(QStringView commandLine)
{
    qsizetype at = 0;
    if (commandLine.startsWith(u'"')) {
        const qsizetype close = commandLine.indexOf(u'"', 1);
        // An unclosed name takes the whole line and leaves no argument text.
        at = close < 0 ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && commandLine.at(at) != u' ' && commandLine.at(at) != u'\t')
            ++at;
    }
    while (at < commandLine.size() && (commandLine.at(at) == u' ' || commandLine.at(at) == u'\t'))
        ++at;
    return commandLine.sliced(at).toString();
}

QString cmdOfProcess()
{
#ifdef Q_OS_WIN
    // The raw text keeps the player's quotes, which the parsed arguments have
    // lost.
    const QString commandLine = QString::fromWCharArray(GetCommandLineW());
    return Cmd(argumentTextAfterProgramName(commandLine));
#else
    // Without mid(1) the program's own name would be taken for the data file.
    return cmdFromArguments(QCoreApplication::arguments().mid(1));
#endif
}

} // namespace porukano
