// A rewrite of the history killed at any moment: the file holds every
// entry, as before the rewrite or after it, never a torn or a shorter list,
// and what the kills left beside it goes at the next start once it is stale.

#include "HistoryStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

bool age(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

QList<HistoryEntry> someGames(int count)
{
    QList<HistoryEntry> games;
    for (int n = 0; n < count; ++n) {
        HistoryEntry entry;
        entry.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 9 * 3600).addSecs(n);
        entry.dataFile = u"/home/hanako/ことば/うちの家族.DAT"_s;
        entry.items = {u"ゴールデンウィークの初日"_s, u"花火大会の会場で"_s, u"となりのクラスの担任が"_s,
                       u"第%1回のラジオ体操をした"_s.arg(n)};
        games << entry;
    }
    return games;
}

} // namespace

class tst_KilledHistory : public QObject
{
    Q_OBJECT

private slots:
    void killedRewriteKeepsEveryEntry();
};

void tst_KilledHistory::killedRewriteKeepsEveryEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"history.txt"_s);
    const QList<HistoryEntry> games = someGames(3000);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
        for (const HistoryEntry &entry : games)
            bytes += HistoryLine::encode(entry) + '\n';
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QElapsedTimer clock;
    clock.start();
    {
        HistoryStore store(path);
        QCOMPARE(store.entries().size(), games.size());
        QVERIFY(store.setFavourite({0}, true));
    }
    const qint64 rewriteNs = std::max<qint64>(clock.nsecsElapsed(), 1'000'000);

    constexpr int kRuns = 60;
    int emptyLocks = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess rewriter;
        rewriter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Text mode: a Windows helper's standard output ends its lines in "\r\n",
        // which reading as text makes "\n" as everywhere else.
        rewriter.start(QStringLiteral(PORUKANO_HISTORY_REWRITER), {path}, QIODevice::ReadWrite | QIODevice::Text);
        QVERIFY2(rewriter.waitForStarted(30'000), qPrintable(rewriter.errorString()));
        while (!rewriter.canReadLine() && rewriter.waitForReadyRead(30'000)) {
        }
        if (!rewriter.canReadLine()) {
            // A kill between making the lock file and writing its owner in
            // it leaves it empty: Qt holds such a lock for half a minute,
            // as it cannot tell whose it is. Past that it is taken over.
            const QFileInfo lock(path + u".lock"_s);
            QVERIFY2(rewriter.state() == QProcess::NotRunning && lock.exists() && lock.size() == 0
                         && emptyLocks < kRuns / 4,
                     qPrintable(u"run %1: the rewriter did not rewrite"_s.arg(run)));
            ++emptyLocks;
            QVERIFY(age(lock.filePath(), QDateTime::currentDateTime().addSecs(-120)));
            --run;
            continue;
        }
        QCOMPARE(rewriter.readLine(), QByteArray("saved\n"));
        // From the start of one rewrite to the end of the next.
        QThread::usleep(static_cast<unsigned long>(2 * rewriteNs * run / kRuns / 1000));
        // SIGKILL to the rewriter alone, by its own id.
        rewriter.kill();
        QVERIFY(rewriter.waitForFinished(30'000));
        QCOMPARE(rewriter.exitStatus(), QProcess::CrashExit);

        HistoryStore back(path);
        const QList<HistoryEntry> &found = back.entries();
        QCOMPARE(found.size(), games.size());
        for (qsizetype i = 1; i < games.size(); ++i)
            QVERIFY2(found[i] == games[i], qPrintable(u"run %1: entry %2 differs"_s.arg(run).arg(i)));
        HistoryEntry first = found.front();
        first.favourite = false;
        QVERIFY2(first == games.front(), qPrintable(u"run %1: the first entry differs"_s.arg(run)));
    }

    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(u"history.txt"_s);
    qInfo("%lld kills in rewrites left %lld files and %d empty locks", qint64(kRuns), qint64(left.size()), emptyLocks);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    for (const QString &name : left)
        QVERIFY2(age(dir.filePath(name), old), qPrintable(name));

    HistoryStore next(path);
    next.preload();
    QCOMPARE(next.entries().size(), games.size());
    QStringList kept = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    kept.removeOne(u"history.txt"_s);
    kept.removeOne(u"history.txt.lock"_s);
    QVERIFY2(kept.isEmpty(), qPrintable(u"kept: "_s + kept.join(u", "_s)));
}

QTEST_GUILESS_MAIN(tst_KilledHistory)
#include "tst_killedhistory.moc"
