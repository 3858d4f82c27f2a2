#include "RecentFiles.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// Records what the list asks of the menu, and keeps the state it leaves.
// The calls are written with the File menu's own numbers, Menu1(3) the
// separator and Menu1(k + 3) the item of slot k, as the window places them.
class RecordingMenu final : public RecentFilesMenu
{
public:
    void showRecentSeparator() override { show(3); }
    void showRecentItem(int slot) override { show(slot + 3); }
    void hideRecentItem(int slot) override
    {
        calls << u"hide %1"_s.arg(slot + 3);
        visible.remove(slot + 3);
    }
    void setRecentCaption(int slot, const QString &path) override
    {
        const int menuIndex = slot + 3;
        calls << u"caption %1 %2"_s.arg(menuIndex).arg(path);
        captions[menuIndex] = path;
    }
    void show(int menuIndex)
    {
        calls << u"show %1"_s.arg(menuIndex);
        visible.insert(menuIndex);
    }

    QStringList calls;
    QSet<int> visible;
    QMap<int, QString> captions;
};

// A store in memory that remembers the order of the writes.
class MemoryStore final : public ValueStore
{
public:
    QString ReadRegValue(const QString &name, const QString &defaultText) const override
    {
        return values.value(name, defaultText);
    }
    bool WriteRegValue(const QString &name, const QString &value) override
    {
        writes << name + u'=' + value;
        if (failing)
            return false;
        values[name] = value;
        return true;
    }

    QMap<QString, QString> values;
    QStringList writes;
    bool failing = false;
};

// Slots as a table cell: empty text for an empty slot; a slot left out of
// the store altogether is written as "-".
MemoryStore storeWith(const QStringList &entries)
{
    MemoryStore store;
    for (int k = 1; k <= entries.size(); ++k) {
        if (entries.at(k - 1) != u"-"_s)
            store.values[u"OldFile%1"_s.arg(k)] = entries.at(k - 1);
    }
    return store;
}

QStringList slotsOf(const RecentFiles &recent)
{
    return {recent.OldFile(1), recent.OldFile(2), recent.OldFile(3)};
}

QSet<int> indexSet(const QList<int> &indices)
{
    return QSet<int>(indices.cbegin(), indices.cend());
}

} // namespace

class tst_RecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void startUpShowsStoredEntries_data();
    void startUpShowsStoredEntries();
    void oldFileChenge_data();
    void oldFileChenge();
    void runOfChoicesKeepsMenuInStep();
    void slotOutsideTheListIsEmpty();
    void saveWritesThreeSlotsInOrder();
    void gapSurvivesRestart();
};

void tst_RecentFiles::startUpShowsStoredEntries_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<int>>("visible");

    QTest::newRow("first start, nothing stored") << QStringList{u"-"_s, u"-"_s, u"-"_s} << QList<int>{};
    QTest::newRow("three empty texts") << QStringList{QString(), QString(), QString()} << QList<int>{};
    QTest::newRow("one entry") << QStringList{u"/d/A.DAT"_s, QString(), QString()} << QList<int>{3, 4};
    QTest::newRow("gap in the middle") << QStringList{u"/d/A.DAT"_s, QString(), u"/d/C.DAT"_s} << QList<int>{3, 4, 6};
    QTest::newRow("only the second") << QStringList{u"-"_s, u"/d/B.DAT"_s, u"-"_s} << QList<int>{3, 5};
    QTest::newRow("all three") << QStringList{u"/d/A.DAT"_s, u"/d/B.DAT"_s, u"/d/C.DAT"_s} << QList<int>{3, 4, 5, 6};
}

void tst_RecentFiles::startUpShowsStoredEntries()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, visible);

    const MemoryStore store = storeWith(stored);
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    QVERIFY(menu.calls.isEmpty());
    recent.fillMenu();

    QCOMPARE(menu.visible, indexSet(visible));
    for (int k = 1; k <= 3; ++k) {
        const QString expected = stored.at(k - 1) == u"-"_s ? QString() : stored.at(k - 1);
        QCOMPARE(recent.OldFile(k), expected);
        QCOMPARE(menu.captions.value(k + 3), expected);
    }
}

void tst_RecentFiles::oldFileChenge_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<int>>("visible");

    const QString a = u"/home/p/A.DAT"_s;
    const QString b = u"/home/p/B.DAT"_s;
    const QString c = u"/home/p/C.DAT"_s;
    const QString d = u"/home/p/データ D.DAT"_s;
    const QString none;

    QTest::newRow("first file ever") << QStringList{none, none, none} << a << QStringList{a, none, none}
                                     << QStringList{u"show 3"_s, u"show 4"_s, u"caption 4 "_s + a} << QList<int>{3, 4};
    QTest::newRow("A again changes nothing")
        << QStringList{a, b, c} << a << QStringList{a, b, c} << QStringList{} << QList<int>{3, 4, 5, 6};
    QTest::newRow("B moves up, only two captions touched")
        << QStringList{a, b, c} << b << QStringList{b, a, c} << QStringList{u"caption 4 "_s + b, u"caption 5 "_s + a}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("C comes back to the top")
        << QStringList{a, b, c} << c << QStringList{c, a, b}
        << QStringList{u"caption 6 "_s + b, u"show 6"_s, u"caption 5 "_s + a, u"show 5"_s,
                       u"show 3"_s,         u"show 4"_s, u"caption 4 "_s + c}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("new D pushes C out") << QStringList{a, b, c} << d << QStringList{d, a, b}
                                        << QStringList{u"caption 6 "_s + b, u"show 6"_s, u"caption 5 "_s + a,
                                                       u"show 5"_s,         u"show 3"_s, u"show 4"_s,
                                                       u"caption 4 "_s + d}
                                        << QList<int>{3, 4, 5, 6};
    QTest::newRow("D after A, B and an empty slot shows item 6")
        << QStringList{a, b, none} << d << QStringList{d, a, b}
        << QStringList{u"caption 6 "_s + b, u"show 6"_s, u"caption 5 "_s + a, u"show 5"_s,
                       u"show 3"_s,         u"show 4"_s, u"caption 4 "_s + d}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("D after A, a gap and C fills the gap")
        << QStringList{a, none, c} << d << QStringList{d, a, c}
        << QStringList{u"caption 5 "_s + a, u"show 5"_s, u"show 3"_s, u"show 4"_s, u"caption 4 "_s + d}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("B with slot 3 empty") << QStringList{a, b, none} << b << QStringList{b, a, none}
                                         << QStringList{u"caption 4 "_s + b, u"caption 5 "_s + a}
                                         << QList<int>{3, 4, 5};
    // Moving down past a gap would keep an entry twice; the list closes up
    // instead, and an item whose slot empties is hidden.
    QTest::newRow("C after A and a gap only moves to the top")
        << QStringList{a, none, c} << c << QStringList{c, a, none}
        << QStringList{u"show 3"_s, u"caption 4 "_s + c, u"show 4"_s, u"caption 5 "_s + a, u"show 5"_s, u"hide 6"_s}
        << QList<int>{3, 4, 5};
    QTest::newRow("C after a gap and B only moves to the top")
        << QStringList{none, b, c} << c << QStringList{c, b, none}
        << QStringList{u"show 3"_s, u"caption 4 "_s + c, u"show 4"_s, u"caption 5 "_s + b, u"show 5"_s, u"hide 6"_s}
        << QList<int>{3, 4, 5};
    QTest::newRow("C after two gaps only moves to the top")
        << QStringList{none, none, c} << c << QStringList{c, none, none}
        << QStringList{u"show 3"_s, u"caption 4 "_s + c, u"show 4"_s, u"hide 5"_s, u"hide 6"_s} << QList<int>{3, 4};
    QTest::newRow("D after a gap, B and C keeps B once")
        << QStringList{none, b, c} << d << QStringList{d, b, c}
        << QStringList{u"show 3"_s, u"caption 4 "_s + d, u"show 4"_s, u"caption 5 "_s + b,
                       u"show 5"_s, u"caption 6 "_s + c, u"show 6"_s}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("other letter case is another entry")
        << QStringList{a, b, c} << u"/home/p/a.dat"_s << QStringList{u"/home/p/a.dat"_s, a, b}
        << QStringList{u"caption 6 "_s + b, u"show 6"_s, u"caption 5 "_s + a,         u"show 5"_s,
                       u"show 3"_s,         u"show 4"_s, u"caption 4 /home/p/a.dat"_s}
        << QList<int>{3, 4, 5, 6};
    QTest::newRow("ampersand kept as it is")
        << QStringList{none, none, none} << u"/d/a&b.DAT"_s << QStringList{u"/d/a&b.DAT"_s, none, none}
        << QStringList{u"show 3"_s, u"show 4"_s, u"caption 4 /d/a&b.DAT"_s} << QList<int>{3, 4};
    QTest::newRow("empty path changes nothing")
        << QStringList{a, b, c} << none << QStringList{a, b, c} << QStringList{} << QList<int>{3, 4, 5, 6};
}

void tst_RecentFiles::oldFileChenge()
{
    QFETCH(QStringList, before);
    QFETCH(QString, current);
    QFETCH(QStringList, after);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, visible);

    const MemoryStore store = storeWith(before);
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    recent.fillMenu();
    menu.calls.clear();

    recent.OldFileChenge(current);

    QCOMPARE(slotsOf(recent), after);
    QCOMPARE(menu.calls, calls);
    QCOMPARE(menu.visible, indexSet(visible));
    for (int k = 1; k <= 3; ++k) {
        if (!after.at(k - 1).isEmpty())
            QCOMPARE(menu.captions.value(k + 3), after.at(k - 1));
    }
}

void tst_RecentFiles::runOfChoicesKeepsMenuInStep()
{
    // A player's session: items appear one by one and stay, and each visible
    // item always names the entry that a click on it reopens.
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(MemoryStore());
    recent.fillMenu();

    const QStringList choices{u"/a.DAT"_s, u"/b.DAT"_s, u"/a.DAT"_s, u"/c.DAT"_s,
                              u"/d.DAT"_s, u"/b.DAT"_s, u"/b.DAT"_s};
    const QList<QStringList> lists{
        {u"/a.DAT"_s, QString(), QString()},     {u"/b.DAT"_s, u"/a.DAT"_s, QString()},
        {u"/a.DAT"_s, u"/b.DAT"_s, QString()},   {u"/c.DAT"_s, u"/a.DAT"_s, u"/b.DAT"_s},
        {u"/d.DAT"_s, u"/c.DAT"_s, u"/a.DAT"_s}, {u"/b.DAT"_s, u"/d.DAT"_s, u"/c.DAT"_s},
        {u"/b.DAT"_s, u"/d.DAT"_s, u"/c.DAT"_s},
    };
    QSet<int> seen;
    for (qsizetype step = 0; step < choices.size(); ++step) {
        recent.OldFileChenge(choices.at(step));
        QCOMPARE(slotsOf(recent), lists.at(step));
        QVERIFY(menu.visible.contains(seen));
        seen = menu.visible;
        for (int k = 1; k <= RecentFiles::SlotCount; ++k) {
            const int index = k + 3;
            QCOMPARE(menu.visible.contains(index), !recent.OldFile(k).isEmpty());
            if (menu.visible.contains(index))
                QCOMPARE(menu.captions.value(index), recent.OldFile(k));
        }
    }
}

void tst_RecentFiles::slotOutsideTheListIsEmpty()
{
    const MemoryStore store = storeWith({u"/d/A.DAT"_s, u"/d/B.DAT"_s, u"/d/C.DAT"_s});
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(store);

    QCOMPARE(recent.OldFile(1), u"/d/A.DAT"_s);
    QCOMPARE(recent.OldFile(2), u"/d/B.DAT"_s);
    QCOMPARE(recent.OldFile(3), u"/d/C.DAT"_s);
    QCOMPARE(recent.OldFile(0), QString());
    QCOMPARE(recent.OldFile(-1), QString());
    QCOMPARE(recent.OldFile(4), QString());
}

void tst_RecentFiles::saveWritesThreeSlotsInOrder()
{
    MemoryStore store = storeWith({u"/d/A.DAT"_s, QString(), u"/d/C.DAT"_s});
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(store);

    QVERIFY(recent.save(store));
    QCOMPARE(store.writes, (QStringList{u"OldFile1=/d/A.DAT"_s, u"OldFile2="_s, u"OldFile3=/d/C.DAT"_s}));

    // A failing store still gets all three writes, and the caller learns it.
    store.writes.clear();
    store.failing = true;
    QVERIFY(!recent.save(store));
    QCOMPARE(store.writes.size(), 3);
}

void tst_RecentFiles::gapSurvivesRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"first/GAME.ini"_s);

    {
        RecordingMenu menu;
        RecentFiles recent(menu);
        recent.load(storeWith({u"/d/A.DAT"_s, QString(), u"/d/ゲーム C.DAT"_s}));
        SettingsStore store = SettingsStore::iniFile(path);
        QVERIFY(recent.save(store));
    }

    // The next start reads the file under a name this process has not parsed.
    const QString again = dir.filePath(u"second/GAME.ini"_s);
    QVERIFY(QDir().mkpath(QFileInfo(again).absolutePath()));
    QVERIFY(QFile::copy(path, again));
    RecordingMenu menu;
    RecentFiles recent(menu);
    recent.load(SettingsStore::iniFile(again));
    recent.fillMenu();

    QCOMPARE(slotsOf(recent), (QStringList{u"/d/A.DAT"_s, QString(), u"/d/ゲーム C.DAT"_s}));
    QCOMPARE(menu.visible, (QSet<int>{3, 4, 6}));
}

QTEST_GUILESS_MAIN(tst_RecentFiles)
#include "tst_recentfiles.moc"
