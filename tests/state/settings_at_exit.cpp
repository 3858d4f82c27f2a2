// Writes a value into the settings file it is given from an exit hook, as
// the game does when its display connection breaks and Qt ends the process
// with exit() from inside the event loop. Between the hook's registration
// and the exit, Qt first needs QSettings for a file of its own, as a plugin
// it loads late does for its configuration.
//
//   settings_at_exit <GAME.ini> <another.ini>
// "written" on standard output says that the hook's write was made.

#include "SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

std::optional<porukano::SettingsStore> store;

void writeAtExit()
{
    std::fputs(store->WriteRegValue(QStringLiteral("StopMode"), QStringLiteral(" 1")) ? "written\n" : "failed\n",
               stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    store = porukano::SettingsStore::iniFile(args[1]);
    store->prepareForWritesAtExit();
    if (std::atexit(writeAtExit) != 0)
        return 3;
    {
        const QSettings other(args[2], QSettings::IniFormat);
        Q_UNUSED(other);
    }
    std::exit(0);
}
