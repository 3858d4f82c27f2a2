// Saves the values of one shut-down into the settings file it is given, one
// generation after another from the one it is given, until it is killed:
// the test that starts it kills it at any moment of a save. "saved" on
// standard output after the first save tells that one save is whole.
//
//   settings_saver <GAME.ini> <first generation>

#include "SavedGeneration.h"
#include "SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    porukano::SettingsStore store = porukano::SettingsStore::iniFile(args[1]);
    for (qint64 generation = args[2].toLongLong();; ++generation) {
        if (!store.WriteRegValues(porukano::test::savedGeneration(generation)))
            return 1;
        if (generation == args[2].toLongLong()) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}
