// The history file at its capacity: reading it (what the first finished game
// or the history window costs, once a session) and appending one game to it
// (what every finished game costs).

#include "HistoryStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

HistoryEntry game(int n)
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 20), QTime(20, 0), Qt::OffsetFromUTC, 9 * 3600).addSecs(n);
    entry.dataFile = u"/home/hanako/ことば/うちの家族.DAT"_s;
    entry.items = {u"ゴールデンウィークの初日"_s, u"花火大会の会場で"_s, u"となりのクラスの担任が"_s,
                   u"ラジオ体操をした"_s};
    entry.favourite = n % 50 == 0;
    return entry;
}

// A full history file in a folder of its own.
struct FullHistory
{
    FullHistory()
    {
        QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
        for (int n = 0; n < HistoryStore::Capacity; ++n)
            bytes += HistoryLine::encode(game(n)) + '\n';
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString path() const { return folder.filePath(u"history.txt"_s); }

    QTemporaryDir folder;
};

void BM_ReadFullHistory(benchmark::State &state)
{
    const FullHistory full;
    for (auto _ : state) {
        HistoryStore store(full.path());
        benchmark::DoNotOptimize(store.entries().size());
    }
}
BENCHMARK(BM_ReadFullHistory)->Unit(benchmark::kMillisecond);

void BM_AppendBelowCapacity(benchmark::State &state)
{
    QTemporaryDir folder;
    HistoryStore store(folder.filePath(u"history.txt"_s));
    int n = 0;
    for (auto _ : state) {
        store.append(game(n++));
        if (store.entries().size() >= HistoryStore::Capacity - 1) {
            state.PauseTiming();
            store.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AppendBelowCapacity)->Unit(benchmark::kMicrosecond);

// At the capacity every new game drops the oldest one: the file is written
// anew each time.
void BM_AppendAtCapacity(benchmark::State &state)
{
    const FullHistory full;
    HistoryStore store(full.path());
    store.entries();
    int n = HistoryStore::Capacity;
    for (auto _ : state)
        store.append(game(n++));
}
BENCHMARK(BM_AppendAtCapacity)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace porukano::bench

BENCHMARK_MAIN();
