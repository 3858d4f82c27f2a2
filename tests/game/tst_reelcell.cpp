#include "JapaneseFonts.h"
#include "ReelCell.h"

#include <QFontMetrics>
#include <QRawFont>
#include <QTest>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

namespace {

// The item cell's size on a 96 dpi screen: 3855 × 375 twips.
constexpr QSize kCellSize(257, 25);

QFont cellFont()
{
    QFont font;
    font.setPointSizeF(14.25);
    return font;
}

} // namespace

class tst_ReelCell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shortTextShowsWhole();
    void longerTextShrinksFirst();
    void longItemCostsTheSame_data();
    void longItemCostsTheSame();
    void cutShowsEvenBehindZeroWidthCharacters();
    void plainTextFitsUnmeasured_data();
    void plainTextFitsUnmeasured();
    void lineBreaksAndControlsShowAsSymbols_data();
    void lineBreaksAndControlsShowAsSymbols();
};

void tst_ReelCell::initTestCase()
{
    installFontSubstitutions();
}

void tst_ReelCell::shortTextShowsWhole()
{
    ReelCell cell(cellFont());
    cell.resize(kCellSize);
    cell.setCellText(u"朝"_s);
    QCOMPARE(cell.text(), u"朝"_s);
    QCOMPARE(cell.font().pointSizeF(), 14.25);
    QVERIFY(cell.toolTip().isEmpty());
}

void tst_ReelCell::longerTextShrinksFirst()
{
    ReelCell cell(cellFont());
    cell.resize(kCellSize);
    const int room = cell.contentsRect().width() - 2;
    // A text a little wider than the cell at the design size.
    QString text = u"あ"_s;
    while (QFontMetrics(cellFont()).horizontalAdvance(text) <= room * 1.1)
        text += u'あ';
    cell.setCellText(text);
    QCOMPARE(cell.text(), text);
    QVERIFY(cell.font().pointSizeF() < 14.25);
    QVERIFY(cell.font().pointSizeF() >= 14.25 * 0.6);
    QVERIFY(cell.toolTip().isEmpty());
    QVERIFY(QFontMetrics(cell.font()).horizontalAdvance(text) <= room);
}

void tst_ReelCell::longItemCostsTheSame_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::newRow("narrow letters") << QChar(u'i');
    QTest::newRow("wide letters") << QChar(u'あ');
    QTest::newRow("blanks") << QChar(u' ');
}

void tst_ReelCell::longItemCostsTheSame()
{
    // A cell measures only the beginning that could ever be seen, so a ten
    // thousand times longer item costs no more, and its tooltip stays short.
    QFETCH(QChar, letter);
    ReelCell cell(cellFont());
    cell.resize(kCellSize);

    cell.setCellText(QString(1000, letter) + u"1"_s);
    const qsizetype shortCost = cell.measuredCharacters();
    QVERIFY(shortCost > 0);
    cell.setCellText(QString(10'000'000, letter));
    QCOMPARE(cell.measuredCharacters(), shortCost);
    // A handful of measurements of what fits into the cell, at most.
    QVERIFY2(shortCost <= qsizetype(8 * 2) * kCellSize.width(), qPrintable(QString::number(shortCost)));

    QVERIFY(cell.text().endsWith(u'…'));
    QVERIFY(cell.text().size() < 1000);
    // Eliding looks at little more than what shows: a spinning row of long
    // items is shaped no wider than its cell, not as wide as its smallest
    // size could ever show.
    QVERIFY2(shortCost <= 10 * cell.text().size(),
             qPrintable(u"%1 measured for %2 shown"_s.arg(shortCost).arg(cell.text().size())));
    QCOMPARE(cell.font().pointSizeF(), 14.25 * 0.6);
    QVERIFY(!cell.toolTip().isEmpty());
    // Escaped as HTML, a character takes at most six (&nbsp;).
    QVERIFY(cell.toolTip().size() < 6 * ReelCell::TooltipCharacters + 100);
    QCOMPARE(cell.cellText().size(), 10'000'000);
}

void tst_ReelCell::plainTextFitsUnmeasured_data()
{
    QTest::addColumn<bool>("japaneseFace");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("measured");
    QTest::newRow("kana and kanji") << true << u"ある晴れた日に"_s << false;
    QTest::newRow("latin letters and digits") << true << u"Sunday 9:30"_s << false;
    QTest::newRow("kana from a face without them") << false << u"ある晴れた日に"_s << true;
    QTest::newRow("combining accents") << true << u"cafe\u0301"_s << true;
    QTest::newRow("joined script") << true << u"سلام"_s << true;
    // Empty: as many narrow letters as pass the widest advance's bound, and one.
    QTest::newRow("narrow letters past the bound") << true << QString() << true;
}

void tst_ReelCell::plainTextFitsUnmeasured()
{
    // Plain text that fits by the widest advance of its characters is not
    // measured; whichever way the fit goes, the text shows whole at the design
    // size only where it is no wider than the room.
    QFETCH(bool, japaneseFace);
    QFETCH(QString, text);
    QFETCH(bool, measured);
    const QFont font = japaneseFace ? installedGothicFont(proportionalGothicFamily(), 14.25) : cellFont();
    if (japaneseFace && !QRawFont::fromFont(font).supportsCharacter(U'あ'))
        QSKIP("no Japanese face is installed");
    ReelCell cell(font);
    cell.resize(kCellSize);
    const int room = cell.contentsRect().width() - 2;
    if (text.isEmpty())
        text = QString(qsizetype(room * 0.9 / QFontMetricsF(font).maxWidth()) + 1, u'i');
    cell.setCellText(text);
    QCOMPARE(cell.measuredCharacters() > 0, measured);
    QCOMPARE(cell.text(), text);
    QCOMPARE(cell.font().pointSizeF(), 14.25);
    QVERIFY(QFontMetrics(cell.font()).horizontalAdvance(text) <= room);
}

void tst_ReelCell::cutShowsEvenBehindZeroWidthCharacters()
{
    ReelCell cell(cellFont());
    cell.resize(kCellSize);
    cell.setCellText(u"a"_s + QString(100'000, QChar(0x200B)) + u"b"_s);
    QVERIFY2(cell.text().endsWith(u'…'), qPrintable(cell.text().right(3)));
    QVERIFY(cell.text().startsWith(u'a'));
}

void tst_ReelCell::lineBreaksAndControlsShowAsSymbols_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tab") << u"a\tb"_s << u"a→b"_s;
    QTest::newRow("line feed") << u"a\nb"_s << u"a↵b"_s;
    QTest::newRow("line separator") << u"a\u2028b"_s << u"a↵b"_s;
    QTest::newRow("next line") << u"a\u0085b"_s << u"a↵b"_s;
    QTest::newRow("paragraph separator") << u"a\u2029b"_s << u"a↵b"_s;
    QTest::newRow("right-to-left override") << u"a\u202Eb"_s << u"a\uFFFDb"_s;
    QTest::newRow("escape") << u"\u001B[31m"_s << u"\uFFFD[31m"_s;
    QTest::newRow("delete") << u"a\u007Fb"_s << u"a\uFFFDb"_s;
}

void tst_ReelCell::lineBreaksAndControlsShowAsSymbols()
{
    // A cell shows one line; nothing in the item may break it or turn the
    // text around.
    QFETCH(QString, item);
    QFETCH(QString, shown);
    ReelCell cell(cellFont());
    cell.resize(kCellSize);
    cell.setCellText(item);
    QCOMPARE(cell.text(), shown);
    QCOMPARE(cell.cellText(), item);
}

QTEST_MAIN(tst_ReelCell)
#include "tst_reelcell.moc"
