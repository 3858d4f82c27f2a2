#include "EffectSoundOutput.h"

#include "EffectMixer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

Q_LOGGING_CATEGORY(lcEffects, "porukano.sound.effects", QtInfoMsg)

// Quiet on purpose: the effects accompany a party, they do not lead it.
constexpr float kEffectVolume = 0.5f;

// How long the stream stays open after the last effect beyond the sink's
// own buffer, half a second: ticks 100 ms apart share one stream.
constexpr qint64 kLingerBytes = EffectMixer::kSampleRate * qint64(sizeof(qint16)) / 2;

} // namespace

// The effects do not go through one QSoundEffect each. On PulseAudio, Qt
// 6.4's QSoundEffect closes its stream as soon as it has handed over the
// last bytes, which drops all the server has not played yet: all of a 20 ms
// tick, most of a stop. A replay while it still counts as playing even
// closes the stream without opening it again. One stream of our own keeps
// the effects whole, but it must not run dry between them: after an
// underrun PulseAudio plays nothing until its pre-buffer, several ticks
// long, is full again, which a lone tick never fills. So the mixer gives
// silence between effects, and the stream ends only once that silence has
// pushed the last effect out of the sink's buffer, whatever its size.
EffectSoundOutput::EffectSoundOutput() = default;

EffectSoundOutput::~EffectSoundOutput() = default;

void EffectSoundOutput::play(GameSound sound)
{
    if (!ready())
        return;
    qCDebug(lcEffects) << "effect" << static_cast<int>(sound);
    m_mixer->play(sound);
    if (m_sink->state() != QAudio::StoppedState)
        return;
    m_sink->start(m_mixer.get());
    m_mixer->setTail(m_sink->bufferSize() + kLingerBytes);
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

namespace {

// Qt Multimedia says it found no sound server as a plain warning of the
// default category, which no logging rule can turn off. While it looks for
// the server, that line becomes the effects' own debug line, off unless
// asked for; every other message goes on as before.
class QuietServerSearch
{
public:
    QuietServerSearch() { s_previous = qInstallMessageHandler(&QuietServerSearch::handle); }
    ~QuietServerSearch() { qInstallMessageHandler(s_previous); }
    QuietServerSearch(const QuietServerSearch &) = delete;
    QuietServerSearch &operator=(const QuietServerSearch &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.startsWith(u"PulseAudioService:"_s)) {
            qCDebug(lcEffects).noquote() << "no sound server:" << message;
            return;
        }
        s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

bool EffectSoundOutput::ready()
{
    if (!m_available) {
        const QuietServerSearch quiet;
        m_device = QMediaDevices::defaultAudioOutput();
        m_available = !m_device.isNull();
        if (*m_available)
            load();
    }
    return *m_available;
}

void EffectSoundOutput::load()
{
    m_mixer = std::make_unique<EffectMixer>();
    const std::array<std::pair<GameSound, QString>, 3> effects{{
        {GameSound::Tick, u"tick"_s},
        {GameSound::Stop, u"stop"_s},
        {GameSound::Finish, u"finish"_s},
    }};
    for (const auto &[sound, name] : effects) {
        QFile file(u":/porukano/sounds/%1.wav"_s.arg(name));
        QList<qint16> samples =
            file.open(QIODevice::ReadOnly) ? EffectMixer::samplesFromWav(file.readAll()) : QList<qint16>();
        if (samples.isEmpty())
            qCWarning(lcEffects) << "No sound for" << file.fileName();
        m_mixer->setEffect(sound, std::move(samples));
    }

    QAudioFormat format;
    format.setSampleRate(EffectMixer::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(m_device, format);
    m_sink->setVolume(kEffectVolume);
    // Queued: the sink tells of its state from inside its own reading.
    QObject::connect(
        m_sink.get(), &QAudioSink::stateChanged, m_mixer.get(),
        [this](QAudio::State state) { sinkStateChanged(state); }, Qt::QueuedConnection);
}

void EffectSoundOutput::sinkStateChanged(QAudio::State state)
{
    // Idle is also an underrun, after which the sink reads on by itself;
    // only the mixer's own end closes the stream.
    if (state == QAudio::IdleState && m_sink->state() == QAudio::IdleState && m_mixer->atEnd())
        m_sink->stop();
}

} // namespace porukano
