#include "HelpViewerChannel.h"
#include "HelpViewerCollection.h"
#include "HelpViewerPlaces.h"
#include "HelpViewerRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace porukano {

namespace {

const QString kFixture = QStringLiteral(PORUKANO_HELP_FIXTURE);
const QString kNoContentsFixture = QStringLiteral(PORUKANO_HELP_FIXTURE_NO_CONTENTS);
const QString kViewer = QStringLiteral(PORUKANO_HELP_VIEWER);

const HelpViewerRequest kContents{HelpViewerRequest::Kind::Context, 1};
const HelpViewerRequest kFinder{HelpViewerRequest::Kind::Finder, 1};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

} // namespace

class TestHelpChannel : public QObject
{
    Q_OBJECT

private slots:
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void requestsSurviveTheTrip_data();
    void requestsSurviveTheTrip();
    void locatesTheHelpFile_data();
    void locatesTheHelpFile();
    void firstViewerListensAndLaterOnesForward();
    void staleLockOfACrashedViewerIsTakenOver();
    void nobodyTakingTheRequestMeansShowingAlone();
    void leftoverAndForeignRequestsAreDropped();
    void runningViewerProgramHandsItsRequestOver();
    void collectionFollowsTheHelpFile();
};

void TestHelpChannel::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<bool>("fails");

    const int context = int(HelpViewerRequest::Kind::Context);
    const int finder = int(HelpViewerRequest::Kind::Finder);
    const QString program = u"porukano-help"_s;

    QTest::newRow("contents, as the game asks")
        << QStringList{program, u"--context"_s, u"1"_s, u"--"_s, u"/opt/p/Game.HLP"_s} << context << 1
        << u"/opt/p/Game.HLP"_s << false;
    QTest::newRow("finder, as the game asks")
        << QStringList{program, u"--finder"_s, u"--"_s, u"Game.HLP"_s} << finder << 1 << u"Game.HLP"_s << false;
    QTest::newRow("no file: Game.HLP") << QStringList{program} << context << 1 << u"Game.HLP"_s << false;
    QTest::newRow("other context number")
        << QStringList{program, u"--context=7"_s, u"x.HLP"_s} << context << 7 << u"x.HLP"_s << false;
    QTest::newRow("file that looks like an option")
        << QStringList{program, u"--finder"_s, u"--"_s, u"--context"_s} << finder << 1 << u"--context"_s << false;
    QTest::newRow("context not a number")
        << QStringList{program, u"--context"_s, u"one"_s, u"a.HLP"_s} << context << 1 << QString() << true;
    QTest::newRow("both commands") << QStringList{program, u"--context"_s, u"1"_s, u"--finder"_s, u"a.HLP"_s} << context
                                   << 1 << QString() << true;
    QTest::newRow("two files") << QStringList{program, u"a.HLP"_s, u"b.HLP"_s} << context << 1 << QString() << true;
    QTest::newRow("unknown option") << QStringList{program, u"--bogus"_s} << context << 1 << QString() << true;
    QTest::newRow("empty file name") << QStringList{program, u"--"_s, u""_s} << context << 1 << QString() << true;
}

void TestHelpChannel::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(int, context);
    QFETCH(QString, helpFile);
    QFETCH(bool, fails);

    const HelpViewerCommandLine line = HelpViewerCommandLine::parse(arguments);
    QCOMPARE(!line.error.isEmpty(), fails);
    if (fails)
        return;
    QCOMPARE(int(line.request.kind), kind);
    QCOMPARE(line.request.context, context);
    QCOMPARE(line.helpFile, helpFile);
}

void TestHelpChannel::requestsSurviveTheTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("context");

    QTest::newRow("contents") << kContents.encode() << true << int(HelpViewerRequest::Kind::Context) << 1;
    QTest::newRow("finder") << kFinder.encode() << true << int(HelpViewerRequest::Kind::Finder) << 1;
    QTest::newRow("context 105") << HelpViewerRequest{HelpViewerRequest::Kind::Context, 105}.encode() << true
                                 << int(HelpViewerRequest::Kind::Context) << 105;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    QTest::newRow("no header") << QByteArray("finder\n") << false << 0 << 0;
    QTest::newRow("unknown command") << QByteArray("porukano-help request 1\nquit\n") << false << 0 << 0;
    QTest::newRow("context without number") << QByteArray("porukano-help request 1\ncontext x\n") << false << 0 << 0;
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe porukano", 12) << false << 0 << 0;
}

void TestHelpChannel::requestsSurviveTheTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(int, context);

    const std::optional<HelpViewerRequest> request = HelpViewerRequest::decode(data);
    QCOMPARE(request.has_value(), valid);
    if (valid) {
        QCOMPARE(int(request->kind), kind);
        QCOMPARE(request->context, context);
    }
}

void TestHelpChannel::locatesTheHelpFile_data()
{
    QTest::addColumn<QString>("given");    // "@" stands for the sandbox
    QTest::addColumn<QString>("expected"); // empty: not found

    QTest::newRow("bare name, first folder that has it") << u"Game.HLP"_s << u"@/b/Game.HLP"_s;
    QTest::newRow("bare name nobody has") << u"Other.HLP"_s << QString();
    QTest::newRow("full path") << u"@/c/Game.HLP"_s << u"@/c/Game.HLP"_s;
    QTest::newRow("full path not searched elsewhere") << u"@/a/Game.HLP"_s << QString();
    QTest::newRow("link resolved") << u"@/c/Link.HLP"_s << u"@/c/Game.HLP"_s;
    QTest::newRow("folder of the name") << u"@/d/Game.HLP"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestHelpChannel::locatesTheHelpFile()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    QTemporaryDir sandbox;
    const QString root = QFileInfo(sandbox.path()).canonicalFilePath();
    for (const QString &dir : {u"a"_s, u"b"_s, u"c"_s, u"d/Game.HLP"_s})
        QVERIFY(QDir().mkpath(root + u'/' + dir));
    writeFile(root + u"/b/Game.HLP"_s, "b");
    writeFile(root + u"/c/Game.HLP"_s, "c");
    QVERIFY(QFile::link(root + u"/c/Game.HLP"_s, root + u"/c/Link.HLP"_s));

    given.replace(u'@', root);
    expected.replace(u'@', root);
    const QStringList searchDirs{root + u"/a"_s, root + u"/d"_s, root + u"/b"_s, root + u"/c"_s};
    QCOMPARE(locateHelpFile(given, searchDirs), expected);
}

void TestHelpChannel::firstViewerListensAndLaterOnesForward()
{
    QTemporaryDir runtime;
    HelpViewerChannel first(runtime.path(), u"key"_s);
    QSignalSpy received(&first, &HelpViewerChannel::requestReceived);
    QCOMPARE(first.open(kContents), HelpViewerChannel::Role::Primary);

    HelpViewerChannel second(runtime.path(), u"key"_s);
    QCOMPARE(second.open(kFinder), HelpViewerChannel::Role::Forwarded);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<HelpViewerRequest>(), kFinder);

    HelpViewerChannel third(runtime.path(), u"key"_s);
    QCOMPARE(third.open(kContents), HelpViewerChannel::Role::Forwarded);
    QCOMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).value<HelpViewerRequest>(), kContents);

    // Another help file has a channel of its own.
    HelpViewerChannel other(runtime.path(), u"other"_s);
    QCOMPARE(other.open(kContents), HelpViewerChannel::Role::Primary);
    QCOMPARE(received.count(), 2);
}

void TestHelpChannel::staleLockOfACrashedViewerIsTakenOver()
{
    QTemporaryDir runtime;
    // The lock of a viewer that is no longer running: a process that ended.
    QProcess ended;
    ended.start(u"true"_s, {});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(deadPid > 0);
    writeFile(runtime.filePath(u"key.lock"_s),
              QByteArray::number(deadPid) + "\nporukano-help\n" + QSysInfo::machineHostName().toUtf8() + '\n');

    HelpViewerChannel channel(runtime.path(), u"key"_s);
    QCOMPARE(channel.open(kContents, 200ms), HelpViewerChannel::Role::Primary);
}

void TestHelpChannel::nobodyTakingTheRequestMeansShowingAlone()
{
    QTemporaryDir runtime;
    // A live lock whose holder never looks at its requests, as a viewer
    // hanging would be: the newcomer does not wait for ever.
    QLockFile holder(runtime.filePath(u"key.lock"_s));
    QVERIFY(holder.tryLock());

    HelpViewerChannel channel(runtime.path(), u"key"_s);
    QCOMPARE(channel.open(kFinder, 100ms), HelpViewerChannel::Role::Alone);
    // It took its unanswered request back.
    QCOMPARE(QDir(runtime.filePath(u"key.requests"_s)).entryList(QDir::Files), QStringList());
}

void TestHelpChannel::leftoverAndForeignRequestsAreDropped()
{
    QTemporaryDir runtime;
    const QString requests = runtime.filePath(u"key.requests"_s);
    QVERIFY(QDir().mkpath(requests));
    // A request from a sender that died long ago, junk, and a file of another kind.
    writeFile(requests + u"/0001-1-1.request"_s, kFinder.encode());
    QFile old(requests + u"/0001-1-1.request"_s);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    writeFile(requests + u"/0002-1-2.request"_s, "junk");
    writeFile(requests + u"/notes.txt"_s, kFinder.encode());

    HelpViewerChannel channel(runtime.path(), u"key"_s);
    QSignalSpy received(&channel, &HelpViewerChannel::requestReceived);
    QCOMPARE(channel.open(kContents), HelpViewerChannel::Role::Primary);
    QTRY_COMPARE(QDir(requests).entryList({u"*.request"_s}, QDir::Files), QStringList());
    QCOMPARE(received.count(), 0);
    QVERIFY(QFile::exists(requests + u"/notes.txt"_s));

    // A fresh request is still taken. Senders write it whole under another
    // name first, so that it never shows half written.
    writeFile(requests + u"/0003-1-3.partial"_s, kFinder.encode());
    QVERIFY(QFile::rename(requests + u"/0003-1-3.partial"_s, requests + u"/0003-1-3.request"_s));
    QTRY_COMPARE(received.count(), 1);
}

void TestHelpChannel::runningViewerProgramHandsItsRequestOver()
{
    // This process holds the viewer's place; the real program must notice,
    // hand over its request and end, without a window of its own.
    const HelpViewerPlaces places = HelpViewerPlaces::defaultPlaces();
    const QString helpFile = locateHelpFile(kFixture, {});
    QVERIFY(!helpFile.isEmpty());
    HelpViewerChannel open(places.runtimeDir, helpFileKey(helpFile));
    QSignalSpy received(&open, &HelpViewerChannel::requestReceived);
    QCOMPARE(open.open(kContents), HelpViewerChannel::Role::Primary);

    QProcess viewer;
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(kViewer, {u"--finder"_s, u"--"_s, kFixture});
    QVERIFY(viewer.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 20000);
    QCOMPARE(received.at(0).at(0).value<HelpViewerRequest>(), kFinder);
    // It may have ended while the request was being taken.
    QVERIFY(viewer.state() == QProcess::NotRunning || viewer.waitForFinished(20000));
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.exitCode(), 0);
}

void TestHelpChannel::collectionFollowsTheHelpFile()
{
    QTemporaryDir sandbox;
    const QString helpFile = QFileInfo(sandbox.path()).canonicalFilePath() + u"/Game.HLP"_s;
    const QString cache = sandbox.filePath(u"cache/deeper"_s);
    QVERIFY(QFile::copy(kFixture, helpFile));

    HelpViewerCollection first = HelpViewerCollection::prepare(helpFile, cache);
    QVERIFY2(first.ok(), qPrintable(first.error));
    {
        QHelpEngineCore core(first.path);
        QVERIFY(core.setupData());
        QCOMPARE(core.registeredDocumentations(), QStringList{u"jp.example.helpfixture"_s});
    }
    QCOMPARE(HelpViewerCollection::prepare(helpFile, cache).path, first.path);

    // The help file is replaced by a new one under the same name.
    QVERIFY(QFile::remove(helpFile));
    QVERIFY(QFile::copy(kNoContentsFixture, helpFile));
    const HelpViewerCollection second = HelpViewerCollection::prepare(helpFile, cache);
    QVERIFY2(second.ok(), qPrintable(second.error));
    QCOMPARE(second.path, first.path);
    {
        QHelpEngineCore core(second.path);
        QVERIFY(core.setupData());
        QCOMPARE(core.registeredDocumentations(), QStringList{u"jp.example.helpfixture.nocontents"_s});
    }

    // A cache folder that cannot be made is an error, not a crash.
    writeFile(sandbox.filePath(u"file"_s), "x");
    const HelpViewerCollection blocked = HelpViewerCollection::prepare(helpFile, sandbox.filePath(u"file/cache"_s));
    QVERIFY(!blocked.ok());
    QVERIFY(!blocked.error.isEmpty());
}

} // namespace porukano

QTEST_MAIN(porukano::TestHelpChannel)
#include "tst_helpchannel.moc"
