/*
 * Checks how help viewers share one window for each help file. A viewer's command line is parsed
 * into a request, HelpViewerHandover turns that request and the help file's path into bytes, and
 * HelpViewerChannel::open() either starts listening on a socket (Primary), gives the request to
 * the viewer already listening there (Forwarded), or does neither (Alone). A listening channel
 * announces what it takes through requestReceived. Some tests run several channels in this
 * process, others start the real viewer program, and the last one checks the Qt Help collection
 * prepared from a help file.
 */
#include "HelpViewerChannel.h"
#include "HelpViewerCollection.h"
#include "HelpViewerPlaces.h"
#include "HelpViewerRequest.h"
#include "ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace porukano {

namespace {

// Paths set by the build. The two help files carry different documentation names, which lets the
// collection test tell which of them is registered.
const QString kFixture = QStringLiteral(PORUKANO_HELP_FIXTURE);
const QString kNoContentsFixture = QStringLiteral(PORUKANO_HELP_FIXTURE_NO_CONTENTS);
const QString kViewer = QStringLiteral(PORUKANO_HELP_VIEWER);

// Two requests that differ in kind, so that a test can tell which one arrived. The finder also
// carries context 1, the value that parsing and decoding are expected to give it.
const HelpViewerRequest kContents{HelpViewerRequest::Kind::Context, 1};
const HelpViewerRequest kFinder{HelpViewerRequest::Kind::Finder, 1};

// No test here makes this file. It serves as a path to name sockets after and to put into
// handovers.
const QString kSomeHelpFile = u"/opt/porukano/Game.HLP"_s;

// A failed check returns from this helper and not from the calling test, which is marked as failed
// but runs on. The content is on disk on return, as the file closes with the local object.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QByteArray handover(const HelpViewerRequest &request, const QString &helpFile)
{
    return HelpViewerHandover{request, helpFile}.encode();
}

// A runtime folder with a short path, as sockets need: the build tree may
// lie too deep for one.
struct RuntimeFolder
{
    // The tests declare this before their channels and viewers, so it is destroyed after them and
    // the folder is not removed while a socket in it is still in use.
    QTemporaryDir dir{QDir::tempPath() + u"/rt-XXXXXX"_s};
    QString path() const { return dir.path(); }
};

// What a viewer answers a sender that says `data`, in pieces when
// `pieces` > 1. Empty when it cut the sender off without an answer.
QByteArray answerTo(const QString &serverPath, const QByteArray &data, int pieces = 1)
{
    QLocalSocket sender;
    sender.connectToServer(serverPath);
    // Matches none of the expected answers, so a missing listener cannot pass for one that cut the
    // sender off.
    if (!sender.waitForConnected(5000))
        return "not connected";
    // Rounded up so that the last bytes are not left over. 12 bytes in 5 pieces give (12 + 4) / 5
    // = 3, which makes four writes of 3 bytes. Empty data gives a step of 0, but the loop then
    // does not run.
    const qsizetype step = (data.size() + pieces - 1) / qMax(1, pieces);
    for (qsizetype at = 0; at < data.size(); at += step) {
        sender.write(data.mid(at, step));
        sender.flush();
        // Runs the event loop between the writes. The listening channel may live in this same
        // thread, and without the pause the pieces could arrive there as one.
        QTest::qWait(20);
    }
    QByteArray answer;
    (void)QTest::qWaitFor(
        [&] {
            // Reads until the other end closes the connection, for ten seconds at most. The wait
            // also keeps this thread's events going, which a channel in the same process needs to
            // answer.
            answer += sender.readAll();
            return sender.state() == QLocalSocket::UnconnectedState;
        },
        10000);
    // Picks up what arrived together with the disconnection, after the last read in the loop.
    return answer + sender.readAll();
}

// A real viewer program for one help file, on the offscreen platform.
class ViewerProcess
{
public:
    ViewerProcess(const QString &runtimeDir, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the test's runtime folder, so it meets the sockets made there and not
        // those of a viewer the user has open.
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
        m_process.setProcessEnvironment(env);
        // The viewer's error output appears among the test's own, which helps when a viewer ends
        // early.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(kViewer, arguments);
    }
    // Ends a viewer that is still running, so that none outlives its test. The wait matters: the
    // runtime folder is removed soon after, and the process should be gone by then.
    ~ViewerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class TestHelpChannel : public QObject
{
    Q_OBJECT

private slots:
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void handoversSurviveTheTrip_data();
    void handoversSurviveTheTrip();
    void locatesTheHelpFile_data();
    void locatesTheHelpFile();
    void firstViewerListensAndLaterOnesForward();
    void socketIsTheUsersAlone();
    void socketOfACrashedViewerIsTakenOver();
    void viewerThatDoesNotAnswerKeepsItsSocket();
    void onlyWellFormedHandoversAreTaken_data();
    void onlyWellFormedHandoversAreTaken();
    void runningViewerProgramHandsItsRequestOver();
    void busyViewerStillTakesAHandover();
    void realViewersOnePerHelpFile();
    void viewersStartedTogetherLeaveOne();
    void pathTooLongForASocketMeansShowingAlone();
    void collectionFollowsTheHelpFile();
};

void TestHelpChannel::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("helpFile");
    // For rows that fail, the kind, context and file columns are mere fillers and are not
    // compared.
    QTest::addColumn<bool>("fails");

    const int context = int(HelpViewerRequest::Kind::Context);
    const int finder = int(HelpViewerRequest::Kind::Finder);
    const QString program = u"porukano-help"_s;

    QTest::newRow("contents, as the game asks")
        << QStringList{program, u"--context"_s, u"1"_s, u"--"_s, u"/opt/p/Game.HLP"_s} << context << 1
        << u"/opt/p/Game.HLP"_s << false;
    QTest::newRow("finder, as the game asks")
        << QStringList{program, u"--finder"_s, u"--"_s, u"Game.HLP"_s} << finder << 1 << u"Game.HLP"_s << false;
    // With nothing given, the defaults apply: context 1 and the file Game.HLP.
    QTest::newRow("no file: Game.HLP") << QStringList{program} << context << 1 << u"Game.HLP"_s << false;
    QTest::newRow("other context number")
        << QStringList{program, u"--context=7"_s, u"x.HLP"_s} << context << 7 << u"x.HLP"_s << false;
    // After "--" nothing is an option any more, so a file name may begin with dashes.
    QTest::newRow("file that looks like an option")
        << QStringList{program, u"--finder"_s, u"--"_s, u"--context"_s} << finder << 1 << u"--context"_s << false;
    QTest::newRow("context not a number")
        << QStringList{program, u"--context"_s, u"one"_s, u"a.HLP"_s} << context << 1 << QString() << true;
    QTest::newRow("both commands") << QStringList{program, u"--context"_s, u"1"_s, u"--finder"_s, u"a.HLP"_s} << context
                                   << 1 << QString() << true;
    QTest::newRow("two files") << QStringList{program, u"a.HLP"_s, u"b.HLP"_s} << context << 1 << QString() << true;
    QTest::newRow("unknown option") << QStringList{program, u"--bogus"_s} << context << 1 << QString() << true;
    // A name that is given but empty is an error, while a name left out falls back to Game.HLP.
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
    // The error text is the sign of failure: it has to be empty for a good line and must say
    // something for a bad one.
    QCOMPARE(!line.error.isEmpty(), fails);
    if (fails)
        return;
    QCOMPARE(int(line.request.kind), kind);
    QCOMPARE(line.request.context, context);
    QCOMPARE(line.helpFile, helpFile);
}

void TestHelpChannel::handoversSurviveTheTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("helpFile");

    const int context = int(HelpViewerRequest::Kind::Context);
    const int finder = int(HelpViewerRequest::Kind::Finder);
    // Holds a line break, a percent sign, spaces and Japanese, each of which could upset a format
    // made of lines unless the path is encoded.
    const QString odd = u"/home/ユーザー/My Help/a%20b\nc;d&e.HLP"_s;
    // The pieces of a handover as it travels: a header with the format's number, one line for the
    // command, one for the percent-encoded file, and an empty line that ends it.
    const QByteArray header = "porukano-help request 2\n";
    const QByteArray file = "file %2Fopt%2FGame.HLP\n";

    QTest::newRow("contents") << handover(kContents, kSomeHelpFile) << true << context << 1 << kSomeHelpFile;
    QTest::newRow("finder") << handover(kFinder, kSomeHelpFile) << true << finder << 1 << kSomeHelpFile;
    QTest::newRow("context 105") << handover({HelpViewerRequest::Kind::Context, 105}, kSomeHelpFile) << true << context
                                 << 105 << kSomeHelpFile;
    QTest::newRow("path with a line break, spaces, % and Japanese")
        << handover(kFinder, odd) << true << finder << 1 << odd;
    // Built by hand and not by encode(), so the format itself is pinned down. A change made to
    // both encode() and decode() would still pass the rows above.
    QTest::newRow("hand-written") << header + "context 7\n" + file + "\n" << true << context << 7 << u"/opt/Game.HLP"_s;

    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << QString();
    QTest::newRow("no header") << "finder\n" + file + "\n" << false << 0 << 0 << QString();
    // A different format number is refused as a whole, even though the remaining lines are well
    // formed.
    QTest::newRow("older header") << "porukano-help request 1\nfinder\n" + file + "\n" << false << 0 << 0 << QString();
    QTest::newRow("unknown command") << header + "quit\n" + file + "\n" << false << 0 << 0 << QString();
    QTest::newRow("command to open a URL") << header + "open https://example.com/\n" + file + "\n"
                                           << false << 0 << 0 << QString();
    QTest::newRow("context without number") << header + "context x\n" + file + "\n" << false << 0 << 0 << QString();
    QTest::newRow("context with a space") << header + "context  7\n" + file + "\n" << false << 0 << 0 << QString();
    // 99999999999 is beyond the largest 32-bit int, 2147483647, and has to be refused and not cut
    // down to some other number.
    QTest::newRow("context beyond int") << header + "context 99999999999\n" + file + "\n"
                                        << false << 0 << 0 << QString();
    QTest::newRow("no file") << header + "finder\n\n" << false << 0 << 0 << QString();
    QTest::newRow("relative file") << header + "finder\nfile Game.HLP\n\n" << false << 0 << 0 << QString();
    QTest::newRow("URL for a file") << header + "finder\nfile https%3A%2F%2Fexample.com%2F\n\n"
                                    << false << 0 << 0 << QString();
    QTest::newRow("file not percent-encoded") << header + "finder\nfile /opt/My Help.HLP\n\n"
                                              << false << 0 << 0 << QString();
    QTest::newRow("NUL in the file") << header + "finder\nfile %2Fopt%00%2Fx\n\n" << false << 0 << 0 << QString();
    QTest::newRow("extra line") << header + "finder\n" + file + "extra\n\n" << false << 0 << 0 << QString();
    // Lacks the empty line at the end, as a handover would that has arrived only in part.
    QTest::newRow("not ended") << header + "finder\n" + file << false << 0 << 0 << QString();
    // The length is given because the data starts with a NUL byte. Taken as a C string it would be
    // empty and repeat the first of these rows.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe porukano\n\n", 14) << false << 0 << 0 << QString();
    // The file name alone is as long as the limit, so with the header and the command the whole is
    // certain to exceed it.
    QTest::newRow("too long") << header + "finder\nfile %2F" + QByteArray(HelpViewerHandover::largestSize, 'a') + "\n\n"
                              << false << 0 << 0 << QString();
}

void TestHelpChannel::handoversSurviveTheTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(int, context);
    QFETCH(QString, helpFile);

    const std::optional<HelpViewerHandover> decoded = HelpViewerHandover::decode(data);
    QCOMPARE(decoded.has_value(), valid);
    if (valid) {
        QCOMPARE(int(decoded->request.kind), kind);
        QCOMPARE(decoded->request.context, context);
        QCOMPARE(decoded->helpFile, helpFile);
    }
}

void TestHelpChannel::locatesTheHelpFile_data()
{
    QTest::addColumn<QString>("given");    // "@" stands for the sandbox
    QTest::addColumn<QString>("expected"); // empty: not found

    // The folders are searched in the order a, d, b, c. The first has no such file, the second has
    // just a folder of that name, so the one in b is found before the one in c.
    QTest::newRow("bare name, first folder that has it") << u"Game.HLP"_s << u"@/b/Game.HLP"_s;
    QTest::newRow("bare name nobody has") << u"Other.HLP"_s << QString();
    QTest::newRow("full path") << u"@/c/Game.HLP"_s << u"@/c/Game.HLP"_s;
    // The file exists in b and c, but a full path means that one place and does not fall back to
    // the search.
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
    // Links in the temporary folder's own path are resolved first. The results come back with
    // links resolved, and would otherwise differ from the expected paths on a system whose
    // temporary folder is itself a link.
    const QString root = QFileInfo(sandbox.path()).canonicalFilePath();
    // The last entry makes a folder called Game.HLP, which must not be mistaken for the help file.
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
    RuntimeFolder runtime;
    HelpViewerChannel first(runtime.path(), kSomeHelpFile);
    QSignalSpy received(&first, &HelpViewerChannel::requestReceived);
    QCOMPARE(first.open(kContents), HelpViewerChannel::Role::Primary);
    QVERIFY(first.serverPath().startsWith(runtime.path() + u'/'));

    HelpViewerChannel second(runtime.path(), kSomeHelpFile);
    QCOMPARE(second.open(kFinder), HelpViewerChannel::Role::Forwarded);
    // Checked without a further wait: by the time open() reports Forwarded, the first channel has
    // already announced the request.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<HelpViewerRequest>(), kFinder);

    HelpViewerChannel third(runtime.path(), kSomeHelpFile);
    QCOMPARE(third.open(kContents), HelpViewerChannel::Role::Forwarded);
    QCOMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).value<HelpViewerRequest>(), kContents);

    // Another help file has a channel of its own.
    HelpViewerChannel other(runtime.path(), u"/opt/porukano/Other.HLP"_s);
    QCOMPARE(other.open(kContents), HelpViewerChannel::Role::Primary);
    // The socket's path depends on the help file as well as on the runtime folder, so viewers of
    // different files do not meet.
    QVERIFY(other.serverPath() != first.serverPath());
    QCOMPARE(received.count(), 2);

    // Nothing is left over from the turns the viewers took.
    QCOMPARE(
        QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        2);
}

void TestHelpChannel::socketIsTheUsersAlone()
{
    RuntimeFolder runtime;
    // A runtime folder that is not there yet is made private.
    const QString folder = runtime.path() + u"/inner"_s;
    // The folder named here does not exist yet. It is left to open() to make it, and the checks
    // below look at the result.
    HelpViewerChannel channel(folder, kSomeHelpFile);
    QCOMPARE(channel.open(kContents), HelpViewerChannel::Role::Primary);

    struct stat info
    {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0700u);
    // lstat, so that the entry itself is examined and a link to a socket elsewhere would not pass.
    QCOMPARE(::lstat(QFile::encodeName(channel.serverPath()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 07777, 0600u);

    // A runtime folder that belongs to another user, or is open to all, is
    // not used at all.
    QVERIFY(QDir().mkdir(runtime.path() + u"/open"_s));
    // Set separately, because the umask would take bits away from the mode that mkdir asks for.
    QVERIFY(::chmod(QFile::encodeName(runtime.path() + u"/open"_s).constData(), 0777) == 0);
    writeFile(runtime.path() + u"/open/planted"_s, "x");
    // Giving a file to another user normally needs root. Without that right the refusal is not
    // checked, and the test passes on the checks above.
    if (::chown(QFile::encodeName(runtime.path() + u"/open/planted"_s).constData(), 65534, 65534) == 0) {
        HelpViewerChannel refused(runtime.path() + u"/open"_s, kSomeHelpFile);
        QCOMPARE(refused.open(kContents), HelpViewerChannel::Role::Alone);
        // Alone means that no socket was put into the refused folder either.
        QVERIFY(!QFileInfo::exists(refused.serverPath()));
    }
}

void TestHelpChannel::socketOfACrashedViewerIsTakenOver()
{
    RuntimeFolder runtime;
    // Located the same way as in the viewer, with links resolved, since both sides must arrive at
    // the same socket name from the same file.
    const QString helpFile = locateHelpFile(kFixture, {});
    QVERIFY(!helpFile.isEmpty());
    // The channel here is never opened. Its path is settled by the folder and the help file alone,
    // so a temporary one is enough to learn where the viewer will listen.
    const QString serverPath = HelpViewerChannel(runtime.path(), helpFile).serverPath();

    // A real viewer, killed as a crash would end it: its socket stays.
    {
        ViewerProcess crashed(runtime.path(), {u"--"_s, kFixture});
        QVERIFY(crashed.process().waitForStarted());
        // The socket's appearance is the sign that the viewer has started listening. Killing it
        // sooner would leave nothing to take over.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(serverPath), 20000);
        // The process gets no chance to clean up, so its socket file stays behind with nobody
        // listening.
        crashed.process().kill();
        QVERIFY(crashed.process().waitForFinished());
    }
    QVERIFY(QFileInfo::exists(serverPath));
    // And one that died while taking its turn.
    QProcess ended;
    ended.start(u"true"_s, {});
    QVERIFY(ended.waitForStarted());
    // Read while the process object still counts as running, as QProcess gives 0 once it has
    // ended.
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(deadPid > 0);
    // A lock left by a process that has ended on this same host. The channel has to recognise that
    // its holder is gone, or it would wait for a turn that never comes.
    writeFile(serverPath + u".lock"_s,
              QByteArray::number(deadPid) + "\nporukano-help\n" + QSysInfo::machineHostName().toUtf8() + '\n');

    HelpViewerChannel channel(runtime.path(), helpFile);
    QSignalSpy received(&channel, &HelpViewerChannel::requestReceived);
    QCOMPARE(channel.open(kContents, 500ms), HelpViewerChannel::Role::Primary);
    // It listens under the old name: the next viewer reaches it.
    HelpViewerChannel next(runtime.path(), helpFile);
    // Proves that the leftover socket was really replaced: a channel that merely claimed to be
    // Primary could not be reached here.
    QCOMPARE(next.open(kFinder), HelpViewerChannel::Role::Forwarded);
    QCOMPARE(received.count(), 1);
}

void TestHelpChannel::viewerThatDoesNotAnswerKeepsItsSocket()
{
    RuntimeFolder runtime;
    // A live viewer that hangs: it holds the socket but never answers. The
    // newcomer does not wait for ever, and does not take the name away.
    const QString serverPath = HelpViewerChannel(runtime.path(), kSomeHelpFile).serverPath();
    // Accepts connections but never reads or answers, so that to the newcomer it looks like a
    // viewer that is stuck.
    QLocalServer hanging;
    QVERIFY(hanging.listen(serverPath));

    HelpViewerChannel channel(runtime.path(), kSomeHelpFile);
    QCOMPARE(channel.open(kFinder, 200ms), HelpViewerChannel::Role::Alone);
    // Shows that the newcomer did connect and then gave up, and did not simply miss the socket.
    QVERIFY(hanging.hasPendingConnections() || hanging.nextPendingConnection());
    QLocalSocket probe;
    probe.connectToServer(serverPath);
    // The name still leads to the hanging server, so its socket was neither removed nor replaced.
    QVERIFY(probe.waitForConnected(1000));
}

void TestHelpChannel::onlyWellFormedHandoversAreTaken_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QByteArray>("answer"); // empty: cut off without one

    const QByteArray valid = handover(kFinder, kSomeHelpFile);
    QTest::newRow("a handover for this file") << valid << 1 << QByteArray("taken\n");
    QTest::newRow("the same, in pieces") << valid << 5 << QByteArray("taken\n");
    // Well formed in itself, but the listening channel was opened for another file and must not
    // take it.
    QTest::newRow("for another help file") << handover(kFinder, u"/etc/passwd"_s) << 1 << QByteArray("refused\n");
    QTest::newRow("unknown command") << QByteArray(
        "porukano-help request 2\nquit\nfile %2Fopt%2Fporukano%2FGame.HLP\n\n")
                                     << 1 << QByteArray("refused\n");
    // The empty line ends a handover. Bytes after it spoil the whole message, even though the part
    // before it would be taken on its own.
    QTest::newRow("something after the end") << valid + "finder\n" << 1 << QByteArray("refused\n");
    QTest::newRow("junk") << QByteArray("GET / HTTP/1.0\r\n\r\n\n\n") << 1 << QByteArray("refused\n");
    // One byte above the limit, with no line end in it, so the size has to be what stops the
    // reading.
    QTest::newRow("larger than any handover")
        << QByteArray(HelpViewerHandover::largestSize + 1, 'a') << 1 << QByteArray("refused\n");
    QTest::newRow("never finishes") << QByteArray("porukano-help request 2\n") << 1 << QByteArray();
}

void TestHelpChannel::onlyWellFormedHandoversAreTaken()
{
    QFETCH(QByteArray, data);
    QFETCH(int, pieces);
    QFETCH(QByteArray, answer);

    RuntimeFolder runtime;
    HelpViewerChannel channel(runtime.path(), kSomeHelpFile);
    QSignalSpy received(&channel, &HelpViewerChannel::requestReceived);
    QCOMPARE(channel.open(kContents), HelpViewerChannel::Role::Primary);

    QCOMPARE(answerTo(channel.serverPath(), data, pieces), answer);
    // The signal must agree with the answer: one request for a handover that was taken, none for
    // one that was refused or cut off.
    QCOMPARE(received.count(), answer == "taken\n" ? 1 : 0);
    // The viewer goes on listening whatever it was sent.
    QCOMPARE(answerTo(channel.serverPath(), handover(kContents, kSomeHelpFile)), QByteArray("taken\n"));
}

void TestHelpChannel::runningViewerProgramHandsItsRequestOver()
{
    // This process holds the viewer's place; the real program must notice,
    // hand over its request and end, without a window of its own.
    RuntimeFolder runtime;
    // Set before the default places are asked for, because the runtime folder is expected to come
    // from this variable. The viewer program below gets the same folder.
    const test::ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime.path());
    const HelpViewerPlaces places = HelpViewerPlaces::defaultPlaces();
    QCOMPARE(places.runtimeDir, runtime.path());
    const QString helpFile = locateHelpFile(kFixture, {});
    QVERIFY(!helpFile.isEmpty());
    HelpViewerChannel open(places.runtimeDir, helpFile);
    QSignalSpy received(&open, &HelpViewerChannel::requestReceived);
    QCOMPARE(open.open(kContents), HelpViewerChannel::Role::Primary);

    ViewerProcess viewer(runtime.path(), {u"--finder"_s, u"--"_s, kFixture});
    QVERIFY(viewer.process().waitForStarted());
    // This wait runs the event loop, which lets the channel in this process deal with the viewer
    // while the viewer is starting.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 20000);
    QCOMPARE(received.at(0).at(0).value<HelpViewerRequest>(), kFinder);
    // It may have ended while the request was being taken.
    QVERIFY(viewer.process().state() == QProcess::NotRunning || viewer.process().waitForFinished(20000));
    QCOMPARE(viewer.process().exitStatus(), QProcess::NormalExit);
    // Handing over is a normal end with code 0, so whoever started the viewer does not see a
    // failure.
    QCOMPARE(viewer.process().exitCode(), 0);
}

void TestHelpChannel::busyViewerStillTakesAHandover()
{
    // The first viewer is still making its window (this thread, blocked
    // below without its event loop) when a second one starts: the second
    // must have its request taken and end, without a window of its own,
    // however much longer than its patience the first stays busy.
    RuntimeFolder runtime;
    const test::ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime.path());
    const HelpViewerPlaces places = HelpViewerPlaces::defaultPlaces();
    const QString helpFile = locateHelpFile(kFixture, {});
    QVERIFY(!helpFile.isEmpty());
    HelpViewerChannel open(places.runtimeDir, helpFile);
    QSignalSpy received(&open, &HelpViewerChannel::requestReceived);
    // From here until the later viewer has ended, nothing runs this thread's event loop, since
    // waiting on a QProcess does not do so. The channel therefore has to answer without it, and
    // the signal follows afterwards.
    QCOMPARE(open.open(kContents), HelpViewerChannel::Role::Primary);

    ViewerProcess viewer(runtime.path(), {u"--finder"_s, u"--"_s, kFixture});
    QVERIFY(viewer.process().waitForStarted());
    // Six times the second viewer's patience: one that shows alone is
    // still running then.
    QVERIFY2(viewer.process().waitForFinished(30'000), "the later viewer was not taken and shows alone");
    QCOMPARE(viewer.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(viewer.process().exitCode(), 0);
    // Its request reaches this thread once its loop runs again.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 20000);
    QCOMPARE(received.at(0).at(0).value<HelpViewerRequest>(), kFinder);
}

void TestHelpChannel::realViewersOnePerHelpFile()
{
    RuntimeFolder runtime;
    const QString one = locateHelpFile(kFixture, {});
    const QString other = locateHelpFile(kNoContentsFixture, {});
    // Both start in the same runtime folder, so what keeps them apart is the help file alone.
    ViewerProcess first(runtime.path(), {u"--"_s, kFixture});
    ViewerProcess second(runtime.path(), {u"--"_s, kNoContentsFixture});
    // Each listens on a socket of its own and stays.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(HelpViewerChannel(runtime.path(), one).serverPath()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(HelpViewerChannel(runtime.path(), other).serverPath()), 20000);
    // A viewer that had handed its request over would have ended by itself, so running on shows
    // that each took its own place.
    QCOMPARE(first.process().state(), QProcess::Running);
    QCOMPARE(second.process().state(), QProcess::Running);

    // A request for the first file goes to the first viewer and ends.
    ViewerProcess again(runtime.path(), {u"--finder"_s, u"--"_s, kFixture});
    QVERIFY(again.process().waitForFinished(20000));
    QCOMPARE(again.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(again.process().exitCode(), 0);
    // The first viewer has to survive taking the request, and the viewer of the other file must
    // not be touched by it.
    QCOMPARE(first.process().state(), QProcess::Running);
    QCOMPARE(second.process().state(), QProcess::Running);
}

void TestHelpChannel::viewersStartedTogetherLeaveOne()
{
    // The game's F1 pressed twice in quick succession: of the viewers that
    // start at the same moment, one stays and the others hand over.
    RuntimeFolder runtime;
    // Held by pointer because a ViewerProcess owns a QProcess, which can be neither copied nor
    // moved into a vector.
    std::vector<std::unique_ptr<ViewerProcess>> viewers;
    viewers.reserve(3);
    for (int i = 0; i < 3; ++i)
        viewers.push_back(std::make_unique<ViewerProcess>(runtime.path(), QStringList{u"--"_s, kFixture}));
    // A viewer that is still starting counts as running, so the number begins at 3 and falls as
    // viewers hand over.
    const auto running = [&] {
        return std::count_if(viewers.begin(), viewers.end(),
                             [](const auto &viewer) { return viewer->process().state() != QProcess::NotRunning; });
    };
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 20000);
    for (const auto &viewer : viewers) {
        if (viewer->process().state() == QProcess::NotRunning) {
            // Those that ended must have done so in an orderly way. A crash would also bring the
            // count down to one, and this tells the two apart.
            QCOMPARE(viewer->process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(viewer->process().exitCode(), 0);
        }
    }
    // And it stays the one.
    QTest::qWait(500);
    QCOMPARE(running(), 1);
}

void TestHelpChannel::pathTooLongForASocketMeansShowingAlone()
{
    RuntimeFolder runtime;
    // A Unix socket address has room for little more than a hundred bytes, 108 on Linux, so the
    // 120 letters of this one folder name already go beyond it.
    const QString deep = runtime.path() + u'/' + QString(120, u'd');
    HelpViewerChannel channel(deep, kSomeHelpFile);
    QCOMPARE(channel.open(kContents, 200ms), HelpViewerChannel::Role::Alone);
    // No half-made socket, nor one under a shortened name, is left at the path.
    QVERIFY(!QFileInfo::exists(channel.serverPath()));
}

void TestHelpChannel::collectionFollowsTheHelpFile()
{
    QTemporaryDir sandbox;
    const QString helpFile = QFileInfo(sandbox.path()).canonicalFilePath() + u"/Game.HLP"_s;
    // Neither level exists, so prepare() has to make the whole path.
    const QString cache = sandbox.filePath(u"cache/deeper"_s);
    QVERIFY(QFile::copy(kFixture, helpFile));

    HelpViewerCollection first = HelpViewerCollection::prepare(helpFile, cache);
    QVERIFY2(first.ok(), qPrintable(first.error));
    {
        // The engine lives in a block of its own so that it has let go of the collection before
        // the same path is prepared again.
        QHelpEngineCore core(first.path);
        QVERIFY(core.setupData());
        QCOMPARE(core.registeredDocumentations(), QStringList{u"jp.example.helpfixture"_s});
    }
    // Preparing an unchanged help file again leads to the same collection.
    QCOMPARE(HelpViewerCollection::prepare(helpFile, cache).path, first.path);

    // The help file is replaced by a new one under the same name.
    QVERIFY(QFile::remove(helpFile));
    // The old file was removed first because QFile::copy does not overwrite.
    QVERIFY(QFile::copy(kNoContentsFixture, helpFile));
    const HelpViewerCollection second = HelpViewerCollection::prepare(helpFile, cache);
    QVERIFY2(second.ok(), qPrintable(second.error));
    // The collection's path follows the help file's name and not its content, so the same
    // collection has to be brought up to date. The block below checks that the old documentation
    // is gone and the new one is registered.
    QCOMPARE(second.path, first.path);
    {
        QHelpEngineCore core(second.path);
        QVERIFY(core.setupData());
        QCOMPARE(core.registeredDocumentations(), QStringList{u"jp.example.helpfixture.nocontents"_s});
    }

    // A cache folder that cannot be made is an error, not a crash.
    writeFile(sandbox.filePath(u"file"_s), "x");
    // The parent of this cache folder is an ordinary file, so the folder cannot be made, whatever
    // rights the user has.
    const HelpViewerCollection blocked = HelpViewerCollection::prepare(helpFile, sandbox.filePath(u"file/cache"_s));
    QVERIFY(!blocked.ok());
    QVERIFY(!blocked.error.isEmpty());
}

} // namespace porukano

QTEST_MAIN(porukano::TestHelpChannel)
#include "tst_helpchannel.moc"
