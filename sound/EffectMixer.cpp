#include "EffectMixer.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace porukano {

namespace {

constexpr qint64 kBytesPerSample = sizeof(qint16);

// The body of the RIFF chunk `id` at the top level of a WAVE file; null if
// there is none or it is cut short.
QByteArrayView chunk(QByteArrayView wav, QByteArrayView id)
{
    if (wav.size() < 12 || wav.first(4) != "RIFF" || wav.sliced(8, 4) != "WAVE")
        return {};
    qsizetype at = 12;
    while (wav.size() - at >= 8) {
        const quint32 size = qFromLittleEndian<quint32>(wav.data() + at + 4);
        const qsizetype body = at + 8;
        if (size > quint32(wav.size() - body))
            return {};
        if (wav.sliced(at, 4) == id)
            return wav.sliced(body, size);
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    return {};
}

} // namespace

EffectMixer::EffectMixer(QObject *parent) : QIODevice(parent)
{
    // Unbuffered: a sink reads only as far ahead as it plays, so that an
    // effect starts in the next block it asks for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QList<qint16> EffectMixer::samplesFromWav(const QByteArray &wav)
{
    const QByteArrayView format = chunk(wav, "fmt ");
    const QByteArrayView data = chunk(wav, "data");
    if (format.size() < 16 || data.isNull())
        return {};
    const auto field16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(format.data() + at); };
    const bool pcm = field16(0) == 1;
    const bool mono = field16(2) == 1;
    const bool rate = qFromLittleEndian<quint32>(format.data() + 4) == quint32(kSampleRate);
    const bool bits = field16(14) == 16;
    if (!pcm || !mono || !rate || !bits)
        return {};
    QList<qint16> samples(data.size() / kBytesPerSample);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.data() + i * kBytesPerSample);
    return samples;
}

void EffectMixer::setEffect(GameSound sound, QList<qint16> samples)
{
    Voice &voice = m_voices[static_cast<std::size_t>(sound)];
    voice.samples = std::move(samples);
    voice.position = voice.samples.size();
}

void EffectMixer::play(GameSound sound)
{
    Voice &voice = m_voices[static_cast<std::size_t>(sound)];
    if (voice.samples.isEmpty())
        return;
    voice.position = 0;
    m_silence = 0;
    emit readyRead();
}

void EffectMixer::setTail(qint64 bytes)
{
    m_tail = std::max<qint64>(bytes, 0);
}

bool EffectMixer::isSequential() const
{
    return true;
}

qint64 EffectMixer::bytesAvailable() const
{
    if (!anyPlaying() && m_silence >= m_tail)
        return QIODevice::bytesAvailable();
    return std::numeric_limits<qint64>::max();
}

qint64 EffectMixer::readData(char *data, qint64 maxSize)
{
    qint64 count = 0;
    for (; count < maxSize / kBytesPerSample; ++count) {
        if (m_silence >= m_tail && !anyPlaying())
            break;
        int sum = 0;
        bool sounding = false;
        for (Voice &voice : m_voices) {
            if (voice.position < voice.samples.size()) {
                sum += voice.samples[voice.position++];
                sounding = true;
            }
        }
        m_silence = sounding ? 0 : m_silence + kBytesPerSample;
        const auto sample = static_cast<qint16>(
            std::clamp<int>(sum, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
        qToUnaligned(sample, data + count * kBytesPerSample);
    }
    return count * kBytesPerSample;
}

qint64 EffectMixer::writeData(const char *, qint64)
{
    return -1;
}

bool EffectMixer::anyPlaying() const
{
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const Voice &voice) { return voice.position < voice.samples.size(); });
}

} // namespace porukano
