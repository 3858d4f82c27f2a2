#pragma once

#include "SoundOutputPlugin.h"

#include <QAudio>
#include <QAudioDevice>

#include <memory>
#include <optional>

class QAudioSink;
class QSoundEffect;

namespace porukano {

class EffectMixer;

// The effects built into this plugin, mixed into one audio stream of the
// default audio output, and readings from WAV files through QSoundEffect.
// The device is looked for at the first sound; without one every sound is
// dropped.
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
    void sinkStateChanged(QAudio::State state);

    std::optional<bool> m_available;
    QAudioDevice m_device;
    std::unique_ptr<EffectMixer> m_mixer;
    std::unique_ptr<QAudioSink> m_sink; // reads the mixer: made after it, gone before it
    std::unique_ptr<QSoundEffect> m_speech;
};

} // namespace porukano
