// The guests' server under a crowd, on loopback: the host side (the room
// and server of the game, a 100 ms tick that spins four rows and tells
// every phone) in this process, and 200 phones (QWebSocket clients) in a
// child process of the same program, each adding words and pressing Stop.
// Both sides stamp with the system's monotonic clock, so that a phone's
// press and the host's freeze, and the host's freeze and each phone's
// sight of it, are compared across the two processes.
//
//   porukano-guests-load [PHONES] [SECONDS] [--window]
//                                   (200 phones for 20 s by default)
//
// With --window the host also shows the invitation window (on the
// offscreen platform unless another is asked for), which follows every
// guest and word as the game's does.
//
// The room takes 64 guests; the phones past them are told the room is full
// and closed, so that the crowd also tries the refusal path.
//
// Prints the host's CPU and memory, Stop-to-freeze and freeze-to-all-phones
// (median and 99th percentile), the tick's rhythm with the phones and, in the
// same run, without them (half before they come, half after they leave),
// and what the tick's own work costs the loop.

#include "GuestServer.h"
#include "InvitationWindow.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace porukano::guests;
using namespace Qt::Literals::StringLiterals;

namespace {

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The phones: each joins, writes a word about every two seconds and, when
// it is the round's stopper of a row, presses Stop; every one notes when it
// first sees each round's row frozen. Prints "press ROUND ROW T" and
// "seen ROUND ROW T" lines for the host.
int runPhones(const QUrl &join, int phones, int seconds)
{
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    const QString origin = join.scheme() + u"://"_s + join.authority();
    QUrl url = join;
    url.setScheme(u"ws"_s);
    url.setPath(join.path() + u"ws"_s);
    QList<QByteArray> lines;
    for (int i = 0; i < phones; ++i) {
        auto socket = std::make_unique<QWebSocket>(origin);
        QWebSocket *s = socket.get();
        auto seen = std::make_shared<QHash<qint64, bool>>();
        QObject::connect(s, &QWebSocket::connected, s,
                         [s, i] { s->sendTextMessage(u"{\"v\":1,\"type\":\"hello\",\"name\":\"p%1\"}"_s.arg(i)); });
        QObject::connect(s, &QWebSocket::textMessageReceived, s, [&lines, seen, i, s](const QString &text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            if (m.value("type"_L1) != "spin"_L1)
                return;
            const QJsonArray frozen = m.value("frozen"_L1).toArray();
            const int round = m.value("items"_L1).toArray().at(0).toString().toInt();
            for (int row = 0; row < 4; ++row) {
                const qint64 key = qint64(round) * 4 + row;
                if (frozen.at(row).toBool() && !seen->value(key)) {
                    seen->insert(key, true);
                    lines << QByteArray("seen ") + QByteArray::number(round) + ' ' + QByteArray::number(row) + ' '
                                 + QByteArray::number(nowUs());
                    // The round's stopper of the next row presses it.
                    if (row < 3 && (round * 4 + row + 1) % 200 == i) {
                        lines << QByteArray("press ") + QByteArray::number(round) + ' ' + QByteArray::number(row + 1)
                                     + ' ' + QByteArray::number(nowUs());
                        s->sendTextMessage(u"{\"v\":1,\"type\":\"stop\",\"row\":%1}"_s.arg(row + 1));
                    }
                }
            }
        });
        s->open(url);
        sockets.push_back(std::move(socket));
    }
    QTimer words;
    int next = 0;
    QObject::connect(&words, &QTimer::timeout, &words, [&] {
        // A hundred phones a second write a word: each about every two seconds.
        for (int k = 0; k < phones / 20; ++k) {
            QWebSocket *s = sockets[size_t(next++ % phones)].get();
            s->sendTextMessage(u"{\"v\":1,\"type\":\"add\",\"row\":%1,\"text\":\"w%2\"}"_s.arg(next % 4).arg(next));
        }
    });
    words.start(100);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    for (const QByteArray &line : lines)
        std::printf("%s\n", line.constData());
    return 0;
}

struct TickLog
{
    std::vector<double> intervalsMs;
    qint64 last = 0;
    void tick()
    {
        const qint64 t = nowUs();
        if (last)
            intervalsMs.push_back(double(t - last) / 1000.0);
        last = t;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == u"--phones"_s)
        return runPhones(QUrl(args.value(2)), args.value(3).toInt(), args.value(4).toInt());
    const bool withWindow = args.removeAll(u"--window"_s) > 0;
    const int phones = args.size() > 1 ? args.value(1).toInt() : 200;
    const int seconds = args.size() > 2 ? args.value(2).toInt() : 20;

    // The tick alone, as without guests: half the time before the phones
    // come and half after they left, so that a machine whose load drifts
    // meanwhile weighs on both sides alike.
    // Leaves the loop without closing the windows, as quit() would: the
    // invitation lives on between the phases.
    const auto leaveLoop = [] { QCoreApplication::exit(0); };
    TickLog quiet;
    const auto tickQuietly = [&](int ms) {
        quiet.last = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] { quiet.tick(); });
        timer.start(100);
        QTimer::singleShot(ms, &app, leaveLoop);
        app.exec();
    };
    tickQuietly(seconds * 500);

    GuestServer server;
    std::unique_ptr<porukano::InvitationWindow> window;
    if (withWindow) {
        window = std::make_unique<porukano::InvitationWindow>(
            server, QList<LocalAddress>{{QHostAddress(QHostAddress::LocalHost), u"lo"_s, true}});
        window->show();
        window->openInvitation();
    }
    if (!server.isOpen() && !server.open(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    GuestRoom &room = server.room();
    for (int row = 0; row < 4; ++row)
        room.setStopHolder(row, StopHolder{StopHolder::Kind::Anyone, {}});
    // A round: four rows spin; row 0 freezes at the round's fifth tick, each
    // further row when a phone presses it.
    int round = 0;
    int ticksInRound = 0;
    std::array<bool, 4> frozen{};
    std::vector<std::pair<qint64, int>> freezes; // (time, round * 4 + row)
    auto broadcast = [&] { room.rowsShown({QString::number(round), u"b"_s, u"c"_s, u"d"_s}, frozen); };
    auto freeze = [&](int row) {
        if (frozen[row])
            return;
        frozen[row] = true;
        room.stopEnabledChanged(row, false);
        freezes.emplace_back(nowUs(), round * 4 + row);
        // The frozen row goes to every phone at once, as the next tick would.
        broadcast();
    };
    QObject::connect(&server, &GuestServer::phoneStopped, &server, freeze);
    TickLog loaded;
    // What the tick itself costs the loop: the rows told to every phone.
    std::vector<double> tickWorkMs;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        loaded.tick();
        const qint64 began = nowUs();
        if (++ticksInRound == 1) {
            frozen = {};
            room.gameStarted(true);
        }
        broadcast();
        if (ticksInRound == 5)
            freeze(0);
        if (ticksInRound >= 20) {
            ++round;
            ticksInRound = 0;
        }
        tickWorkMs.push_back(double(nowUs() - began) / 1000.0);
    });

    QProcess phonesProcess;
    phonesProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phonesProcess.start(QCoreApplication::applicationFilePath(), {u"--phones"_s, server.joinUrl().toString(),
                                                                  QString::number(phones), QString::number(seconds)});
    // Let the phones join, then play.
    QTimer::singleShot(3000, &app, [&] { timer.start(100); });
    const double cpuBefore = cpuSeconds();
    const qint64 wallBefore = nowUs();
    QObject::connect(&phonesProcess, &QProcess::finished, &app, leaveLoop);
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = double(nowUs() - wallBefore) / 1e6;
    timer.stop();
    tickQuietly(seconds * 500);

    QHash<int, qint64> pressAt;
    QHash<int, qint64> lastSeen;
    QHash<int, int> seenCount;
    for (const QByteArray &line : phonesProcess.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 4)
            continue;
        const int key = f[1].toInt() * 4 + f[2].toInt();
        if (f[0] == "press")
            pressAt.insert(key, f[3].toLongLong());
        else if (f[0] == "seen") {
            lastSeen[key] = std::max(lastSeen.value(key), f[3].toLongLong());
            ++seenCount[key];
        }
    }
    std::vector<double> stopToFreeze;
    // Every phone that joined has seen the frozen row.
    std::vector<double> freezeToAll;
    for (const auto &[at, key] : freezes) {
        if (pressAt.contains(key))
            stopToFreeze.push_back(double(at - pressAt.value(key)) / 1000.0);
        if (seenCount.value(key) >= int(room.guests().size()))
            freezeToAll.push_back(double(lastSeen.value(key) - at) / 1000.0);
    }
    auto rhythm = [](const TickLog &log) {
        std::vector<double> off;
        for (double interval : log.intervalsMs)
            off.push_back(std::abs(interval - 100.0));
        return off;
    };
    std::printf("phones %d, %d guests joined, %d words%s\n", phones, int(room.guests().size()), room.wordCount(),
                withWindow ? ", the invitation window shown" : "");
    std::printf("host CPU %.1f %% of a core over %.1f s; peak memory %ld KiB\n", 100.0 * cpu / wall, wall, peakKiB());
    std::printf("Stop to freeze: %zu presses, median %.2f ms, p99 %.2f ms\n", stopToFreeze.size(),
                percentile(stopToFreeze, 0.5), percentile(stopToFreeze, 0.99));
    std::printf("freeze to all phones: %zu freezes, median %.2f ms, p99 %.2f ms\n", freezeToAll.size(),
                percentile(freezeToAll, 0.5), percentile(freezeToAll, 0.99));
    std::printf("tick off 100 ms, no guests: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                percentile(rhythm(quiet), 0.5), percentile(rhythm(quiet), 0.99), percentile(rhythm(quiet), 1.0));
    std::printf("tick off 100 ms, with phones: median %.2f ms, p99 %.2f ms, max %.2f ms (%zu ticks, %zu without)\n",
                percentile(rhythm(loaded), 0.5), percentile(rhythm(loaded), 0.99), percentile(rhythm(loaded), 1.0),
                loaded.intervalsMs.size(), quiet.intervalsMs.size());
    std::printf("the tick's own work with phones: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(tickWorkMs, 0.5), percentile(tickWorkMs, 0.99), percentile(tickWorkMs, 1.0));
    return 0;
}
