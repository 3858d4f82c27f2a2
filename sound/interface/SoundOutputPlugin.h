#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

// What the game and its sound plugin share. The game keeps Qt Multimedia
// out of its own process until the first sound: the output that plays
// through it lives in a plugin, loaded then. Header only, so that neither
// side links the other.

namespace porukano {

enum class GameSound { Tick, Stop, Finish };

// Where the game's sounds go. The real output plays them through Qt
// Multimedia; tests record them; without an audio device nothing is played.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // A short effect; a new one of the same kind restarts it.
    virtual void play(GameSound sound) = 0;
    // A reading, from a WAV file; a new one stops the one still playing.
    virtual void playSpeech(const QString &wavPath) = 0;
    virtual void stopSpeech() = 0;
};

// The plugin's root object. The game owns each output it is handed and
// never unloads the plugin, so an output's code stays while it lives.
class SoundOutputPlugin
{
public:
    virtual ~SoundOutputPlugin() = default;

    // Looks for no audio device yet: that waits for the first sound.
    virtual std::unique_ptr<SoundOutput> createSoundOutput() = 0;
};

} // namespace porukano

// The number after the slash changes with every change of the classes
// above, so that a plugin of another release is refused, not called.
#define PORUKANO_SOUND_OUTPUT_PLUGIN_IID "com.example.porukano.SoundOutputPlugin/1"
Q_DECLARE_INTERFACE(porukano::SoundOutputPlugin, PORUKANO_SOUND_OUTPUT_PLUGIN_IID)
