/*
 * Qt Test cases for the picture that shows a game's titles and items as one card. Cards are made
 * in three ways: straight from strings, by the main window after a game, and from a history entry.
 * The checks work at two levels: the layout that a card reports (blocks, boxes, cells, text sizes)
 * and the pixels that render() or an exported PNG holds. The window and history cases go through
 * the clipboard and a scripted save dialog, so the clipboard is cleared before a copy and the
 * dialog's answer is set before a save.
 */
#include "MainWindowHarness.h"

#include "CardPicture.h"
#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "JapaneseFonts.h"
#include "PartyDialogs.h"
#include "PartyFeatures.h"
#include "PhraseWrap.h"
#include "ReelCell.h"
#include "SentenceCard.h"
#include "ShareFeature.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using namespace porukano::test;

namespace {

// Answers the dialogs without a user. A test sets saveAnswer before it triggers a save and reads
// asked afterwards to see what was put to the user.
class ScriptedDialogs final : public PartyDialogs
{
public:
    QString saveFileName(QWidget *, const QString &title, const QString &, const QString &suggested) override
    {
        // Title and suggested name become one entry, joined by a bar, so a single string
        // comparison covers both and the size of the list counts the dialogs.
        asked << title + u'|' + suggested;
        return saveAnswer;
    }
    // Says yes at once and leaves no trace in asked.
    bool confirm(QWidget *, const QString &) override { return true; }

    QString saveAnswer;
    QStringList asked;
};

// Appends whole copies until the length is reached, then cuts, so the last copy may be partial: 13
// characters repeated to 230 make 18 copies, 234 characters, cut to 230. The length counts UTF-16
// units. The piece must not be empty, or the loop would not end.
QString repeated(const QString &piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// The text of a block as drawn, without the spaces that ended its lines.
QString drawnText(const SentenceCard::Block &block)
{
    // Every U+0020 goes, also those inside a line, so an expected text with spaces must have them
    // removed too. The ideographic space U+3000 stays.
    return block.lines.join(QString()).remove(u' ');
}

// The PNG the clipboard holds, decoded.
QImage clipboardPng()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The null image returned here has size 0 x 0, so a copy that put no PNG on the clipboard
    // fails at the caller's size check.
    if (!data || !data->hasFormat(u"image/png"_s))
        return {};
    return QImage::fromData(data->data(u"image/png"_s), "PNG");
}

// Whether anything light is drawn on the cell's colour inside rect.
bool hasTextIn(const QImage &image, const QRect &rect)
{
    // Clipping keeps pixelColor() within the image. If nothing is left, bottom() lies above top(),
    // the loops do not run and the answer is false.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Lightness runs from 0 to 255 and one pixel above 160 is enough. This works as long
            // as the background inside rect stays at or below that value.
            if (image.pixelColor(x, y).lightness() > 160)
                return true;
        }
    }
    return false;
}

// Sets what the history case needs and leaves the other fields at their defaults; a caller that
// wants stars sets them afterwards.
HistoryEntry game(const QDateTime &time, const QString &file, const QStringList &items)
{
    HistoryEntry entry;
    entry.time = time;
    entry.dataFile = file;
    entry.items = items;
    return entry;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data runs before its
// namesake and fills the table from which QFETCH reads, one run for each row.
class tst_SentenceCard : public QObject
{
    Q_OBJECT

private slots:
    void itemsAreDrawnWhole_data();
    void itemsAreDrawnWhole();
    void longTitlesStandAboveTheirItems_data();
    void longTitlesStandAboveTheirItems();
    void fewLinesAreEvenAndCentred_data();
    void fewLinesAreEvenAndCentred();
    void textSizeFollowsTheAmountOfText_data();
    void textSizeFollowsTheAmountOfText();
    void smallPrintNamesTheFileAndTheDate_data();
    void smallPrintNamesTheFileAndTheDate();
    void windowCopiesAndSavesTheCard();
    void historyEntryGivesItsCard();
};

void tst_SentenceCard::itemsAreDrawnWhole_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("drawn");

    // A text of exactly 200 characters has to come out whole; the one of 260 is past the bound and
    // comes out as 200 characters plus the mark.
    const QString japanese = repeated(u"しゃっくりが止まらなくなった喫茶店の店長が、"_s, 200);
    const QString mixed = repeated(u"深夜のコンビニでiPhone 15 Proを拾った"_s, 200);
    const QString word = repeated(u"Supercalifragilistic"_s, 200);
    const QString longer = repeated(u"とても長い話の続きを"_s, 260);
    QTest::newRow("short") << u"朝に"_s << u"朝に"_s;
    QTest::newRow("200 Japanese characters") << japanese << japanese;
    // drawnText() drops spaces, so the expected text does as well. The piece has 25 characters,
    // two of them spaces: 8 copies fill the 200, and 184 characters remain. The copy is needed
    // because remove() changes the string it is called on.
    QTest::newRow("200 mixed characters") << mixed << QString(mixed).remove(u' ');
    QTest::newRow("a Latin word of 200 letters") << word << word;
    // Beyond what the view shows, the cut is marked, as there.
    QTest::newRow("past the bound") << longer << longer.left(200) + u"…"_s;
    // Data shows as data: a tab is made visible, markup stays text.
    QTest::newRow("tab and markup") << u"<b>猫</b>\tが"_s << u"<b>猫</b>→が"_s;
    // The first character and the last each take two UTF-16 units in a QString, so handling the
    // text unit by unit could split them.
    QTest::newRow("outside the basic plane") << u"𠮷野家で😀"_s << u"𠮷野家で😀"_s;
}

void tst_SentenceCard::itemsAreDrawnWhole()
{
    QFETCH(QString, item);
    QFETCH(QString, drawn);

    // The same face goes to the card and into the metrics below; with another one the widths
    // measured here would say nothing about the card's lines.
    const QFont face = installedGothicFont(proportionalGothicFamily(), 12);
    const QStringList titles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    // The item in every row at once: the card is then as crowded as it gets.
    const QStringList items{item, item, item, item};
    const SentenceCard card(titles, items, u"/data/party.DAT"_s, QDateTime::currentDateTime(), 0, face);
    const QImage image = card.render();
    QCOMPARE(image.width(), SentenceCard::Width);
    QCOMPARE(image.size(), card.size());

    // Bottom edge of the row above. Each item cell must start strictly below it, so rows neither
    // overlap nor touch.
    int below = 0;
    for (int r = 0; r < SentenceCard::RowCount; ++r) {
        const SentenceCard::Row &row = card.rows()[r];
        QCOMPARE(drawnText(row.item), drawn);
        QCOMPARE(drawnText(row.title), titles[r]);
        // Each line fits its cell and the cell holds every line.
        QFont font = face;
        // The card chooses the size by the amount of text, so it is read back from the block
        // before anything is measured.
        font.setPixelSize(row.item.pixelSize);
        const QFontMetricsF metrics(font);
        for (const QString &line : row.item.lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= row.item.box.width(), qPrintable(line));
        QVERIFY(row.item.lineHeight >= metrics.lineSpacing());
        QVERIFY(row.item.lineHeight * row.item.lines.size() <= row.item.box.height());
        QVERIFY(row.titleCell.right() < row.itemCell.left());
        QVERIFY(row.itemCell.contains(row.item.box));
        QVERIFY(row.titleCell.contains(row.title.box));
        QVERIFY(row.itemCell.top() > below);
        QVERIFY(row.itemCell.right() < image.width());
        below = row.itemCell.bottom();
        // The last line is drawn in the lowest part of its cell.
        const int lineHeight = row.item.lineHeight;
        // The lines stand as one group centred in the box, so half of the spare height lies below
        // the last line. With a box from 0 to 99 and two lines of 40, 20 are spare: 99 + 1 - 40 -
        // 10 = 50, and the last line covers 50 to 89. The 1 is there because QRect::bottom() is
        // the last row inside the box.
        const int lastLineTop = row.item.box.bottom() + 1 - lineHeight
                                - (row.item.box.height() - lineHeight * int(row.item.lines.size())) / 2;
        QVERIFY(hasTextIn(image, QRect(row.item.box.left(), lastLineTop, row.item.box.width(), lineHeight)));
    }
    QVERIFY(card.fileName().box.top() > below);
    QVERIFY(card.fileName().box.bottom() < image.height());
    QVERIFY(hasTextIn(image, card.date().box));
}

void tst_SentenceCard::longTitlesStandAboveTheirItems_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("item");

    // Titles of 200 characters leave no doubt about the layout; the last row shows that 22
    // characters already move the titles above their items.
    const QString longTitle = repeated(u"とても長い見出しの段"_s, 200);
    QTest::newRow("long titles, short items") << longTitle << u"朝"_s;
    QTest::newRow("long titles, long items") << longTitle << repeated(u"終電を逃した課長が駅前のベンチで"_s, 200);
    QTest::newRow("a title of a few lines") << u"誰にも言えない秘密を抱えたまま眠れなかった人"_s << u"駅で"_s;
}

void tst_SentenceCard::longTitlesStandAboveTheirItems()
{
    QFETCH(QString, title);
    QFETCH(QString, item);

    // No face is handed over here, so the checks below compare cells and heights and do not
    // measure the width of lines.
    const SentenceCard card({title, title, title, title}, {item, item, item, item}, {}, {});
    const QImage image = card.render();
    int below = 0;
    for (const SentenceCard::Row &row : card.rows()) {
        QCOMPARE(drawnText(row.title), title);
        QCOMPARE(drawnText(row.item), item);
        // The title across the card, over its own item.
        QCOMPARE(row.titleCell.width(), row.itemCell.width());
        // Down the card the order is title, item, next title, with a gap at each step: below
        // carries the bottom of the previous item into the next round.
        QVERIFY(row.titleCell.top() > below);
        QVERIFY(row.titleCell.bottom() < row.itemCell.top());
        QVERIFY(row.titleCell.contains(row.title.box));
        QVERIFY(row.title.lineHeight * row.title.lines.size() <= row.title.box.height());
        QVERIFY(hasTextIn(image, row.title.box));
        below = row.itemCell.bottom();
    }
    QVERIFY(below < card.size().height());
}

void tst_SentenceCard::fewLinesAreEvenAndCentred_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<int>("lines");

    // An item of a few lines is made of these phrases in turn, as many as
    // take that many lines of the item's column: how many fit a line depends
    // on the face's widths and on where lines may break (between phrases,
    // or between any two characters where there is no analyser).
    QTest::newRow("two lines") << QStringList{u"しゃっくりが"_s, u"止まらなくなった"_s, u"校長先生が"_s} << 2;
    QTest::newRow("three lines") << QStringList{u"駅前の"_s,   u"商店街の"_s, u"いちばん"_s,
                                                u"奥にある"_s, u"古い"_s,     u"喫茶店で"_s}
                                 << 3;
    // A count of 0 marks the paragraph: its item is built by length, and the test takes the other
    // branch of its checks.
    QTest::newRow("a paragraph") << QStringList{u"終電を逃した課長が駅前のベンチで"_s} << 0;
}

void tst_SentenceCard::fewLinesAreEvenAndCentred()
{
    QFETCH(QStringList, phrases);
    QFETCH(int, lines);

    const QFont face = installedGothicFont(proportionalGothicFamily(), 12);
    // A card with one title and one item, so the checks look at row 0. It uses the face that the
    // metrics are built from.
    const auto cardOf = [&face](const QString &item) { return SentenceCard({u"どこで"_s}, {item}, {}, {}, 0, face); };
    QString item;
    SentenceCard::Block probe;
    if (lines > 0) {
        // The column and the text's size as the card gives a short item.
        probe = cardOf(phrases.first()).rows()[0].item;
        QFont font = face;
        font.setPixelSize(probe.pixelSize);
        const QFontMetricsF metrics(font);
        // Phrases are added in turn, starting over after the last: with three phrases, n = 3 takes
        // the first again. It stops as soon as the text needs the wanted number of lines.
        for (qsizetype n = 0; wrapAtPhrases(item, metrics, probe.box.width()).size() < lines; ++n)
            item += phrases[n % phrases.size()];
        // One phrase could carry the text past the wanted count, and the loop would stop there
        // too. This makes sure that it was met exactly.
        QCOMPARE(wrapAtPhrases(item, metrics, probe.box.width()).size(), lines);
    } else {
        // The phrase has 16 characters, so 120 are seven and a half copies.
        item = repeated(phrases.first(), 120);
    }
    const SentenceCard card = cardOf(item);
    const SentenceCard::Block &block = card.rows()[0].item;
    QCOMPARE(drawnText(block), item);
    // The number of lines was worked out at the probe's size. If the card set the finished item at
    // another size, that number would no longer apply.
    if (lines > 0)
        QCOMPARE(block.pixelSize, probe.pixelSize);
    QFont font = face;
    font.setPixelSize(block.pixelSize);
    const QFontMetricsF metrics(font);
    // Both start at the opposite extreme, the full width and 0, so that the first line replaces
    // them.
    qreal shortest = block.box.width();
    qreal longest = 0;
    for (const QString &line : block.lines) {
        shortest = std::min(shortest, metrics.horizontalAdvance(line));
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    if (lines > 0) {
        // As few lines as the text needs, none far shorter than the others.
        QVERIFY2(block.lines.size() == lines, qPrintable(block.lines.join(u'|')));
        // With a longest line of 500 px, for example, the shortest must have at least 300; a last
        // line of one or two characters would fail.
        QVERIFY2(shortest >= longest * 0.6, qPrintable(block.lines.join(u'|')));
        QCOMPARE(block.alignment, Qt::AlignHCenter);
    } else {
        // A paragraph fills its lines and reads from the left.
        QVERIFY(block.lines.size() > 3);
        QVERIFY(longest > block.box.width() * 0.9);
        QCOMPARE(block.alignment, Qt::AlignLeft);
    }
}

void tst_SentenceCard::textSizeFollowsTheAmountOfText_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("largestSize");
    QTest::addColumn<int>("smallestSize");

    // Both bounds are inclusive, so 64 and 64 demand exactly that size, while 48 and 32 accept
    // anything from 32 to 48.
    QTest::newRow("short items, as large as the card sets text")
        << QStringList{u"朝"_s, u"駅で"_s, u"猫が"_s, u"寝た"_s} << 64 << 64;
    const QString full = repeated(u"終電を逃した課長が駅前のベンチで"_s, 200);
    QTest::newRow("four full items") << QStringList{full, full, full, full} << 48 << 32;
    QTest::newRow("one full item among short ones") << QStringList{u"朝"_s, full, u"猫が"_s, u"寝た"_s} << 64 << 40;
}

void tst_SentenceCard::textSizeFollowsTheAmountOfText()
{
    QFETCH(QStringList, items);
    QFETCH(int, largestSize);
    QFETCH(int, smallestSize);

    const SentenceCard card({u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s}, items, {}, {});
    // Row 0 stands for the whole card here; the loop below then holds every row to the same size.
    const int size = card.rows()[0].item.pixelSize;
    QVERIFY2(size >= smallestSize && size <= largestSize, qPrintable(QString::number(size)));
    // One size for every row, so that the card reads as one sentence.
    for (const SentenceCard::Row &row : card.rows())
        QCOMPARE(row.item.pixelSize, size);
    QVERIFY(card.size().height() <= SentenceCard::TallestHeight);
    // Shrunk to a third, as a chat app shows it, no text is below 10 px.
    QVERIFY(card.date().pixelSize * 400 / SentenceCard::Width >= 10);
    QVERIFY(size * 400 / SentenceCard::Width >= 10);
}

void tst_SentenceCard::smallPrintNamesTheFileAndTheDate_data()
{
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("fileShown");
    QTest::addColumn<QString>("dateShown");

    const QDateTime evening(QDate(2026, 12, 21), QTime(20, 5));
    // Of a path, the last part alone is shown, without its folders.
    QTest::newRow("a path") << u"/home/はなこ/パーティー.DAT"_s << evening << u"パーティー.DAT"_s
                            << u"2026年12月21日20:05"_s;
    QTest::newRow("no file") << QString() << evening << QString() << u"2026年12月21日20:05"_s;
    // U+202E would turn the reading direction of what follows, so U+FFFD is expected in its place.
    // The date of this row shows that month, day and hour get no leading zero, while the minutes
    // keep two digits.
    QTest::newRow("controls in the name") << u"/tmp/a\u202Eb.DAT"_s << QDateTime(QDate(2027, 1, 2), QTime(9, 0))
                                          << u"a\uFFFDb.DAT"_s << u"2027年1月2日9:00"_s;
    // All 124 characters are expected, with no mark for a cut: the bound on items does not apply
    // to the file name.
    QTest::newRow("a long name") << u"/d/"_s + repeated(u"とても長い名前の"_s, 120) + u".DAT"_s << evening
                                 << repeated(u"とても長い名前の"_s, 120) + u".DAT"_s << u"2026年12月21日20:05"_s;
}

void tst_SentenceCard::smallPrintNamesTheFileAndTheDate()
{
    QFETCH(QString, dataFile);
    QFETCH(QDateTime, time);
    QFETCH(QString, fileShown);
    QFETCH(QString, dateShown);

    const SentenceCard card({}, {u"朝"_s, u"駅で"_s, u"猫が"_s, u"寝た"_s}, dataFile, time);
    QCOMPARE(drawnText(card.fileName()), fileShown);
    QCOMPARE(drawnText(card.date()), dateShown);
    // Small print, beside each other, under the rows and on the card.
    QVERIFY(card.fileName().pixelSize < card.rows()[0].item.pixelSize);
    QVERIFY(card.fileName().box.right() < card.date().box.left());
    QVERIFY(card.fileName().box.top() > card.rows().back().itemCell.bottom());
    QVERIFY(card.fileName().box.bottom() < card.size().height());
    QVERIFY(card.date().box.bottom() < card.size().height());
    const QImage image = card.render();
    QVERIFY(hasTextIn(image, card.date().box));
    // Checked both ways: a name must leave light pixels in its box, and without a file the box
    // must stay dark.
    QCOMPARE(hasTextIn(image, card.fileName().box), !fileShown.isEmpty());
}

void tst_SentenceCard::windowCopiesAndSavesTheCard()
{
    // This test runs once at each of the pixel ratios ctest gives it.
    const qreal ratio = qEnvironmentVariable("PORUKANO_TEST_RATIO", u"1"_s).toDouble();
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    Harness h;
    // The harness is given a pointer, so dialogs is declared before h and is destroyed after it.
    h.party.dialogs = &dialogs;
    const QString file = h.writeFile(u"four.dat"_s, fourSections());
    h.args = {file};
    MainWindow &w = h.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // If the window did not really run at the requested ratio, the size checks below would prove
    // nothing about scaling.
    QCOMPARE(w.devicePixelRatioF(), ratio);
    w.Start();

    // The card holds what the rows show.
    const SentenceCard card = w.party().share().card();
    for (int r = 0; r < 4; ++r) {
        auto *title = w.findChild<ReelCell *>(u"Label1_%1"_s.arg(r));
        auto *item = w.findChild<ReelCell *>(u"Label2_%1"_s.arg(r));
        QCOMPARE(drawnText(card.rows()[r].title), title->cellText());
        // shownItem() is compared as it is, spaces included, whereas the title goes through
        // drawnText(), which takes them out.
        QCOMPARE(card.shownItem(r), item->cellText());
    }
    QCOMPARE(drawnText(card.fileName()), u"four.dat"_s);

    // Emptied first, so that the picture read below can only come from this action and not from an
    // earlier copy.
    QApplication::clipboard()->clear();
    w.findChild<QAction *>(u"Menu5_2"_s)->trigger();
    const QImage copied = clipboardPng();
    // The picture has the card's own size in pixels whatever the screen's ratio is; one scaled for
    // a ratio of 2 would be twice as wide.
    QCOMPARE(copied.width(), SentenceCard::Width);
    QCOMPARE(copied.devicePixelRatio(), 1.0);
    QCOMPARE(copied.height(), card.size().height());
    // The clipboard must also answer those who ask for an image instead of the PNG data.
    QCOMPARE(QApplication::clipboard()->image().width(), SentenceCard::Width);

    dialogs.saveAnswer = folder.filePath(u"card.png"_s);
    w.findChild<QAction *>(u"Menu5_3"_s)->trigger();
    QCOMPARE(dialogs.asked.size(), 1);
    // Just the start of the name is compared, because this test fixes no time for the game; the
    // history case checks whole names.
    QVERIFY(dialogs.asked[0].startsWith(u"画像を保存|porukano-"_s));
    const QImage saved(dialogs.saveAnswer, "PNG");
    QCOMPARE(saved.size(), copied.size());
    // The rows alike; the small print tells the minute each was made.
    const QRect rows(0, 0, SentenceCard::Width, card.fileName().box.top());
    // Images of different formats do not compare equal even when their pixels match, so both sides
    // are brought to one format.
    QCOMPARE(saved.copy(rows).convertToFormat(QImage::Format_RGB32),
             copied.copy(rows).convertToFormat(QImage::Format_RGB32));
    QVERIFY(h.messages.shown.isEmpty());
}

void tst_SentenceCard::historyEntryGivesItsCard()
{
    QTemporaryDir folder;
    HistoryStore store(folder.filePath(u"history.txt"_s));
    // 230 characters are more than the history keeps, so this item is stored as 200 and the mark.
    const QString longItem = repeated(u"誰も知らない秘密の地下室で"_s, 230);
    HistoryEntry older = game(QDateTime(QDate(2026, 12, 20), QTime(21, 30)), u"/data/old.DAT"_s,
                              {u"昨日"_s, u"駅で"_s, u"猫が"_s, u"寝た"_s});
    older.stars = 3;
    const HistoryEntry newer = game(QDateTime(QDate(2026, 12, 21), QTime(22, 45, 10)), QString(),
                                    {u"今夜"_s, longItem, u"犬が"_s, u"踊った"_s});
    QVERIFY(store.append(older));
    QVERIFY(store.append(newer));
    HistoryModel model(store);
    ScriptedDialogs dialogs;
    RecordingPresenter messages;
    // The window works with these very objects: a saveAnswer set later is what its next save gets.
    // They are declared before the window and so outlive it.
    HistoryWindow window(model, dialogs, messages);

    // Nothing chosen: nothing to make a card of.
    QVERIFY(!window.copyCardItem()->isEnabled());
    QVERIFY(window.table()->actions().contains(window.copyCardItem()));
    QVERIFY(window.table()->actions().contains(window.saveCardItem()));
    auto *button = window.findChild<QPushButton *>(u"PictureButton"_s);
    // The pointer is tested before its menu. A failing QVERIFY leaves the function, so the next
    // line does not use a null button.
    QVERIFY(button && button->menu());
    QVERIFY(!button->isEnabled());

    struct Case
    {
        int row;
        QString fileShown;
        QString dateShown;
        QString suggested;
    };
    // Row 0 is the newer game. Its time is 22:45:10: the card shows it to the minute, while the
    // suggested file name keeps the seconds, 224510.
    const QList<Case> cases{
        {0, QString(), u"2026年12月21日22:45"_s, u"porukano-20261221-224510.png"_s},
        // The guests' stars beside the file, as the list names them.
        {1, u"old.DAT\u3000ゲストの星3"_s, u"2026年12月20日21:30"_s, u"porukano-20261220-213000.png"_s},
    };
    for (const Case &c : cases) {
        window.table()->selectRow(c.row);
        QVERIFY(window.copyCardItem()->isEnabled());
        QVERIFY(button->isEnabled());
        // Built here from the same entry, independently of the window, as the measure for what the
        // window copies and saves.
        const SentenceCard card = SentenceCard::fromEntry(model.entry(c.row));
        for (int r = 0; r < 4; ++r) {
            // The stored item as stored: the history cut it already.
            const QString stored = store.entries()[c.row == 0 ? 1 : 0].items[r];
            QCOMPARE(card.shownItem(r), stored);
            // An entry made by game() carries no titles, so the title blocks have no lines.
            QVERIFY(card.rows()[r].title.lines.isEmpty());
        }
        QCOMPARE(drawnText(card.fileName()), c.fileShown);
        QCOMPARE(drawnText(card.date()), c.dateShown);

        QApplication::clipboard()->clear();
        window.copyCardItem()->trigger();
        const QImage copied = clipboardPng();
        QCOMPARE(copied.size(), card.size());
        // The date comes from the entry and not from the clock, so the whole picture can be
        // compared, small print included.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), card.render());

        // Emptied for each case, so that the list compared below holds this save's dialog and
        // nothing from the round before.
        dialogs.asked.clear();
        dialogs.saveAnswer = folder.filePath(u"card-%1.png"_s.arg(c.row));
        window.saveCardItem()->trigger();
        QCOMPARE(dialogs.asked, QStringList{u"画像を保存|"_s + c.suggested});
        QCOMPARE(QImage(dialogs.saveAnswer, "PNG").convertToFormat(QImage::Format_RGB32), card.render());
    }
    // The long item is the history's 200 characters and its mark, drawn whole.
    const SentenceCard longCard = SentenceCard::fromEntry(model.entry(0));
    // With its mark the stored text has 201 characters. The card must not cut it once more to 200
    // and add a second mark.
    QCOMPARE(drawnText(longCard.rows()[1].item), longItem.left(200) + u"…"_s);

    // A folder that is not there: the reason and the place are said.
    dialogs.saveAnswer = folder.filePath(u"no/such/folder/card.png"_s);
    window.saveCardItem()->trigger();
    // A count of 1 also shows that the copies and saves above raised no message.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, u"画像を保存できませんでした"_s);
    QVERIFY(messages.shown[0].detail.contains(dialogs.saveAnswer));
    // Longer than the path alone, so the detail says something besides the place.
    QVERIFY(messages.shown[0].detail.size() > dialogs.saveAnswer.size());
}

// Supplies main() with the QApplication that the windows and the clipboard need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_SentenceCard)
#include "tst_sentencecard.moc"
