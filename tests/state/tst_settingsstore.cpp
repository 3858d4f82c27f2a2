#include "NamesMadeInFolder.h"
#include "NumberText.h"
#include "RecentFiles.h"
#include "SavedGeneration.h"
#include "SettingNames.h"
#include "SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// QSettings keeps every file it has parsed for the rest of the process, so
// what a later start of the program would read is checked on a copy under a
// name this process has never opened.
SettingsStore freshCopy(const QString &path, const QTemporaryDir &scratch)
{
    static int copies = 0;
    const QString copy = scratch.filePath(u"fresh-%1/GAME.ini"_s.arg(++copies));
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(path, copy))
        return SettingsStore::iniFile(QString());
    return SettingsStore::iniFile(copy);
}

QSet<QByteArray> lines(const QByteArray &bytes)
{
    QSet<QByteArray> set;
    // QSettings ends its lines with CR LF on Windows.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            set.insert(line);
    }
    return set;
}

#ifdef Q_OS_UNIX
// Keeps this process from growing any file beyond a few bytes, as a full
// disk would: writes past the limit fail instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isActive() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};
#endif

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnv() { set(m_old); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_old;
};

class NoMenu final : public RecentFilesMenu
{
public:
    void showRecentSeparator() override {}
    void showRecentItem(int) override {}
    void hideRecentItem(int) override {}
    void setRecentCaption(int, const QString &) override {}
};

} // namespace

class tst_SettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void numberTextOfValue_data();
    void numberTextOfValue();
    void valueOfNumberText_data();
    void valueOfNumberText();
    void readGivesStoredTextOrDefault_data();
    void readGivesStoredTextOrDefault();
    void userFileFollowsConfigurationDirectory();
    void firstStartLeavesNothingBehind();
    void firstCloseWritesFiveValues();
    void writeFromAnExitHookOnAFirstStart();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void writeFailsWhereNoDirectoryCanBeMade();
    void failedWriteKeepsOldFileWhole_data();
    void failedWriteKeepsOldFileWhole();
    void spoiltFileIsReplacedOnWrite();
    void lineThatDoesNotSurviveARewriteIsDropped_data();
    void lineThatDoesNotSurviveARewriteIsDropped();
    void gameValueThatDoesNotSurviveARewriteKeepsTheFile();
    void laterReadsSeeEachWrite();
    void linkedFileIsWrittenWhereItLives();
    void valuesOfOneShutDownAreOneRewrite();
    void oversizedFileIsReadButNotRewritten();
    void staleStagingFilesAreRemoved();
    void everyNameASaveMakesIsOneTheCleanUpRemoves();
};

void tst_SettingsStore::numberTextOfValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("stop mode on") << 1 << u" 1"_s;
    QTest::newRow("zero") << 0 << u" 0"_s;
    QTest::newRow("two digits") << 20 << u" 20"_s;
    QTest::newRow("negative") << -3 << u"-3"_s;
    QTest::newRow("largest") << 32767 << u" 32767"_s;
    QTest::newRow("smallest") << -32768 << u"-32768"_s;
}

void tst_SettingsStore::numberTextOfValue()
{
    QFETCH(int, value);
    QFETCH(QString, text);

    QCOMPARE(numberText(static_cast<std::int16_t>(value)), text);
    QCOMPARE(parseNumberText(text), std::optional(static_cast<std::int16_t>(value)));
}

void tst_SettingsStore::valueOfNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("value");

    QTest::newRow("without sign blank") << u"7"_s << true << 7;
    QTest::newRow("plus sign") << u"+5"_s << true << 5;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("blanks around") << u"\t 12 "_s << true << 12;
    QTest::newRow("minus zero") << u"-0"_s << true << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blank only") << u" "_s << false << 0;
    QTest::newRow("letters") << u"abc"_s << false << 0;
    QTest::newRow("trailing letters") << u" 1x"_s << false << 0;
    QTest::newRow("fraction") << u"1.5"_s << false << 0;
    QTest::newRow("group separator") << u"1,000"_s << false << 0;
    QTest::newRow("two numbers") << u"1 2"_s << false << 0;
    QTest::newRow("hexadecimal") << u"0x10"_s << false << 0;
    QTest::newRow("full-width digit") << u"２"_s << false << 0;
    QTest::newRow("above 16 bits") << u" 32768"_s << false << 0;
    QTest::newRow("below 16 bits") << u"-32769"_s << false << 0;
    QTest::newRow("zero character behind the digits") << u"3\r"_s + QChar(0) << false << 0;
    QTest::newRow("zero character then digits") << u" 1"_s + QChar(0) + u"9"_s << false << 0;
}

void tst_SettingsStore::valueOfNumberText()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, value);

    const std::optional<std::int16_t> parsed = parseNumberText(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void tst_SettingsStore::readGivesStoredTextOrDefault_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // what ReadRegValue gives with the default "<default>"
    QTest::addColumn<int>("number");   // what the number read gives with the setting's default

    const QString dflt = u"<default>"_s;
    QTest::newRow("no file") << QByteArray() << u"StopMode"_s << dflt << 1;
    QTest::newRow("no such value") << QByteArray("[General]\nStopCount=\" 5\"\n") << u"StopMode"_s << dflt << 1;
    QTest::newRow("stop mode off") << QByteArray("[General]\nStopMode=\" 0\"\n") << u"StopMode"_s << u" 0"_s << 0;
    QTest::newRow("run-on as written") << QByteArray("[General]\nStopCount=\" 20\"\n") << u"StopCount"_s << u" 20"_s
                                       << 20;
    QTest::newRow("digits edited by hand") << QByteArray("[General]\nStopCount=7\n") << u"StopCount"_s << u"7"_s << 7;
    QTest::newRow("negative") << QByteArray("[General]\nStopMode=-3\n") << u"StopMode"_s << u"-3"_s << -3;
    QTest::newRow("key before any section") << QByteArray("StopCount=\" 4\"\n") << u"StopCount"_s << u" 4"_s << 4;
    QTest::newRow("comma makes a list") << QByteArray("[General]\nStopMode=0,1\n") << u"StopMode"_s << dflt << 1;
    QTest::newRow("invalid marker") << QByteArray("[General]\nStopCount=@Invalid()\n") << u"StopCount"_s << dflt << 0;
    QTest::newRow("bytes") << QByteArray("[General]\nStopCount=@ByteArray( 3)\n") << u"StopCount"_s << dflt << 0;
    QTest::newRow("size") << QByteArray("[General]\nStopMode=@Size(1 2)\n") << u"StopMode"_s << dflt << 1;
    QTest::newRow("letters") << QByteArray("[General]\nStopMode=on\n") << u"StopMode"_s << u"on"_s << 1;
    QTest::newRow("out of range") << QByteArray("[General]\nStopCount=\" 40000\"\n") << u"StopCount"_s << u" 40000"_s
                                  << 0;
    QTest::newRow("fraction") << QByteArray("[General]\nStopCount=2.5\n") << u"StopCount"_s << u"2.5"_s << 0;
    QTest::newRow("empty text") << QByteArray("[General]\nStopMode=\n") << u"StopMode"_s << QString() << 1;
    QTest::newRow("quoted path with comma")
        << QByteArray("[General]\nOldFile1=\"/d/a,b.DAT\"\n") << u"OldFile1"_s << u"/d/a,b.DAT"_s << 0;
    QTest::newRow("unquoted path with comma")
        << QByteArray("[General]\nOldFile1=/d/a,b.DAT\n") << u"OldFile1"_s << dflt << 0;
    QTest::newRow("other section") << QByteArray("[Other]\nStopMode=\" 0\"\n") << u"StopMode"_s << dflt << 1;
}

void tst_SettingsStore::readGivesStoredTextOrDefault()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, number);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    if (!file.isNull())
        QVERIFY(writeBytes(path, file));

    const SettingsStore store = SettingsStore::iniFile(path);
    QCOMPARE(store.ReadRegValue(name, u"<default>"_s), text);
    if (name == SettingNames::stopMode())
        QCOMPARE(readNumberValue(store, name, SettingNames::StopModeDefault), number);
    if (name == SettingNames::stopCount())
        QCOMPARE(readNumberValue(store, name, SettingNames::StopCountDefault), number);
    QCOMPARE(readBytes(path), file);
}

void tst_SettingsStore::userFileFollowsConfigurationDirectory()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the user's store is the registry: see tst_registrystore");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ScopedEnv home("HOME", QFile::encodeName(dir.filePath(u"home"_s)));
    {
        const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"設定"_s)));
        QCOMPARE(SettingsStore().location(), dir.filePath(u"設定/ぷるもなSOFT/GAME.ini"_s));
    }
    {
        const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        QCOMPARE(SettingsStore().location(), dir.filePath(u"home/.config/ぷるもなSOFT/GAME.ini"_s));
    }
    QVERIFY(!SettingsStore().isRegistry());
}

void tst_SettingsStore::firstStartLeavesNothingBehind()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the user's store is the registry: see tst_registrystore");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));

    // Start-up reads the five values in their order.
    SettingsStore store;
    NoMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    const std::int16_t stopMode = readNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault);
    const std::int16_t stopCount = readNumberValue(store, SettingNames::stopCount(), SettingNames::StopCountDefault);

    QCOMPARE(recent.OldFile(1), QString());
    QCOMPARE(recent.OldFile(2), QString());
    QCOMPARE(recent.OldFile(3), QString());
    QCOMPARE(stopMode, 1);
    QCOMPARE(stopCount, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void tst_SettingsStore::writeFromAnExitHookOnAFirstStart()
{
    // No settings file yet, so nothing has read one through QSettings before
    // the hook is registered; Qt then needs QSettings for a file of its own.
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"GAME.ini"_s);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PORUKANO_SETTINGS_AT_EXIT), {ini, dir.filePath(u"other.ini"_s)},
                  QIODevice::ReadOnly | QIODevice::Text);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("written\n"));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(SettingsStore::iniFile(ini).ReadRegValue(u"StopMode"_s, u"none"_s), u" 1"_s);
}

void tst_SettingsStore::firstCloseWritesFiveValues()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"config/ぷるもなSOFT/GAME.ini"_s);
    SettingsStore store = SettingsStore::iniFile(path);

    NoMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    QVERIFY(recent.save(store));
    QVERIFY(writeNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault));
    QVERIFY(writeNumberValue(store, SettingNames::stopCount(), SettingNames::StopCountDefault));

    const QByteArray bytes = readBytes(path);
    QCOMPARE(lines(bytes), (QSet<QByteArray>{"[General]", "OldFile1=", "OldFile2=", "OldFile3=", "StopMode=\" 1\"",
                                             "StopCount=\" 0\""}));
    // Nothing but the file itself is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"GAME.ini"_s});

    // An empty slot is stored as empty text, not left out: the next start
    // reads empty text rather than the default.
    const SettingsStore next = freshCopy(path, dir);
    QCOMPARE(next.ReadRegValue(u"OldFile1"_s, u"<default>"_s), QString());
    QCOMPARE(next.ReadRegValue(u"OldFile3"_s, u"<default>"_s), QString());
    QCOMPARE(readNumberValue(next, u"StopMode"_s, 7), 1);
    QCOMPARE(readNumberValue(next, u"StopCount"_s, 7), 0);
}

void tst_SettingsStore::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Japanese path") << u"/home/ユーザー/ゲーム/データ.DAT"_s;
    QTest::newRow("comma") << u"/d/a,b.DAT"_s;
    QTest::newRow("at sign first") << u"@home/x.DAT"_s;
    QTest::newRow("ampersand and marker") << u"/tmp/a&b [*].DAT"_s;
    QTest::newRow("semicolon, hash, equals") << u"/tmp/x;y#z=w.DAT"_s;
    QTest::newRow("quotes and backslashes") << u"C:\\\"q\"\\x.DAT"_s;
    QTest::newRow("blanks around") << u"  spaced  "_s;
    QTest::newRow("line break") << u"/tmp/two\nlines.DAT"_s;
    QTest::newRow("number text") << u"-12"_s;
}

void tst_SettingsStore::textsRoundTrip()
{
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    SettingsStore store = SettingsStore::iniFile(path);
    QVERIFY(store.WriteRegValue(u"OldFile2"_s, text));

    QCOMPARE(store.ReadRegValue(u"OldFile2"_s, QString()), text);
    QCOMPARE(freshCopy(path, dir).ReadRegValue(u"OldFile2"_s, QString()), text);
}

void tst_SettingsStore::writeFailsWhereNoDirectoryCanBeMade()
{
    // A regular file stands where the store's directory would go; this stops
    // root as well as anyone else.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath(u"ぷるもなSOFT"_s);
    QVERIFY(writeBytes(blocker, "not a directory\n"));
    SettingsStore store = SettingsStore::iniFile(blocker + u"/GAME.ini"_s);

    QVERIFY(!store.WriteRegValue(u"StopMode"_s, u" 1"_s));
    QVERIFY(!writeNumberValue(store, u"StopCount"_s, 0));
    QCOMPARE(store.ReadRegValue(u"StopMode"_s, u"<default>"_s), u"<default>"_s);
    QCOMPARE(readBytes(blocker), QByteArray("not a directory\n"));
    QVERIFY(!SettingsStore::iniFile(QString()).WriteRegValue(u"StopMode"_s, u" 1"_s));
}

void tst_SettingsStore::failedWriteKeepsOldFileWhole_data()
{
    QTest::addColumn<QByteArray>("old");

    QTest::newRow("file as the program writes it")
        << QByteArray("[General]\nOldFile1=/home/a/first.DAT\nOldFile2=\nOldFile3=\n"
                      "StopCount=\" 3\"\nStopMode=\" 0\"\n");
    // A spoilt line makes QSettings report a format error before it writes,
    // which must not pass for a successful write.
    QTest::newRow("file spoilt by a hand edit")
        << QByteArray("[General]\nOldFile1=/home/a/first.DAT\nno equals sign here\n[unclosed\nStopMode=\" 0\"\n");
}

void tst_SettingsStore::failedWriteKeepsOldFileWhole()
{
#ifndef Q_OS_UNIX
    QSKIP("Stands in for a full disk with a Unix file size limit (RLIMIT_FSIZE)");
#else
    QFETCH(QByteArray, old);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    QVERIFY(writeBytes(path, old));
    SettingsStore store = SettingsStore::iniFile(path);
    // Room enough for QSettings' lock file, so that the write itself is what
    // fails, but not for the new settings file.
    constexpr rlim_t room = 1024;
    QVERIFY(old.size() < qsizetype(room));
    const QString longPath = u"/home/a/"_s + QString(4 * room, u'x') + u".DAT"_s;

    bool written = true;
    {
        const FileSizeLimit limit(room);
        QVERIFY(limit.isActive());
        written = store.WriteRegValue(u"OldFile1"_s, longPath);
    }

    QVERIFY(!written);
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"GAME.ini"_s});
    // What this process reads back is what the disk holds, not the value
    // that never got there.
    QCOMPARE(store.ReadRegValue(u"OldFile1"_s, QString()), u"/home/a/first.DAT"_s);
    QCOMPARE(freshCopy(path, dir).ReadRegValue(u"OldFile1"_s, QString()), u"/home/a/first.DAT"_s);

    // Once there is room again the same store writes.
    QVERIFY(store.WriteRegValue(u"OldFile1"_s, longPath));
    QCOMPARE(freshCopy(path, dir).ReadRegValue(u"OldFile1"_s, QString()), longPath);
#endif
}

void tst_SettingsStore::spoiltFileIsReplacedOnWrite()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    QVERIFY(writeBytes(path, "[General]\nStopMode=\" 0\"\nno equals sign here\n"));
    SettingsStore store = SettingsStore::iniFile(path);

    QVERIFY(store.WriteRegValue(u"StopCount"_s, u" 5"_s));

    const SettingsStore next = freshCopy(path, dir);
    QCOMPARE(readNumberValue(next, u"StopMode"_s, 1), 0);
    QCOMPARE(readNumberValue(next, u"StopCount"_s, 0), 5);
    QVERIFY(!readBytes(path).contains("no equals sign"));
}

void tst_SettingsStore::lineThatDoesNotSurviveARewriteIsDropped_data()
{
    QTest::addColumn<QByteArray>("odd");
    // QSettings reads each of these one way and writes it another, so the
    // staged file never reads back as meant.
    QTest::newRow("zero character and comma") << QByteArray("k=\0,", 5);
    QTest::newRow("zero character and comma, other group") << QByteArray("[Mine]\nk=\0,", 12);
}

void tst_SettingsStore::lineThatDoesNotSurviveARewriteIsDropped()
{
    QFETCH(QByteArray, odd);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    QVERIFY(
        writeBytes(path, "[General]\nOldFile1=/home/a/first.DAT\nStopMode=\" 0\"\n" + odd + "\n[Other]\nkept=yes\n"));
    SettingsStore store = SettingsStore::iniFile(path);

    // The first write and every later one reach the disk.
    QVERIFY(store.WriteRegValue(u"StopCount"_s, u" 5"_s));
    QVERIFY(store.WriteRegValue(u"OldFile2"_s, u"/home/a/second.DAT"_s));

    const SettingsStore next = freshCopy(path, dir);
    QCOMPARE(next.ReadRegValue(u"OldFile1"_s, QString()), u"/home/a/first.DAT"_s);
    QCOMPARE(next.ReadRegValue(u"OldFile2"_s, QString()), u"/home/a/second.DAT"_s);
    QCOMPARE(readNumberValue(next, u"StopMode"_s, 1), 0);
    QCOMPARE(readNumberValue(next, u"StopCount"_s, 0), 5);
    // What others keep in the file and reads back sound stays.
    QCOMPARE(next.ReadRegValue(u"Other/kept"_s, QString()), u"yes"_s);
    QVERIFY(!readBytes(path).contains('\0'));
}

void tst_SettingsStore::gameValueThatDoesNotSurviveARewriteKeepsTheFile()
{
    // A value of the game's own that cannot be written back as it reads is
    // not thrown away silently: the old file stays as it is.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    const QByteArray old =
        QByteArray("[General]\nOldFile1=/home/a/first.DAT\nOldFile2=") + QByteArray("\0,", 2) + "\nStopMode=\" 0\"\n";
    QVERIFY(writeBytes(path, old));
    SettingsStore store = SettingsStore::iniFile(path);
    QVERIFY(!store.WriteRegValue(u"StopCount"_s, u" 5"_s));
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"GAME.ini"_s});
}

void tst_SettingsStore::laterReadsSeeEachWrite()
{
    // A window opened again in the same process reads what the last one
    // wrote, even when the new file has the size of the old one and is
    // written within the same millisecond.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SettingsStore store = SettingsStore::iniFile(dir.filePath(u"ぷるもなSOFT/GAME.ini"_s));
    for (int round = 0; round < 10; ++round) {
        const std::int16_t mode = static_cast<std::int16_t>(round % 2);
        QVERIFY(writeNumberValue(store, u"StopMode"_s, mode));
        QCOMPARE(readNumberValue(store, u"StopMode"_s, 7), mode);
    }
}

void tst_SettingsStore::linkedFileIsWrittenWhereItLives()
{
#ifdef Q_OS_WIN
    QSKIP("Symbolic links of a Unix configuration folder; Windows makes .lnk shortcuts");
#endif
    // Players who keep their configuration elsewhere link it into place; the
    // link stays a link and the file it leads to gets the value.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kept = dir.filePath(u"dotfiles/GAME.ini"_s);
    QVERIFY(writeBytes(kept, "[General]\nStopMode=\" 0\"\n"));
    const QString path = dir.filePath(u"config/ぷるもなSOFT/GAME.ini"_s);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Through a chain of two links, not just one.
    const QString middle = dir.filePath(u"middle.ini"_s);
    QVERIFY(QFile::link(kept, middle));
    QVERIFY(QFile::link(middle, path));

    SettingsStore store = SettingsStore::iniFile(path);
    QVERIFY(writeNumberValue(store, u"StopCount"_s, 9));

    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(middle).isSymLink());
    const SettingsStore next = freshCopy(kept, dir);
    QCOMPARE(readNumberValue(next, u"StopMode"_s, 1), 0);
    QCOMPARE(readNumberValue(next, u"StopCount"_s, 0), 9);
}

void tst_SettingsStore::valuesOfOneShutDownAreOneRewrite()
{
    // A kill between two values must not leave a file with some of them new:
    // all of one shut-down go in one rename, a later value of a name winning.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GAME.ini"_s);
    SettingsStore store = SettingsStore::iniFile(path);
    QVERIFY(store.WriteRegValue(u"Sound"_s, u" 1"_s));
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat before
    {};
    QCOMPARE(::stat(native.constData(), &before), 0);
#endif
    const ValueStore::Values values{{u"OldFile1"_s, u"/d/新しい.DAT"_s},
                                    {u"OldFile2"_s, QString()},
                                    {u"OldFile3"_s, QString()},
                                    {u"StopMode"_s, u" 0"_s},
                                    {u"StopCount"_s, u" 20"_s},
                                    {u"Sound"_s, u" 0"_s},
                                    {u"StopCount"_s, u" 3"_s}};
    QVERIFY(store.WriteRegValues(values));
#ifdef Q_OS_UNIX
    // One new file put in the old one's place: no staging file stays beside.
    struct stat after
    {};
    QCOMPARE(::stat(native.constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
#endif
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"GAME.ini"_s});
    QTemporaryDir scratch;
    const SettingsStore back = freshCopy(path, scratch);
    QCOMPARE(back.ReadRegValue(u"OldFile1"_s, u"x"_s), u"/d/新しい.DAT"_s);
    QCOMPARE(back.ReadRegValue(u"OldFile2"_s, u"x"_s), QString());
    QCOMPARE(back.ReadRegValue(u"StopMode"_s, u"x"_s), u" 0"_s);
    QCOMPARE(back.ReadRegValue(u"StopCount"_s, u"x"_s), u" 3"_s);
    QCOMPARE(back.ReadRegValue(u"Sound"_s, u"x"_s), u" 0"_s);
}

void tst_SettingsStore::oversizedFileIsReadButNotRewritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GAME.ini"_s);
    QByteArray bytes = "[General]\nStopMode=\" 0\"\n";
    for (int k = 0; bytes.size() <= SettingsStore::MaxRewrittenBytes; ++k)
        bytes += "Key" + QByteArray::number(k) + "=a value written by hand\n";
    QVERIFY(writeBytes(path, bytes));
    SettingsStore store = SettingsStore::iniFile(path);
    QCOMPARE(store.ReadRegValue(u"StopMode"_s, u"x"_s), u" 0"_s);
    QVERIFY(!store.WriteRegValue(u"StopMode"_s, u" 1"_s));
    QVERIFY(!store.WriteRegValues({{u"StopMode"_s, u" 1"_s}, {u"StopCount"_s, u" 2"_s}}));
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"GAME.ini"_s});
}

void tst_SettingsStore::staleStagingFilesAreRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GAME.ini"_s);
    QVERIFY(writeBytes(path, "[General]\nStopMode=\" 1\"\n"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    const auto made = [&](const QString &name, bool aged) {
        const QString file = dir.filePath(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write("StopMode= 0\n") <= 0 || !f.flush())
            return false;
        return !aged || f.setFileTime(old, QFileDevice::FileModificationTime);
    };
    QVERIFY(made(u"GAME.ini.Ab12Cd"_s, true));        // killed long ago: goes
    QVERIFY(made(u"GAME.ini.Ab12Cd.check"_s, true));  // with its probe
    QVERIFY(made(u"GAME.ini.Ab12Cd.Ef34Gh"_s, true)); // and Qt's rewrite of it
    QVERIFY(made(u"GAME.ini.Zz9Yy8"_s, false));       // a save under way: stays
    QVERIFY(made(u"GAME.ini.Qq11Ww"_s, true));        // locked by a live process: stays
    QVERIFY(made(u"GAME.ini.Qq11Ww.Rr22Tt"_s, true)); // under the same lock
    QVERIFY(made(u"GAME.ini.backup"_s, true));        // the user's own: stays
    QVERIFY(made(u"GAME.ini.bak"_s, true));
    QVERIFY(made(u"OTHER.ini.Ab12Cd"_s, true));
    QLockFile live(dir.filePath(u"GAME.ini.Qq11Ww.lock"_s));
    QVERIFY(live.tryLock(0));

    const SettingsStore store = SettingsStore::iniFile(path);
    QCOMPARE(store.removeStaleStaging(), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left,
             (QStringList{u"GAME.ini"_s, u"GAME.ini.Qq11Ww"_s, u"GAME.ini.Qq11Ww.Rr22Tt"_s, u"GAME.ini.Qq11Ww.lock"_s,
                          u"GAME.ini.Zz9Yy8"_s, u"GAME.ini.backup"_s, u"GAME.ini.bak"_s, u"OTHER.ini.Ab12Cd"_s}));
    QCOMPARE(store.ReadRegValue(u"StopMode"_s, u"x"_s), u" 1"_s);
}

void tst_SettingsStore::everyNameASaveMakesIsOneTheCleanUpRemoves()
{
    // Qt draws six small letters for about one name in 64: in 2000 saves
    // its drawing shows.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::NamesMadeInFolder made(dir.path());
    if (!made.isWatching())
        QSKIP("the names made in a folder are watched through inotify");
    SettingsStore store = SettingsStore::iniFile(dir.filePath(u"GAME.ini"_s));
    for (int save = 0; save < 2000; ++save) {
        QVERIFY(store.WriteRegValues(test::savedGeneration(save)));
        QVERIFY(made.take());
    }
    QVERIFY2(made.names().size() > 1, "no staging file was seen");
    QCOMPARE(made.namesNotOfStaging(u"GAME.ini"_s, {}), QStringList());
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
