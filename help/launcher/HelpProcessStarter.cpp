#include "HelpProcessStarter.h"

#include <QProcess>

namespace porukano {

bool DetachedProcessStarter::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The viewer owns no console: what it might print goes nowhere rather
    // than into the game's terminal.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace porukano
