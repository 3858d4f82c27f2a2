#include "HistoryStore.h"
#include "HistoryTable.h"
#include "NamesMadeInFolder.h"
#include "TextBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

HistoryEntry game(int n, bool favourite = false)
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 20), QTime(21, 0).addSecs(n), Qt::OffsetFromUTC, 9 * 3600);
    entry.dataFile = u"/home/ユーザー/party %1.DAT"_s.arg(n);
    entry.items = {u"朝%1に"_s.arg(n), u"駅で"_s, u"猫が"_s, u"寝た"_s};
    entry.favourite = favourite;
    return entry;
}

// Whether this Windows program runs under Wine, whose ntdll says so.
bool underWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Private to the user: nothing for the group or others. Windows keeps no
// such modes (its files are private by their folder's access list).
[[maybe_unused]] bool isPrivate(const QString &path)
{
#ifdef Q_OS_UNIX
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    return permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && (permissions & 0x0077) == 0;
#else
    return QFileInfo::exists(path);
#endif
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(bytes);
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void lineRoundTrip_data()
    {
        QTest::addColumn<HistoryEntry>("entry");
        QTest::newRow("plain") << game(1);
        QTest::newRow("favourite") << game(2, true);
        HistoryEntry awkward = game(3);
        awkward.dataFile = u"C:\\データ\\tab\there.DAT"_s;
        awkward.items = {u"a\\tb"_s, u"line\nbreak\r"_s, QString(), u"<b>&amp;</b>\u00a0絵文字🎉"_s};
        QTest::newRow("backslashes, tabs, breaks, empty and markup") << awkward;
        HistoryEntry utc = game(4);
        utc.time = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("UTC time") << utc;
        HistoryEntry starred = game(5);
        starred.stars = 3;
        QTest::newRow("starred") << starred;
        HistoryEntry most = awkward;
        most.favourite = true;
        most.stars = HistoryLine::MaxStars;
        QTest::newRow("most stars, favourite, awkward") << most;
    }
    void lineRoundTrip()
    {
        QFETCH(HistoryEntry, entry);
        const QByteArray line = HistoryLine::encode(entry);
        QVERIFY(!line.contains('\n'));
        QCOMPARE(line.count('\t'), entry.stars > 0 ? 8 : 7);
        const std::optional<HistoryEntry> back = HistoryLine::decode(line);
        QVERIFY(back.has_value());
        QCOMPARE(back->time, entry.time);
        QCOMPARE(back->time.offsetFromUtc(), entry.time.offsetFromUtc());
        QCOMPARE(back->dataFile, entry.dataFile);
        QCOMPARE(back->items, entry.items);
        QCOMPARE(back->favourite, entry.favourite);
        QCOMPARE(back->stars, entry.stars);
    }

    void lineFormatIsTheDocumentedOne()
    {
        const QByteArray line = HistoryLine::encode(game(0, true));
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 8);
        QCOMPARE(fields[0], "2026-12-20T21:00:00+09:00");
        QCOMPARE(fields[1], "*");
        QCOMPARE(QString::fromUtf8(fields[2]), u"/home/ユーザー/party 0.DAT"_s);
        QCOMPARE(QString::fromUtf8(fields[3]), u"朝0に"_s);
        const QByteArray checked = line.left(line.lastIndexOf('\t'));
        QCOMPARE(fields[7],
                 QByteArray::number(qChecksum(checked, Qt::ChecksumIso3309), 16).toUpper().rightJustified(4, '0'));
    }

    void damagedLinesAreRejected_data()
    {
        QTest::addColumn<QByteArray>("line");
        const QByteArray good = HistoryLine::encode(game(5));
        QByteArray flipped = good;
        flipped[30] = flipped[30] == 'x' ? 'y' : 'x';
        QTest::newRow("changed byte") << flipped;
        QTest::newRow("torn in the middle") << good.left(good.size() / 2);
        QTest::newRow("check missing") << good.left(good.lastIndexOf('\t'));
        QTest::newRow("comment") << HistoryLine::header().toUtf8();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\xfe\x00\x01 nonsense", 14);

        // Well-checked lines whose fields are wrong.
        const auto withCheck = [](QByteArray body) {
            return body + '\t'
                   + QByteArray::number(qChecksum(body, Qt::ChecksumIso3309), 16).toUpper().rightJustified(4, '0');
        };
        QTest::newRow("bad date") << withCheck("yesterday\t-\tf\ta\tb\tc\td");
        QTest::newRow("bad mark") << withCheck("2026-12-20T21:00:00+09:00\tx\tf\ta\tb\tc\td");
        QTest::newRow("three items") << withCheck("2026-12-20T21:00:00+09:00\t-\tf\ta\tb\tc");
        QTest::newRow("bad escape") << withCheck("2026-12-20T21:00:00+09:00\t-\tf\ta\\q\tb\tc\td");
        QTest::newRow("invalid UTF-8") << withCheck("2026-12-20T21:00:00+09:00\t-\tf\t\xc3\x28\tb\tc\td");
    }
    void damagedLinesAreRejected()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!HistoryLine::decode(line).has_value());
    }

    // Two copies of the game tell their games apart by the line's identity,
    // which a mark or stars given later must not change.
    void lineIdentityIsTheGameWhateverItsMarks_data()
    {
        QTest::addColumn<HistoryEntry>("other");
        QTest::addColumn<bool>("sameGame");
        const HistoryEntry base = game(1);
        QTest::newRow("the same") << base << true;
        HistoryEntry changed = base;
        changed.favourite = true;
        QTest::newRow("made a favourite") << changed << true;
        changed = base;
        changed.stars = 12;
        QTest::newRow("starred") << changed << true;
        changed = base;
        changed.time = base.time.addSecs(1);
        QTest::newRow("a second later") << changed << false;
        changed = base;
        changed.dataFile = u"*"_s;
        QTest::newRow("a data file named like a mark") << changed << false;
        changed = base;
        changed.items[0] = u"夜に"_s;
        QTest::newRow("another first item") << changed << false;
        changed = base;
        changed.items[3] = u"起きた"_s;
        QTest::newRow("another last item") << changed << false;
    }
    void lineIdentityIsTheGameWhateverItsMarks()
    {
        QFETCH(HistoryEntry, other);
        QFETCH(bool, sameGame);
        const QByteArray line = HistoryLine::encode(other);
        QCOMPARE(HistoryLine::identity(line) == HistoryLine::identity(HistoryLine::encode(game(1))), sameGame);
        QCOMPARE(HistoryLine::isFavourite(line), other.favourite);
    }

    void appendsAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sub/history.txt"_s);
        {
            HistoryStore store(path);
            QVERIFY(store.append(game(1)));
            QVERIFY(store.append(game(2, true)));
            // Two quick games in a row: each reached the disk at once.
            QCOMPARE(readAll(path).count('\n'), 3);
        }
        QVERIFY(readAll(path).startsWith("# porukano history 1"));
        // Private to the user: nothing for the group or others.
        QVERIFY(QFileInfo(path).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
#ifndef Q_OS_WIN // Windows keeps access rights in ACLs, not in these bits
        QVERIFY(isPrivate(path));
#endif

        HistoryStore again(path);
        QVERIFY(!again.isLoaded());
        QCOMPARE(again.entries().size(), 2);
        QCOMPARE(again.entries()[0], game(1));
        QCOMPARE(again.entries()[1], game(2, true));

        // Read beforehand in the background, with the same result; a game
        // that ends meanwhile waits for the read and loses nothing.
        HistoryStore early(path);
        early.preload();
        QVERIFY(early.append(game(3)));
        QCOMPARE(early.entries().size(), 3);
        QCOMPARE(HistoryStore(path).entries().last(), game(3));
    }

    void recoversFromDamage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        {
            HistoryStore store(path);
            QVERIFY(store.append(game(1)));
        }
        // Garbage in the middle and a write torn off by a crash at the end.
        appendBytes(path, "this is not an entry\n\n");
        appendBytes(path, HistoryLine::encode(game(2)) + '\n');
        appendBytes(path, HistoryLine::encode(game(3)).left(20));

        HistoryStore store(path);
        QCOMPARE(store.entries().size(), 2);
        QCOMPARE(store.skippedLines(), 2);
        // The next game must not be glued onto the torn line.
        QVERIFY(store.append(game(4)));
        HistoryStore reread(path);
        QCOMPARE(reread.entries().size(), 3);
        QCOMPARE(reread.entries().last(), game(4));
    }

    void editsRewriteTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore store(path);
        for (int n = 0; n < 5; ++n)
            QVERIFY(store.append(game(n)));
        QVERIFY(store.setFavourite({1, 3, 99, -1}, true));
        QVERIFY(store.remove({0, 2, 2, 42}));
        {
            HistoryStore reread(path);
            QCOMPARE(reread.entries().size(), 3);
            QCOMPARE(reread.entries()[0], game(1, true));
            QCOMPARE(reread.entries()[1], game(3, true));
            QCOMPARE(reread.entries()[2], game(4));
        }
#ifndef Q_OS_WIN // Windows keeps access rights in ACLs, not in these bits
        QVERIFY(isPrivate(path));
#endif
        QVERIFY(store.clear());
        QVERIFY(HistoryStore(path).entries().isEmpty());
    }

    void capacityDropsOldestNonFavourites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        {
            // A full file written directly: its first two entries are favourites.
            QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
            for (int n = 0; n < HistoryStore::Capacity; ++n)
                bytes += HistoryLine::encode(game(n, n < 2)) + '\n';
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        HistoryStore store(path);
        QVERIFY(store.append(game(HistoryStore::Capacity)));
        QVERIFY(store.append(game(HistoryStore::Capacity + 1)));
        QCOMPARE(store.entries().size(), HistoryStore::Capacity);

        // The rewrite made a file written by someone else private as well.
#ifndef Q_OS_WIN // Windows keeps access rights in ACLs, not in these bits
        QVERIFY(isPrivate(path));
#endif
        HistoryStore reread(path);
        const QList<HistoryEntry> &entries = reread.entries();
        QCOMPARE(entries.size(), HistoryStore::Capacity);
        QCOMPARE(entries[0], game(0, true));
        QCOMPARE(entries[1], game(1, true));
        // Entries 2 and 3 were the oldest that were not favourites.
        QCOMPARE(entries[2], game(4));
        QCOMPARE(entries.last(), game(HistoryStore::Capacity + 1));
    }

    void newestStaysWhenAllAreFavourites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        {
            QByteArray bytes;
            for (int n = 0; n < HistoryStore::Capacity; ++n)
                bytes += HistoryLine::encode(game(n, true)) + '\n';
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        HistoryStore store(path);
        QVERIFY(store.append(game(HistoryStore::Capacity)));
        QCOMPARE(store.entries().size(), HistoryStore::Capacity + 1);
        QCOMPARE(store.entries().last(), game(HistoryStore::Capacity));
    }

    void twoCopiesKeepEachOthersGames()
    {
        // Two copies of the game share one full history; at the capacity
        // each game rewrites the file, and neither may drop the other's.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        {
            QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
            for (int n = 0; n < HistoryStore::Capacity; ++n)
                bytes += HistoryLine::encode(game(n)) + '\n';
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        HistoryStore first(path);
        HistoryStore second(path);
        QCOMPARE(first.entries().size(), HistoryStore::Capacity);
        QCOMPARE(second.entries().size(), HistoryStore::Capacity);
        constexpr int kGames = 40;
        for (int n = 0; n < kGames; ++n)
            QVERIFY((n % 2 ? second : first).append(game(HistoryStore::Capacity + n)));

        HistoryStore reread(path);
        const QList<HistoryEntry> &entries = reread.entries();
        QCOMPARE(entries.size(), HistoryStore::Capacity);
        for (int n = 0; n < kGames; ++n)
            QCOMPARE(entries[HistoryStore::Capacity - kGames + n], game(HistoryStore::Capacity + n));
        QCOMPARE(entries.front(), game(kGames));
        QVERIFY(!QFileInfo::exists(path + u".lock"_s));
    }

    void mergeKeepsRemovalsAndMarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore first(path);
        for (int n = 0; n < 3; ++n)
            QVERIFY(first.append(game(n)));
        HistoryStore second(path);
        QCOMPARE(second.entries().size(), 3);
        QVERIFY(second.append(game(3)));

        // The first copy removes a game and marks another; the game the
        // second copy appended meanwhile joins in, the removed one stays gone.
        QVERIFY(first.remove({0}));
        QVERIFY(first.setFavourite({0}, true));
        const QList<HistoryEntry> expected{game(1, true), game(2), game(3)};
        QCOMPARE(first.entries(), expected);
        QCOMPARE(HistoryStore(path).entries(), expected);
    }

    void heldLockFailsTheWriteCleanly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore store(path);
        QVERIFY(store.append(game(0)));
        const QByteArray before = readAll(path);
        QLockFile other(path + u".lock"_s);
        QVERIFY(other.tryLock(0));
        QVERIFY(!store.append(game(1)));
        QVERIFY(!store.lastFailure().isEmpty());
        QCOMPARE(readAll(path), before);
        other.unlock();
        QVERIFY(store.append(game(2)));
        QCOMPARE(HistoryStore(path).entries(), (QList<HistoryEntry>{game(0), game(2)}));
    }

    void notAnOrdinaryFileMeansNoHistory_data()
    {
        QTest::addColumn<QString>("kind");
#ifdef Q_OS_UNIX
        QTest::newRow("fifo") << u"fifo"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s;
#endif
        QTest::newRow("folder") << u"folder"_s;
    }

    void notAnOrdinaryFileMeansNoHistory()
    {
        // A FIFO would hang the reader in open(), /dev/zero would be read
        // until memory runs out: either means no history, and play goes on.
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        if (kind == u"fifo"_s) {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else if (kind == u"zero"_s) {
            if (!QFileInfo::exists(u"/dev/zero"_s))
                QSKIP("no /dev/zero");
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        HistoryStore store(path);
        store.preload();
        QVERIFY(store.entries().isEmpty());
        QVERIFY2(store.refusal().contains(path), qPrintable(store.refusal()));
        QVERIFY(!store.append(game(1)));
        QCOMPARE(store.lastFailure(), store.refusal());
        QCOMPARE(store.entries().size(), 1);
        QVERIFY(!store.clear());
        // Left as it was: nothing was put in its place.
        const QFileInfo after(path);
        QVERIFY(after.isSymLink() || (after.exists() && !after.isFile()));
        QVERIFY(!QFileInfo::exists(path + u".lock"_s));
    }

    void oversizedFileKeepsTheNewest()
    {
        if (underWine())
            QSKIP("under Wine 8 every allocation walks the heap's free blocks: reading 10000 long entries again "
                  "beside another 10000 takes past QtTest's five minutes; Windows' own heap does not");
        // Past the most the game reads, the file's newest part is read and
        // the file cut to it.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        const QString longItem(700, u'長');
        qint64 written = 0;
        int n = 0;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A favourite at the very start is beyond what is read.
            for (; written < HistoryStore::MaxFileBytes + (1 << 20); ++n) {
                HistoryEntry entry = game(n % 10000, n == 0);
                entry.items[1] = longItem;
                entry.dataFile = QString::number(n);
                const QByteArray line = HistoryLine::encode(entry) + '\n';
                QCOMPARE(file.write(line), line.size());
                written += line.size();
            }
        }
        HistoryStore store(path);
        const QList<HistoryEntry> &entries = store.entries();
        QCOMPARE(entries.size(), HistoryStore::Capacity);
        QCOMPARE(entries.constLast().dataFile, QString::number(n - 1));
        QCOMPARE(entries.constFirst().dataFile, QString::number(n - HistoryStore::Capacity));
        // The next game's write cuts the file to what is kept.
        QVERIFY(store.append(game(5)));
        QVERIFY(QFileInfo(path).size() < HistoryStore::MaxFileBytes);
        QCOMPARE(HistoryStore(path).entries(), store.entries());
        QCOMPARE(store.entries().size(), HistoryStore::Capacity);
    }

    void longItemsAreStoredByTheirBeginning()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore store(path);
        HistoryEntry entry = game(1);
        entry.items[2] = QString(3'000'000, u'猫');
        QVERIFY(store.append(entry));
        QVERIFY(QFileInfo(path).size() < 4096);
        const QString kept = QString(TextBounds::StoredCharacters, u'猫') + QChar(0x2026);
        QCOMPARE(store.entries().constLast().items[2], kept);
        QCOMPARE(HistoryStore(path).entries().constLast().items[2], kept);
        QCOMPARE(HistoryStore(path).entries().constLast().items[1], entry.items[1]);
    }

    void staleStagingFilesGoAtStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore first(path);
        QVERIFY(first.append(game(1)));
        const auto made = [&](const QString &name, int age) {
            QFile f(dir.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write("x\n") == 2 && f.flush()
                   && f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
        };
        QVERIFY(made(u"history.txt.Kx81Qa"_s, 300)); // a copy killed mid-rewrite
        QVERIFY(made(u"history.txt.Mn02Zz"_s, 0));   // one under way
        QVERIFY(made(u"history.txt.old"_s, 300));    // the player's own
        HistoryStore store(path);
        store.preload();
        QCOMPARE(store.entries().size(), 1);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{u"history.txt"_s, u"history.txt.Mn02Zz"_s, u"history.txt.old"_s}));
    }

    void everyNameARewriteMakesIsOneTheCleanUpRemoves()
    {
        // Qt draws six small letters for about one name in 64: in 1000
        // rewrites its drawing shows.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore store(path);
        QVERIFY(store.append(game(0)));
        test::NamesMadeInFolder made(dir.path());
        if (!made.isWatching())
            QSKIP("the names made in a folder are watched through inotify");
        for (int n = 0; n < 1000; ++n) {
            QVERIFY(store.setFavourite({0}, n % 2 == 0));
            QVERIFY(made.take());
        }
        QVERIFY2(made.names().size() > 1, "no staging file was seen");
        QCOMPARE(made.namesNotOfStaging(u"history.txt"_s, {u"history.txt.lock"_s}), QStringList());
        QCOMPARE(HistoryStore(path).entries(), QList<HistoryEntry>{game(0)});
    }

    void linkedFileIsRewrittenWhereItLives()
    {
#ifdef Q_OS_WIN
        QSKIP("links need rights on Windows that a test does not have");
#endif
        QTemporaryDir dir;
        const QString kept = dir.filePath(u"elsewhere/history.txt"_s);
        const QString path = dir.filePath(u"history.txt"_s);
        QVERIFY(QDir().mkpath(dir.filePath(u"elsewhere"_s)));
        QVERIFY(HistoryStore(kept).append(game(0)));
        QVERIFY(QFile::link(kept, path));
        HistoryStore store(path);
        QVERIFY(store.append(game(1)));
        QVERIFY(store.setFavourite({0}, true));
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(HistoryStore(kept).entries(), (QList<HistoryEntry>{game(0, true), game(1)}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"history.txt"_s});
    }

    void preloadCutsAnOverfullFile()
    {
        // Freeing the old file's room is left to the reading thread, before
        // any game: the file holds what is kept once the entries are there.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        {
            QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
            for (int n = 0; n < HistoryStore::Capacity + 500; ++n)
                bytes += HistoryLine::encode(game(n)) + '\n';
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        const qint64 before = QFileInfo(path).size();
        HistoryStore store(path);
        store.preload();
        QCOMPARE(store.entries().size(), HistoryStore::Capacity);
        QVERIFY(QFileInfo(path).size() < before);
        QCOMPARE(HistoryStore(path).entries(), store.entries());
        QCOMPARE(store.entries().constFirst(), game(500));
    }

    void unwritablePlaceKeepsTheSession()
    {
        HistoryStore store(QString{});
        QVERIFY(!store.append(game(1)));
        QCOMPARE(store.entries().size(), 1);
    }

    void userPathIsInTheDataFolder()
    {
        QCOMPARE(HistoryStore::userPath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/porukano/history.txt"_s);
#ifndef Q_OS_WIN // the XDG folders are a Unix convention
#ifdef Q_OS_UNIX
        QVERIFY(HistoryStore::userPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
#endif
#endif
    }

    void starFieldReadsOrCountsAsNone_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("stars");
        QTest::newRow("one") << QByteArray("1") << 1;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("the most") << QByteArray("999999") << HistoryLine::MaxStars;
        QTest::newRow("seven digits") << QByteArray("1000000") << 0;
        QTest::newRow("past int") << QByteArray("99999999999999999999") << 0;
        QTest::newRow("a megabyte of digits") << QByteArray(1 << 20, '9') << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("minus") << QByteArray("-3") << 0;
        QTest::newRow("plus") << QByteArray("+3") << 0;
        QTest::newRow("space after") << QByteArray("3 ") << 0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << 0;
        QTest::newRow("fullwidth digit") << QByteArray("\xef\xbc\x93") << 0;
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << 0;
        QTest::newRow("escaped tab") << QByteArray("1\\t2") << 0;
    }
    void starFieldReadsOrCountsAsNone()
    {
        // Well-checked lines, as a hand edit that fixed the check makes:
        // the entry is always kept, with the count it holds or none.
        QFETCH(QByteArray, field);
        QFETCH(int, stars);
        const QByteArray body = "2026-12-20T21:00:00+09:00\t*\tf\ta\tb\tc\td\t" + field;
        const QByteArray line =
            body + '\t' + QByteArray::number(qChecksum(body, Qt::ChecksumIso3309), 16).toUpper().rightJustified(4, '0');
        const std::optional<HistoryEntry> entry = HistoryLine::decode(line);
        QVERIFY(entry.has_value());
        QCOMPARE(entry->stars, stars);
        QVERIFY(entry->favourite);
        QCOMPARE(entry->items, QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));

        // In a file, between two other games, nothing is passed over.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        appendBytes(path, HistoryLine::encode(game(1)) + '\n' + line + '\n' + HistoryLine::encode(game(2)) + '\n');
        HistoryStore store(path);
        QCOMPARE(store.entries().size(), 3);
        QCOMPARE(store.skippedLines(), 0);
        QCOMPARE(store.entries()[1].stars, stars);
    }

    void olderFilesReadAndKeepTheirBytes()
    {
        // Lines as the versions before the guests' stars wrote them.
        const QByteArray old[] = {
            "2026-12-20T21:00:01+09:00\t-\t/home/\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc/party 1.DAT\t"
            "\xe6\x9c\x9d"
            "1\xe3\x81\xab\t\xe9\xa7\x85\xe3\x81\xa7\t\xe7\x8c\xab\xe3\x81\x8c\t\xe5\xaf\x9d\xe3\x81\x9f\tF721",
            "2026-12-20T21:00:02+09:00\t*\t/home/\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc/party 2.DAT\t"
            "\xe6\x9c\x9d"
            "2\xe3\x81\xab\t\xe9\xa7\x85\xe3\x81\xa7\t\xe7\x8c\xab\xe3\x81\x8c\t\xe5\xaf\x9d\xe3\x81\x9f\t121B",
            "2026-12-20T21:00:03+09:00\t-\t/home/\xe3\x83\xa6\xe3\x83\xbc\xe3\x82\xb6\xe3\x83\xbc/party 3.DAT\t"
            "\xe6\x9c\x9d"
            "3\xe3\x81\xab\t\xe9\xa7\x85\xe3\x81\xa7\t\xe7\x8c\xab\xe3\x81\x8c\t\xe5\xaf\x9d\xe3\x81\x9f\tC2C4",
        };
        // An unstarred game is written exactly as before.
        QCOMPARE(HistoryLine::encode(game(1)), old[0]);
        QCOMPARE(HistoryLine::encode(game(2, true)), old[1]);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        const QByteArray header = HistoryLine::header().toUtf8() + '\n';
        appendBytes(path, header + old[0] + '\n' + old[1] + '\n' + old[2] + '\n');
        HistoryStore store(path);
        const QList<HistoryEntry> expected{game(1), game(2, true), game(3)};
        QCOMPARE(store.entries(), expected);

        // Starring one game changes its line alone.
        QVERIFY(store.setStars(1, 4));
        const QByteArray starred = readAll(path);
        QCOMPARE(starred, header + old[0] + '\n' + HistoryLine::encode(store.entries()[1]) + '\n' + old[2] + '\n');
        QCOMPARE(HistoryStore(path).entries()[1].stars, 4);
        QVERIFY(HistoryStore(path).entries()[1].favourite);
        // Taking the stars back gives the old line again.
        QVERIFY(store.setStars(1, 0));
        QCOMPARE(readAll(path), header + old[0] + '\n' + old[1] + '\n' + old[2] + '\n');
    }

    void starsAreBoundedAndKept_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("kept");
        QTest::newRow("some") << 5 << 5;
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("huge") << 1000000000 << HistoryLine::MaxStars;
    }
    void starsAreBoundedAndKept()
    {
        QFETCH(int, given);
        QFETCH(int, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore store(path);
        for (int n = 0; n < 3; ++n)
            QVERIFY(store.append(game(n)));
        QVERIFY(store.setStars(2, given));
        QVERIFY(store.setStars(7, 1)); // out of range: nothing changes
        QVERIFY(store.setStars(-1, 1));
        HistoryStore reread(path);
        QCOMPARE(reread.entries().size(), 3);
        QCOMPARE(reread.entries()[2].stars, kept);
        QCOMPARE(reread.entries()[0].stars, 0);
        QCOMPARE(reread.entries()[1].stars, 0);
    }

    void starredGameIsNoNewGameToAnotherCopy()
    {
        // A copy that saw a game before its stars came takes the starred
        // line for the same game, not for one more.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.txt"_s);
        HistoryStore first(path);
        for (int n = 0; n < 3; ++n)
            QVERIFY(first.append(game(n)));
        HistoryStore second(path);
        QCOMPARE(second.entries().size(), 3);
        QVERIFY(first.setStars(1, 6));
        QVERIFY(first.setFavourite({0}, true));
        QVERIFY(second.append(game(3)));
        QVERIFY(second.setFavourite({3}, true));
        QCOMPARE(second.entries().size(), 4);
        QCOMPARE(HistoryStore(path).entries().size(), 4);
        // And the other way round: the first copy takes in the second's game.
        QVERIFY(first.setStars(1, 7));
        QCOMPARE(first.entries().size(), 4);
        HistoryStore reread(path);
        QCOMPARE(reread.entries().size(), 4);
        QCOMPARE(reread.entries()[1].stars, 7);
        QCOMPARE(reread.entries()[3], game(3, true));
    }

    void tableForOtherPrograms()
    {
        HistoryEntry entry = game(7, true);
        entry.items[1] = u"駅\tで"_s;
        entry.stars = 12;
        const QString text = historyTableText({entry, game(8)});
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], u"日時\tお気に入り\tデータファイル\t1段目\t2段目\t3段目\t4段目\tゲストの星"_s);
        QCOMPARE(lines[1], u"2026-12-20 21:00:07\t★\t/home/ユーザー/party 7.DAT\t朝7に\t駅 で\t猫が\t寝た\t12"_s);
        QCOMPARE(lines[2].count(u'\t'), 7);
        QVERIFY(lines[2].endsWith(u"\t寝た\t0"_s));
        QCOMPARE(lines[3], QString());
    }
};

QTEST_APPLESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
