// One game of the real main window (offscreen) on a data file with one long
// item, or with short items only, and a history file of a given size: what
// F2 costs up to the first drawn rows beyond reading the file, the CPU of a
// tick, the time from the last stop to the finished game (its sentence and
// history line), the peak memory, and what the history costs the start-up
// and the first game. bench/compare runs it for short and long items side
// by side and prints the ratios.
//
//   porukano-long-items [--item-chars N] [--history-bytes M] [--ticks T]

#include "HistoryStore.h"
#include "MainWindowHarness.h"
#include "SectionReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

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

bool writeDataFile(const QString &path, qint64 itemChars)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray head = "=いつ\n";
    if (itemChars > 0) {
        head += "@に\n";
        if (file.write(head) != head.size())
            return false;
        const QByteArray block(1 << 20, 'a');
        for (qint64 left = itemChars; left > 0; left -= block.size())
            if (file.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
                return false;
        head = "\n";
    } else {
        head += "朝\n";
    }
    head += "夜\n*****\n=どこで\n@で\n駅\n公園\n*****\n=だれが\n@が\n猫\n犬\n*****\n=何をした\n走った\n寝た\n";
    return file.write(head) == head.size() && file.flush();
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
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--item-chars"_s)
            itemChars = args[i + 1].toLongLong();
        else if (args[i] == u"--history-bytes"_s)
            historyBytes = args[i + 1].toLongLong();
        else if (args[i] == u"--ticks"_s)
            ticks = args[i + 1].toInt();
    }

    QTemporaryDir folder;
    const QString dataPath = folder.filePath(u"long.dat"_s);
    const QString historyPath = folder.filePath(u"history.txt"_s);
    if (!writeDataFile(dataPath, itemChars) || (historyBytes > 0 && !writeHistory(historyPath, historyBytes))) {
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

    clock.restart();
    window.Start();
    QCoreApplication::processEvents();
    const double f2Ms = double(clock.nsecsElapsed()) / 1e6;

    ReelGame &game = window.game();
    const double cpu0 = cpuMs();
    for (int t = 0; t < ticks; ++t) {
        game.tick();
        window.repaint();
    }
    const double tickCpuUs = (cpuMs() - cpu0) * 1e3 / ticks;

    for (int r = 0; r < 3; ++r) {
        game.stopPress(r);
        game.tick();
    }
    clock.restart();
    game.stopPress(3);
    for (int t = 0; t < 100 && game.isSpinning(); ++t)
        game.tick();
    window.repaint();
    QCoreApplication::processEvents();
    const double finishMs = double(clock.nsecsElapsed()) / 1e6;
    if (game.isSpinning() || history.entries().isEmpty()) {
        std::fprintf(stderr, "porukano-long-items: the game did not finish\n");
        return 1;
    }

    std::printf("read_ms=%.2f f2_ms=%.2f f2_beyond_read_ms=%.2f tick_cpu_us=%.1f finish_ms=%.2f startup_ms=%.2f "
                "peak_kb=%ld base_kb=%ld history_line_bytes=%lld\n",
                readMs, f2Ms, std::max(0.0, f2Ms - readMs), tickCpuUs, finishMs, startupMs, peakKb(), baseKb,
                static_cast<long long>(HistoryLine::encode(history.entries().constLast()).size()));
    window.close();
    return 0;
}
