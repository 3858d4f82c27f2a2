#include "SoundOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// One of the effects compiled into the sound plugin: it is there once the
// plugin is loaded, and not before.
const QString kTickResource = u":/porukano/sounds/tick.wav"_s;

// The sound output's own warnings and debug lines while a case runs; the
// rest goes on to Qt Test.
class SoundMessages
{
public:
    // verbose: the debug lines are asked for, as someone looking into a
    // silent game would; without it the rules stay Qt's defaults.
    explicit SoundMessages(bool verbose = true)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&SoundMessages::handle);
        if (verbose)
            QLoggingCategory::setFilterRules(u"porukano.sound.debug=true"_s);
    }
    ~SoundMessages()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    SoundMessages(const SoundMessages &) = delete;
    SoundMessages &operator=(const SoundMessages &) = delete;

    QStringList warnings;
    QStringList debug;
    // What Qt Multimedia itself says of the sound server.
    QStringList multimedia;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "porukano.sound") == 0) {
            (type == QtDebugMsg ? s_current->debug : s_current->warnings) << message;
            return;
        }
        if (message.contains(u"PulseAudio"_s))
            s_current->multimedia << message;
        s_current->m_previous(type, context, message);
    }

    static inline SoundMessages *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Every call of the interface, in the order a game makes them.
void playEverything(SoundOutput &output, const QString &wavPath)
{
    output.play(GameSound::Tick);
    output.play(GameSound::Stop);
    output.playSpeech(wavPath);
    output.stopSpeech();
    output.play(GameSound::Finish);
}

} // namespace

class TestSoundOutput : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: it is the one case that sees the process before the
    // plugin is loaded.
    void systemOutputLoadsThePluginAtTheFirstSound();
    void pluginThatDoesNotLoadLeavesSilenceAndOneWarning_data();
    void pluginThatDoesNotLoadLeavesSilenceAndOneWarning();
    void laterPathServesWhenAnEarlierOneFails_data();
    void laterPathServesWhenAnEarlierOneFails();
    void pluginHandsBackItsOwnOutputs();
    void normalStartPrintsNothing();

private:
    QTemporaryDir m_dir;
};

void TestSoundOutput::systemOutputLoadsThePluginAtTheFirstSound()
{
#ifndef PORUKANO_SOUND_PLUGIN_FILE
    QSKIP("built without Qt Multimedia: no sound plugin, the game is silent");
#else
    // This test lies beside the game, so it looks where the game looks: the
    // first place is where the build puts the plugin.
    const QStringList paths = soundPluginPaths();
    QVERIFY(!paths.isEmpty());
    for (const QString &path : paths)
        QVERIFY2(QDir::isAbsolutePath(path), qPrintable(path));
    const QString built = QFileInfo(QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE)).canonicalFilePath();
    QCOMPARE(QFileInfo(paths.first()).canonicalFilePath(), built);

    SoundMessages messages;
    QVERIFY(!QFile::exists(kTickResource));
    const std::unique_ptr<SoundOutput> output = makeSystemSoundOutput();
    output->stopSpeech();
    QVERIFY2(!QFile::exists(kTickResource), "the plugin was loaded before the first sound");
    QVERIFY(messages.debug.isEmpty());

    output->play(GameSound::Tick);
    QVERIFY2(QFile::exists(kTickResource), "the first sound did not load the plugin and its effects");
    QCOMPARE(messages.warnings, QStringList());
    // Without a sound server Qt says so as a plain warning; the game keeps
    // it off standard error.
    QCOMPARE(messages.multimedia, QStringList());
    QCOMPARE(messages.debug, QStringList{u"sound output from "_s + built});

    // Once loaded, it stays and is not looked for again.
    playEverything(*output, m_dir.filePath(u"reading.wav"_s));
    QCOMPARE(messages.debug.size(), 1);
    QCOMPARE(messages.warnings, QStringList());
#endif
}

void TestSoundOutput::pluginThatDoesNotLoadLeavesSilenceAndOneWarning_data()
{
    QTest::addColumn<QString>("path");

    QVERIFY(m_dir.isValid());
    QTest::newRow("no such file") << m_dir.filePath(u"no-such-folder/libporukano-sound.so"_s);

    const QString text = m_dir.filePath(u"text/libporukano-sound.so"_s);
    QVERIFY(QDir().mkpath(QFileInfo(text).path()));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    QTest::newRow("not a library") << text;

    // An executable file, but no plugin at all.
    QTest::newRow("a program") << QCoreApplication::applicationFilePath();

    // Qt would look for a bare name along its library paths, which the
    // environment extends: refused before any search.
    QTest::newRow("relative path") << u"plugins/libporukano-sound.so"_s;
}

void TestSoundOutput::pluginThatDoesNotLoadLeavesSilenceAndOneWarning()
{
    QFETCH(QString, path);

    SoundMessages messages;
    const std::unique_ptr<SoundOutput> output = makePluginSoundOutput({path});
    output->stopSpeech();
    QCOMPARE(messages.warnings.size(), 0);

    playEverything(*output, m_dir.filePath(u"reading.wav"_s));
    QCOMPARE(messages.warnings.size(), 1);
    // The warning names the file, in Qt's form or the system's.
    const QString &warning = messages.warnings.first();
    QVERIFY2(warning.contains(path) || warning.contains(QDir::toNativeSeparators(path)), qPrintable(warning));
    playEverything(*output, m_dir.filePath(u"reading.wav"_s));
    QCOMPARE(messages.warnings.size(), 1);
    QCOMPARE(messages.debug, QStringList());

    const SoundPluginLoad load = loadSoundPlugin({path});
    QVERIFY(!load.output);
    QVERIFY(load.path.isEmpty());
    QCOMPARE(u"The game stays silent: "_s + load.error, messages.warnings.first());
}

void TestSoundOutput::laterPathServesWhenAnEarlierOneFails_data()
{
    QTest::addColumn<QString>("first");
    QVERIFY(m_dir.isValid());
    QTest::newRow("missing") << m_dir.filePath(u"no-such-folder/libporukano-sound.so"_s);
    QTest::newRow("a program") << QCoreApplication::applicationFilePath();
}

void TestSoundOutput::laterPathServesWhenAnEarlierOneFails()
{
#ifndef PORUKANO_SOUND_PLUGIN_FILE
    QSKIP("built without Qt Multimedia: no sound plugin, the game is silent");
#else
    QFETCH(QString, first);
    const QString built = QFileInfo(QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE)).canonicalFilePath();

    SoundMessages messages;
    const std::unique_ptr<SoundOutput> output = makePluginSoundOutput({first, built});
    playEverything(*output, m_dir.filePath(u"reading.wav"_s));
    QCOMPARE(messages.warnings, QStringList());
    QCOMPARE(messages.debug, QStringList{u"sound output from "_s + built});
#endif
}

void TestSoundOutput::pluginHandsBackItsOwnOutputs()
{
#ifndef PORUKANO_SOUND_PLUGIN_FILE
    QSKIP("built without Qt Multimedia: no sound plugin, the game is silent");
#else
    // No audio device is needed for any of this: the output looks for one
    // at its first sound.
    QPluginLoader loader(QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE));
    QCOMPARE(loader.metaData().value(u"IID"_s).toString(), QLatin1StringView(PORUKANO_SOUND_OUTPUT_PLUGIN_IID));
    auto *plugin = qobject_cast<SoundOutputPlugin *>(loader.instance());
    QVERIFY2(plugin, qPrintable(loader.errorString()));
    const std::unique_ptr<SoundOutput> one = plugin->createSoundOutput();
    const std::unique_ptr<SoundOutput> two = plugin->createSoundOutput();
    QVERIFY(one);
    QVERIFY(two);
    QVERIFY(one.get() != two.get());

    const SoundPluginLoad load = loadSoundPlugin({QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE)});
    QVERIFY2(load.output, qPrintable(load.error));
    QCOMPARE(load.path, QFileInfo(QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE)).canonicalFilePath());
    QVERIFY(load.error.isEmpty());
#endif
}

QTEST_MAIN(TestSoundOutput)
void TestSoundOutput::normalStartPrintsNothing()
{
#ifndef PORUKANO_SOUND_PLUGIN_FILE
    QSKIP("built without Qt Multimedia: no sound plugin, the game is silent");
#else
    // A start with sound on, under Qt's default rules: the line naming the
    // plugin stays behind its category.
    {
        SoundMessages messages(false);
        const std::unique_ptr<SoundOutput> output = makeSystemSoundOutput();
        output->play(GameSound::Tick);
        QCOMPARE(messages.debug, QStringList());
        QCOMPARE(messages.warnings, QStringList());
    }
    // The same start, asked for its lines, says where the sound came from:
    // the quiet above is the category's, not a plugin left unloaded.
    SoundMessages messages;
    const std::unique_ptr<SoundOutput> output = makeSystemSoundOutput();
    output->play(GameSound::Tick);
    QCOMPARE(messages.debug.size(), 1);
#endif
}

#include "tst_soundoutput.moc"
