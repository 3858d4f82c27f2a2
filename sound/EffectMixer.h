#pragma once

#include "SoundOutputPlugin.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <array>
#include <limits>

namespace porukano {

// The short effects, mixed into one stream that an audio sink pulls. The
// stream goes on with silence while nothing plays, and ends only after a
// tail of silence once the last effect is over: see EffectSoundOutput for
// why. 16-bit mono samples at kSampleRate, in the machine's byte order.
class EffectMixer final : public QIODevice
{
public:
    static constexpr int kSampleRate = 44100;

    explicit EffectMixer(QObject *parent = nullptr);

    // The samples of a WAV file as this mixer plays them (PCM, 16-bit,
    // mono, kSampleRate); empty for any other file.
    static QList<qint16> samplesFromWav(const QByteArray &wav);

    void setEffect(GameSound sound, QList<qint16> samples);
    // A new one of the same kind starts it again from its beginning.
    void play(GameSound sound);
    // The silence, in bytes, given after the last effect before the
    // stream ends.
    void setTail(qint64 bytes);

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    struct Voice
    {
        QList<qint16> samples;
        qsizetype position = 0; // samples.size() when it is not playing
    };

    bool anyPlaying() const;

    std::array<Voice, 3> m_voices;
    qint64 m_tail = 0;
    // Bytes of silence given since the last effect ended; none has played yet.
    qint64 m_silence = std::numeric_limits<qint64>::max();
};

} // namespace porukano
