/*
 * Checks which folder is chosen for a user's private runtime files, and that it is closed to other
 * users before it is used. On Unix the tests point XDG_RUNTIME_DIR and XDG_CACHE_HOME into a
 * temporary sandbox, lay out folders with chosen modes and owners, and compare what path(),
 * claim() and restrictToOwner() return and leave on disk. path() prefers the runtime folder and
 * falls back to a named folder in the cache; claim() accepts or refuses one given folder.
 * Elsewhere a class of the same name checks just the parts that need no modes or owners, so the
 * one main macro at the end serves both.
 */
#include "PrivateRuntimeFolder.h"
#include "ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

#ifdef Q_OS_UNIX

namespace {

using test::ScopedVariable;

// Looks at the path itself and not at what a link leads to. Gives the permission bits without the
// file type, or 0 when there is nothing at the path.
mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// The mode is set by a separate chmod because the umask trims the mode of a newly made folder:
// under the common umask 022, 0777 would come out as 0755. A folder that is already there is no
// failure and just gets the new mode.
bool makeFolder(const QString &path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Hands a file to another user, as a stranger's leftovers would be. Only
// root can do that.
bool giveToNobody(const QString &path)
{
    const passwd *nobody = ::getpwnam("nobody");
    // lchown changes a link itself, not its target. A false result tells the caller to skip the
    // row, as the process lacks the right to give files away.
    return nobody && ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// Leaves an empty file, cutting an existing one to nothing; the file is closed when the local
// object goes.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class TestPrivateRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void takesTheRuntimeFolderQtAccepts_data();
    void takesTheRuntimeFolderQtAccepts();
    void fallsBackToTheCacheFolder_data();
    void fallsBackToTheCacheFolder();
    void claimsOnlyAFolderThatIsOurs_data();
    void claimsOnlyAFolderThatIsOurs();
    void filesInItAreTheUsersAlone();
};

void TestPrivateRuntimeFolder::takesTheRuntimeFolderQtAccepts_data()
{
    QTest::addColumn<int>("mode"); // -1: missing

    QTest::newRow("private") << 0700;
    // With -1 the test makes no folder, so path() has to make it, and with mode 0700.
    QTest::newRow("missing: made private") << -1;
}

void TestPrivateRuntimeFolder::takesTheRuntimeFolderQtAccepts()
{
    QFETCH(int, mode);

    QTemporaryDir sandbox;
    const QString runtime = sandbox.filePath(u"runtime"_s);
    if (mode >= 0)
        QVERIFY(makeFolder(runtime, mode_t(mode)));
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
    // The cache is pointed into the sandbox as well, so that a wrong fallback would leave a folder
    // there, which the last check looks for.
    ScopedVariable cacheVariable("XDG_CACHE_HOME", sandbox.filePath(u"cache"_s));

    QCOMPARE(PrivateRuntimeFolder::path(), runtime);
    QCOMPARE(modeOf(runtime), mode_t(0700));
    QVERIFY(!QFileInfo::exists(sandbox.filePath(u"cache"_s)));
}

void TestPrivateRuntimeFolder::fallsBackToTheCacheFolder_data()
{
    QTest::addColumn<QString>("runtime"); // null: XDG_RUNTIME_DIR unset
    QTest::addColumn<bool>("strangersRuntime");

    QTest::newRow("no runtime folder set") << QString() << false;
    QTest::newRow("runtime folder set to nothing") << u""_s << false;
    QTest::newRow("runtime folder is a file") << u"@/file"_s << false;
    QTest::newRow("runtime folder open to others") << u"@/open"_s << false;
    // The folder gets mode 0700 and differs from an acceptable one by its owner alone, so the
    // refusal has to come from the owner check.
    QTest::newRow("runtime folder of another user") << u"@/theirs"_s << true;
}

void TestPrivateRuntimeFolder::fallsBackToTheCacheFolder()
{
    QFETCH(QString, runtime);
    QFETCH(bool, strangersRuntime);

    QTemporaryDir sandbox;
    // The rows write the sandbox as "@" because its path is known only now. The rows without a
    // folder have nothing to replace and stay as they are.
    runtime.replace(u'@', sandbox.path());
    if (runtime.endsWith(u"/file"_s))
        QVERIFY(touch(runtime));
    if (runtime.endsWith(u"/open"_s))
        QVERIFY(makeFolder(runtime, 0777));
    if (strangersRuntime) {
        QVERIFY(makeFolder(runtime, 0700));
        if (!giveToNobody(runtime))
            QSKIP("Handing a folder to another user needs root");
    }
    // Not made here, so path() has to make the cache folder together with the private one inside
    // it.
    const QString cache = sandbox.filePath(u"cache"_s);
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
    ScopedVariable cacheVariable("XDG_CACHE_HOME", cache);

    const QString expected = cache + u'/' + PrivateRuntimeFolder::fallbackName();
    QCOMPARE(PrivateRuntimeFolder::path(), expected);
    QCOMPARE(modeOf(expected), mode_t(0700));
    QCOMPARE(QFileInfo(expected).ownerId(), ::geteuid());
    // Asked again, the same folder is trusted as it is.
    QCOMPARE(PrivateRuntimeFolder::path(), expected);
}

void TestPrivateRuntimeFolder::claimsOnlyAFolderThatIsOurs_data()
{
    // Words separated by spaces, carried out from left to right. "mode=777 strangers-file" first
    // makes the folder with mode 0777 and then puts another user's file into it.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("trusted");

    // setUp: how the folder is found. mode=NNN makes it ours with that mode.
    QTest::newRow("missing: made 0700") << u"missing"_s << true;
    QTest::newRow("missing with its parents") << u"deep"_s << true;
    QTest::newRow("ours, 0700") << u"mode=700"_s << true;
    QTest::newRow("ours, readable by all: closed") << u"mode=755"_s << true;
    QTest::newRow("ours, writable by all, empty: closed") << u"mode=777"_s << true;
    QTest::newRow("ours, writable by group, our files only") << u"mode=770 own-file"_s << true;
    // Here the contents decide: the same mode is accepted above when the folder is empty, but not
    // with a file of another user inside.
    QTest::newRow("ours, writable by all, a stranger's file in it") << u"mode=777 strangers-file"_s << false;
    // Closed only after the stranger's name got in: still not ours.
    QTest::newRow("ours, 0700, a stranger's file in it") << u"mode=700 strangers-file"_s << false;
    QTest::newRow("ours, readable by all, a stranger's file in it") << u"mode=755 strangers-file"_s << false;
    QTest::newRow("another user's folder") << u"strangers"_s << false;
    QTest::newRow("link to a folder of ours") << u"link"_s << false;
    QTest::newRow("an ordinary file") << u"file"_s << false;
}

void TestPrivateRuntimeFolder::claimsOnlyAFolderThatIsOurs()
{
    QFETCH(QString, setUp);
    QFETCH(bool, trusted);

    QTemporaryDir sandbox;
    QString folder = sandbox.filePath(u"private"_s);
    const QStringList steps = setUp.split(u' ');
    // The word "missing" matches no branch on purpose, so nothing is made and claim() starts from
    // an absent folder.
    for (const QString &step : steps) {
        if (step == u"deep"_s) {
            folder = sandbox.filePath(u"a/b/private"_s);
        } else if (step.startsWith(u"mode="_s)) {
            // The digits after "mode=" are read in base 8: "mode=755" gives "755", which is 0755
            // or 493 in decimal.
            QVERIFY(makeFolder(folder, mode_t(step.mid(5).toUInt(nullptr, 8))));
        } else if (step == u"own-file"_s) {
            QVERIFY(touch(folder + u"/mine"_s));
        } else if (step == u"strangers-file"_s) {
            QVERIFY(touch(folder + u"/theirs"_s));
            if (!giveToNobody(folder + u"/theirs"_s))
                QSKIP("Handing a file to another user needs root");
        } else if (step == u"strangers"_s) {
            QVERIFY(makeFolder(folder, 0700));
            if (!giveToNobody(folder))
                QSKIP("Handing a folder to another user needs root");
        } else if (step == u"link"_s) {
            // Given 0755 and not 0700, so that a claim which followed the link and closed the
            // target would show in the last check.
            QVERIFY(makeFolder(sandbox.filePath(u"real"_s), 0755));
            QVERIFY(QFile::link(sandbox.filePath(u"real"_s), folder));
        } else if (step == u"file"_s) {
            QVERIFY(touch(folder));
        }
    }

    // Taken before the claim, to prove that a refusal changes nothing. For the link row this is
    // the mode of the link itself.
    const mode_t before = modeOf(folder);
    QCOMPARE(PrivateRuntimeFolder::claim(folder), trusted);
    if (trusted) {
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(QFileInfo(folder).ownerId(), ::geteuid());
    } else {
        // A refused folder is left as it was, and so refused again.
        QCOMPARE(modeOf(folder), before);
        QVERIFY(!PrivateRuntimeFolder::claim(folder));
    }
    // A link is not followed, not even to close the folder it leads to.
    if (setUp == u"link"_s)
        QCOMPARE(modeOf(sandbox.filePath(u"real"_s)), mode_t(0755));
}

void TestPrivateRuntimeFolder::filesInItAreTheUsersAlone()
{
    QTemporaryDir sandbox;
    const QString folder = sandbox.filePath(u"private"_s);
    QVERIFY(PrivateRuntimeFolder::claim(folder));
    const QString file = folder + u"/porukano.lock"_s;
    QVERIFY(touch(file));
    // Opened wide by hand, since the umask may already have made the new file narrower and the
    // next step would then prove little.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    QVERIFY(PrivateRuntimeFolder::restrictToOwner(file));
    QCOMPARE(modeOf(file), mode_t(0600));
}

#else

// Windows keeps the per-user folders closed to other users, so there are no
// modes or owners to check: the folder is the one in the user's cache, made
// when missing, and a file in its place is not taken for it.
class TestPrivateRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void modesAndOwners() { QSKIP("Unix file modes, owners and $XDG_RUNTIME_DIR"); }

    // Asking twice must give the same folder, the second time with the folder already there.
    void folderInTheUsersCache()
    {
        const QString folder = PrivateRuntimeFolder::path();
        QVERIFY(!folder.isEmpty());
        QCOMPARE(QFileInfo(folder).fileName(), PrivateRuntimeFolder::fallbackName());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(PrivateRuntimeFolder::path(), folder);
    }

    // The parent is missing too, so the claim has to make both levels. The second claim meets a
    // folder that exists and must accept it as well.
    void claimsAFolderItMakes()
    {
        QTemporaryDir sandbox;
        const QString folder = sandbox.filePath(u"parent/private"_s);
        QVERIFY(PrivateRuntimeFolder::claim(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(PrivateRuntimeFolder::claim(folder));
    }

    void refusesAFileInItsPlace()
    {
        QTemporaryDir sandbox;
        const QString file = sandbox.filePath(u"private"_s);
        QFile stranger(file);
        QVERIFY(stranger.open(QIODevice::WriteOnly));
        stranger.close();
        QVERIFY(!PrivateRuntimeFolder::claim(file));
        // An empty path is refused in the same way, with no folder made for it.
        QVERIFY(!PrivateRuntimeFolder::claim(QString()));
    }
};

#endif

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestPrivateRuntimeFolder)
#include "tst_privateruntimefolder.moc"
