/*
 * Plays the game's short effects and spoken readings through QSoundEffect, or does nothing in a
 * build without Qt Multimedia. The first sound looks for the audio device and loads the effects;
 * the result is kept for later calls. Effects are loaded once and reused, while each reading gets
 * an object of its own.
 */
#include "SoundOutput.h"

#ifdef PORUKANO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <optional>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

#ifdef PORUKANO_HAVE_MULTIMEDIA

// Quiet on purpose: the effects accompany a party, they do not lead it.
constexpr float kEffectVolume = 0.5f;

class EffectSoundOutput final : public SoundOutput
{
public:
    void play(GameSound sound) override
    {
        if (!ready())
            return;
        // The enum value is the index, and the pointer is set only once ready() has returned true,
        // because load() fills the array.
        QSoundEffect &effect = *m_effects[static_cast<std::size_t>(sound)];
        if (effect.status() == QSoundEffect::Error)
            return;
        effect.play();
    }

    void playSpeech(const QString &wavPath) override
    {
        if (!ready())
            return;
        // A fresh effect per reading: QSoundEffect keeps its first source's
        // data while that one still plays.
        m_speech = std::make_unique<QSoundEffect>(m_device);
        m_speech->setSource(QUrl::fromLocalFile(wavPath));
        // Loading may finish later, so playback waits for Ready; a file that fails to load stays
        // silent. The connection belongs to the effect and ends with it, so a replaced reading
        // cannot start afterwards.
        QObject::connect(m_speech.get(), &QSoundEffect::statusChanged, m_speech.get(), [effect = m_speech.get()] {
            if (effect->status() == QSoundEffect::Ready)
                effect->play();
        });
    }

    // Destroying the effect also drops a reading that is still loading, and does nothing if there
    // is none.
    void stopSpeech() override { m_speech.reset(); }

private:
    // An empty m_available means the device has not been looked for yet. The test is for
    // emptiness, not for the value, so a stored false is final too and the search is not repeated.
    bool ready()
    {
        if (!m_available) {
            m_device = QMediaDevices::defaultAudioOutput();
            m_available = !m_device.isNull();
            if (*m_available)
                load();
        }
        return *m_available;
    }

    void load()
    {
        // The order must match GameSound: Tick is 0, Stop 1 and Finish 2. A new sound needs a name
        // here and a larger m_effects.
        const std::array<QString, 3> names{u"tick"_s, u"stop"_s, u"finish"_s};
        for (std::size_t i = 0; i < names.size(); ++i) {
            m_effects[i] = std::make_unique<QSoundEffect>(m_device);
            m_effects[i]->setSource(QUrl(u"qrc:/porukano/sounds/%1.wav"_s.arg(names[i])));
            m_effects[i]->setVolume(kEffectVolume);
        }
    }

    std::optional<bool> m_available;
    QAudioDevice m_device;
    std::array<std::unique_ptr<QSoundEffect>, 3> m_effects;
    std::unique_ptr<QSoundEffect> m_speech;
};

#endif

class SilentSoundOutput final : public SoundOutput
{
public:
    void play(GameSound) override {}
    void playSpeech(const QString &) override {}
    void stopSpeech() override {}
};

} // namespace

std::unique_ptr<SoundOutput> makeSystemSoundOutput()
{
#ifdef PORUKANO_HAVE_MULTIMEDIA
    return std::make_unique<EffectSoundOutput>();
#else
    return std::make_unique<SilentSoundOutput>();
#endif
}

} // namespace porukano
