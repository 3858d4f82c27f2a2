// Reads and saves of a data file that are stopped at each point where they
// look for a stop: a stopped read leaves the open document as it was, and a
// stopped save leaves the file on disk untouched, no new file beside it, and
// the document unsaved.

#include "DataDocument.h"
#include "DocumentEdits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(porukano::WorkStep)

namespace porukano {

namespace {

// Several of the blocks that reads and writes go in, in one huge item.
QByteArray hugeFile()
{
    return "=いつ\n"_ba + QByteArray("長").repeated(3 * 1024 * 1024) + "\n朝\n*****\n=どこで\n@で\n駅\n"_ba;
}

// A Shift_JIS file, whose save is checked from its bytes.
QByteArray shiftJisFile()
{
    return QByteArray("=\x82\xa2\x82\xc2\r\n\x92\xa9\r\n*****\r\n=\x82\xc7\x82\xb1\x82\xc5\r\n\x89\x77\r\n");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A control whose stop is asked for when the work reaches `at`.
struct StopAt
{
    std::stop_source source;
    QList<WorkStep> reached;

    WorkControl control(std::optional<WorkStep> at)
    {
        return {source.get_token(), [this, at](WorkStep step) {
                    reached.append(step);
                    if (at && step == *at)
                        source.request_stop();
                }};
    }
};

} // namespace

class TestStoppedWork : public QObject
{
    Q_OBJECT

private slots:
    void stoppedOpenKeepsTheDocument_data();
    void stoppedOpenKeepsTheDocument();
    void stoppedSaveLeavesTheFile_data();
    void stoppedSaveLeavesTheFile();
};

void TestStoppedWork::stoppedOpenKeepsTheDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<WorkStep>("step");
    for (const auto &[name, bytes] :
         {std::pair{"UTF-8 huge item", hugeFile()}, std::pair{"Shift_JIS", shiftJisFile()}}) {
        QTest::addRow("%s, stopped before the read", name) << bytes << true << WorkStep::Read;
        QTest::addRow("%s, stopped once read", name) << bytes << false << WorkStep::Read;
        QTest::addRow("%s, stopped once decoded", name) << bytes << false << WorkStep::Decoded;
    }
}

void TestStoppedWork::stoppedOpenKeepsTheDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stopFirst);
    QFETCH(WorkStep, step);
    QTemporaryDir dir;
    const QString before = dir.filePath(u"before.txt"_s);
    const QString other = dir.filePath(u"other.txt"_s);
    QVERIFY(writeFile(before, "=いつ\n朝\n*****\n"_ba) && writeFile(other, bytes));

    DataDocument document;
    QVERIFY(document.open(before).ok);
    // An edit not yet saved: it stays through the stopped read.
    const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 0, 1, {u"夜"_s});
    QVERIFY(edit.ok);
    document.setContent(edit.after);
    const DocumentContent edited = document.content();
    const std::optional<DiskStamp> stamp = document.diskStamp();

    StopAt stop;
    if (stopFirst)
        stop.source.request_stop();
    const DataDocument::OpenResult result = document.open(other, stop.control(step));
    QVERIFY(result.stopped);
    QVERIFY(!result.ok);
    QCOMPARE(document.path(), QFileInfo(before).absoluteFilePath());
    QVERIFY(document.content() == edited);
    QVERIFY(document.diskStamp() == stamp);
    // Stopped while it reads, it goes no further.
    QVERIFY(!stopFirst || stop.reached.isEmpty());

    // Unstopped, the same file reads.
    QVERIFY(document.open(other).ok);
    QCOMPARE(document.path(), QFileInfo(other).absoluteFilePath());
}

void TestStoppedWork::stoppedSaveLeavesTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<WorkStep>("step");
    for (const auto &[name, bytes] :
         {std::pair{"UTF-8 huge item", hugeFile()}, std::pair{"Shift_JIS", shiftJisFile()}}) {
        QTest::addRow("%s, stopped once encoded", name) << bytes << WorkStep::Encoded;
        QTest::addRow("%s, stopped once written", name) << bytes << WorkStep::Written;
        QTest::addRow("%s, stopped once checked", name) << bytes << WorkStep::Checked;
    }
}

void TestStoppedWork::stoppedSaveLeavesTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(WorkStep, step);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.txt"_s);
    QVERIFY(writeFile(path, bytes));
    DataDocument document;
    QVERIFY(document.open(path).ok);
    const DiskStamp before = DiskStamp::of(path);
    const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 1, 1, {u"公園"_s});
    QVERIFY(edit.ok);
    document.setContent(edit.after);

    StopAt stop;
    const DataDocument::SaveResult stopped = document.save(DataDocument::SaveMode::RefuseIfChanged, stop.control(step));
    QVERIFY(stopped.stopped);
    QVERIFY(!stopped.ok);
    QVERIFY(!stopped.written);
    QVERIFY(stop.reached.contains(step));
    QCOMPARE(fileBytes(path), bytes);
    QVERIFY(DiskStamp::of(path) == before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"data.txt"_s});
    QVERIFY(document.diskChange() == DiskChange::None);

    // Still unsaved: the next save writes the edit.
    const DataDocument::SaveResult saved = document.save();
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(saved.written);
    QVERIFY(fileBytes(path) != bytes);
    QVERIFY(DataDocument::fromBytes(fileBytes(path)).content().sections[1].items().contains(u"公園"_s));
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestStoppedWork)
#include "tst_stoppedwork.moc"
