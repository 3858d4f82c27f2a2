#include "SpeechReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

const QString kDictionary = u"/var/lib/mecab/dic/open-jtalk/naist-jdic"_s;
const QString kVoice = u"/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"_s;

void touch(const QString &path, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.setPermissions(permissions);
}

SpeechTools completeTools()
{
    return {u"/usr/bin/open_jtalk"_s, kDictionary, kVoice};
}

// Remembers every command and lets the test end a run as it likes.
class RecordingProcess final : public SpeechProcess
{
public:
    void run(const SpeechCommand &command, std::function<void(bool)> done) override
    {
        commands.append(command);
        pending = std::move(done);
    }
    void cancel() override
    {
        ++cancels;
        pending = nullptr;
    }
    void finish(bool ok)
    {
        auto done = std::exchange(pending, nullptr);
        if (done)
            done(ok);
    }

    QList<SpeechCommand> commands;
    std::function<void(bool)> pending;
    int cancels = 0;
};

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatIsInstalled_data()
    {
        QTest::addColumn<bool>("program");
        QTest::addColumn<bool>("dictionary");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<QStringList>("missing");

        QTest::newRow("everything") << true << true << true << QStringList();
        QTest::newRow("no voice") << true << true << false << QStringList{u"hts-voice-nitech-jp-atr503-m001"_s};
        QTest::newRow("no dictionary") << true << false << true << QStringList{u"open-jtalk-mecab-naist-jdic"_s};
        QTest::newRow("nothing") << false << false << false
                                 << QStringList{u"open-jtalk"_s, u"open-jtalk-mecab-naist-jdic"_s,
                                                u"hts-voice-nitech-jp-atr503-m001"_s};
    }
    void findsWhatIsInstalled()
    {
#ifdef Q_OS_WIN
        QSKIP("Open JTalk's program, dictionary and voice where Debian installs them");
#endif
        QFETCH(bool, program);
        QFETCH(bool, dictionary);
        QFETCH(bool, voice);
        QFETCH(QStringList, missing);

        QTemporaryDir root;
        const QString bin = root.filePath(u"bin"_s);
        QDir().mkpath(bin);
        if (program)
            touch(bin + u"/open_jtalk"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (dictionary)
            touch(root.path() + kDictionary + u"/sys.dic"_s);
        else
            QDir().mkpath(root.path() + kDictionary); // a folder without its dictionary
        if (voice)
            touch(root.path() + kVoice);

        const SpeechTools tools = SpeechTools::installedUnder(root.path(), {bin});
        QCOMPARE(tools.missingPackages(), missing);
        QCOMPARE(tools.isComplete(), missing.isEmpty());
        const QString tip = speechMissingText(tools);
        QCOMPARE(tip.isEmpty(), missing.isEmpty());
        for (const QString &package : missing)
            QVERIFY2(tip.contains(package), qPrintable(tip));
        QCOMPARE(tip.contains(u"contrib"_s), !voice);
    }

    void commandPassesTheTextOnStandardInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("input");

        QTest::newRow("sentence") << u"朝に駅で猫が寝た"_s << u"朝に駅で猫が寝た\n"_s.toUtf8();
        QTest::newRow("shell syntax stays text")
            << u"$(rm -rf ~); `id` | cat > /tmp/x"_s << "$(rm -rf ~); `id` | cat > /tmp/x\n"_ba;
        QTest::newRow("looks like an option") << u"-ow /etc/passwd"_s << "-ow /etc/passwd\n"_ba;
        QTest::newRow("line breaks become spaces") << u"朝に\n駅で\r\n猫が"_s << u"朝に 駅で  猫が\n"_s.toUtf8();
    }
    void commandPassesTheTextOnStandardInput()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, input);

        const SpeechCommand command = openJTalkCommand(completeTools(), text, u"/tmp/r/reading-1.wav"_s);
        QCOMPARE(command.program, u"/usr/bin/open_jtalk"_s);
        QCOMPARE(command.arguments,
                 (QStringList{u"-x"_s, kDictionary, u"-m"_s, kVoice, u"-ow"_s, u"/tmp/r/reading-1.wav"_s}));
        QCOMPARE(command.standardInput, input);
    }

    void readerRunsOneReadingAtATime()
    {
        RecordingProcess process;
        QStringList played;
        SpeechReader reader(completeTools(), process, [&played](const QString &wav) { played << wav; });
        QVERIFY(reader.isAvailable());
        QVERIFY(reader.unavailableText().isEmpty());

        QVERIFY(reader.read(u"朝に駅で猫が寝た"_s));
        QVERIFY(reader.read(u"夜に公園で犬が走った"_s));
        // The second reading cancelled the first, which is never played.
        QCOMPARE(process.commands.size(), 2);
        QVERIFY(process.cancels >= 1);
        QCOMPARE(process.commands[1].standardInput, u"夜に公園で犬が走った\n"_s.toUtf8());
        const QString first = process.commands[0].arguments.last();
        const QString second = process.commands[1].arguments.last();
        QVERIFY(first != second);
        process.finish(true);
        QCOMPARE(played, QStringList{second});

        QVERIFY(reader.read(u"朝"_s));
        process.finish(false);
        QCOMPARE(played.size(), 1);

        QVERIFY(!reader.read(u"  "_s));
        QCOMPARE(process.commands.size(), 3);
    }

    void folderIsMadeOnlyWhenAReadingStarts()
    {
        // A game that never reads aloud leaves no folder behind; the first
        // reading makes one inside the runtime folder, and it goes with the
        // reader.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        RecordingProcess process;
        QString folder;
        {
            SpeechReader reader(completeTools(), process, nullptr, runtime.path());
            QVERIFY(reader.isAvailable());
            QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            QVERIFY(reader.folderPath().isEmpty());

            QVERIFY(reader.read(u"朝に駅で猫が寝た"_s));
            folder = reader.folderPath();
            QVERIFY(folder.startsWith(runtime.path() + u"/porukano-speech-"_s));
            QVERIFY(QFileInfo(folder).isDir());
            QCOMPARE(QFileInfo(process.commands.constLast().arguments.last()).absolutePath(), folder);
#ifndef Q_OS_WIN
            // Private to the user, as the runtime folder is. (Windows keeps
            // it private by the folder's access list, which Qt's emulated
            // permissions do not show.)
            QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                     QFile::Permissions());
#endif
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    void folderThatCannotBeMadeMakesReadingUnavailable()
    {
        RecordingProcess process;
        SpeechReader reader(completeTools(), process, nullptr, u"/nonexistent/porukano-runtime"_s);
        QVERIFY(reader.isAvailable());
        QVERIFY(!reader.read(u"朝に駅で猫が寝た"_s));
        QVERIFY(process.commands.isEmpty());
        QVERIFY(!reader.isAvailable());
        QVERIFY(reader.unavailableText().contains(u"一時フォルダー"_s));
    }

    void readerWithoutToolsDoesNothing()
    {
        RecordingProcess process;
        SpeechReader reader(SpeechTools{u"/usr/bin/open_jtalk"_s, kDictionary, QString()}, process, nullptr);
        QVERIFY(!reader.isAvailable());
        QVERIFY(reader.unavailableText().contains(u"hts-voice-nitech-jp-atr503-m001"_s));
        QVERIFY(!reader.read(u"朝に駅で猫が寝た"_s));
        QVERIFY(process.commands.isEmpty());
    }

    void processGetsTheBytesUnchanged()
    {
        // tee copies its standard input into the file named by its argument:
        // what arrives there is exactly what the speech program would read.
        const QString tee = QStandardPaths::findExecutable(u"tee"_s);
        if (tee.isEmpty())
            QSKIP("tee is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath(u"got.txt"_s);
        SpeechCommand command{tee, {out}, "'; $(touch pwned) \"\n"_ba};

        ProgramSpeechProcess process;
        bool finished = false;
        bool result = false;
        process.run(command, [&](bool ok) {
            finished = true;
            result = ok;
        });
        QTRY_VERIFY(finished);
        QVERIFY(result);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), command.standardInput);
        QVERIFY(!QFile::exists(dir.filePath(u"pwned"_s)));
    }

    void missingProgramReportsFailure()
    {
        ProgramSpeechProcess process;
        bool finished = false;
        bool result = true;
        process.run(SpeechCommand{u"/nonexistent/open_jtalk"_s, {}, "x\n"_ba}, [&](bool ok) {
            finished = true;
            result = ok;
        });
        QTRY_VERIFY(finished);
        QVERIFY(!result);
    }

    void realVoiceMakesSpeech()
    {
        // Only where the optional packages are installed; CI has no voice.
        const SpeechTools tools = SpeechTools::installed();
        if (!tools.isComplete())
            QSKIP("Open JTalk, its dictionary or the voice is not installed");
        ProgramSpeechProcess process;
        QString wav;
        SpeechReader reader(tools, process, [&wav](const QString &path) { wav = path; });
        QVERIFY(reader.read(u"月曜の朝 屋根の上で ペンギンが ワルツを踊った"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!wav.isEmpty(), 30000);
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("RIFF"));
        QCOMPARE(bytes.mid(8, 4), "WAVE"_ba);
        // Several seconds of 16-bit speech, not an empty file.
        QVERIFY2(bytes.size() > 100000, qPrintable(QString::number(bytes.size())));
    }

    void cancelledRunNeverReports()
    {
        const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
        if (sleep.isEmpty())
            QSKIP("sleep is not installed");
        ProgramSpeechProcess process;
        int reports = 0;
        process.run(SpeechCommand{sleep, {u"5"_s}, {}}, [&](bool) { ++reports; });
        process.cancel();
        QTest::qWait(200);
        QCOMPARE(reports, 0);
    }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
