#pragma once

#include <QString>

#include <memory>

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

// The sound output of this machine: Qt Multimedia with the effects built
// into the program, or silence where there is no audio device or the game
// was built without sound. Looking for the device waits until the first
// sound, so that the start of the program does not wait for the audio
// system.
std::unique_ptr<SoundOutput> makeSystemSoundOutput();

} // namespace porukano
