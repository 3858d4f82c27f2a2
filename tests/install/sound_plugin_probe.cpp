// Loads the sound plugin as the game does at its first sound, from the
// places the game looks in seen from where this program lies, and prints
// the file it came from. The installed-tree check puts a copy beside the
// installed game, so that it finds what the installed game would find.
#include "SoundOutput.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const porukano::SoundPluginLoad load = porukano::loadSoundPlugin(porukano::soundPluginPaths());
    if (!load.output) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(load.error));
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(load.path));
    return 0;
}
