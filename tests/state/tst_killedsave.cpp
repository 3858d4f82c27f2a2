// A save killed at any moment: the settings file holds the values of one
// whole save, never a mix of two or a torn file, and what the kills left
// beside it goes at the next start once it is stale.

#include "SavedGeneration.h"
#include "SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool age(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

class tst_KilledSave : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesOneWholeSave();
};

void tst_KilledSave::killedSaveLeavesOneWholeSave()
{
    QTemporaryDir dir;
    QTemporaryDir scratch;
    QVERIFY(dir.isValid() && scratch.isValid());
    const QString path = dir.filePath(u"GAME.ini"_s);
    SettingsStore store = SettingsStore::iniFile(path);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(store.WriteRegValues(test::savedGeneration(0)));
    // The kills fall from the start of one save to the end of the next, a
    // little later each run, so that every step of a save is hit.
    const qint64 saveNs = std::max<qint64>(clock.nsecsElapsed(), 200'000);

    constexpr int kRuns = 100;
    qint64 last = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Text mode: a Windows helper's standard output ends its lines in "\r\n",
        // which reading as text makes "\n" as everywhere else.
        saver.start(QStringLiteral(PORUKANO_SETTINGS_SAVER), {path, QString::number(last + 1)},
                    QIODevice::ReadWrite | QIODevice::Text);
        QVERIFY2(saver.waitForStarted(30'000), qPrintable(saver.errorString()));
        // "saved": the first save of this run is whole, the later ones go on.
        while (!saver.canReadLine())
            QVERIFY2(saver.waitForReadyRead(30'000), "the saver did not save");
        QCOMPARE(saver.readLine(), QByteArray("saved\n"));
        QThread::usleep(static_cast<unsigned long>(2 * saveNs * run / kRuns / 1000));
        // SIGKILL to the saver alone, by its own id.
        saver.kill();
        QVERIFY(saver.waitForFinished(30'000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        // Read from a copy of its own, which no cache of this process knows.
        const QByteArray bytes = readBytes(path);
        const QString copy = scratch.filePath(u"run%1.ini"_s.arg(run));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        const std::optional<qint64> found = test::wholeGeneration(SettingsStore::iniFile(copy));
        QVERIFY2(found, qPrintable(u"run %1: not the values of one save:\n"_s.arg(run) + QString::fromUtf8(bytes)));
        // Never older than the save the saver said was whole.
        QVERIFY2(*found > last, qPrintable(u"run %1: %2 after %3"_s.arg(run).arg(*found).arg(last)));
        last = *found;
    }

    // What the kills left, besides the file itself.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(u"GAME.ini"_s);
    QVERIFY2(!left.isEmpty(), "no kill fell inside a save");
    qInfo("%lld kills in saves left %lld files", qint64(kRuns), qint64(left.size()));

    // At the next start, a minute or more later: all of it is stale. Beside
    // it, a save under way now and one whose process holds its lock stay.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    for (const QString &name : left)
        QVERIFY2(age(dir.filePath(name), old), qPrintable(name));
    const QString fresh = dir.filePath(u"GAME.ini.Fr3shA"_s);
    const QString held = dir.filePath(u"GAME.ini.He1dBy"_s);
    QVERIFY(QFile(fresh).open(QIODevice::WriteOnly));
    QVERIFY(QFile(held).open(QIODevice::WriteOnly));
    QVERIFY(age(held, old));
    QLockFile live(held + u".lock"_s);
    QVERIFY(live.tryLock(0));

    store.removeStaleStaging();
    QStringList kept = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    kept.sort();
    const QStringList expected{u"GAME.ini"_s, u"GAME.ini.Fr3shA"_s, u"GAME.ini.He1dBy"_s, u"GAME.ini.He1dBy.lock"_s};
    QVERIFY2(kept == expected, qPrintable(u"kept: "_s + kept.join(u", "_s)));
    QCOMPARE(test::wholeGeneration(SettingsStore::iniFile(path)), std::optional<qint64>(last));
}

QTEST_GUILESS_MAIN(tst_KilledSave)
#include "tst_killedsave.moc"
