// One game of the real main window (offscreen) on a data file with one long
// item (or title or suffix), or with short items only, and a history file of
// a given size: what F2 costs from the end of the file's read to the first
// drawn rows, the CPU of a tick against a window of short items spinning in
// the same process (rounds in turn, the median ratio), the time and CPU from
// the last stop to the finished game (its sentence and history line), the
// peak memory, and what the history costs the start-up and the first game.
// bench/compare runs it for short and long items side by side and prints the
// ratios.
//
//   porukano-long-items [--item-chars N] [--long-in item|title|suffix]
//                       [--history-bytes M] [--ticks T] [--rounds R]

#include "HistoryStore.h"
#include "MainWindowHarness.h"
#include "SectionReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProperty>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <ctime>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long peakKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Where the long text of a data file lies: an item of the first section,
// its title or its suffix.
enum class LongPart { Item, Title, Suffix };

bool writeDataFile(const QString &path, qint64 longChars, LongPart part)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, 'a');
    const auto writeLong = [&] {
        for (qint64 left = longChars; left > 0; left -= block.size())
            if (file.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
                return false;
        return true;
    };
    const auto put = [&](const QByteArray &text) { return file.write(text) == text.size(); };
    const bool longTitle = longChars > 0 && part == LongPart::Title;
    const bool longSuffix = longChars > 0 && part == LongPart::Suffix;
    const bool longItem = longChars > 0 && part == LongPart::Item;
    if (!put("=いつ") || (longTitle && !writeLong()) || !put("\n@に") || (longSuffix && !writeLong()) || !put("\n"))
        return false;
    if (longItem ? !writeLong() || !put("\n") : !put("朝\n"))
        return false;
    return put("夜\n*****\n=どこで\n@で\n駅\n公園\n*****\n=だれが\n@が\n猫\n犬\n*****\n=何をした\n走った\n寝た\n")
           && file.flush();
}

bool writeHistory(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk = HistoryLine::header().toUtf8() + '\n';
    int n = 0;
    for (qint64 written = 0; written < bytes;) {
        while (chunk.size() < (1 << 20)) {
            HistoryEntry entry;
            entry.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 9 * 3600).addSecs(n++);
            entry.dataFile = u"/home/hanako/ことば/うちの家族.DAT"_s;
            entry.items = {u"ゴールデンウィークの初日"_s, u"花火大会の会場で"_s, u"となりのクラスの担任が"_s,
                           u"ラジオ体操をした"_s};
            chunk += HistoryLine::encode(entry) + '\n';
        }
        if (file.write(chunk) != chunk.size())
            return false;
        written += chunk.size();
        chunk.clear();
    }
    // A history at rest, as the player's is: the writeback of what was just
    // written must not fall into the figures.
    return file.flush() && ::fsync(file.handle()) == 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void settle(int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 itemChars = 0;
    qint64 historyBytes = 0;
    int ticks = 50;
    int rounds = 7;
    LongPart longPart = LongPart::Item;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--item-chars"_s)
            itemChars = args[i + 1].toLongLong();
        else if (args[i] == u"--history-bytes"_s)
            historyBytes = args[i + 1].toLongLong();
        else if (args[i] == u"--ticks"_s)
            ticks = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--rounds"_s)
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--long-in"_s)
            longPart = args[i + 1] == u"title"_s    ? LongPart::Title
                       : args[i + 1] == u"suffix"_s ? LongPart::Suffix
                                                    : LongPart::Item;
    }

    QTemporaryDir folder;
    const QString dataPath = folder.filePath(u"long.dat"_s);
    const QString historyPath = folder.filePath(u"history.txt"_s);
    if (!writeDataFile(dataPath, itemChars, longPart)
        || (historyBytes > 0 && !writeHistory(historyPath, historyBytes))) {
        std::fprintf(stderr, "porukano-long-items: cannot write the files\n");
        return 1;
    }

    ::sync();

    // What reading the file alone costs, to be told apart from the rest: the
    // second of two reads, as F2 finds the file in the page cache too.
    QElapsedTimer clock;
    double readMs = 0;
    for (int i = 0; i < 2; ++i) {
        clock.start();
        SectionTables tables;
        if (!ReadSections(dataPath, tables).ok) {
            std::fprintf(stderr, "porukano-long-items: the data file does not load\n");
            return 1;
        }
        readMs = double(clock.nsecsElapsed()) / 1e6;
    }
    const long baseKb = peakKb();

    HistoryStore history(historyPath);
    test::Harness h({dataPath});
    h.party.history = &history;
    clock.restart();
    MainWindow &window = h.open();
    window.show();
    history.preload();
    QCoreApplication::processEvents();
    const double startupMs = double(clock.nsecsElapsed()) / 1e6;
    // The player looks at the window before pressing F2.
    settle(500);

    // The game's timer starts right behind the file's read: from there on,
    // all that F2 does is what the item's length must not change. Timing
    // the read apart would leave its own jitter, larger than the rest.
    QTimer *const timer = window.findChild<QTimer *>(u"Timer"_s);
    qint64 readEndNs = -1;
    QPropertyNotifier timerStarted;
    if (timer)
        timerStarted = timer->bindableActive().addNotifier([&] {
            if (readEndNs < 0 && timer->isActive())
                readEndNs = clock.nsecsElapsed();
        });
    clock.restart();
    window.Start();
    QCoreApplication::processEvents();
    const qint64 f2Ns = clock.nsecsElapsed();
    if (readEndNs < 0) {
        std::fprintf(stderr, "porukano-long-items: the game's timer did not start\n");
        return 1;
    }
    const double f2Ms = double(f2Ns) / 1e6;
    const double f2AfterReadMs = double(f2Ns - readEndNs) / 1e6;

    // The same ticks on a window with short items, spinning in the same
    // process, in turns with this one: whatever else the machine does then
    // falls on both alike. Each round's ratio is of the process's own CPU.
    const QString shortPath = folder.filePath(u"short.dat"_s);
    if (!writeDataFile(shortPath, 0, LongPart::Item)) {
        std::fprintf(stderr, "porukano-long-items: cannot write the files\n");
        return 1;
    }
    test::Harness hs({shortPath});
    MainWindow &shortWindow = hs.open();
    shortWindow.show();
    shortWindow.Start();
    QCoreApplication::processEvents();
    ReelGame &game = window.game();
    ReelGame &shortGame = shortWindow.game();
    const auto tickCpuUs = [ticks](ReelGame &g, MainWindow &w) {
        const double cpu0 = cpuMs();
        for (int t = 0; t < ticks; ++t) {
            g.tick();
            w.repaint();
        }
        return (cpuMs() - cpu0) * 1e3 / ticks;
    };
    std::vector<double> longTicks;
    std::vector<double> shortTicks;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double l = 0;
        double s = 0;
        // Each goes first in every other round, so that neither always
        // finds the caches left by the other.
        if (round % 2 == 0) {
            l = tickCpuUs(game, window);
            s = tickCpuUs(shortGame, shortWindow);
        } else {
            s = tickCpuUs(shortGame, shortWindow);
            l = tickCpuUs(game, window);
        }
        longTicks.push_back(l);
        shortTicks.push_back(s);
        ratios.push_back(s > 0 ? l / s : 0);
    }

    for (int r = 0; r < 3; ++r) {
        game.stopPress(r);
        game.tick();
    }
    const double finishCpu0 = cpuMs();
    clock.restart();
    game.stopPress(3);
    for (int t = 0; t < 100 && game.isSpinning(); ++t)
        game.tick();
    window.repaint();
    QCoreApplication::processEvents();
    const double finishMs = double(clock.nsecsElapsed()) / 1e6;
    const double finishCpuMs = cpuMs() - finishCpu0;
    if (game.isSpinning() || history.entries().isEmpty()) {
        std::fprintf(stderr, "porukano-long-items: the game did not finish\n");
        return 1;
    }

    std::printf("read_ms=%.2f f2_ms=%.2f f2_beyond_read_ms=%.2f tick_cpu_us=%.1f tick_short_cpu_us=%.1f "
                "tick_ratio=%.3f finish_ms=%.2f finish_cpu_ms=%.2f startup_ms=%.2f peak_kb=%ld base_kb=%ld "
                "history_line_bytes=%lld\n",
                readMs, f2Ms, f2AfterReadMs, median(longTicks), median(shortTicks), median(ratios), finishMs,
                finishCpuMs, startupMs, peakKb(), baseKb,
                static_cast<long long>(HistoryLine::encode(history.entries().constLast()).size()));
    shortWindow.close();
    window.close();
    return 0;
}
