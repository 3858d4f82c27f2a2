#pragma once

// GameSound and the SoundOutput interface, which the sound plugin shares.
#include "SoundOutputPlugin.h"

#include <QStringList>

#include <memory>

namespace porukano {

// The sound output of this machine: Qt Multimedia with the effects built
// into the sound plugin, or silence where there is no audio device, no
// plugin, or the game was built without sound. The plugin is loaded and the
// device looked for when the first sound is due, so that the start of the
// program neither loads the audio libraries nor waits for the audio system.
std::unique_ptr<SoundOutput> makeSystemSoundOutput();

// Where the system output looks for the sound plugin, in order: the game's
// own plugin folders. Empty in a build without the plugin.
QStringList soundPluginPaths();

// A sound output that loads the plugin from the first of these absolute
// paths that holds it when the first sound is due, and plays through the
// plugin's output from then on. Where none loads, it warns once and stays
// silent.
std::unique_ptr<SoundOutput> makePluginSoundOutput(QStringList pluginPaths);

// One attempt at the plugin, as the output above makes it: the output the
// first path that loads hands back and that path, or why none did.
struct SoundPluginLoad
{
    std::unique_ptr<SoundOutput> output;
    QString path;
    QString error;
};
SoundPluginLoad loadSoundPlugin(const QStringList &pluginPaths);

} // namespace porukano
