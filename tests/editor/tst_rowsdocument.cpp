/*
 * Checks that rows of words (a title, an optional suffix and a list of words) become a data file
 * that reads back as the same rows. The rows go through documentFromRows, which gives a document
 * and counts of the words written and left out; the document is then encoded to bytes or saved to
 * disk. One test compares the exact text, and the others read the result with the section reader
 * and compare its tables with the rows.
 */
#include "RowsDocument.h"
#include "SectionReader.h"
#include "SectionTables.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class tst_RowsDocument : public QObject
{
    Q_OBJECT

private slots:
    void rowsBecomeSections();
    void wordsTheGameWouldNotReadAreLeftOut_data();
    void wordsTheGameWouldNotReadAreLeftOut();
    void writtenFileLoadsAsTheRows();
};

void tst_RowsDocument::rowsBecomeSections()
{
    const QList<RowOfWords> rows{
        {u"いつ"_s, QString(), {u"朝"_s, u"真夜中"_s}},
        {u"どこで"_s, u"で"_s, {u"駅"_s}},
        {u"だれが"_s, u"が"_s, {}},
        {u"何をした"_s, QString(), {u"踊った"_s, u"寝た"_s}},
    };
    const RowsDocument built = documentFromRows(rows);
    // The five are 朝, 真夜中, 駅, 踊った and 寝た; titles and suffixes are not counted.
    QCOMPARE(built.wordsWritten, 5);
    QCOMPARE(built.wordsLeftOut, 0);
    QVERIFY(built.document.isUntitled());
    const DataDocument::Encoded encoded = built.document.encode(DataFileFormat::newFileDefault());
    QVERIFY(encoded.ok);
    // An @ line appears only for a row with a suffix. だれが has no words and still gets its title,
    // suffix and terminator, so the rows after it keep their places.
    QCOMPARE(
        QString::fromUtf8(encoded.bytes),
        u"=いつ\n朝\n真夜中\n*****\n=どこで\n@で\n駅\n*****\n=だれが\n@が\n*****\n=何をした\n踊った\n寝た\n*****\n"_s);
}

void tst_RowsDocument::wordsTheGameWouldNotReadAreLeftOut_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("terminator") << u"*****"_s;
    QTest::newRow("title") << u"=いつ"_s;
    QTest::newRow("suffix") << u"@が"_s;
    QTest::newRow("comment") << u";メモ"_s;
    QTest::newRow("marker") << u"[ENABLED]"_s;
    QTest::newRow("line break") << u"朝\n夜"_s;
    QTest::newRow("carriage return") << u"朝\r夜"_s;
    QTest::newRow("empty") << QString();
}

void tst_RowsDocument::wordsTheGameWouldNotReadAreLeftOut()
{
    // Words that reach the file from elsewhere are checked again: each bad
    // one is counted and left out, and the good ones around it stay.
    QFETCH(QString, word);
    const QList<RowOfWords> rows{
        {u"いつ"_s, QString(), {u"朝"_s, word, u"夜"_s}},
        {u"どこで"_s, QString(), {word}},
        {u"だれが"_s, QString(), {u"猫"_s}},
        {u"何をした"_s, QString(), {u"寝た"_s}},
    };
    const RowsDocument built = documentFromRows(rows);
    // The bad word sits in two rows, so it counts twice; the four written are 朝, 夜, 猫 and 寝た.
    QCOMPARE(built.wordsLeftOut, 2);
    QCOMPARE(built.wordsWritten, 4);
    const DataDocument::Encoded encoded = built.document.encode(DataFileFormat::newFileDefault());
    QVERIFY(encoded.ok);
    SectionTables tables;
    QVERIFY(ReadSectionsFromBytes(encoded.bytes, tables).ok);
    QCOMPARE(tables.sectionCount(), 4);
    QCOMPARE(tables.itemCount(1), 2);
    QCOMPARE(tables.itemText(1, 1), u"朝"_s);
    QCOMPARE(tables.itemText(1, 2), u"夜"_s);
    // どこで lost its only word but stays as an empty section 2; dropping it would move the later
    // rows up by one.
    QCOMPARE(tables.itemCount(2), 0);
    QCOMPARE(tables.rowTitle(2), u"どこで"_s);
}

void tst_RowsDocument::writtenFileLoadsAsTheRows()
{
    // Text that careless handling would change: a direction control character in a title, markup,
    // a character that takes two QChars, and spaces at both ends of a word.
    const QList<RowOfWords> rows{
        {u"いつ\u202e"_s, QString(), {u"<b>朝</b>"_s, u"𠮷野家の前"_s}},
        {u"どこで"_s, u"で"_s, {u"  駅  "_s}},
        {u"だれが"_s, u"が"_s, {u"ペンギン"_s}},
        {u"何をした"_s, QString(), {u"寝た"_s}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"guests.DAT"_s);
    RowsDocument built = documentFromRows(rows);
    const DataDocument::SaveResult saved = built.document.saveAs(path, DataFileFormat::newFileDefault());
    QVERIFY2(saved.ok, qPrintable(saved.message));
    SectionTables tables;
    const LoadResult load = ReadSections(path, tables);
    QVERIFY2(load.ok, qPrintable(load.reason));
    QCOMPARE(tables.sectionCount(), 4);
    for (int row = 0; row < 4; ++row) {
        // The tables count sections and items from 1, the lists from 0.
        QCOMPARE(tables.rowTitle(row + 1), rows[row].title);
        QCOMPARE(tables.itemSuffix(row + 1), rows[row].suffix);
        QCOMPARE(tables.itemCount(row + 1), rows[row].words.size());
        for (int k = 0; k < rows[row].words.size(); ++k)
            QCOMPARE(tables.itemText(row + 1, k + 1), rows[row].words[k]);
    }
}

QTEST_APPLESS_MAIN(tst_RowsDocument)
#include "tst_rowsdocument.moc"
