/*
 * Checks which paths FindFile() takes for an existing file and how it completes a path with
 * AppDir, found or not. initTestCase() first builds a tree of plain, hidden and special files, and
 * the tables name its places with {app} and {root}, which each test's expand() replaces. Unix and
 * Windows differ in what they hide and allow, so each has its table; rows of the first that make
 * no sense on Windows are skipped there. completePath() needs no files: it passes the path style
 * in, so the rules of both systems are checked on either one.
 */
#include "FindFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// Makes a small file together with the folders above it. It returns false as soon as a step fails,
// so callers wrap it in QVERIFY and the tests do not run on half a tree.
bool touch(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // write() gives the number of bytes, or -1 on failure. The file is closed when it goes out of
    // scope at the return.
    return file.open(QIODevice::WriteOnly) && file.write("いつ\n*****\n") > 0;
}

#ifndef Q_OS_WIN
// Leaves a socket file behind for the "socket" row. Nothing ever listens on it; only its entry in
// the folder matters.
bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // sun_path is a small fixed array, and ">=" keeps one byte for the ending zero, which the
    // empty braces above have set. On Linux, with 108 bytes, a name of 107 still fits. A temporary
    // folder with a very long path therefore fails here instead of overrunning the array.
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() is what creates the file. Closing the descriptor afterwards does not remove it, so
    // the entry stays for the test.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}
#endif

} // namespace

class tst_FindFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findFile_data();
    void findFile();
    void findFileWindows_data();
    void findFileWindows();
    void completePath_data();
    void completePath();

private:
    // Removes the whole tree when the test object goes away.
    QTemporaryDir m_root;
    QString m_app; // AppDir, with its "/" at the end
};

void tst_FindFile::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString root = m_root.path();
    // The "/" at the end matters: the expected paths are AppDir and the name joined with nothing
    // put between them.
    m_app = root + u"/app/"_s;

    QVERIFY(touch(m_app + u"sample.DAT"_s));
    QVERIFY(touch(m_app + u"サンプル データ.DAT"_s));
    // A hidden file and, next, a plain file in a hidden folder: the first is to be refused, the
    // second found.
    QVERIFY(touch(m_app + u".hidden.DAT"_s));
    QVERIFY(touch(m_app + u".dir/inside.DAT"_s));
    QVERIFY(touch(root + u"/outside.DAT"_s));
    // Here to be matched by mistake: "*.DAT" and "?.DAT" in this folder would find it if they were
    // read as wildcards.
    QVERIFY(touch(root + u"/tame/a.DAT"_s));
    // A folder named like a data file, so that the name alone cannot tell them apart.
    QVERIFY(QDir().mkpath(m_app + u"folder.DAT"_s));
#ifdef Q_OS_WIN
    // Windows has no "*" in a name; these have attributes instead.
    QVERIFY(touch(m_app + u"hidden.DAT"_s));
    QVERIFY(touch(m_app + u"system.DAT"_s));
    QVERIFY(touch(m_app + u"DATA/in data.DAT"_s));
    // The call returns zero on failure, which QVERIFY catches; otherwise the file would stay
    // visible and its row would fail for the wrong reason.
    QVERIFY(
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_app + u"hidden.DAT"_s).utf16()),
                           FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_app + u"system.DAT"_s).utf16()),
                           FILE_ATTRIBUTE_SYSTEM));
#else
    // A file whose name really is "*.DAT", which Unix allows.
    QVERIFY(touch(root + u"/wild/*.DAT"_s));
    QVERIFY(::mkfifo(QFile::encodeName(m_app + u"fifo.DAT"_s).constData(), 0600) == 0);
    QVERIFY(makeSocket(m_app + u"sock.DAT"_s));
    QVERIFY(QFile::link(m_app + u"sample.DAT"_s, m_app + u"link.DAT"_s));
    // gone.DAT is never made, so this link points to nothing.
    QVERIFY(QFile::link(m_app + u"gone.DAT"_s, m_app + u"dangling.DAT"_s));
    QVERIFY(QFile::link(m_app + u"folder.DAT"_s, m_app + u"dirlink.DAT"_s));

    // The second run puts AppDir in front of a path that already begins
    // with it: <app>/<app>/../retry.DAT, which the system reads as the
    // folder <app> + <root without its first "/"> and then up one.
    const QString doubled = m_app + root.mid(1);
    // With the root /tmp/x, AppDir is /tmp/x/app/ and doubled is /tmp/x/app/tmp/x. The folder app
    // below it has to exist as well, because the system walks into it before the ".." leads up to
    // retry.DAT.
    QVERIFY(QDir().mkpath(doubled + u"/app"_s));
    QVERIFY(touch(doubled + u"/retry.DAT"_s));
#endif
}

void tst_FindFile::findFile_data()
{
    QTest::addColumn<QString>("path"); // {app} is AppDir, {root} the folder above it
    // Empty text means not found; the next column is still checked then.
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("rewritten"); // the path as completed, found or not

    // Empty text stays empty: it does not turn into AppDir itself.
    QTest::newRow("empty text") << u""_s << u""_s << u""_s;
    QTest::newRow("bare name completed with AppDir") << u"sample.DAT"_s << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s;
    QTest::newRow("Japanese name with a blank")
        << u"サンプル データ.DAT"_s << u"{app}サンプル データ.DAT"_s << u"{app}サンプル データ.DAT"_s;
    QTest::newRow("absolute path") << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s;
    QTest::newRow("missing file") << u"missing.DAT"_s << u""_s << u"{app}missing.DAT"_s;
    QTest::newRow("missing absolute file") << u"{root}/missing.DAT"_s << u""_s << u"{root}/missing.DAT"_s;
    QTest::newRow("other letter case") << u"SAMPLE.dat"_s << u""_s << u"{app}SAMPLE.dat"_s;
    QTest::newRow("directory") << u"folder.DAT"_s << u""_s << u"{app}folder.DAT"_s;
    QTest::newRow("hidden file") << u".hidden.DAT"_s << u""_s << u"{app}.hidden.DAT"_s;
    // What hides a file is the dot of its own name, not that of a folder on the way.
    QTest::newRow("file in a hidden folder")
        << u".dir/inside.DAT"_s << u"{app}.dir/inside.DAT"_s << u"{app}.dir/inside.DAT"_s;
    QTest::newRow("FIFO") << u"fifo.DAT"_s << u""_s << u"{app}fifo.DAT"_s;
    QTest::newRow("socket") << u"sock.DAT"_s << u""_s << u"{app}sock.DAT"_s;
    QTest::newRow("device") << u"/dev/null"_s << u""_s << u"/dev/null"_s;
    // A link counts as what it points to: found for a file, but not for a folder or for nothing.
    QTest::newRow("link to a file") << u"link.DAT"_s << u"{app}link.DAT"_s << u"{app}link.DAT"_s;
    QTest::newRow("dangling link") << u"dangling.DAT"_s << u""_s << u"{app}dangling.DAT"_s;
    QTest::newRow("link to a directory") << u"dirlink.DAT"_s << u""_s << u"{app}dirlink.DAT"_s;
    QTest::newRow("file that is named with a star")
        << u"{root}/wild/*.DAT"_s << u"{root}/wild/*.DAT"_s << u"{root}/wild/*.DAT"_s;
    QTest::newRow("star that would match another file") << u"{root}/tame/*.DAT"_s << u""_s << u"{root}/tame/*.DAT"_s;
    QTest::newRow("question mark that would match another file")
        << u"{root}/tame/?.DAT"_s << u""_s << u"{root}/tame/?.DAT"_s;
    QTest::newRow("a file above AppDir") << u"../outside.DAT"_s << u"{app}../outside.DAT"_s << u"{app}../outside.DAT"_s;
    // The first run looks for {app}../retry.DAT, which is retry.DAT in the root and does not
    // exist. The second run puts AppDir in front once more and finds the file made in the doubled
    // folder.
    QTest::newRow("second run with AppDir twice")
        << u"../retry.DAT"_s << u"{app}{app}../retry.DAT"_s << u"{app}{app}../retry.DAT"_s;
    QTest::newRow("second run finds nothing either") << u"../nowhere.DAT"_s << u""_s << u"{app}{app}../nowhere.DAT"_s;
    // Shortened as text, the path would be {root}/outside.DAT, which exists. The system stops at
    // the missing folder "none" instead, so the first run fails and the rewritten path shows the
    // second.
    QTest::newRow("absolute path climbing through a missing folder")
        << u"{root}/none/../outside.DAT"_s << u""_s << u"{app}{root}/none/../outside.DAT"_s;
    // The path leads to something that exists, though it is a folder, so AppDir stands in front
    // only once.
    QTest::newRow("no second run for a directory") << u"../app/folder.DAT"_s << u""_s << u"{app}../app/folder.DAT"_s;
    // On Unix the colon and the backslashes are plain characters of a name, so the path is
    // incomplete and gets AppDir.
    QTest::newRow("drive letter is a name here")
        << u"C:\\DATA\\sample.DAT"_s << u""_s << u"{app}C:\\DATA\\sample.DAT"_s;
}

void tst_FindFile::findFile()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QFETCH(QString, rewritten);

    const auto expand = [this](QString text) {
        // {app} ends in "/", and {root} is an absolute path: AppDir in front
        // of it shows the doubled "/" exactly as the program makes it.
        return text.replace(u"{app}"_s, m_app).replace(u"{root}"_s, m_root.path());
    };
#ifdef Q_OS_WIN
    // What only a Unix file system has or does: dot files that hide, letter
    // case that counts, FIFOs, sockets, devices and links, "*" in a name,
    // ".." that the kernel walks through a missing folder, and a drive
    // letter that is just a name. The Windows cases are findFileWindows.
    static const QStringList unixOnly{
        u"other letter case"_s,
        u"hidden file"_s,
        u"FIFO"_s,
        u"socket"_s,
        u"device"_s,
        u"link to a file"_s,
        u"dangling link"_s,
        u"link to a directory"_s,
        u"file that is named with a star"_s,
        u"second run with AppDir twice"_s,
        u"absolute path climbing through a missing folder"_s,
        u"drive letter is a name here"_s,
    };
    // Rows are picked by their names, so a row renamed in findFile_data() has to be renamed in
    // this list too, or it will run on Windows.
    if (unixOnly.contains(QString::fromUtf8(QTest::currentDataTag())))
        QSKIP("A Unix file system's case; on Windows see findFileWindows");
#endif
    const FoundFile found = FindFile(expand(path), m_app);
    QCOMPARE(found.exists, !result.isEmpty());
    if (found.exists)
        QCOMPARE(found.path, expand(result));
    // Checked for missing files too: the completed path comes back even when nothing is there.
    QCOMPARE(found.path, expand(rewritten));
}

void tst_FindFile::findFileWindows_data()
{
    QTest::addColumn<QString>("path"); // {app} is AppDir as Windows writes it, ending in "\"
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("rewritten");

    QTest::newRow("bare name completed with AppDir") << u"sample.DAT"_s << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s;
    QTest::newRow("drive letter path") << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s;
    // {app/} is AppDir with slashes. The path comes back with them, not turned into backslashes.
    QTest::newRow("drive letter path with slashes")
        << u"{app/}sample.DAT"_s << u"{app/}sample.DAT"_s << u"{app/}sample.DAT"_s;
    QTest::newRow("other letter case is the same file")
        << u"SAMPLE.dat"_s << u"{app}SAMPLE.dat"_s << u"{app}SAMPLE.dat"_s;
    QTest::newRow("hidden attribute") << u"hidden.DAT"_s << u""_s << u"{app}hidden.DAT"_s;
    QTest::newRow("system attribute") << u"system.DAT"_s << u""_s << u"{app}system.DAT"_s;
    // The same file that is refused on Unix; Windows hides by attribute.
    QTest::newRow("a leading dot hides nothing") << u".hidden.DAT"_s << u"{app}.hidden.DAT"_s << u"{app}.hidden.DAT"_s;
    QTest::newRow("directory") << u"folder.DAT"_s << u""_s << u"{app}folder.DAT"_s;
    QTest::newRow("sub-folder with backslashes")
        << u"DATA\\in data.DAT"_s << u"{app}DATA\\in data.DAT"_s << u"{app}DATA\\in data.DAT"_s;
    // One leading backslash names no drive, so AppDir is put in front and two backslashes meet.
    // Windows reads them as one.
    QTest::newRow("path from the drive's root is completed")
        << u"\\DATA\\in data.DAT"_s << u"{app}\\DATA\\in data.DAT"_s << u"{app}\\DATA\\in data.DAT"_s;
    QTest::newRow("a file above AppDir") << u"..\\outside.DAT"_s << u"{app}..\\outside.DAT"_s
                                         << u"{app}..\\outside.DAT"_s;
    // Two leading backslashes make the path complete, so it comes back without AppDir although
    // nothing is found.
    QTest::newRow("network path is complete, and missing")
        << u"\\\\no-such-server\\share\\a.DAT"_s << u""_s << u"\\\\no-such-server\\share\\a.DAT"_s;
    QTest::newRow("drive-relative path is complete") << u"Q:a.DAT"_s << u""_s << u"Q:a.DAT"_s;
    QTest::newRow("star matches nothing") << u"{app}*.DAT"_s << u""_s << u"{app}*.DAT"_s;
}

void tst_FindFile::findFileWindows()
{
#ifndef Q_OS_WIN
    QSKIP("Drive letters, \\ separators, file attributes and letter case as Windows has them");
#else
    QFETCH(QString, path);
    QFETCH(QString, result);
    QFETCH(QString, rewritten);

    // Qt writes paths with "/", while these rows expect AppDir with backslashes.
    QString appDir = QDir::toNativeSeparators(m_app);
    QVERIFY(appDir.endsWith(u'\\'));
    // The closing brace keeps the two marks apart: "{app}" does not occur inside "{app/}", so the
    // order of the replacements does not matter.
    const auto expand = [&](QString text) { return text.replace(u"{app}"_s, appDir).replace(u"{app/}"_s, m_app); };
    const FoundFile found = FindFile(expand(path), appDir);
    QCOMPARE(found.exists, !result.isEmpty());
    if (found.exists)
        QCOMPARE(found.path, expand(result));
    QCOMPARE(found.path, expand(rewritten));
#endif
}

void tst_FindFile::completePath_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("complete");

    const int unixStyle = int(PathStyle::Unix);
    const int windowsStyle = int(PathStyle::Windows);
    QTest::newRow("unix: root") << unixStyle << u"/home/a.DAT"_s << true;
    QTest::newRow("unix: bare name") << unixStyle << u"a.DAT"_s << false;
    QTest::newRow("unix: dot dot") << unixStyle << u"../a.DAT"_s << false;
    // The tilde is something a shell expands; here it is the first letter of a name.
    QTest::newRow("unix: home tilde") << unixStyle << u"~/a.DAT"_s << false;
    QTest::newRow("unix: drive letter") << unixStyle << u"C:\\a.DAT"_s << false;
    QTest::newRow("unix: empty") << unixStyle << u""_s << false;
    QTest::newRow("windows: drive letter") << windowsStyle << u"C:\\DATA\\a.DAT"_s << true;
    QTest::newRow("windows: drive with slashes") << windowsStyle << u"c:/data/a.DAT"_s << true;
    // The drive letter and colon are enough, even where the rest depends on the drive's current
    // folder.
    QTest::newRow("windows: drive-relative") << windowsStyle << u"D:a.DAT"_s << true;
    QTest::newRow("windows: network path") << windowsStyle << u"\\\\server\\share\\a.DAT"_s << true;
    QTest::newRow("windows: network path with slashes") << windowsStyle << u"//server/share/a.DAT"_s << true;
    // A single separator at the start completes a path on Unix but not on Windows, where the drive
    // is still open.
    QTest::newRow("windows: root of the drive") << windowsStyle << u"\\DATA\\a.DAT"_s << false;
    QTest::newRow("windows: bare name") << windowsStyle << u"a.DAT"_s << false;
    QTest::newRow("windows: dot dot") << windowsStyle << u"..\\a.DAT"_s << false;
    // Too short for a colon in second place; a check has to mind the length before it looks there.
    QTest::newRow("windows: one character") << windowsStyle << u"a"_s << false;
    // A colon needs a letter in front of it to name a drive.
    QTest::newRow("windows: colon first") << windowsStyle << u":a.DAT"_s << false;
}

void tst_FindFile::completePath()
{
    QFETCH(int, style);
    QFETCH(QString, path);
    QFETCH(bool, complete);

    QCOMPARE(isCompletePath(path, PathStyle(style)), complete);
}

QTEST_GUILESS_MAIN(tst_FindFile)
#include "tst_findfile.moc"
