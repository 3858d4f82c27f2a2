#include "GameOptions.h"
#include "InitApp.h"
#include "RecordingPresenter.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using porukano::test::RecordingPresenter;

namespace {

// A real copy of the game, on the offscreen platform, with folders of its own.
class GameProcess
{
public:
    enum class Runtime { Folder, None };

    explicit GameProcess(const QTemporaryDir &home, Runtime runtime = Runtime::Folder)
        : m_home(home.path())
        , m_runtime(runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, configDir());
        env.insert(u"XDG_CACHE_HOME"_s, m_home + u"/cache"_s);
        if (runtime == Runtime::Folder) {
            QDir().mkpath(runtimeDir());
            QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
        } else {
            env.remove(u"XDG_RUNTIME_DIR"_s);
        }
        env.insert(u"HOME"_s, m_home);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~GameProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool start(const QStringList &arguments = {})
    {
#ifdef Q_OS_WIN
        // The one lock of the user: a killed copy of an earlier case may have
        // left it, and it must not pass for this copy's lock.
        QFile::remove(lockPath());
#endif
        m_process.start(QStringLiteral(PORUKANO_EXECUTABLE), arguments);
        if (!m_process.waitForStarted())
            return false;
        // The lock is taken first thing; the window is up soon after. The
        // lock file is made first and its owner written into it next, so a
        // copy killed in between would leave a lock nobody can tell stale.
        return QTest::qWaitFor([this] { return QFileInfo(lockPath()).size() > 0; }, 10000);
    }

    // Changes one variable of the game's environment before it starts.
    void setEnvironment(const QString &name, const QString &value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }

    QString configDir() const
    {
        return m_home + u"/config"_s;
    }
    // Without a runtime folder the game keeps its lock in the cache folder.
    QString runtimeDir() const
    {
        return m_runtime == Runtime::Folder ? m_home + u"/runtime"_s : m_home + u"/cache/porukano-runtime"_s;
    }
#ifdef Q_OS_WIN
    // Windows has no runtime folder to give a process: the lock lies in the
    // user's local application data, the same for the game and this test.
    QString lockPath() const
    {
        return SingleInstance::defaultLockPath();
    }
#else
    QString lockPath() const
    {
        return runtimeDir() + u"/porukano.lock"_s;
    }
#endif
    QString iniPath() const
    {
        return configDir() + u"/ぷるもなSOFT/GAME.ini"_s;
    }
    QProcess &process()
    {
        return m_process;
    }

private:
    QString m_home;
    Runtime m_runtime;
    QProcess m_process;
};

// How many sockets a program started now inherits from this process.
int socketsInheritedByChild()
{
    QProcess child;
    child.start(u"/bin/sh"_s, {u"-c"_s, u"ls -l /proc/$$/fd"_s});
    if (!child.waitForFinished())
        return -1;
    return int(QString::fromLocal8Bit(child.readAllStandardOutput()).count(u"socket:"_s));
}

[[maybe_unused]] QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_GameProcess : public QObject
{
    Q_OBJECT

private slots:
    void appDir_data();
    void appDir();
    void closesOnSignalAndKeepsSettings_data();
    void closesOnSignalAndKeepsSettings();
    void signalSocketsStayInTheGame();
    void lostDisplayKeepsSettingsAndLeavesNoFolder();
    void secondCopyIsRefused();
    void lockOfKilledCopyDoesNotBlock();
    void optionsNeedNoDisplay_data();
    void optionsNeedNoDisplay();
    void lockIsTheUsersAlone_data();
    void lockIsTheUsersAlone();
};

void tst_GameProcess::appDir_data()
{
    QTest::addColumn<QString>("applicationDir");
    QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
    // Qt names the folder with "/"; the game keeps it as Windows writes it.
    QTest::newRow("folder") << u"C:/Games/ポルカノ"_s << u"C:\\Games\\ポルカノ\\"_s;
    QTest::newRow("root of a drive") << u"D:/"_s << u"D:\\"_s;
    QTest::newRow("already ends in a separator") << u"C:\\Games\\"_s << u"C:\\Games\\"_s;
    QTest::newRow("network folder") << u"//server/share/porukano"_s << u"\\\\server\\share\\porukano\\"_s;
#else
    QTest::newRow("folder") << u"/usr/games"_s << u"/usr/games/"_s;
    QTest::newRow("root") << u"/"_s << u"/"_s;
    QTest::newRow("already ends in a separator") << u"/opt/porukano/"_s << u"/opt/porukano/"_s;
#endif
}

void tst_GameProcess::appDir()
{
    QFETCH(QString, applicationDir);
    QFETCH(QString, expected);
    QCOMPARE(appDirFrom(applicationDir), expected);
}

void tst_GameProcess::closesOnSignalAndKeepsSettings_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
#endif
}

void tst_GameProcess::closesOnSignalAndKeepsSettings()
{
#ifndef Q_OS_UNIX
    QSKIP("Unix signals: Windows ends a program by its window's close, which tst_mainwindow covers");
#else
    QFETCH(int, signal);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString dataFile = home.path() + u"/遊び.dat"_s;
    QFile data(dataFile);
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("=a\n1\n*****\n=b\n2\n*****\n=c\n3\n*****\n=d\n4\n");
    data.close();

    GameProcess game(home);
    QVERIFY(game.start({dataFile}));
    // A start reads the settings, but leaves neither file nor folder behind.
    QVERIFY(!QFileInfo::exists(game.configDir()));

    QCOMPARE(::kill(pid_t(game.process().processId()), signal), 0);
    QVERIFY(game.process().waitForFinished(10000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);

    const QString ini = readAll(game.iniPath());
    QVERIFY2(ini.contains(u"OldFile1="_s + dataFile), qPrintable(ini));
    QVERIFY2(ini.contains(u"OldFile2=\n"_s), qPrintable(ini));
    QVERIFY2(ini.contains(u"OldFile3=\n"_s), qPrintable(ini));
    QVERIFY2(ini.contains(u"StopMode=\" 1\""_s), qPrintable(ini));
    QVERIFY2(ini.contains(u"StopCount=\" 0\""_s), qPrintable(ini));
    QVERIFY(!QFile::exists(game.lockPath()));
#endif
}

void tst_GameProcess::lostDisplayKeepsSettingsAndLeavesNoFolder()
{
#ifndef Q_OS_LINUX
    QSKIP("an X display of the test's own: Linux only");
#else
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString dataFile = home.path() + u"/遊び.dat"_s;
    QFile data(dataFile);
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("=a\n1\n*****\n=b\n2\n*****\n=c\n3\n*****\n=d\n4\n");
    data.close();

    // A display of this test's own, on a number no other is likely to use,
    // reached only through its local socket.
    const int number = 600 + int(QCoreApplication::applicationPid() % 300);
    QProcess display;
    display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    display.start(xvfb, {u":%1"_s.arg(number), u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, u"800x600x24"_s});
    QVERIFY(display.waitForStarted());
    const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(number);
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(socket) || display.state() != QProcess::Running; }, 10000)
        || display.state() != QProcess::Running)
        QSKIP("no display of the test's own could be started");

    GameProcess game(home);
    game.setEnvironment(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    game.setEnvironment(u"DISPLAY"_s, u":%1"_s.arg(number));
    const QString temp = home.path() + u"/tmp"_s;
    QVERIFY(QDir().mkpath(temp));
    game.setEnvironment(u"TMPDIR"_s, temp);
    QVERIFY(game.start({dataFile}));
    // The window is up and the event loop runs before the display goes.
    QTest::qWait(1500);
    display.terminate();
    QVERIFY(display.waitForFinished(10000));

    QVERIFY(game.process().waitForFinished(10000));
    const QString ini = readAll(game.iniPath());
    QVERIFY2(ini.contains(u"OldFile1="_s + dataFile), qPrintable(ini));
    QVERIFY2(ini.contains(u"StopMode=\" 1\""_s), qPrintable(ini));
    // Reading aloud was never asked for: no folder for it, anywhere.
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(game.runtimeDir()).entryList({u"porukano-speech-*"_s}, QDir::AllEntries), QStringList());
#endif
}

void tst_GameProcess::signalSocketsStayInTheGame()
{
#ifndef Q_OS_UNIX
    QSKIP("The signal sockets of Unix signal handling");
#endif
    if (!QFileInfo(u"/proc/self/fd"_s).isDir())
        QSKIP("Needs /proc to see a child's open files");
    // The help viewer is started from the game and may outlive it; it must
    // not hold the game's signal sockets open.
    const int before = socketsInheritedByChild();
    QVERIFY(before >= 0);
    ShutdownSignals shutdownSignals;
    QCOMPARE(socketsInheritedByChild(), before);
}

void tst_GameProcess::secondCopyIsRefused()
{
    QTemporaryDir home;
    GameProcess first(home);
    QVERIFY(first.start());

    SingleInstance second(first.lockPath());
    RecordingPresenter messages;
    const InitAppResult result = InitApp(second, messages, u"/usr/games"_s);
    QVERIFY(!result.proceed);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, u"二重起動不許可"_s);
    QCOMPARE(messages.shown[0].title, u"エラーメッセージ"_s);
    QCOMPARE(messages.shown[0].icon, QMessageBox::Warning);

    // The first copy goes on undisturbed and still owns its lock.
    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY(QFile::exists(first.lockPath()));
}

void tst_GameProcess::lockOfKilledCopyDoesNotBlock()
{
    QTemporaryDir home;
    GameProcess crashed(home);
    QVERIFY(crashed.start());
    [[maybe_unused]] const qint64 pid = crashed.process().processId();
    crashed.process().kill();
    QVERIFY(crashed.process().waitForFinished());
    QVERIFY(QFile::exists(crashed.lockPath()));
#ifdef Q_OS_WIN
    // QLockFile asks the system whether the lock's owner still runs; Wine
    // may answer yes for a moment after the process has been reported
    // finished. The same question is asked here until it answers no.
    QVERIFY(QTest::qWaitFor(
        [pid] {
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
            if (!process)
                return true;
            DWORD code = 0;
            const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
            CloseHandle(process);
            return !running;
        },
        10000));
#endif

    SingleInstance next(crashed.lockPath());
    RecordingPresenter messages;
    const InitAppResult result = InitApp(next, messages, u"/usr/games"_s);
    QVERIFY(result.proceed);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(result.appDir, QDir::toNativeSeparators(u"/usr/games/"_s));
    QCOMPARE(result.versionText, u"1.03"_s);
}

void tst_GameProcess::optionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help") << u"--help"_s << gameHelpText();
    QTest::newRow("--version") << u"--version"_s << u"porukano 1.03\n"_s;
}

void tst_GameProcess::optionsNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    QTemporaryDir home;
    GameProcess game(home);
#ifdef Q_OS_WIN
    // The user's one lock, which a killed copy of an earlier case may have
    // left behind.
    QFile::remove(game.lockPath());
#endif
    // A platform that does not exist would end the process at once with an
    // error, were a QApplication made.
    QProcessEnvironment env = game.process().processEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"no-such-platform"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    game.process().setProcessEnvironment(env);
    game.process().setProcessChannelMode(QProcess::SeparateChannels);
    game.process().start(QStringLiteral(PORUKANO_EXECUTABLE), {option});
    QVERIFY(game.process().waitForFinished(10000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QCOMPARE(QString::fromUtf8(game.process().readAllStandardOutput()), output);
    QCOMPARE(game.process().readAllStandardError(), QByteArray());
    // Answering takes no lock and leaves no settings.
    QVERIFY(!QFileInfo::exists(game.lockPath()));
    QVERIFY(!QFileInfo::exists(game.configDir()));
}

void tst_GameProcess::lockIsTheUsersAlone_data()
{
    QTest::addColumn<GameProcess::Runtime>("runtime");
    QTest::newRow("in the runtime folder") << GameProcess::Runtime::Folder;
    // Never in /tmp, where another user could make the lock first.
    QTest::newRow("no runtime folder: in the cache folder") << GameProcess::Runtime::None;
}

void tst_GameProcess::lockIsTheUsersAlone()
{
#ifndef Q_OS_UNIX
    QSKIP("Unix file modes; Windows keeps the per-user folders closed to others");
#endif
    QFETCH(GameProcess::Runtime, runtime);
    QTemporaryDir home;
    GameProcess game(home, runtime);
    QVERIFY(game.start());
    // The lock is made first and closed to others just after.
    QTRY_COMPARE(QFileInfo(game.lockPath()).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(QFileInfo(game.runtimeDir()).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                      | QFile::ReadUser | QFile::WriteUser
                                                                      | QFile::ExeUser);
}

QTEST_GUILESS_MAIN(tst_GameProcess)
#include "tst_gameprocess.moc"
