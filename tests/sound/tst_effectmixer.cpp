#include "EffectMixer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

constexpr qint64 kSampleBytes = sizeof(qint16);

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray riffChunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray chunk = id + littleEndian32(quint32(body.size())) + body;
    if (body.size() % 2)
        chunk += '\0';
    return chunk;
}

struct WavShape
{
    quint16 encoding = 1;
    quint16 channels = 1;
    quint32 rate = EffectMixer::kSampleRate;
    quint16 bits = 16;
    QByteArray before; // chunks between "fmt " and "data"
};

QByteArray wav(const WavShape &shape, const QList<qint16> &samples)
{
    const quint16 frameBytes = quint16(shape.channels * shape.bits / 8);
    const QByteArray format = littleEndian16(shape.encoding) + littleEndian16(shape.channels)
                              + littleEndian32(shape.rate) + littleEndian32(shape.rate * frameBytes)
                              + littleEndian16(frameBytes) + littleEndian16(shape.bits);
    QByteArray data;
    for (qint16 sample : samples)
        data += littleEndian16(quint16(sample));
    const QByteArray body = "WAVE" + riffChunk("fmt ", format) + shape.before + riffChunk("data", data);
    return "RIFF" + littleEndian32(quint32(body.size())) + body;
}

// Everything the mixer gives until its stream ends, read in the blocks a
// sink asks for.
QList<qint16> drain(EffectMixer &mixer, qint64 blockBytes = 64)
{
    QList<qint16> samples;
    QByteArray block(blockBytes, '\0');
    for (qint64 read; (read = mixer.read(block.data(), blockBytes)) > 0;) {
        for (qint64 at = 0; at < read; at += kSampleBytes)
            samples << qFromUnaligned<qint16>(block.constData() + at);
    }
    return samples;
}

QList<qint16> silence(qsizetype count)
{
    return QList<qint16>(count, 0);
}

} // namespace

class EffectMixerTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheWavesItPlays();
    void refusesOtherWaves_data();
    void refusesOtherWaves();
    void playsTheBuiltEffects_data();
    void playsTheBuiltEffects();
    void mixesAndEndsAfterTheTail();
    void restartsAnEffectOfTheSameKind();
    void clampsWhereEffectsAddUp();
    void startsAgainAfterItsEnd();
};

void EffectMixerTest::readsTheWavesItPlays()
{
    const QList<qint16> samples{0, 1200, -32768, 32767, -5};
    QCOMPARE(EffectMixer::samplesFromWav(wav({}, samples)), samples);

    WavShape withList;
    withList.before = riffChunk("LIST", "INFOISFT\x03\0\0\0SoX"_ba); // odd size: padded
    QCOMPARE(EffectMixer::samplesFromWav(wav(withList, samples)), samples);
}

void EffectMixerTest::refusesOtherWaves_data()
{
    QTest::addColumn<QByteArray>("file");
    const QList<qint16> samples{100, 200, 300, 400};
    const auto shaped = [&](auto change) {
        WavShape shape;
        change(shape);
        return wav(shape, samples);
    };
    QTest::newRow("stereo") << shaped([](WavShape &s) { s.channels = 2; });
    QTest::newRow("8-bit") << shaped([](WavShape &s) { s.bits = 8; });
    QTest::newRow("48 kHz") << shaped([](WavShape &s) { s.rate = 48000; });
    QTest::newRow("float") << shaped([](WavShape &s) { s.encoding = 3; });
    QTest::newRow("data cut short") << wav({}, samples).chopped(2);
    QTest::newRow("no data chunk") << wav({}, samples).first(36);
    QTest::newRow("not RIFF") << "RIFX"_ba + wav({}, samples).sliced(4);
    QTest::newRow("empty") << QByteArray();
}

void EffectMixerTest::refusesOtherWaves()
{
    QFETCH(QByteArray, file);
    QCOMPARE(EffectMixer::samplesFromWav(file), QList<qint16>());
}

void EffectMixerTest::playsTheBuiltEffects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("tick") << u"tick"_s << 20;
    QTest::newRow("stop") << u"stop"_s << 90;
    QTest::newRow("finish") << u"finish"_s << 1100;
}

void EffectMixerTest::playsTheBuiltEffects()
{
    QFETCH(QString, name);
    QFETCH(int, milliseconds);
    QFile file(u":/porukano/sounds/%1.wav"_s.arg(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(EffectMixer::samplesFromWav(file.readAll()).size(), EffectMixer::kSampleRate * milliseconds / 1000);
}

void EffectMixerTest::mixesAndEndsAfterTheTail()
{
    EffectMixer mixer;
    mixer.setEffect(GameSound::Tick, {10, 20, 30});
    mixer.setEffect(GameSound::Stop, {1, 2, 3, 4, 5});
    mixer.setTail(4 * kSampleBytes);
    QVERIFY(mixer.atEnd());

    mixer.play(GameSound::Tick);
    mixer.play(GameSound::Stop);
    QVERIFY(!mixer.atEnd());
    // The tail counts from the end of the longer effect.
    QCOMPARE(drain(mixer, 4), QList<qint16>({11, 22, 33, 4, 5}) + silence(4));
    QVERIFY(mixer.atEnd());
}

void EffectMixerTest::restartsAnEffectOfTheSameKind()
{
    EffectMixer mixer;
    mixer.setEffect(GameSound::Tick, {1, 2, 3, 4});
    mixer.setTail(0);
    mixer.play(GameSound::Tick);
    QByteArray first(2 * kSampleBytes, '\0');
    QCOMPARE(mixer.read(first.data(), first.size()), first.size());
    mixer.play(GameSound::Tick);
    QCOMPARE(drain(mixer), QList<qint16>({1, 2, 3, 4}));
}

void EffectMixerTest::clampsWhereEffectsAddUp()
{
    EffectMixer mixer;
    mixer.setEffect(GameSound::Tick, {30000, -30000, 100});
    mixer.setEffect(GameSound::Finish, {30000, -30000, -300});
    mixer.setTail(0);
    mixer.play(GameSound::Tick);
    mixer.play(GameSound::Finish);
    QCOMPARE(drain(mixer), QList<qint16>({32767, -32768, -200}));
}

void EffectMixerTest::startsAgainAfterItsEnd()
{
    EffectMixer mixer;
    mixer.setEffect(GameSound::Stop, {7, 8});
    mixer.setTail(3 * kSampleBytes);
    QSignalSpy readyRead(&mixer, &QIODevice::readyRead);

    mixer.play(GameSound::Stop);
    QCOMPARE(drain(mixer), QList<qint16>({7, 8}) + silence(3));
    mixer.play(GameSound::Stop);
    QCOMPARE(readyRead.size(), 2); // a sink that stopped reading at the end reads on
    QCOMPARE(drain(mixer), QList<qint16>({7, 8}) + silence(3));

    // An effect without samples (a file it could not read) stays silent.
    mixer.play(GameSound::Tick);
    QVERIFY(mixer.atEnd());
    QCOMPARE(readyRead.size(), 2);
}

QTEST_GUILESS_MAIN(EffectMixerTest)
#include "tst_effectmixer.moc"
