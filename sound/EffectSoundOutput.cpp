#include "EffectSoundOutput.h"

#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Quiet on purpose: the effects accompany a party, they do not lead it.
constexpr float kEffectVolume = 0.5f;

} // namespace

EffectSoundOutput::EffectSoundOutput() = default;
EffectSoundOutput::~EffectSoundOutput() = default;

void EffectSoundOutput::play(GameSound sound)
{
    if (!ready())
        return;
    QSoundEffect &effect = *m_effects[static_cast<std::size_t>(sound)];
    if (effect.status() == QSoundEffect::Error)
        return;
    effect.play();
}

void EffectSoundOutput::playSpeech(const QString &wavPath)
{
    if (!ready())
        return;
    // A fresh effect per reading: QSoundEffect keeps its first source's
    // data while that one still plays.
    m_speech = std::make_unique<QSoundEffect>(m_device);
    m_speech->setSource(QUrl::fromLocalFile(wavPath));
    QObject::connect(m_speech.get(), &QSoundEffect::statusChanged, m_speech.get(), [effect = m_speech.get()] {
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
    });
}

void EffectSoundOutput::stopSpeech()
{
    m_speech.reset();
}

bool EffectSoundOutput::ready()
{
    if (!m_available) {
        m_device = QMediaDevices::defaultAudioOutput();
        m_available = !m_device.isNull();
        if (*m_available)
            load();
    }
    return *m_available;
}

void EffectSoundOutput::load()
{
    const std::array<QString, 3> names{u"tick"_s, u"stop"_s, u"finish"_s};
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_effects[i] = std::make_unique<QSoundEffect>(m_device);
        m_effects[i]->setSource(QUrl(u"qrc:/porukano/sounds/%1.wav"_s.arg(names[i])));
        m_effects[i]->setVolume(kEffectVolume);
    }
}

} // namespace porukano
