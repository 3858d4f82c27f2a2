/*
 * Plays whole games against fakes for the window, the file selection and the random source, and
 * checks what the game does from start() through ticks and Stop presses to its end. A Table holds
 * one game with its fakes, which share one log, so most tests compare that log with the exact
 * calls expected, in order. An instant game is over when start() returns; a stop-mode game needs
 * tick() called by the test, which takes the place of the timer. The deal, the draw and the extra
 * items are also tested directly on section tables, without a game.
 */
#include "FakeDataFileRoutes.h"
#include "FakeGameWindow.h"
#include "ReelGame.h"
#include "ScriptedRandom.h"
#include "SectionReader.h"
#include "TestData.h"
#include "TextBounds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Ten values that walk through every tenth of [0, 1), so consecutive draws
// from a section of ten items give different items.
QList<double> tenths()
{
    // Gives 0.05, 0.15 and so on up to 0.95. The middles of the tenths stay clear of the borders
    // between items: 0.15 * 10 = 1.5 is well inside the second of ten.
    QList<double> values;
    for (int i = 0; i < 10; ++i)
        values << (i + 0.5) / 10.0;
    return values;
}

// Expected logs append these lists whole, so they hold the commands in the order in which the game
// switches them.
const QStringList kCommandsOff{u"Load off"_s, u"Start off"_s, u"Settings off"_s};
const QStringList kCommandsOn{u"Load on"_s, u"Start on"_s, u"Settings on"_s};

// Everything a test needs around one game.
struct Table
{
    // Members are built in the order they are declared: the log before the fakes that keep a
    // reference to it, and all of them before the game that is handed them. Moving the game up
    // would hand it objects that are not yet built.
    QStringList log;
    SharedValues values;
    FakeGameWindow window{log};
    FakeDataFileRoutes files{log};
    ScriptedRandom random;
    ReelGame game{values, window, files, random};

    // The body runs when the game already exists, so the file and the settings reach it only
    // because it looks at them in start() or later. The defaults give stop mode without run-on.
    explicit Table(const QString &file, int stopMode = 1, int stopCount = 0, QList<double> script = tenths())
        : random(std::move(script))
    {
        files.currentFile = file;
        // The settings are 16 bits wide; the extremes the tests use, -32768 and 32767, still fit.
        values.stopMode = static_cast<std::int16_t>(stopMode);
        values.stopCount = static_cast<std::int16_t>(stopCount);
    }

    // Empties the log in place: the fakes go on writing to the same list, and the next call
    // returns just what came in between.
    QStringList takeLog() { return std::exchange(log, {}); }
};

// What a stop-mode game did, tick by tick, when the Stop buttons were
// pressed after the ticks given (0: before the first tick; -1: never).
struct Played
{
    QList<int> draws{0, 0, 0, 0};
    QList<int> lastDrawTick{0, 0, 0, 0};
    // Here 4 is the size and gives four empty strings, while the braces of the lists above hold
    // the values themselves.
    QList<QString> lastDrawn{4};
    int endTick = 0;
    QStringList endTickTail;
};

// Plays a game that has already been started to its end, and notes for each row how often, when
// and what it drew. The limit of 60 ticks keeps a game that does not end from hanging the test;
// endTick then stays 0.
Played play(Table &t, const QList<int> &pressAfterTick)
{
    Played played;
    t.takeLog();
    for (int tick = 1; tick <= 60 && t.game.isSpinning(); ++tick) {
        // A press comes just before the tick that follows it: 2 is pressed ahead of tick 3, and 0
        // ahead of tick 1. As tick - 1 is at least 0, a value of -1 matches nothing.
        for (int r = 0; r < ReelGame::ReelCount; ++r)
            if (pressAfterTick[r] == tick - 1)
                t.game.stopPress(r);
        // Drops what the presses logged, so that the log read below belongs to the tick alone.
        t.takeLog();
        t.game.tick();
        const QStringList log = t.takeLog();
        for (const QString &entry : log) {
            for (int r = 0; r < ReelGame::ReelCount; ++r) {
                // The item's text is whatever follows the space after the row number.
                const QString prefix = u"item %1 "_s.arg(r);
                if (entry.startsWith(prefix)) {
                    ++played.draws[r];
                    played.lastDrawTick[r] = tick;
                    played.lastDrawn[r] = entry.sliced(prefix.size());
                }
            }
        }
        if (!t.game.isSpinning()) {
            played.endTick = tick;
            // A game's end is expected to log four entries last: three commands switched on and
            // the timer off.
            played.endTickTail = log.mid(log.size() - 4);
        }
    }
    return played;
}

// A file of `count` sections, each with one item, marked where marks has 'M'.
QString sectionsText(const QString &marks)
{
    // With "UM", s1 gets its item alone and s2 gets the marker line ahead of its item. Empty marks
    // give an empty text, which is a file without sections.
    QString text;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        text += u"=s%1\r\n"_s.arg(i + 1);
        if (marks[i] == u'M')
            text += u"[ENABLED]\r\n"_s;
        text += u"item\r\n*****\r\n"_s;
    }
    return text;
}

// Writes the game's moments into the log, among the window's calls.
class LoggedEvents final : public GameEvents
{
public:
    explicit LoggedEvents(QStringList &log) : m_log(log) {}
    void rowFrozen(int row) override { m_log << u"frozen %1"_s.arg(row); }
    void gameFinished() override { m_log << u"finished"_s; }

private:
    QStringList &m_log;
};

} // namespace

class TestReelGame : public QObject
{
    Q_OBJECT

private slots:
    void binding_data();
    void binding();
    void longItemsAreHandedOnByTheirBeginning_data();
    void longItemsAreHandedOnByTheirBeginning();
    void longTitlesAndSuffixesAreHandedOnByTheirBeginning_data();
    void longTitlesAndSuffixesAreHandedOnByTheirBeginning();
    void instantGame_data();
    void instantGame();
    void stopModeDeal();
    void stopModeGame_data();
    void stopModeGame();
    void events_data();
    void events();
    void startWhileSpinning();
    void loadFailure_data();
    void loadFailure();
    void instantDealFailure();
    void findingTheFile_data();
    void findingTheFile();
    void extraItems_data();
    void extraItems();
    void extraItemsInAGame();
};

void TestReelGame::binding_data()
{
    // Each letter is a section, M for marked. The rows list the section numbers, counted from 1,
    // that the four rows should get, with 0 for none.
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("first four") << u"UUUUUU"_s << QList<int>{1, 2, 3, 4};
    QTest::newRow("marked before") << u"MMUUUU"_s << QList<int>{3, 4, 5, 6};
    QTest::newRow("marked between") << u"UMMUUUU"_s << QList<int>{1, 4, 5, 6};
    QTest::newRow("marked in turns") << u"UMUMUMU"_s << QList<int>{1, 3, 5, 7};
    // Sections 2 and 4 are marked, so the rows take 1, 3 and 5 and nothing is left for row 3.
    QTest::newRow("three unmarked") << u"UMUMU"_s << QList<int>{1, 3, 5, 0};
    QTest::newRow("all marked") << u"MMMM"_s << QList<int>{0, 0, 0, 0};
    QTest::newRow("no section") << QString() << QList<int>{0, 0, 0, 0};
}

void TestReelGame::binding()
{
    QFETCH(QString, marks);
    QFETCH(QList<int>, rows);

    SectionTables tables;
    QVERIFY(ReadSectionsFromText(sectionsText(marks), tables).ok);
    // The cursor carries the walk from one call to the next, so the same variable has to go into
    // all four calls.
    int cursor = 0;
    QList<int> bound;
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        bound << nextDealtSection(tables, cursor);
    QCOMPARE(bound, rows);
    // The deal made in one step has to agree with the walk made row by row.
    const DealtSections dealt = dealSections(tables);
    QCOMPARE(QList<int>(dealt.sections.begin(), dealt.sections.end()), rows);
    QCOMPARE(dealt.complete(), !rows.contains(0));
    // A walk that has run out stays out.
    if (rows.last() == 0)
        QCOMPARE(nextDealtSection(tables, cursor), 0);

    // The text is empty exactly when all four rows have a section. Otherwise it has to name the
    // first row without one, counted from 0: 3 for UMUMU, 0 for MMMM. For a file with no section
    // at all the number is not checked.
    const QString problem = dealProblem(tables);
    QCOMPARE(problem.isEmpty(), !rows.contains(0));
    if (!problem.isEmpty() && !marks.isEmpty())
        QVERIFY2(problem.contains(QString::number(rows.indexOf(0))), qPrintable(problem));
}

void TestReelGame::longItemsAreHandedOnByTheirBeginning_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("cut");
    QTest::newRow("at the bound") << TextBounds::KeptCharacters << u"で"_s << false;
    QTest::newRow("one past it") << TextBounds::KeptCharacters + 1 << u"で"_s << true;
    // QTest compares the type of each value with its column, so the literal is made a qsizetype; a
    // plain int would stop the test.
    QTest::newRow("a million, no suffix") << qsizetype(1'000'000) << QString() << true;
    QTest::newRow("a million, with its suffix") << qsizetype(1'000'000) << u"が"_s << true;
}

void TestReelGame::longItemsAreHandedOnByTheirBeginning()
{
    // A draw costs the same whatever the item's length: the row gets its
    // beginning, the cut marked, and the suffix still at the end.
    QFETCH(qsizetype, length);
    QFETCH(QString, suffix);
    QFETCH(bool, cut);
    QString item(length, u'長');
    // A first character that occurs nowhere else in the item proves that the part kept is its
    // beginning and not some other stretch.
    item[0] = u'始';
    // The suffix line goes between the title and the item. Without a suffix the line is left out,
    // and the endsWith check below holds for the empty text.
    const QString text = (suffix.isEmpty() ? QString() : u"@"_s + suffix + u"\n"_s) + item + u"\n*****\n"_s;
    SectionTables tables;
    QVERIFY(ReadSectionsFromText(u"=題\n"_s + text, tables).ok);
    ScriptedRandom random({0.0});
    const QString drawn = drawFromSection(tables, 1, random);
    QVERIFY(drawn.startsWith(u'始'));
    QVERIFY(drawn.endsWith(suffix));
    if (cut) {
        // The kept characters, one more for the ellipsis U+2026, then the whole suffix: the item
        // is cut first and the suffix is added after the cut.
        QCOMPARE(drawn.size(), TextBounds::KeptCharacters + 1 + suffix.size());
        QCOMPARE(drawn.at(TextBounds::KeptCharacters), QChar(0x2026));
    } else {
        QCOMPARE(drawn, item + suffix);
    }
}

void TestReelGame::longTitlesAndSuffixesAreHandedOnByTheirBeginning_data()
{
    QTest::addColumn<bool>("inTitle");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<int>("stopMode");
    // Both kinds of game run the same four cases, because they write at different moments: an
    // instant game writes titles and items during start(), stop mode writes items at the ticks.
    for (const int mode : {0, 1}) {
        const char *const game = mode == 1 ? "stop mode" : "instant";
        QTest::addRow("title at the bound, %s", game) << true << TextBounds::KeptCharacters << mode;
        QTest::addRow("title of a million, %s", game) << true << qsizetype(1'000'000) << mode;
        QTest::addRow("suffix at the bound, %s", game) << false << TextBounds::KeptCharacters << mode;
        QTest::addRow("suffix of a million, %s", game) << false << qsizetype(1'000'000) << mode;
    }
}

void TestReelGame::longTitlesAndSuffixesAreHandedOnByTheirBeginning()
{
    // A title or suffix line may be as long as an item: the rows get its
    // beginning with the cut marked, at the deal and at every tick, while
    // the tables keep it whole for the checker and the editor.
    QFETCH(bool, inTitle);
    QFETCH(qsizetype, length);
    QFETCH(int, stopMode);
    QString part(length, u'長');
    part[0] = u'始';
    // A part exactly as long as the bound is still shown whole.
    const bool cut = length > TextBounds::KeptCharacters;
    const QString shown = cut ? part.first(TextBounds::KeptCharacters) + QChar(0x2026) : part;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.DAT"_s);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    const QString first =
        inTitle ? u"="_s + part + u"\r\n朝\r\n*****\r\n"_s : u"=いつ\r\n@"_s + part + u"\r\n朝\r\n*****\r\n"_s;
    // The three sections added here give the other rows something to be bound to; without them the
    // deal would fail. Their titles start again at s1, so row 1 shows s1.
    out.write((first + sectionsText(u"UUU"_s)).toUtf8());
    out.close();
    Table t(path, stopMode);
    t.game.start();
    // An instant game is already over here. In stop mode the first tick draws the items, the
    // presses freeze the rows at once because the run-on is 0, and the second tick ends the game.
    if (stopMode == 1) {
        t.game.tick();
        for (int r = 0; r < ReelGame::ReelCount; ++r)
            t.game.stopPress(r);
        t.game.tick();
        QVERIFY(!t.game.isSpinning());
    }
    QCOMPARE(t.window.titles[0], inTitle ? shown : u"いつ"_s);
    QCOMPARE(t.window.items[0], inTitle ? u"朝"_s : u"朝"_s + shown);
    QCOMPARE(t.window.titles[1], u"s1"_s);
    QCOMPARE((inTitle ? t.game.tables().rowTitle(1) : t.game.tables().itemSuffix(1)), part);
}

void TestReelGame::instantGame_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("stopMode");
    // The script gives one value to each row from row 0 on, and starts again when it runs out.
    QTest::addColumn<QList<double>>("script");
    QTest::addColumn<QList<int>>("sections");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("items");

    const QStringList workedTitles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    // Section 3 of this file is passed over. Section 4 has neither items nor a suffix, so its row
    // shows the no-data text alone.
    QTest::newRow("stop mode 0, first items")
        << u"worked-example.dat"_s << 0 << QList<double>{0.0, 0.0, 0.0, 0.0} << QList<int>{1, 2, 4, 5} << workedTitles
        << QStringList{u"朝"_s, u"駅で"_s, u"データがありません"_s, u"走った"_s};
    // For どこで, 0.51 falls just past the middle of the items and gives 公園, while the 0.49 of the
    // next case falls just short of it and gives 駅.
    QTest::newRow("stop mode 0, last items")
        << u"worked-example.dat"_s << 0 << QList<double>{0.99, 0.51, 0.99, 0.999} << QList<int>{1, 2, 4, 5}
        << workedTitles << QStringList{u"夜"_s, u"公園で"_s, u"データがありません"_s, u"走った"_s};
    // Of the modes tried, 1 alone spins; 2 and -1 play at once, as 0 does. The two values serve
    // four rows as 0.5, 0.49, 0.5, 0.49.
    QTest::newRow("stop mode 2") << u"worked-example.dat"_s << 2 << QList<double>{0.5, 0.49} << QList<int>{1, 2, 4, 5}
                                 << workedTitles
                                 << QStringList{u"夜"_s, u"駅で"_s, u"データがありません"_s, u"走った"_s};
    QTest::newRow("stop mode -1") << u"worked-example.dat"_s << -1 << QList<double>{0.0} << QList<int>{1, 2, 4, 5}
                                  << workedTitles
                                  << QStringList{u"朝"_s, u"駅で"_s, u"データがありません"_s, u"走った"_s};
    // The no-data text takes the section's suffix just as an item does: データがありません followed by で.
    QTest::newRow("section without items keeps its suffix")
        << u"section-without-items.dat"_s << 0 << QList<double>{0.0} << QList<int>{1, 2, 3, 4} << workedTitles
        << QStringList{u"朝"_s, u"データがありませんで"_s, u"猫が"_s, u"寝た"_s};
    // Row 1 gets section 3, as section 2 is passed over. With ten items in a section, 0.15 gives
    // the second, 0.25 the third and 0.95 the tenth.
    QTest::newRow("marked section passed over")
        << u"reels.dat"_s << 0 << QList<double>{0.0, 0.15, 0.25, 0.95} << QList<int>{1, 3, 4, 5} << workedTitles
        << QStringList{u"A1"_s, u"B2で"_s, u"C3が"_s, u"D10"_s};
}

void TestReelGame::instantGame()
{
    QFETCH(QString, fixture);
    QFETCH(int, stopMode);
    QFETCH(QList<double>, script);
    QFETCH(QList<int>, sections);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, items);

    // The run-on of 5 must have no effect on an instant game: the countdowns checked below are 0.
    Table t(engineFixture(fixture), stopMode, 5, script);
    t.game.start();

    // Each row is emptied, then given its title and its draw, row by row.
    QStringList expected{u"findFile %1"_s.arg(engineFixture(fixture))};
    expected << kCommandsOff << u"timer off"_s;
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        // An emptied cell is logged with nothing after the last space, which is why the first two
        // texts end in one.
        expected << u"title %1 "_s.arg(r) << u"item %1 "_s.arg(r) << u"title %1 %2"_s.arg(r).arg(titles[r])
                 << u"item %1 %2"_s.arg(r).arg(items[r]);
    }
    expected << kCommandsOn;
    QCOMPARE(t.log, expected);

    // One value for each row; a row whose section has no items uses up its value as well.
    QCOMPARE(t.random.calls(), 4);
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        QCOMPARE(t.game.boundSection(r), sections[r]);
        QCOMPARE(t.game.countdown(r), 0);
        QVERIFY(!t.game.isStopEnabled(r));
    }
    QVERIFY(!t.game.isSpinning());
    QVERIFY(t.window.messages.isEmpty());
    // A tick that arrives after all changes nothing.
    t.takeLog();
    t.game.tick();
    QCOMPARE(t.log, QStringList());
}

void TestReelGame::stopModeDeal()
{
    // The run-on of 2 shows up in the countdowns before any button is pressed.
    Table t(engineFixture(u"reels.dat"_s), 1, 2);
    t.game.start();

    QStringList expected{u"findFile %1"_s.arg(engineFixture(u"reels.dat"_s))};
    expected << kCommandsOff << u"timer on 100"_s;
    const QStringList titles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        expected << u"title %1 %2"_s.arg(r).arg(titles[r]) << u"stop %1 on"_s.arg(r);
    // Each Stop button is switched on twice, once with its row's title and once more after all
    // rows are dealt. The log keeps both calls, so the expected list needs both.
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        expected << u"stop %1 on"_s.arg(r);
    QCOMPARE(t.log, expected);

    // No item cell is written before the first tick.
    QCOMPARE(t.random.calls(), 0);
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        QCOMPARE(t.window.items[r], u"old item"_s);
        QCOMPARE(t.game.countdown(r), 2);
        QVERIFY(!t.game.isStopPressed(r));
        QVERIFY(t.game.isStopEnabled(r));
    }
    // Section 2 of this file is kept out of the deal, so the rows after the first are bound one
    // section further on.
    QCOMPARE(
        QList<int>({t.game.boundSection(0), t.game.boundSection(1), t.game.boundSection(2), t.game.boundSection(3)}),
        QList<int>({1, 3, 4, 5}));
    QVERIFY(t.game.isSpinning());
    QVERIFY(t.window.timerRunning);
    QVERIFY(!t.window.allCommandsEnabled());

    // Every tick draws all running rows again, title first.
    t.takeLog();
    t.game.tick();
    // The script's first four values, 0.05, 0.15, 0.25 and 0.35, pick the first, second, third and
    // fourth item of the four sections in turn.
    QCOMPARE(t.log, (QStringList{u"title 0 いつ"_s, u"item 0 A1"_s, u"title 1 どこで"_s, u"item 1 B2で"_s,
                                 u"title 2 だれが"_s, u"item 2 C3が"_s, u"title 3 何をした"_s, u"item 3 D4"_s}));
}

void TestReelGame::stopModeGame_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("stopCount");
    QTest::addColumn<QList<int>>("pressAfterTick");
    // A lastDrawTick of 0 stands for a row that drew nothing in this game. The failure column is a
    // piece of the message detail, empty when the deal succeeds.
    QTest::addColumn<QList<int>>("lastDrawTick");
    QTest::addColumn<int>("endTick");
    QTest::addColumn<QString>("failure");

    const QString reels = u"reels.dat"_s;
    // Row 0 freezes first; the rows behind it spin on until their own press.
    QTest::newRow("run-on 0") << reels << 0 << QList<int>{2, 2, 5, 7} << QList<int>{2, 2, 5, 7} << 8 << QString();
    // The last draw is the press plus the run-on: 2 + 3 = 5 and 7 + 3 = 10, and the game ends in
    // that same tick 10. In the case above, without run-on, the last row freezes at its press
    // after tick 7, and it takes tick 8 to end the game.
    QTest::newRow("run-on 3") << reels << 3 << QList<int>{2, 2, 5, 7} << QList<int>{5, 5, 8, 10} << 10 << QString();
    QTest::newRow("run-on 20") << reels << 20 << QList<int>{0, 5, 5, 6} << QList<int>{20, 25, 25, 26} << 26
                               << QString();
    // Pressed before the first tick with no run-on: the row never draws.
    QTest::newRow("run-on 0, pressed before the first tick")
        << reels << 0 << QList<int>{0, 1, 1, 3} << QList<int>{0, 1, 1, 3} << 4 << QString();
    // An early press does not cost a row its run-on: it still draws at ticks 1, 2 and 3.
    QTest::newRow("run-on 3, all pressed before the first tick")
        << reels << 3 << QList<int>{0, 0, 0, 0} << QList<int>{3, 3, 3, 3} << 3 << QString();
    // A negative count acts as 0: each row's last draw is the tick before its press, and the end
    // comes one tick after the last press, 4 + 1 = 5.
    QTest::newRow("run-on below 0 is none")
        << reels << -4 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4} << 5 << QString();
    QTest::newRow("run-on -32768 is none")
        << reels << -32768 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4} << 5 << QString();
    // Only a hand edit stores more than the dialog allows: the game takes 20.
    QTest::newRow("run-on 21 is 20") << reels << 21 << QList<int>{0, 5, 5, 6} << QList<int>{20, 25, 25, 26} << 26
                                     << QString();
    QTest::newRow("run-on 32767 is 20") << reels << 32767 << QList<int>{0, 5, 5, 6} << QList<int>{20, 25, 25, 26} << 26
                                        << QString();
    // The deal fails at row 3: the bound rows spin, without any run-on.
    QTest::newRow("three sections to deal")
        << u"three-sections.dat"_s << 3 << QList<int>{1, 2, 4, -1} << QList<int>{1, 2, 4, 0} << 5 << u"3"_s;
    // With no row bound there is nothing to wait for, and the first tick ends the game without a
    // press.
    QTest::newRow("no section at all") << u"empty.dat"_s << 3 << QList<int>{-1, -1, -1, -1} << QList<int>{0, 0, 0, 0}
                                       << 1 << u"セクション"_s;
}

void TestReelGame::stopModeGame()
{
    QFETCH(QString, fixture);
    QFETCH(int, stopCount);
    QFETCH(QList<int>, pressAfterTick);
    QFETCH(QList<int>, lastDrawTick);
    QFETCH(int, endTick);
    QFETCH(QString, failure);

    Table t(engineFixture(fixture), 1, stopCount);
    t.game.start();
    // This holds for the failed deals too: in stop mode they still leave a running timer, and a
    // later tick ends the game.
    QVERIFY(t.game.isSpinning());
    QVERIFY(t.window.timerRunning);

    if (failure.isEmpty()) {
        QVERIFY(t.window.messages.isEmpty());
    } else {
        QCOMPARE(t.window.messages.size(), 1);
        QCOMPARE(t.window.messages[0].text, u"予期せぬエラーが発生しました"_s);
        QVERIFY2(t.window.messages[0].detail.contains(failure), qPrintable(t.window.messages[0].detail));
        // The message comes with the timer already running, and the commands
        // stay locked until the game ends.
        QVERIFY(t.log.indexOf(u"timer on 100"_s) < t.log.indexOf(u"message 予期せぬエラーが発生しました"_s));
        QVERIFY(!t.window.allCommandsEnabled());
        for (int r = 0; r < ReelGame::ReelCount; ++r) {
            // A row the deal did not reach keeps its old title, and its Stop button stays off.
            if (lastDrawTick[r] == 0) {
                QCOMPARE(t.window.titles[r], u"old title"_s);
                QVERIFY(!t.window.stopEnabled[r]);
            }
            QCOMPARE(t.game.countdown(r), 0);
        }
    }

    const Played played = play(t, pressAfterTick);
    QCOMPARE(played.lastDrawTick, lastDrawTick);
    // Every tick up to the last draw drew the row: none was skipped.
    QCOMPARE(played.draws, lastDrawTick);
    QCOMPARE(played.endTick, endTick);
    // The commands come back first and the timer goes off last.
    QCOMPARE(played.endTickTail, kCommandsOn + QStringList{u"timer off"_s});

    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        // A row keeps the item of its last draw; one that never drew keeps
        // the text it showed before the game.
        QCOMPARE(t.window.items[r], lastDrawTick[r] == 0 ? u"old item"_s : played.lastDrawn[r]);
        QCOMPARE(t.game.countdown(r), 0);
        QVERIFY(!t.window.stopEnabled[r]);
    }
    QVERIFY(t.window.allCommandsEnabled());
    QVERIFY(!t.window.timerRunning);
    QVERIFY(!t.game.isSpinning());
    // The end of a game whose deal failed adds no second message.
    QCOMPARE(t.window.messages.size(), failure.isEmpty() ? 0 : 1);
}

void TestReelGame::events_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("stopMode");
    QTest::addColumn<int>("stopCount");
    QTest::addColumn<QStringList>("moments");

    // Each moment with the tick it came in (0: during start()); presses come
    // after ticks 1, 1, 2 and 3.
    QTest::newRow("instant game") << u"reels.dat"_s << 0 << 0 << QStringList{u"0 finished"_s};
    // The presses freeze the rows without another draw, and the end waits for the tick after the
    // last press, 3 + 1 = 4.
    QTest::newRow("run-on 0: a row freezes at its press")
        << u"reels.dat"_s << 1 << 0
        << QStringList{u"1 frozen 0"_s, u"1 frozen 1"_s, u"2 frozen 2"_s, u"3 frozen 3"_s, u"4 finished"_s};
    // The freezes come at 1 + 2 = 3, 2 + 2 = 4 and 3 + 2 = 5. The last freeze and the end share
    // tick 5, and the freeze has to be logged first.
    QTest::newRow("run-on 2: a row freezes at its last draw")
        << u"reels.dat"_s << 1 << 2
        << QStringList{u"3 frozen 0"_s, u"3 frozen 1"_s, u"4 frozen 2"_s, u"5 frozen 3"_s, u"5 finished"_s};
    QTest::newRow("instant deal that fails is no game") << u"three-sections.dat"_s << 0 << 0 << QStringList{};
    // The three bound rows still stop and freeze; the fourth holds whatever
    // an earlier game left, so the end is no sentence.
    QTest::newRow("stop-mode deal that fails is no game")
        << u"three-sections.dat"_s << 1 << 0 << QStringList{u"1 frozen 0"_s, u"1 frozen 1"_s, u"2 frozen 2"_s};
}

void TestReelGame::events()
{
    QFETCH(QString, fixture);
    QFETCH(int, stopMode);
    QFETCH(int, stopCount);
    QFETCH(QStringList, moments);

    Table t(engineFixture(fixture), stopMode, stopCount);
    LoggedEvents events(t.log);
    t.game.setEvents(&events);
    QStringList seen;
    // Taking the log on each call puts an entry under the one tick in which it came. The window's
    // own calls are filtered out, since this test is about the events alone.
    const auto collect = [&](int tick) {
        for (const QString &entry : t.takeLog())
            if (entry.startsWith(u"frozen"_s) || entry == u"finished"_s)
                seen << u"%1 %2"_s.arg(tick).arg(entry);
    };
    t.game.start();
    collect(0);
    const QList<int> pressAfterTick{1, 1, 2, 3};
    for (int tick = 1; tick <= 20 && t.game.isSpinning(); ++tick) {
        t.game.tick();
        // The presses come right after the tick and before collect(), so a row that freezes at its
        // press is noted under that tick. play() presses at the start of its next round, which for
        // the game is the same point between two ticks.
        for (int r = 0; r < ReelGame::ReelCount; ++r)
            if (pressAfterTick[r] == tick)
                t.game.stopPress(r);
        collect(tick);
    }
    QCOMPARE(seen, moments);
}

void TestReelGame::startWhileSpinning()
{
    Table t(engineFixture(u"reels.dat"_s), 1, 0);
    t.game.start();
    t.game.tick();
    const int draws = t.random.calls();
    t.takeLog();

    t.game.start();
    // The second start() is ignored as a whole: not even the search for the file is logged, and
    // the rows keep their Stop buttons.
    QCOMPARE(t.log, QStringList());
    QVERIFY(t.game.isSpinning());
    QCOMPARE(t.random.calls(), draws);
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        QVERIFY(t.game.isStopEnabled(r));
}

void TestReelGame::loadFailure_data()
{
    QTest::addColumn<int>("stopMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mention");

    // Each text goes one past a limit: a 257th section here, and below 32768 items where the limit
    // is 32767. The mention column is the number that the message detail has to contain.
    const QString tooMany = u"a\r\n*****\r\n"_s.repeated(257);
    QString tooLong = u"=いつ\r\n"_s;
    for (int i = 0; i < 32768; ++i)
        tooLong += u"朝\r\n"_s;
    QTest::newRow("a 257th section, instant") << 0 << tooMany << u"257"_s;
    QTest::newRow("a 257th section, stop mode") << 1 << tooMany << u"257"_s;
    QTest::newRow("a section too long, stop mode") << 1 << tooLong << u"32767"_s;
}

void TestReelGame::loadFailure()
{
    QFETCH(int, stopMode);
    QFETCH(QString, text);
    QFETCH(QString, mention);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"bad.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closed before the game reads the file, so that the buffered text is on disk.
    file.close();

    Table t(file.fileName(), stopMode, 3);
    t.game.start();

    // No row changes and the timer is never started; the commands come back.
    QStringList expected{u"findFile %1"_s.arg(file.fileName())};
    // The log has no timer entry at all, unlike a failed deal, where the timer call comes before
    // the message.
    expected << kCommandsOff << u"message 予期せぬエラーが発生しました"_s << kCommandsOn;
    QCOMPARE(t.log, expected);
    QCOMPARE(t.window.messages.size(), 1);
    QVERIFY2(t.window.messages[0].detail.contains(mention), qPrintable(t.window.messages[0].detail));
    QVERIFY(!t.game.isSpinning());
    QCOMPARE(t.random.calls(), 0);
}

void TestReelGame::instantDealFailure()
{
    const QString path = engineFixture(u"three-sections.dat"_s);
    // The single value 0.0 is used for each draw, so the rows show the first items of their
    // sections.
    Table t(path, 0, 3, {0.0});
    t.game.start();

    // Rows 0 to 2 are drawn, row 3 is emptied and the game stops there.
    QStringList expected{u"findFile %1"_s.arg(path)};
    expected << kCommandsOff << u"timer off"_s;
    const QStringList titles{u"いつ"_s, u"どこで"_s, u"だれが"_s};
    const QStringList items{u"朝"_s, u"駅で"_s, u"兄が"_s};
    for (int r = 0; r < 3; ++r) {
        expected << u"title %1 "_s.arg(r) << u"item %1 "_s.arg(r) << u"title %1 %2"_s.arg(r).arg(titles[r])
                 << u"item %1 %2"_s.arg(r).arg(items[r]);
    }
    // Row 3 is emptied before the failure is reported, so its cells end up blank and do not keep
    // the old text. The commands come back at once, since no row is left spinning.
    expected << u"title 3 "_s << u"item 3 "_s << u"message 予期せぬエラーが発生しました"_s << kCommandsOn;
    QCOMPARE(t.log, expected);

    QCOMPARE(t.window.messages.size(), 1);
    QVERIFY2(t.window.messages[0].detail.contains(u"3"_s), qPrintable(t.window.messages[0].detail));
    QVERIFY(!t.game.isSpinning());
    QCOMPARE(t.window.titles[3], QString());
    QCOMPARE(t.window.items[3], QString());
}

void TestReelGame::findingTheFile_data()
{
    QTest::addColumn<QString>("currentFile");
    QTest::addColumn<QString>("baseDir");
    QTest::addColumn<QString>("dialogAnswer");
    // An empty dialogAnswer stands for Cancel. The logStart column is the whole log when no game
    // is played, and only its opening when one is.
    QTest::addColumn<QStringList>("logStart");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<bool>("played");

    // As the system writes the full path (a drive letter on Windows).
    const QString worked = QFileInfo(engineFixture(u"worked-example.dat"_s)).absoluteFilePath();
    const QString gone = QFileInfo(engineFixture(u"no-such-file.dat"_s)).absoluteFilePath();
    const QString ask = u"askDataFile データを開く LOAD"_s;

    QTest::newRow("none chosen, dialog cancelled")
        << QString() << QString() << QString() << QStringList{u"findFile "_s, ask} << QString() << false;
    // After the cancel the name of the missing file is still the current one.
    QTest::newRow("file gone, dialog cancelled")
        << gone << QString() << QString() << QStringList{u"findFile %1"_s.arg(gone), ask} << gone << false;
    QTest::newRow("none chosen, one chosen in the dialog")
        << QString() << QString() << worked
        << QStringList{u"findFile "_s, ask, u"makeCurrent %1"_s.arg(worked), u"Load off"_s} << worked << true;
    QTest::newRow("file gone, one chosen in the dialog")
        << gone << QString() << worked
        << QStringList{u"findFile %1"_s.arg(gone), ask, u"makeCurrent %1"_s.arg(worked), u"Load off"_s} << worked
        << true;
    // Found: neither the caption nor the recent files hear of it.
    QTest::newRow("file found") << worked << QString() << QString()
                                << QStringList{u"findFile %1"_s.arg(worked), u"Load off"_s} << worked << true;
    // The log has the short name that was looked for, while the full path becomes current, because
    // the fake stores the name it completed.
    QTest::newRow("name completed by FindFile")
        << u"worked-example.dat"_s << QFileInfo(worked).absolutePath() << QString()
        << QStringList{u"findFile worked-example.dat"_s, u"Load off"_s} << worked << true;
}

void TestReelGame::findingTheFile()
{
    QFETCH(QString, currentFile);
    QFETCH(QString, baseDir);
    QFETCH(QString, dialogAnswer);
    QFETCH(QStringList, logStart);
    QFETCH(QString, currentAfter);
    QFETCH(bool, played);

    // An instant game that draws first items: 朝 in the first cell shows that the chosen file was
    // really played.
    Table t(currentFile, 0, 0, {0.0});
    t.files.baseDir = baseDir;
    t.files.dialogAnswer = dialogAnswer;
    t.game.start();

    // A cancelled dialog ends start() before any command is switched off, so nothing may follow
    // the listed entries. With a game, the list stops at Load off, the first sign that the game
    // has begun.
    if (played)
        QCOMPARE(t.log.first(logStart.size()), logStart);
    else
        QCOMPARE(t.log, logStart);
    QCOMPARE(t.files.currentFile, currentAfter);
    // makeCurrent() is called for a choice made in the dialog and for nothing else. In the other
    // cases the answer is empty, and so is the path made current.
    QCOMPARE(t.files.madeCurrent, dialogAnswer);
    QVERIFY(t.window.allCommandsEnabled());
    QVERIFY(t.window.messages.isEmpty());
    QCOMPARE(t.window.items[0], played ? u"朝"_s : u"old item"_s);
}

void TestReelGame::extraItems_data()
{
    QTest::addColumn<QString>("section"); // the section's items, | between
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("mode"); // 0 together, 1 instead
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    // The index is the place in the extra list, or -1 when the text is one of the section's own
    // items or the no-data text.
    QTest::addColumn<int>("index");

    // Two own items and two extra ones: each a quarter of [0, 1).
    QTest::newRow("together, own first") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 0 << 0.1 << u"aで"_s << -1;
    // The own items come first in the common list: 0.49 * 4 = 1.96 gives place 1, the last own
    // item. In the next case 0.5 * 4 = 2 is the first extra one, with index 2 - 2 = 0.
    QTest::newRow("together, own last") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 0 << 0.49 << u"bで"_s << -1;
    QTest::newRow("together, extra first") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 0 << 0.5 << u"Xで"_s << 0;
    QTest::newRow("together, extra last") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 0 << 0.99 << u"Yで"_s << 1;
    // Only the extra items take part here: 0.1 * 2 = 0.2 gives X, and 0.7 * 2 = 1.4 in the next
    // case gives Y.
    QTest::newRow("instead, never own") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 1 << 0.1 << u"Xで"_s << 0;
    QTest::newRow("instead, second") << u"a|b"_s << QStringList{u"X"_s, u"Y"_s} << 1 << 0.7 << u"Yで"_s << 1;
    QTest::newRow("instead without extras keeps the file's") << u"a|b"_s << QStringList{} << 1 << 0.7 << u"bで"_s << -1;
    QTest::newRow("no extras, as before") << u"a|b"_s << QStringList{} << 0 << 0.1 << u"aで"_s << -1;
    QTest::newRow("empty section, extras only") << QString() << QStringList{u"X"_s} << 0 << 0.3 << u"Xで"_s << 0;
    QTest::newRow("empty section, nothing")
        << QString() << QStringList{} << 0 << 0.3 << u"データがありませんで"_s << -1;
    // 1.5 * 2 = 3 lies past the two places, so the draw is held at the last one, X.
    QTest::newRow("a source past 1 stays inside") << u"a"_s << QStringList{u"X"_s} << 0 << 1.5 << u"Xで"_s << 0;
}

void TestReelGame::extraItems()
{
    QFETCH(QString, section);
    QFETCH(QStringList, extra);
    QFETCH(int, mode);
    QFETCH(double, x);
    QFETCH(QString, text);
    QFETCH(int, index);

    QString file = u"=t\r\n@で\r\n"_s;
    // Without SkipEmptyParts an empty text would split into one empty part, and a blank line would
    // go into a section meant to have no items.
    for (const QString &item : section.split(u'|', Qt::SkipEmptyParts))
        file += item + u"\r\n"_s;
    file += u"*****\r\n"_s;
    SectionTables tables;
    QVERIFY(ReadSectionsFromText(file, tables).ok);
    ScriptedRandom random({x});
    const DrawnItem drawn =
        drawForRow(tables, 1, extra, mode == 1 ? ExtraItems::Mode::Instead : ExtraItems::Mode::Together, random);
    QCOMPARE(drawn.text, text);
    QCOMPARE(drawn.extra, index);
    // One value is used for each draw, even when there is nothing to choose from.
    QCOMPARE(random.calls(), 1);
}

void TestReelGame::extraItemsInAGame()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"four.DAT"_s);
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(sectionsText(u"UUUU"_s).toUtf8());
    out.close();
    // 0.9 picks the last thing a row has. Alone, that is the file's one item; with an extra item
    // beside it, 0.9 * 2 = 1.8 gives place 1, the extra one.
    Table t(path, 1, 0, {0.9});
    ExtraItems extra;
    extra.mode = ExtraItems::Mode::Together;
    extra.rows[2] = QStringList{u"ねこ"_s};
    t.game.setExtraItems(extra);
    t.game.start();
    // Items set after the start wait for the next game.
    t.game.setExtraItems(ExtraItems{});
    t.game.tick();
    QCOMPARE(t.game.drawnExtra(2), 0);
    QCOMPARE(t.game.drawnExtra(0), -1);
    QVERIFY(t.log.contains(u"item 2 ねこ"_s));
    QVERIFY(t.log.contains(u"item 0 item"_s));
    // With no run-on the presses freeze all rows and the next tick ends the game. The end is
    // needed because a start() in the middle of a game is ignored.
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        t.game.stopPress(r);
    t.game.tick();
    QVERIFY(!t.game.isSpinning());
    t.game.start();
    t.game.tick();
    // The empty set handed over during the first game now applies, so row 2 is back to the file's
    // own item.
    QCOMPARE(t.game.drawnExtra(2), -1);
}

} // namespace porukano

// Runs with a QCoreApplication and no graphical one; that is enough, since the game's window is
// the fake.
QTEST_GUILESS_MAIN(porukano::TestReelGame)
#include "tst_reelgame.moc"
