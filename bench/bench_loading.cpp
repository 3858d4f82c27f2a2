// Loading a large data file against decoding the same bytes alone, and the
// cost of one tick of a spinning game.

#include "BenchData.h"
#include "FixedDataFile.h"
#include "NullGameWindow.h"
#include "ReelGame.h"
#include "SectionReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

constexpr int kSections = 256;
constexpr int kItems = 30000;

// The text is generated on the first call and kept for the rest of the run, so both encodings come
// from the same characters. The callers ask for it before their timed loops, so generating it is
// not measured.
const QString &largeText()
{
    static const QString text = generateDataFile(kSections, kItems);
    return text;
}

const QByteArray &largeShiftJis()
{
    static const QByteArray bytes = encodeShiftJis(largeText());
    return bytes;
}

const QByteArray &largeUtf8()
{
    static const QByteArray bytes = encodeUtf8(largeText());
    return bytes;
}

// Runs after the timed loop, when the iteration count is final: the library wants the bytes of all
// passes together, so 10 passes over 5,000,000 bytes give 50,000,000. file_MB and chars_M describe
// one pass, and chars_M counts UTF-16 units, so it is the same for both encodings.
void report(benchmark::State &state, const QByteArray &bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["chars_M"] = double(largeText().size()) / 1e6;
}

void decodeOnly(benchmark::State &state, const QByteArray &bytes, QStringDecoder (*makeDecoder)())
{
    for (auto _ : state) {
        QStringDecoder decoder = makeDecoder();
        // decode() returns a light proxy that does its work on conversion to QString; with auto
        // here the loop would time almost nothing.
        QString text = decoder.decode(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    report(state, bytes);
}

void load(benchmark::State &state, const QByteArray &bytes)
{
    // One table reused, as the game reuses its own from one Start to the next.
    SectionTables tables;
    for (auto _ : state) {
        const LoadResult result = ReadSectionsFromBytes(bytes, tables);
        // The section count is checked too, so that a load which stopped early cannot pass for a
        // fast one. SkipWithError does not leave the loop, hence the break.
        if (!result.ok || tables.sectionCount() != kSections) {
            state.SkipWithError("the generated file did not load");
            break;
        }
        benchmark::DoNotOptimize(tables.maxItems());
    }
    report(state, bytes);
}

} // namespace

void BM_DecodeShiftJis(benchmark::State &state)
{
    // Stateless keeps an incomplete character at the end of one call from being carried into
    // another. The lambda captures nothing, so it converts to the plain function pointer
    // decodeOnly takes.
    decodeOnly(state, largeShiftJis(), [] { return QStringDecoder("windows-31j", QStringConverter::Flag::Stateless); });
}

void BM_LoadShiftJis(benchmark::State &state)
{
    load(state, largeShiftJis());
}

void BM_DecodeUtf8(benchmark::State &state)
{
    decodeOnly(state, largeUtf8(),
               [] { return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless); });
}

void BM_LoadUtf8(benchmark::State &state)
{
    load(state, largeUtf8());
}

// The whole of what Start does with a file: open, read, decode, split.
void BM_ReadSectionsShiftJisFile(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"large.dat"_s));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(largeShiftJis()) != largeShiftJis().size()) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    // Closing flushes what QFile still buffers; ReadSections gets the file by name and could
    // otherwise miss the tail.
    file.close();
    SectionTables tables;
    for (auto _ : state) {
        const LoadResult result = ReadSections(file.fileName(), tables);
        if (!result.ok) {
            state.SkipWithError("the data file did not load");
            break;
        }
    }
    report(state, largeShiftJis());
}

void BM_Tick(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"four.dat"_s));
    const QByteArray bytes = encodeShiftJis(generateDataFile(4, kItems));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    file.close();

    SharedValues values;
    values.stopMode = 1;
    NullGameWindow window;
    FixedDataFile files(file.fileName());
    SeededRandom random(12345);
    ReelGame game(values, window, files, random);
    game.start();
    // A failed start would otherwise leave the loop timing ticks of a game that is not spinning.
    if (!game.isSpinning()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto _ : state) {
        game.tick();
        benchmark::DoNotOptimize(window.lastItem.constData());
    }
}

BENCHMARK(BM_DecodeShiftJis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadShiftJis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSectionsShiftJisFile)->Unit(benchmark::kMillisecond);
// No unit is given, so the tick is reported in the library's default, nanoseconds.
BENCHMARK(BM_Tick);

} // namespace porukano::bench

BENCHMARK_MAIN();
