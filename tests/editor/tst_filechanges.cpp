#include "DataDocument.h"
#include "DocumentEdits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QByteArray kOriginal = "=いつ\n朝\n夜\n*****\n"_ba;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets a file's modification time, so that a change is seen however
// coarse the file system's clock is and however fast the test runs.
bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// What the game reads from a content: titles and items, section by section.
QStringList shown(const DocumentContent &content)
{
    QStringList out;
    for (const DocumentSection &section : content.sections)
        out << section.title() + u'|' + section.items().join(u'/');
    return out;
}

QStringList shownOnDisk(const QString &path)
{
    return shown(DataDocument::fromBytes(readFile(path)).content());
}

enum class Elsewhere { SameSize, Larger, Removed };

} // namespace

// A data file that another program changes or removes while it is open.
class TestFileChanges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changedElsewhere_data();
    void changedElsewhere();
    void saveWithNothingChangedWritesNothing();
    void saveAsAnotherFileIsNotHeldUp();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestFileChanges::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"list.txt"_s);
    QVERIFY(writeFile(m_path, kOriginal));
    QVERIFY(setModified(m_path, QDateTime::currentDateTime().addSecs(-3600)));
}

void TestFileChanges::changedElsewhere_data()
{
    QTest::addColumn<Elsewhere>("change");
    QTest::addColumn<bool>("unsavedEdits");

    QTest::newRow("same size, no edits here") << Elsewhere::SameSize << false;
    QTest::newRow("same size, edits here") << Elsewhere::SameSize << true;
    QTest::newRow("larger file, no edits here") << Elsewhere::Larger << false;
    QTest::newRow("larger file, edits here") << Elsewhere::Larger << true;
    QTest::newRow("removed, no edits here") << Elsewhere::Removed << false;
    QTest::newRow("removed, edits here") << Elsewhere::Removed << true;
}

void TestFileChanges::changedElsewhere()
{
    QFETCH(Elsewhere, change);
    QFETCH(bool, unsavedEdits);

    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    QCOMPARE(document.diskChange(), DiskChange::None);
    if (unsavedEdits) {
        const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 0, 2, {u"昼"_s});
        QVERIFY(edit.ok);
        document.setContent(edit.after);
    }

    // The other program's bytes; for the same size, one letter differs.
    QByteArray theirs;
    switch (change) {
    case Elsewhere::SameSize:
        theirs = "=いつ\n朝\n昼\n*****\n"_ba;
        QCOMPARE(theirs.size(), kOriginal.size());
        QVERIFY(writeFile(m_path, theirs));
        QVERIFY(setModified(m_path, QDateTime::currentDateTime()));
        break;
    case Elsewhere::Larger:
        theirs = "=いつ\n朝\n夜\n夕方\n*****\n=どこで\n駅\n*****\n"_ba;
        // Written whole under another name and renamed into place, as most
        // text editors save.
        QVERIFY(writeFile(m_path + u".new"_s, theirs));
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::rename(m_path + u".new"_s, m_path));
        break;
    case Elsewhere::Removed:
        QVERIFY(QFile::remove(m_path));
        break;
    }
    QCOMPARE(document.diskChange(), change == Elsewhere::Removed ? DiskChange::Removed : DiskChange::Changed);

    DataDocument::SaveResult saved = document.save();
    if (change == Elsewhere::Removed) {
        // Nothing on disk to lose: the file is written again.
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QVERIFY(saved.written);
        QCOMPARE(shownOnDisk(m_path), shown(document.content()));
        QCOMPARE(document.diskChange(), DiskChange::None);
        return;
    }
    // Never overwritten without asking, edits or not.
    QVERIFY(!saved.ok);
    QVERIFY(saved.changedElsewhere);
    QVERIFY(saved.message.contains(u"ほかのプログラム"_s));
    QCOMPARE(readFile(m_path), theirs);
    QCOMPARE(document.diskChange(), DiskChange::Changed);

    // Reading the file again takes the other program's text and its stamp.
    DataDocument reread;
    QVERIFY(reread.open(m_path).ok);
    QCOMPARE(shown(reread.content()), shown(DataDocument::fromBytes(theirs).content()));
    QCOMPARE(reread.diskChange(), DiskChange::None);

    // Asked, the player may keep their own text.
    saved = document.save(DataDocument::SaveMode::Overwrite);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(shownOnDisk(m_path), shown(document.content()));
    QCOMPARE(document.diskChange(), DiskChange::None);
    QCOMPARE(reread.diskChange(), DiskChange::Changed);
}

void TestFileChanges::saveWithNothingChangedWritesNothing()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    const QDateTime before = QFileInfo(m_path).lastModified();
    DataDocument::SaveResult saved = document.save();
    QVERIFY(saved.ok);
    QVERIFY(!saved.written);
    QCOMPARE(QFileInfo(m_path).lastModified(), before);

    // An edit and its undo leave the same content: still nothing to write.
    const DocumentContent read = document.content();
    document.setContent(DocumentEdits::setItem(read, 0, 0, u"晩"_s).after);
    document.setContent(read);
    saved = document.save();
    QVERIFY(saved.ok);
    QVERIFY(!saved.written);
    QCOMPARE(QFileInfo(m_path).lastModified(), before);

    // An edit is written, and then the next save has nothing to do again.
    document.setContent(DocumentEdits::setItem(read, 0, 0, u"晩"_s).after);
    saved = document.save();
    QVERIFY(saved.ok);
    QVERIFY(saved.written);
    QCOMPARE(readFile(m_path), "=いつ\n晩\n夜\n*****\n"_ba);
    QVERIFY(setModified(m_path, before));
    // The new time is another program's doing; a save asks first.
    QVERIFY(document.save().changedElsewhere);

    // A save in another form writes even an unchanged content.
    DataDocument again;
    QVERIFY(again.open(m_path).ok);
    saved = again.saveAs(m_path, DataFileFormat::legacy());
    QVERIFY(saved.ok);
    QVERIFY(saved.written);
    QVERIFY(readFile(m_path).contains("\r\n"));
}

void TestFileChanges::saveAsAnotherFileIsNotHeldUp()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    QVERIFY(writeFile(m_path, "=どこで\n駅\n*****\n"_ba));
    QVERIFY(setModified(m_path, QDateTime::currentDateTime()));
    const QString other = m_dir->filePath(u"mine.txt"_s);
    const DataDocument::SaveResult saved = document.saveAs(other, document.format());
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(saved.written);
    QCOMPARE(readFile(other), kOriginal);
    QCOMPARE(document.path(), QFileInfo(other).absoluteFilePath());
    QCOMPARE(document.diskChange(), DiskChange::None);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestFileChanges)
#include "tst_filechanges.moc"
