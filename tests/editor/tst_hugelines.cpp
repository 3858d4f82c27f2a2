// Files with lines far longer than one piece of work: the editor reads them
// in pieces on several threads, and must read them exactly as the game's
// loader does, keep their bytes, and check a save against what the game
// will read.

#include "DataDocument.h"
#include "DocumentEdits.h"
#include "FileWork.h"
#include "FindReplace.h"
#include "SectionReader.h"
#include "SectionTables.h"
#include "Utf8Lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Long enough for several pieces and stretches of work.
constexpr qsizetype kLong = qsizetype(9) * 1024 * 1024;

// text repeated to at least `bytes` bytes of UTF-8.
QByteArray repeatedTo(const QString &text, qsizetype bytes)
{
    const QByteArray one = text.toUtf8();
    return one.repeated(bytes / one.size() + 1);
}

// What the loader makes of the bytes: each section's title, suffix and items.
QStringList loaded(QByteArrayView bytes)
{
    SectionTables tables;
    const LoadResult result = ReadSectionsFromBytes(bytes, tables);
    if (!result.ok)
        return {u"failed: "_s + result.reason};
    QStringList out;
    for (int s = 1; s <= tables.sectionCount(); ++s) {
        out << tables.rowTitle(s) << tables.itemSuffix(s);
        for (int k = 1; k <= tables.itemCount(s); ++k)
            out << tables.itemText(s, k);
        out << u"--"_s;
    }
    return out;
}

QStringList shown(const DocumentContent &content)
{
    QStringList out;
    for (const DocumentSection &section : content.sections)
        out << section.title() << section.suffix() << section.items() << u"--"_s;
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestHugeLines : public QObject
{
    Q_OBJECT

private slots:
    void readAsTheLoaderReads_data();
    void readAsTheLoaderReads();
    void validUtf8IsReadInPieces_data();
    void validUtf8IsReadInPieces();
    void editedFileSavesOnlyTheChange();
    void saveRefusesTextTheGameReadsOtherwise();
    void findInAHugeItem_data();
    void findInAHugeItem();
};

void TestHugeLines::readAsTheLoaderReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");

    const QByteArray head = "=いつ\n"_ba;
    const QByteArray tail = "\n朝\n*****\n=どこで\n駅\n*****\n"_ba;
    QTest::newRow("three-byte characters") << head + repeatedTo(u"長"_s, kLong) + tail << TextEncoding::Utf8;
    // Pieces are cut between characters whatever their length.
    QTest::newRow("characters of one to four bytes")
        << head + repeatedTo(u"aé長𠮷"_s, kLong) + tail << TextEncoding::Utf8;
    QTest::newRow("with a byte-order mark, CR LF")
        << "\xEF\xBB\xBF=いつ\r\n"_ba + repeatedTo(u"長"_s, kLong) + "\r\n*****\r\n"_ba << TextEncoding::Utf8;
    QTest::newRow("a U+FEFF inside a long line is text")
        << head + repeatedTo(u"長\uFEFF"_s, kLong) + tail << TextEncoding::Utf8;
    // Short lines with line ends of every kind, in sections that keep
    // within the loader's limits.
    QTest::newRow("many short lines, mixed line ends")
        << head + repeatedTo(u"朝\r\n夜\r昼\n"_s.repeated(3000) + u"*****\r\n"_s, kLong) + tail << TextEncoding::Utf8;
    QTest::newRow("last line without line end") << head + repeatedTo(u"長"_s, kLong) << TextEncoding::Utf8;
    // A byte that is no UTF-8, far behind the start: the file is Shift_JIS,
    // as the loader reads it.
    QByteArray broken = head + repeatedTo(u"a"_s, kLong) + tail;
    broken[broken.size() / 2] = char(0x82);
    broken[broken.size() / 2 + 1] = char(0xA0);
    QTest::newRow("shift_jis behind a long UTF-8 start") << broken << TextEncoding::ShiftJis;
    // With the mark it stays UTF-8, the bad bytes read as U+FFFD.
    QByteArray markedBroken = "\xEF\xBB\xBF"_ba + head + repeatedTo(u"長"_s, kLong) + tail;
    markedBroken[markedBroken.size() / 2] = char(0xFF);
    QTest::newRow("broken UTF-8 behind a mark") << markedBroken << TextEncoding::Utf8;
    // A file is read, and looked at, a block and a cell at a time: a CR LF
    // split by either is still one line end.
    QByteArray split = head;
    split += QByteArray(Utf8Scan::cellBytes - 1 - split.size(), 'a') + "\r\n"_ba;
    split += QByteArray(BlockWatch::blockBytes - 1 - split.size(), 'b') + "\r\n"_ba;
    QTest::newRow("CR LF across a cell and a block") << split + repeatedTo(u"長"_s, kLong) + tail << TextEncoding::Utf8;
}

void TestHugeLines::readAsTheLoaderReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);

    const DataDocument document = DataDocument::fromBytes(bytes, u"/unused"_s);
    QCOMPARE(document.format().encoding, encoding);
    const QStringList expected = loaded(bytes);
    QVERIFY(!expected.first().startsWith(u"failed"_s));
    QVERIFY(shown(document.content()) == expected);
    const DataDocument::Encoded written = document.encode();
    QVERIFY2(written.ok, qPrintable(written.problem));
    QVERIFY(written.bytes == bytes);

    // Opened from a file, as the window opens it: read in blocks and looked
    // at while they come in, to the same document.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"huge.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    DataDocument opened;
    QVERIFY(opened.open(path, WorkControl{}).ok);
    QCOMPARE(opened.format().encoding, encoding);
    QVERIFY(shown(opened.content()) == expected);
    QVERIFY(opened.encode().bytes == bytes);
}

// Bytes that are UTF-8 throughout are read in pieces straight into the
// lines' text. A piece whose text is counted wrong would be refused and the
// file read again the slow way, to the same text: so the fast read is
// checked on its own here.
void TestHugeLines::validUtf8IsReadInPieces_data()
{
    QTest::addColumn<QString>("repeated");

    QTest::newRow("ASCII") << u"abc"_s;
    QTest::newRow("two-byte") << u"é"_s;
    QTest::newRow("three-byte") << u"長"_s;
    QTest::newRow("four-byte") << u"𠮷"_s;
    // Odd lengths put the characters across every place in an eight-byte word.
    QTest::newRow("one to four bytes") << u"aé長𠮷"_s;
    QTest::newRow("four-byte after odd runs") << u"ab𠮷é𠮷長a"_s;
    QTest::newRow("a mark and a noncharacter") << u"長\uFEFF\uFFFF"_s;
}

void TestHugeLines::validUtf8IsReadInPieces()
{
    QFETCH(QString, repeated);

    const QByteArray huge = repeatedTo(repeated, kLong) + "x"_ba;
    const QByteArray bytes = "=いつ\n"_ba + huge + "\n朝\n"_ba + repeatedTo(repeated, kLong / 3) + "yz"_ba;
    const QList<QByteArray> expected = bytes.split('\n');
    // Once on its own, once with what is counted while the file is read.
    Utf8Scan scan(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += BlockWatch::blockBytes)
        scan.see(at, QByteArrayView(bytes).sliced(at, std::min(BlockWatch::blockBytes, bytes.size() - at)));
    const Utf8Scan *const scans[] = {nullptr, &scan};
    for (const Utf8Scan *given : scans) {
        const std::optional<Utf8Lines> lines = readUtf8Lines(bytes, 0, {}, given);
        QVERIFY(lines);
        QCOMPARE(lines->lines.size(), 4);
        for (qsizetype i = 0; i < 4; ++i)
            QVERIFY2(lines->lines[i].text == QString::fromUtf8(expected[i]), qPrintable(QString::number(i)));
    }
}

void TestHugeLines::editedFileSavesOnlyTheChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.DAT"_s);
    const QByteArray huge = repeatedTo(u"長𠮷"_s, kLong);
    const QByteArray before = "=いつ\r\n"_ba + huge + "\r\n朝\n*****\r\n"_ba;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    DataDocument document;
    QVERIFY(document.open(path).ok);
    document.setContent(DocumentEdits::setItem(document.content(), 0, 1, u"夜"_s).after);
    const DataDocument::SaveResult saved = document.save();
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(saved.written);
    QVERIFY(fileBytes(path) == "=いつ\r\n"_ba + huge + "\r\n夜\n*****\r\n"_ba);

    // The huge item itself changed, and written anew.
    document.setContent(DocumentEdits::setItem(document.content(), 0, 0, QString::fromUtf8(huge) + u"!"_s).after);
    QVERIFY(document.save().ok);
    QVERIFY(fileBytes(path) == "=いつ\r\n"_ba + huge + "!\r\n夜\n*****\r\n"_ba);
}

void TestHugeLines::saveRefusesTextTheGameReadsOtherwise()
{
    // A line that holds a line end would be two lines to the game: the save
    // is refused and the old file stays as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.DAT"_s);
    const QByteArray before = "=いつ\n"_ba + repeatedTo(u"長"_s, kLong) + "\n*****\n"_ba;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    DataDocument document;
    QVERIFY(document.open(path).ok);
    DocumentContent content = document.content();
    content.sections[0].insertLine(1, DocumentLine::fresh(u"朝\n夜"_s));
    document.setContent(content);
    for (const DataFileFormat &format : {document.format(), DataFileFormat{TextEncoding::Utf16LE, true, LineEnd::Lf}}) {
        const DataDocument::SaveResult saved = document.saveAs(path, format, DataDocument::SaveMode::Overwrite);
        QVERIFY(!saved.ok);
        QVERIFY2(saved.message.contains(u"項目が 2 個ではなく 3 個"_s), qPrintable(saved.message));
        QVERIFY(fileBytes(path) == before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"huge.DAT"_s});
    }
}

void TestHugeLines::findInAHugeItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("widthInsensitive");

    const qsizetype units = qsizetype(3) * 1024 * 1024;
    QString sparse = QString(units, u'長');
    for (qsizetype at = 7; at < units; at += 99'991)
        sparse.replace(at, 2, u"項目"_s);
    QTest::newRow("sparse hits") << sparse << u"項目"_s << false;
    // Hits that overlap: each is looked for behind the last, wherever the
    // stretches searched at once begin.
    QTest::newRow("overlapping hits") << QString(units + 1, u'a') << u"aaa"_s << false;
    QTest::newRow("overlapping hits, width-insensitive") << QString(units + 2, u'a') << u"ａａ"_s << true;
    QTest::newRow("kanji, width-insensitive") << sparse << u"項目"_s << true;
    // One letter that folds to another: the item is folded as a whole.
    QString wide = sparse;
    wide[units / 2] = u'ｶ';
    wide[units / 2 + 1] = u'長';
    QTest::newRow("a half-width letter in a huge item") << wide << u"カ長"_s << true;
}

void TestHugeLines::findInAHugeItem()
{
    QFETCH(QString, item);
    QFETCH(QString, needle);
    QFETCH(bool, widthInsensitive);

    DataDocument document = DataDocument::fromBytes("=いつ\n朝\n*****\n"_ba);
    document.setContent(DocumentEdits::setItem(document.content(), 0, 0, item).after);
    // What one search from the start finds, in the item's folded form.
    const QString folded = widthInsensitive ? item.normalized(QString::NormalizationForm_KC) : item;
    const QString sought = widthInsensitive ? needle.normalized(QString::NormalizationForm_KC) : needle;
    QCOMPARE(folded.size(), item.size()); // every case folds letter for letter
    QList<FindHit> expected;
    for (qsizetype at = folded.indexOf(sought); at >= 0 && expected.size() < 2'000'000;
         at = folded.indexOf(sought, at + sought.size()))
        expected.append({0, FindField::Item, 0, at, sought.size()});
    QVERIFY(!expected.isEmpty());

    FindQuery query;
    query.text = needle;
    query.widthInsensitive = widthInsensitive;
    const FindResult found = findAll(document.content(), query, 2'000'000);
    QCOMPARE(found.hits.size(), expected.size());
    QVERIFY(found.hits == expected);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestHugeLines)
#include "tst_hugelines.moc"
