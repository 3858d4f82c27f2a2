#pragma once

#include "SoundOutputPlugin.h"

#include <QAudioDevice>

#include <array>
#include <optional>

class QSoundEffect;

namespace porukano {

// The effects built into this plugin and readings from WAV files, through
// QSoundEffect on the default audio output. The device is looked for at the
// first sound; without one every sound is dropped.
class EffectSoundOutput final : public SoundOutput
{
public:
    EffectSoundOutput();
    ~EffectSoundOutput() override;

    void play(GameSound sound) override;
    void playSpeech(const QString &wavPath) override;
    void stopSpeech() override;

private:
    bool ready();
    void load();

    std::optional<bool> m_available;
    QAudioDevice m_device;
    std::array<std::unique_ptr<QSoundEffect>, 3> m_effects;
    std::unique_ptr<QSoundEffect> m_speech;
};

} // namespace porukano
