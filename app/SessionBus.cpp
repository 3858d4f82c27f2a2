#include "SessionBus.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace porukano {

bool leaveOutMissingSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    // The user's bus of a systemd session, which libdbus finds by itself.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return false;
    // An address of no transport: asking for the bus fails at once, where
    // no address at all would start a daemon.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return true;
#else
    return false;
#endif
}

} // namespace porukano
