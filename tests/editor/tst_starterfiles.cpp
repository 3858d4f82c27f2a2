/*
 * Checks the starter data files and the functions that find them and read their theme. Each
 * starter found in the data folder becomes a data row; its file goes through the report and then
 * the document, and last serves as the template for a new document that is saved elsewhere. The
 * other tests cover the order of the folder search and the theme line with small inputs of their
 * own.
 */
#include "DataDocument.h"
#include "DataFileReport.h"
#include "StarterFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

class TestStarterFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyStarterPlaysWell_data();
    void everyStarterPlaysWell();
    void foundInTheFirstFolderThatHasThem();
    void themeLine();
};

void TestStarterFiles::everyStarterPlaysWell_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("theme");
    const QList<StarterFile> starters = findStarterFiles({QStringLiteral(PORUKANO_DATA_DIR)});
    // The floor of five makes a wrong or empty data folder fail here and not go on with few rows.
    QVERIFY(starters.size() >= 5);
    for (const StarterFile &starter : starters)
        QTest::newRow(qPrintable(starter.theme)) << starter.path << starter.theme;
}

void TestStarterFiles::everyStarterPlaysWell()
{
    QFETCH(QString, path);
    QFETCH(QString, theme);

    // The checker's own report: playable, and nothing to warn about.
    const DataFileReport report = DataFileReport::inspect(path);
    QVERIFY2(report.playable(), qPrintable(report.error()));
    QStringList warnings;
    for (const ReportWarning &w : report.warnings())
        warnings << w.message();
    // Compared as lists, so that a failure prints the text of a warning.
    QCOMPARE(warnings, QStringList());

    // The four rows, each with plenty to draw from, and a spare section
    // kept out of the deal.
    DataDocument document;
    QVERIFY(document.open(path).ok);
    const DocumentContent &content = document.content();
    const QStringList titles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    const QStringList suffixes{QString(), u"で"_s, u"が"_s, QString()};
    QCOMPARE(report.deal().size(), 4);
    for (int r = 0; r < 4; ++r) {
        // deal() gives section numbers counted from 1, while the content's list counts from 0.
        const DocumentSection &section = content.sections[report.deal()[r] - 1];
        QCOMPARE(section.title(), titles[r]);
        QCOMPARE(section.suffix(), suffixes[r]);
        QVERIFY2(section.itemCount() >= 40, qPrintable(u"%1: %2 items"_s.arg(titles[r]).arg(section.itemCount())));
        const QStringList items = section.items();
        // A set drops repeats, so equal sizes mean that no item appears twice.
        QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), section.itemCount());
    }
    // Each true adds 1. A marked section without items adds nothing, so exactly one that has items
    // must be there.
    int marked = 0;
    for (const DocumentSection &section : content.sections)
        marked += section.isMarked() && section.itemCount() > 0;
    QCOMPARE(marked, 1);
    QVERIFY(!theme.isEmpty());

    // Started from, it is a new file: the installed one is never written.
    const QByteArray installed = [&] {
        // Read before the copy is made and saved, to compare the file with afterwards.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    DataDocument copy = DataDocument::fromTemplate(installed);
    QVERIFY(copy.isUntitled());
    QTemporaryDir dir;
    QVERIFY(copy.saveAs(dir.filePath(u"mine.DAT"_s), DataFileFormat::legacy()).ok);
    QCOMPARE(copy.path(), dir.filePath(u"mine.DAT"_s));
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), installed);
}

void TestStarterFiles::foundInTheFirstFolderThatHasThem()
{
    QTemporaryDir empty;
    QTemporaryDir other;
    QFile file(other.filePath(u"starter-9-x.DAT"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("=a\n*****\n");
    // Closing flushes the buffered bytes, so the search finds them on disk.
    file.close();
    const QList<StarterFile> found = findStarterFiles({empty.path(), other.path(), QStringLiteral(PORUKANO_DATA_DIR)});
    // The empty folder is passed over and the search stops at the second; going on to the data
    // folder would have added more starters.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].theme, u"starter-9-x"_s); // no theme line: the file's name
}

void TestStarterFiles::themeLine()
{
    // Neither the space after the colon nor the line end belongs to the theme, and the space may
    // be missing.
    QCOMPARE(starterTheme(u";テーマ: 学校\r\n=いつ\r\n"_s), u"学校"_s);
    QCOMPARE(starterTheme(u";テーマ:会社"_s), u"会社"_s);
    // A theme line that comes after a title does not count.
    QCOMPARE(starterTheme(u"=いつ\n;テーマ: 学校\n"_s), QString());
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestStarterFiles)
#include "tst_starterfiles.moc"
