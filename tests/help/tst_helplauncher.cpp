/*
 * Tests two ways to open the game's help: ProcessHelpLauncher starts a separate viewer program,
 * BrowserHelpLauncher hands a page address to a callback. Nothing real is started;
 * RecordingStarter and a lambda note what they are asked for, and the tests compare the notes with
 * the row's expected values. Viewers are dummy files in temporary folders, and the PATH that
 * findsTheViewer changes is saved and put back around each row. The viewer tests are skipped in a
 * build without PORUKANO_HELP_VIEWER.
 */
#include "BrowserHelpLauncher.h"
#include "HelpLauncher.h"
#include "HelpProcessStarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

struct StartedProcess
{
    QString program;
    QStringList arguments;
};

// Notes the call before answering, so an attempt counts even when succeeds is false. The launcher
// gets only a pointer, so the tests declare the starter first and it outlives the launcher.
class RecordingStarter final : public ProcessStarter
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        return succeeds;
    }

    QList<StartedProcess> started;
    bool succeeds = true;
};

// The content hardly matters, since the dummy is looked up but never run. A QVERIFY that fails in
// here leaves this helper only; the calling test is marked failed but carries on.
void makeExecutable(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

} // namespace

class TestHelpLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsTheViewerWithTheCommand_data();
    void startsTheViewerWithTheCommand();
    void findsTheViewer_data();
    void findsTheViewer();
    void opensTheHtmlPages_data();
    void opensTheHtmlPages();

private:
    QByteArray m_savedPath;
};

void TestHelpLauncher::init()
{
    m_savedPath = qgetenv("PATH");
}

void TestHelpLauncher::cleanup()
{
    // Qt Test also calls cleanup() after a failed row, where a line at the end of the test would
    // be missed.
    qputenv("PATH", m_savedPath);
}

void TestHelpLauncher::startsTheViewerWithTheCommand_data()
{
    QTest::addColumn<bool>("finder");
    QTest::addColumn<QString>("helpFilePath");
    QTest::addColumn<QStringList>("arguments");

    const QString full = u"/opt/porukano/Game.HLP"_s;
    const QString bare = u"Game.HLP"_s;
    const QString spaced = u"/home/ゆうき/My Games/ポルカノ/Game.HLP"_s;
    const QString dashed = u"-Game.HLP"_s;

    QTest::newRow("contents, full path") << false << full << QStringList{u"--context"_s, u"1"_s, u"--"_s, full};
    QTest::newRow("contents, bare name") << false << bare << QStringList{u"--context"_s, u"1"_s, u"--"_s, bare};
    QTest::newRow("finder, full path") << true << full << QStringList{u"--finder"_s, u"--"_s, full};
    QTest::newRow("finder, bare name") << true << bare << QStringList{u"--finder"_s, u"--"_s, bare};
    // One list element, not part of a command line: split at its space, the path would arrive as
    // two arguments.
    QTest::newRow("spaces and Japanese kept whole")
        << false << spaced << QStringList{u"--context"_s, u"1"_s, u"--"_s, spaced};
    // After -- a leading dash no longer marks an option, so -Game.HLP is read as a file name.
    QTest::newRow("leading dash is not an option") << true << dashed << QStringList{u"--finder"_s, u"--"_s, dashed};
}

void TestHelpLauncher::startsTheViewerWithTheCommand()
{
#ifndef PORUKANO_HELP_VIEWER
    QSKIP("This build has no help viewer (no QtHelp): the game opens the HTML help instead");
#endif
    QFETCH(bool, finder);
    QFETCH(QString, helpFilePath);
    QFETCH(QStringList, arguments);

    QTemporaryDir appDir;
    QVERIFY(appDir.isValid());
    makeExecutable(appDir.filePath(u"porukano-help"_s));

    RecordingStarter starter;
    // A failed start is ignored: the command returns all the same.
    starter.succeeds = false;
    ProcessHelpLauncher launcher(appDir.path() + u'/', &starter);
    if (finder)
        launcher.showFinder(helpFilePath);
    else
        launcher.showContents(helpFilePath);

    QCOMPARE(starter.started.size(), 1);
    QCOMPARE(starter.started.first().program, appDir.filePath(u"porukano-help"_s));
    QCOMPARE(starter.started.first().arguments, arguments);
}

void TestHelpLauncher::findsTheViewer_data()
{
    QTest::addColumn<bool>("besideGame");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<QString>("expected"); // "game", "path" or the bare name

    QTest::newRow("beside the game wins over PATH") << true << true << u"game"_s;
    QTest::newRow("beside the game only") << true << false << u"game"_s;
    QTest::newRow("on PATH only") << false << true << u"path"_s;
    QTest::newRow("nowhere: the bare name") << false << false << u"porukano-help"_s;
}

void TestHelpLauncher::findsTheViewer()
{
#ifndef PORUKANO_HELP_VIEWER
    QSKIP("This build has no help viewer (no QtHelp): the game opens the HTML help instead");
#endif
    QFETCH(bool, besideGame);
    QFETCH(bool, onPath);
    QFETCH(QString, expected);

    QTemporaryDir gameDir;
    QTemporaryDir pathDir;
    QVERIFY(gameDir.isValid() && pathDir.isValid());
    if (besideGame)
        makeExecutable(gameDir.filePath(u"porukano-help"_s));
    if (onPath)
        makeExecutable(pathDir.filePath(u"porukano-help"_s));
    // A plain file of the name that is not executable is no viewer.
    if (!besideGame) {
        // In the row with the viewer on PATH only, this file stands in the preferred folder and
        // has to be passed over. Opening it for writing is enough to create it.
        QFile notExecutable(gameDir.filePath(u"porukano-help"_s));
        QVERIFY(notExecutable.open(QIODevice::WriteOnly));
    }
    // PATH is replaced, not extended, so a viewer installed on the machine cannot be found through
    // it. It is set before the launcher is built, so it does not matter when the search takes
    // place.
    qputenv("PATH", QFile::encodeName(pathDir.path()));

    RecordingStarter starter;
    // The folder as the game keeps it, with its trailing separator.
    ProcessHelpLauncher launcher(gameDir.path() + u'/', &starter);
    launcher.showContents(u"Game.HLP"_s);

    QCOMPARE(starter.started.size(), 1);
    // The table holds keywords because the temporary folders have no names until the row runs;
    // porukano-help itself passes through unchanged.
    QString program = expected;
    if (expected == u"game"_s)
        program = gameDir.filePath(u"porukano-help"_s);
    else if (expected == u"path"_s)
        program = pathDir.filePath(u"porukano-help"_s);
    QCOMPARE(starter.started.first().program, program);
}

void TestHelpLauncher::opensTheHtmlPages_data()
{
    QTest::addColumn<bool>("finder");
    QTest::addColumn<bool>("windowsForm");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("page");

    QTest::newRow("contents, folder with its separator")
        << false << false << u"/opt/porukano/bin/"_s << u"file:///opt/porukano/bin/help/index.html"_s;
    QTest::newRow("keywords, folder without its separator")
        << true << false << u"/opt/porukano/bin"_s << u"file:///opt/porukano/bin/help/keywords.html"_s;
    // An unescaped # would start the fragment and cut the path off after My Games; as %23 it stays
    // a character of the folder name.
    QTest::newRow("keywords, spaces and a hash sign stay part of the path")
        << true << false << u"/home/ゆうき/My Games #2/"_s << u"file:///home/ゆうき/My Games %232/help/keywords.html"_s;
    QTest::newRow("contents, Windows drive folder")
        << false << true << u"C:\\Games\\ポルカノ\\"_s << u"file:///C:/Games/ポルカノ/help/index.html"_s;
    QTest::newRow("keywords, root of a drive") << true << true << u"D:\\"_s << u"file:///D:/help/keywords.html"_s;
    // For a network folder the server becomes the host, hence two slashes, while a drive path has
    // an empty host and three.
    QTest::newRow("contents, network folder")
        << false << true << u"\\\\server\\share\\porukano\\"_s << u"file://server/share/porukano/help/index.html"_s;
}

void TestHelpLauncher::opensTheHtmlPages()
{
    QFETCH(bool, finder);
    QFETCH(bool, windowsForm);
    QFETCH(QString, appDir);
    QFETCH(QString, page);
#ifndef Q_OS_WIN
    if (windowsForm)
        QSKIP("A Windows folder: \\ is a separator on Windows only, elsewhere a character of a name");
#else
    Q_UNUSED(windowsForm); // Windows reads both forms of folder: every row runs
#endif

    QList<QUrl> opened;
    // A browser that fails to start is ignored like a viewer that fails.
    BrowserHelpLauncher launcher(appDir, [&opened](const QUrl &url) {
        opened.append(url);
        return false;
    });
    if (finder)
        launcher.showFinder(u"Game.HLP"_s);
    else
        launcher.showContents(u"Game.HLP"_s);

    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().isLocalFile());
    // PrettyDecoded shows spaces and Japanese as they are but keeps %23 escaped, which is why the
    // table mixes both.
    QCOMPARE(opened.first().toString(QUrl::PrettyDecoded), page);
}

} // namespace porukano

// Nothing here opens a window, so a QCoreApplication is enough and the tests need no display.
QTEST_GUILESS_MAIN(porukano::TestHelpLauncher)
#include "tst_helplauncher.moc"
