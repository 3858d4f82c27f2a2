/*
 * Saves onto a small disk that has run full and checks that the file already there keeps its old
 * bytes and that the reason reaches the user, for the history, an exported list, a card picture
 * and a data file. Each test makes its own SmallDisk, or is skipped where none can be had. The
 * order of steps matters: a file that must survive is written while there is room, fillLeaving
 * then takes the room away, and only after that does the save under test run.
 */
#include "DataDocument.h"
#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "PartyDialogs.h"
#include "RecordingPresenter.h"
#include "SmallDisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using porukano::test::SmallDisk;

namespace {

// Gives the same entry for the same n and item, so a second call can be compared with what a store
// holds. n is the time in seconds after midnight and also part of the first item, which tells
// neighbouring games apart.
HistoryEntry game(int n, const QString &item = u"駅で"_s)
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 20), QTime(0, 0).addSecs(n), Qt::OffsetFromUTC, 9 * 3600);
    entry.dataFile = u"/home/ユーザー/party.DAT"_s;
    entry.items = {u"朝%1に"_s.arg(n), item, u"猫が"_s, u"寝た"_s};
    return entry;
}

QByteArray historyOf(int count)
{
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    for (int n = 0; n < count; ++n)
        bytes += HistoryLine::encode(game(n)) + '\n';
    return bytes;
}

// A file that cannot be opened gives a marker text, so a lost file is not mistaken for an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// QFile buffers small writes, so write() alone can report success for bytes that never reached the
// disk; flush() brings such a failure out here, in the preparation.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// What the disk's folder holds beside the filler: no staging file may stay.
QStringList leftovers(const SmallDisk &disk)
{
    // Hidden is asked for so that a staging file whose name begins with a dot is found too.
    QStringList names = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(u"filler"_s);
    return names;
}

// Answers in place of the user: the file name is whatever path was set beforehand, and every
// question gets a yes, so a save over an existing file is not held up.
class ScriptedDialogs final : public PartyDialogs
{
public:
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
    bool confirm(QWidget *, const QString &) override { return true; }
    QString path;
};

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void historyRewriteKeepsTheFile();
    void historyAppendKeepsTheFile();
    void historyExportSaysWhy_data();
    void historyExportSaysWhy();
    void cardSaveSaysWhy_data();
    void cardSaveSaysWhy();
    void editorSaveKeepsTheFile_data();
    void editorSaveKeepsTheFile();
};

void TestFullDisk::historyRewriteKeepsTheFile()
{
    // At the capacity every game rewrites the file whole; with less room
    // than one copy of it, the rewrite must fail and leave it as it was.
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(u"no small filesystem: "_s + disk.why()));
    const QString path = disk.filePath(u"history.txt"_s);
    const QByteArray before = historyOf(HistoryStore::Capacity);
    QVERIFY(writeFile(path, before));
    QVERIFY(disk.fillLeaving(256 * 1024));

    HistoryStore store(path);
    HistoryModel model(store);
    QCOMPARE(model.rowCount(), HistoryStore::Capacity);
    QVERIFY(model.problemText().isEmpty());
    // The file holds games 0 to Capacity - 1, so this one is the first past the capacity.
    model.addGame(game(HistoryStore::Capacity));

    QCOMPARE(readAll(path), before);
    QVERIFY(!store.lastFailure().isEmpty());
    QVERIFY2(model.problemText().contains(store.lastFailure()), qPrintable(model.problemText()));
    QCOMPARE(leftovers(disk), QStringList{u"history.txt"_s});
    // The game is still kept for this session.
    QCOMPARE(store.entries().constLast(), game(HistoryStore::Capacity));
}

void TestFullDisk::historyAppendKeepsTheFile()
{
    SmallDisk disk(512 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(u"no small filesystem: "_s + disk.why()));
    const QString path = disk.filePath(u"history.txt"_s);
    QVERIFY(writeFile(path, historyOf(10)));
    QVERIFY(disk.fillLeaving(16 * 1024));

    // Games are appended until the disk is full: the one that does not fit
    // leaves the file as it was, and every game before it reads back.
    HistoryStore store(path);
    HistoryModel model(store);
    QSignalSpy told(&model, &HistoryModel::problemChanged);
    int appended = 0;
    QByteArray before;
    // before is read ahead of each game, so when the loop ends it holds the file as it was just
    // before the game that failed. Each long item is 150 letters of three bytes in UTF-8, 450
    // bytes in all, so 16 KiB are gone after some 36 games; the bound of 200 only ends the loop if
    // no failure ever shows.
    for (int n = 10; n < 200 && model.problemText().isEmpty(); ++n) {
        before = readAll(path);
        model.addGame(game(n, QString(150, u'猫')));
        ++appended;
    }
    QVERIFY2(model.problemText().contains(u"ディスクの空きが足りません"_s), qPrintable(model.problemText()));
    QCOMPARE(readAll(path), before);
    model.addGame(game(300, QString(150, u'犬')));
    QCOMPARE(readAll(path), before);
    // The same trouble twice is told once.
    QCOMPARE(told.count(), 1);
    // appended counts the game that failed as well. If the 30th does not fit, memory holds 10 + 30
    // + 1 = 41 entries, with the one added after the loop, while the file holds 10 + 30 - 1 = 39.
    QCOMPARE(store.entries().size(), 10 + appended + 1);
    HistoryStore reread(path);
    QCOMPARE(reread.entries().size(), 10 + appended - 1);
    QCOMPARE(reread.skippedLines(), 0);
}

void TestFullDisk::historyExportSaysWhy_data()
{
    QTest::addColumn<int>("games");
    // Within Qt's write buffer, the loss shows only when the file is closed;
    // past it, while it is written.
    QTest::newRow("smaller than the buffer") << 40;
    QTest::newRow("many buffers") << 5000;
}

void TestFullDisk::historyExportSaysWhy()
{
    QFETCH(int, games);
    // The history lives outside the small disk, so the export is the only write that meets the
    // lack of room.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    SmallDisk disk(1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(u"no small filesystem: "_s + disk.why()));
    const QString historyPath = home.filePath(u"history.txt"_s);
    QVERIFY(writeFile(historyPath, historyOf(games)));
    const QString exported = disk.filePath(u"list.txt"_s);
    const QByteArray old = "an older list\n";
    QVERIFY(writeFile(exported, old));
    QVERIFY(disk.fillLeaving(0));

    HistoryStore store(historyPath);
    HistoryModel model(store);
    ScriptedDialogs dialogs;
    dialogs.path = exported;
    test::RecordingPresenter messages;
    HistoryWindow window(model, dialogs, messages);
    window.saveList();

    QCOMPARE(readAll(exported), old);
    QCOMPARE(messages.shown.size(), 1);
    const Message &shown = messages.shown.front();
    QCOMPARE(shown.icon, QMessageBox::Warning);
    // The system's own words for the reason, and where.
    QVERIFY2(shown.text.contains(u"ディスクの空きが足りません"_s), qPrintable(shown.text));
    QCOMPARE(shown.detail, exported);
    QCOMPARE(leftovers(disk), QStringList{u"list.txt"_s});
}

void TestFullDisk::cardSaveSaysWhy_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("a new file") << QByteArray();
    QTest::newRow("in place of an older picture") << QByteArray("an older picture");
}

void TestFullDisk::cardSaveSaysWhy()
{
    QFETCH(QByteArray, old);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // A card of long items takes far more than the room left.
    SmallDisk disk(256 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(u"no small filesystem: "_s + disk.why()));
    const QString picture = disk.filePath(u"card.png"_s);
    // An empty old stands for no file at all beforehand; the folder must then be empty again after
    // the failed save.
    if (!old.isEmpty())
        QVERIFY(writeFile(picture, old));
    QVERIFY(disk.fillLeaving(0));

    HistoryStore store(home.filePath(u"history.txt"_s));
    // Appended before the model is built, and to a store in home, so the full disk does not touch
    // it. It is the only game, hence row 0 below.
    store.append(game(1, QString(u"長い話"_s).repeated(60)));
    HistoryModel model(store);
    ScriptedDialogs dialogs;
    dialogs.path = picture;
    test::RecordingPresenter messages;
    HistoryWindow window(model, dialogs, messages);
    window.table()->selectRow(0);
    window.saveCard();

    QCOMPARE(messages.shown.size(), 1);
    const Message &shown = messages.shown.front();
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QCOMPARE(shown.text, u"画像を保存できませんでした"_s);
    QVERIFY2(shown.detail.contains(u"ディスクの空きが足りません"_s), qPrintable(shown.detail));
    QVERIFY(shown.detail.contains(picture));
    // No cut picture under the name: the older one as it was, or none.
    if (!old.isEmpty())
        QCOMPARE(readAll(picture), old);
    QCOMPARE(leftovers(disk), old.isEmpty() ? QStringList() : QStringList{u"card.png"_s});
}

void TestFullDisk::editorSaveKeepsTheFile_data()
{
    QTest::addColumn<int>("items");
    // 300 items come to about 2.6 kB of text and 20000 to about 209 kB, either side of Qt's write
    // buffer of 16 KiB.
    QTest::newRow("smaller than the buffer") << 300;
    QTest::newRow("many buffers") << 20000;
}

void TestFullDisk::editorSaveKeepsTheFile()
{
    QFETCH(int, items);
    SmallDisk disk(1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(u"no small filesystem: "_s + disk.why()));
    const QString path = disk.filePath(u"party.DAT"_s);
    const QByteArray old = "=a\nx\n*****\n=b\ny\n*****\n=c\nz\n*****\n=d\nw\n";
    QVERIFY(writeFile(path, old));
    QVERIFY(disk.fillLeaving(0));

    QByteArray grown = "=a\n";
    for (int i = 0; i < items; ++i)
        grown += "item " + QByteArray::number(i) + '\n';
    grown += "*****\n=b\ny\n*****\n=c\nz\n*****\n=d\nw\n";
    // The document gets the grown text under the path of the file that still holds old, as if
    // items had been added to section a in the editor. The other three sections are the same in
    // both.
    DataDocument document = DataDocument::fromBytes(grown, path);
    const DataDocument::SaveResult saved = document.save();

    QVERIFY(!saved.ok);
    QVERIFY2(saved.message.contains(u"ディスクの空きが足りません"_s), qPrintable(saved.message));
    QCOMPARE(readAll(path), old);
    QCOMPARE(leftovers(disk), QStringList{u"party.DAT"_s});
}

int main(int argc, char *argv[])
{
    // Comes before QApplication, which may start threads: on Linux a change of namespace is
    // refused to a process with several threads or reaches the calling thread alone, depending on
    // its kind.
    SmallDisk::enterNamespace();
    QApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
