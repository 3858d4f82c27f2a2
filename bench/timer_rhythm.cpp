// The rhythm of the game's 100 ms tick with each kind of Qt timer: the
// intervals between a timer's timeouts over a stretch of time, in an
// otherwise idle program. A coarse timer may move a timeout by up to 5 % to
// wake the process together with others; this shows whether that is ever
// seen, and whether the ticks drift off the 100 ms grid over a game.
//
//   porukano-timer-rhythm [SECONDS]    (default 20, for each kind)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kIntervalMs = 100;

struct Rhythm
{
    double medianMs = 0;
    double p95OffMs = 0;   // 95 % of the intervals are this close to 100 ms
    double worstOffMs = 0; // the interval farthest from 100 ms
    double driftMs = 0;    // the last tick against the 100 ms grid from the first
    std::size_t ticks = 0;
};

Rhythm measure(Qt::TimerType type, int seconds)
{
    std::vector<qint64> at;
    at.reserve(std::size_t(seconds) * 1000 / kIntervalMs + 2);
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(type);
    timer.setInterval(kIntervalMs);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        at.push_back(clock.nsecsElapsed());
        if (clock.elapsed() >= qint64(seconds) * 1000)
            loop.quit();
    });
    clock.start();
    timer.start();
    loop.exec();

    std::vector<double> intervals;
    for (std::size_t i = 1; i < at.size(); ++i)
        intervals.push_back(double(at[i] - at[i - 1]) / 1e6);
    Rhythm r;
    r.ticks = intervals.size();
    if (intervals.empty())
        return r;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    r.medianMs = sorted[sorted.size() / 2];
    std::vector<double> off;
    for (double v : intervals)
        off.push_back(std::abs(v - kIntervalMs));
    std::sort(off.begin(), off.end());
    r.p95OffMs = off[std::min(off.size() - 1, off.size() * 95 / 100)];
    r.worstOffMs = off.back();
    r.driftMs = double(at.back() - at.front()) / 1e6 - double(intervals.size()) * kIntervalMs;
    return r;
}

void print(const char *name, const Rhythm &r)
{
    std::printf("  %-8s %zu ticks: median %.3f ms, 95 %% within %.3f ms, worst %.3f ms off, drift %+.3f ms\n", name,
                r.ticks, r.medianMs, r.p95OffMs, r.worstOffMs, r.driftMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("the 100 ms tick over %d s each:\n", seconds);
    print("coarse", measure(Qt::CoarseTimer, seconds));
    print("precise", measure(Qt::PreciseTimer, seconds));
    return 0;
}
