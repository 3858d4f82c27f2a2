/*
 * Plays the main window through its menus, keys and buttons and checks what the player sees and
 * what goes into the settings. A test of the window builds its own Harness, fills its settings
 * store and arguments before open(), because the window reads them then, and afterwards looks at
 * the chooser, messages and help calls the harness has recorded. Many tests call the game's tick()
 * themselves instead of waiting for the timer. Actions, cells and buttons are found by object
 * name, so renaming one in the window breaks the helpers here. The last tests cover a restart over
 * a real ini file and the quick play menu.
 */
#include "MainWindowHarness.h"

#include "DataFolders.h"
#include "JapaneseFonts.h"
#include "QuickPlayMenu.h"
#include "ReelCell.h"
#include "SettingsStore.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using namespace porukano::test;

namespace {

QAction *action(MainWindow &window, const QString &name)
{
    // Null if there is no action of that name. menuCaptions() relies on this to tell a menu from a
    // command; the other callers use the result unchecked.
    return window.findChild<QAction *>(name);
}

ReelCell *cell(MainWindow &window, int column, int row)
{
    // Column 1 holds the titles and column 2 the drawn items. Rows count from 0, so the top title
    // is Label1_0 and the bottom item Label2_3.
    return window.findChild<ReelCell *>(u"Label%1_%2"_s.arg(column).arg(row));
}

QPushButton *stopButton(MainWindow &window, int row)
{
    return window.findChild<QPushButton *>(u"Command1_%1"_s.arg(row));
}

QTimer *gameTimer(MainWindow &window)
{
    return window.findChild<QTimer *>(u"Timer"_s);
}

bool commandsEnabled(MainWindow &window)
{
    // Load, Start and Settings are the commands locked while the rows spin. This is not the
    // opposite of commandsDisabled(): with one of the three out of step, both are false.
    return action(window, u"Menu1_1"_s)->isEnabled() && action(window, u"Menu1_2"_s)->isEnabled()
           && action(window, u"Menu2_1"_s)->isEnabled();
}

bool commandsDisabled(MainWindow &window)
{
    return !action(window, u"Menu1_1"_s)->isEnabled() && !action(window, u"Menu1_2"_s)->isEnabled()
           && !action(window, u"Menu2_1"_s)->isEnabled();
}

QString visibleRecentItems(MainWindow &window)
{
    // One character for each of Menu1_3 to Menu1_6. The last three are the recent files, and the
    // first is an item shown along with them: one file gives "xx--", a first and third without a
    // second "xx-x".
    QString shown;
    for (int index = 3; index <= 6; ++index)
        shown += action(window, u"Menu1_%1"_s.arg(index))->isVisible() ? u'x' : u'-';
    return shown;
}

void showActive(MainWindow &window)
{
    // Shortcuts such as F2 work in an active window only, so the tests that press keys call this
    // first.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so the substitutions are in place when the first cell asks for
    // its font.
    void initTestCase() { installFontSubstitutions(); }

    void startupState();
    void menuCaptions_data();
    void menuCaptions();
    void helpFilePath();
    void commandLine_data();
    void commandLine();
    void instantGameWithF2();
    void stopGameWithKeyboard();
    void enterPressesFocusedStop_data();
    void enterPressesFocusedStop();
    void runOnCountsTicks();
    void badFileShowsReasonAndFreesCommands();
    void startAsksForMissingFile();
    void dataFileTextStaysPlain();
    void controlCharactersInPathsShowAsSymbols();
    void helpCommandsWhileSpinning();
    void closeWritesSettingsOnce();
    void storedSettingsReachTheGame();
    void runOnBeyondTheDialogsRange();
    void recentFilesMove_data();
    void recentFilesMove();
    void recentFilesWithGap();
    void vanishedRecentFileChangesNothing();
    void recentFileAndSettingsSurviveRestart();
    void quickPlayFilesOfTheSampleFolder();
    void quickPlayStartsAGameAtOnce();
};

// With nothing stored and no arguments, the window has to show its defaults: stop mode 1, no
// run-on, no recent files and locked Stop buttons.
void tst_MainWindow::startupState()
{
    Harness h;
    MainWindow &w = h.open();

    QCOMPARE(w.captionText(), u"ポルカノ？"_s);
    QCOMPARE(visibleRecentItems(w), u"----"_s);
    QVERIFY(action(w, u"Menu1_7"_s)->isVisible());
    QCOMPARE(action(w, u"Menu1_1"_s)->text(), u"ロード(&L)"_s);
    QCOMPARE(action(w, u"Menu1_2"_s)->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(action(w, u"Menu3_1"_s)->shortcut(), QKeySequence(Qt::Key_F1));
    const QStringList titles = {u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(cell(w, 1, r)->cellText(), titles[r]);
        // The cells draw the face ＭＳ Ｐゴシック is substituted by, the one
        // a plain request for it gets, at 14.25 pt.
        const QFont font = cell(w, 1, r)->font();
        QCOMPARE(font.pointSizeF(), 14.25);
        QCOMPARE(QFontInfo(font).family(), QFontInfo(gothicFont(proportionalGothicFamily(), 14.25)).family());
        // The item cells are filled even before the first game; what they say is left open here.
        QVERIFY(!cell(w, 2, r)->cellText().isEmpty());
        QVERIFY(!stopButton(w, r)->isEnabled());
        QCOMPARE(stopButton(w, r)->text(), u"ｽﾄｯﾌﾟ(&%1)"_s.arg(r + 1));
    }
    QVERIFY(!gameTimer(w)->isActive());
    // The icon of its own, built into the program in the two classic sizes.
    QVERIFY(w.windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(w.windowIcon().availableSizes().contains(QSize(32, 32)));
    // The five values are read in their order, then the new ones beside
    // them; nothing is written.
    QCOMPARE(h.store.reads, QStringList({u"OldFile1"_s, u"OldFile2"_s, u"OldFile3"_s, u"StopMode"_s, u"StopCount"_s,
                                         u"Sound"_s, u"AutoRead"_s, u"HistoryGeometry"_s}));
    QVERIFY(h.store.writes.isEmpty());
    QCOMPARE(w.values().stopMode, 1);
    QCOMPARE(w.values().stopCount, 0);

    // The client area has its designed size, 6675 × 1875 twips.
    QCOMPARE(w.centralWidget()->size(), QSize(445, 125));
    // A title cell and the item cell beside it share one border line.
    QCOMPARE(cell(w, 1, 0)->geometry().right(), cell(w, 2, 0)->geometry().left());

    // The client area, below the menu bar, opens at (3105, 2385) twips.
    showActive(w);
    // The position is compared after the window is shown, when the window system has placed it. At
    // 15 twips to the pixel, the ratio of 6675 to 445 above, the point is (207, 159).
    QCOMPARE(w.centralWidget()->mapToGlobal(QPoint(0, 0)), twipsPoint(3105, 2385));
}

void tst_MainWindow::menuCaptions_data()
{
    // The name is an object name. An empty key sequence means that the item must have no shortcut,
    // not that the shortcut goes unchecked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("File menu") << u"Menu_1"_s << u"ファイル(&F)"_s << QKeySequence();
    QTest::newRow("Load") << u"Menu1_1"_s << u"ロード(&L)"_s << QKeySequence();
    QTest::newRow("Start") << u"Menu1_2"_s << u"スタート(&S)"_s << QKeySequence(Qt::Key_F2);
    QTest::newRow("Exit") << u"Menu1_8"_s << u"終了(&E)"_s << QKeySequence();
    QTest::newRow("Options menu") << u"Menu_2"_s << u"ｵﾌﾟｼｮﾝ(&O)"_s << QKeySequence();
    QTest::newRow("Settings") << u"Menu2_1"_s << u"設定(&S)"_s << QKeySequence();
    QTest::newRow("Help menu") << u"Menu_3"_s << u"ヘルプ(&H)"_s << QKeySequence();
    QTest::newRow("Contents, no access key") << u"Menu3_1"_s << u"目次"_s << QKeySequence(Qt::Key_F1);
    QTest::newRow("Keywords") << u"Menu3_2"_s << u"キーワード(&K)"_s << QKeySequence();
    QTest::newRow("Version") << u"Menu3_4"_s << u"バージョン(&V)"_s << QKeySequence();
}

void tst_MainWindow::menuCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    Harness h;
    MainWindow &w = h.open();
    // Names such as Menu_1 belong to a QMenu, for which no QAction is found by that name; its
    // caption and state are then read from the action that stands for it in the menu bar.
    QAction *item = action(w, name);
    if (!item) {
        auto *menu = w.findChild<QMenu *>(name);
        QVERIFY2(menu, qPrintable(name));
        item = menu->menuAction();
    }
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QVERIFY(item->isVisible());
    // Holds for the idle window only: a running game locks some of these commands.
    QVERIFY(item->isEnabled());
}

// Without the help file in the program folder the bare name comes back; with it, the full path.
void tst_MainWindow::helpFilePath()
{
    Harness bare;
    QCOMPARE(bare.open().helpFilePath(), u"Game.HLP"_s);

    Harness beside;
    const QString help = beside.writeFile(u"Game.HLP"_s, u"x"_s);
    QCOMPARE(beside.open().helpFilePath(), help);
}

void tst_MainWindow::commandLine_data()
{
    // @DIR@ marks where the harness folder goes. That folder exists only once the test has built
    // its harness, so the table can't hold the real path.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fileName"); // in the program folder; empty: no file is made
    QTest::addColumn<bool>("becomesCurrent");

    QTest::newRow("path as the shell passes it") << QStringList{u"@DIR@a.dat"_s} << u"a.dat"_s << true;
    QTest::newRow("quoted path") << QStringList{u"\"@DIR@a.dat\""_s} << u"a.dat"_s << true;
    // The option is passed over and the quoted path after it is taken.
    QTest::newRow("option before quoted path") << QStringList{u"/x"_s, u"\"@DIR@a.dat\""_s} << u"a.dat"_s << true;
    QTest::newRow("bare name found in program folder") << QStringList{u"a.dat"_s} << u"a.dat"_s << true;
    QTest::newRow("missing file") << QStringList{u"@DIR@gone.dat"_s} << QString() << false;
    // Nothing stands between the quotes, so no file is named, although a.dat exists in the folder.
    QTest::newRow("adjacent quotes") << QStringList{u"\"\""_s} << u"a.dat"_s << false;
    // The file exists here too; a quote that is opened and not closed is enough to leave it
    // unloaded.
    QTest::newRow("single quote") << QStringList{u"\"@DIR@a.dat"_s} << u"a.dat"_s << false;
    QTest::newRow("no argument") << QStringList{} << u"a.dat"_s << false;
}

void tst_MainWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileName);
    QFETCH(bool, becomesCurrent);

    Harness h;
    for (QString &argument : arguments)
        argument.replace(u"@DIR@"_s, h.dir);
    h.args = arguments;
    QString path;
    // The file has to be there before the window opens and looks at its arguments. For the missing
    // file nothing is written, so gone.dat names nothing.
    if (!fileName.isEmpty())
        path = h.writeFile(fileName, fourSections());
    MainWindow &w = h.open();

    if (becomesCurrent) {
        QCOMPARE(w.selection().currentFile(), path);
        QCOMPARE(w.captionText(), u"ポルカノ？ - ["_s + path + u"]"_s);
        // A file taken from the command line goes to the head of the recent files as well, hence
        // one file in the list.
        QCOMPARE(visibleRecentItems(w), u"xx--"_s);
        QCOMPARE(action(w, u"Menu1_4"_s)->text(), path);
    } else {
        QVERIFY(w.selection().currentFile().isEmpty());
        QCOMPARE(w.captionText(), u"ポルカノ？"_s);
        QCOMPARE(visibleRecentItems(w), u"----"_s);
    }
    // No game starts by itself.
    QCOMPARE(cell(w, 1, 0)->cellText(), u"いつ"_s);
    QVERIFY(!stopButton(w, 0)->isEnabled());
    QVERIFY(!gameTimer(w)->isActive());
}

void tst_MainWindow::instantGameWithF2()
{
    Harness h;
    // Stop mode 0 draws all rows at once. Numbers are stored with a leading blank, the form the
    // window itself writes when it closes.
    h.store.values.insert(u"StopMode"_s, u" 0"_s);
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    showActive(w);

    QTest::keyClick(&w, Qt::Key_F2);

    const QStringList titles = {u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    // The two items of each section in fourSections(). A draw may give either, so the check takes
    // both.
    const QList<QStringList> items = {
        {u"朝"_s, u"夜"_s}, {u"駅で"_s, u"公園で"_s}, {u"猫が"_s, u"犬が"_s}, {u"走った"_s, u"寝た"_s}};
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(cell(w, 1, r)->cellText(), titles[r]);
        QVERIFY2(items[r].contains(cell(w, 2, r)->cellText()), qPrintable(cell(w, 2, r)->cellText()));
        QVERIFY(!stopButton(w, r)->isEnabled());
    }
    // The whole game runs within the key press: the commands are free again without a wait or a
    // tick.
    QVERIFY(commandsEnabled(w));
    QVERIFY(!gameTimer(w)->isActive());
    QVERIFY(h.messages.shown.isEmpty());
}

// Takes one game from F2 to its end by keyboard alone. The order matters: the top row is stopped
// first, then F2 is tried on a game partly stopped, and the other rows follow.
void tst_MainWindow::stopGameWithKeyboard()
{
    Harness h;
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    showActive(w);

    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(gameTimer(w)->isActive());
    // Milliseconds: the rows change ten times a second.
    QCOMPARE(gameTimer(w)->interval(), 100);
    QVERIFY(commandsDisabled(w));
    // Exit and help stay open to the player during a game.
    QVERIFY(action(w, u"Menu1_8"_s)->isEnabled());
    QVERIFY(action(w, u"Menu3_1"_s)->isEnabled());
    for (int r = 0; r < 4; ++r)
        QVERIFY(stopButton(w, r)->isEnabled());
    // Tab runs down the Stop buttons, from the top row.
    stopButton(w, 0)->setFocus();
    for (int r = 1; r < 4; ++r) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stopButton(w, r));
    }

    w.game().tick();
    // Both items of this row, 駅で and 公園で, end in で, so the check holds whichever is drawn.
    QVERIFY(cell(w, 2, 1)->cellText().endsWith(u'で'));

    // With the focus off the Stop buttons, Enter (here the keypad's) stops
    // row 0 at once, as a click does, while the button shows its pressed
    // look for a moment; F2 while spinning deals no second game over it.
    w.findChild<QWidget *>(u"Frame1"_s)->setFocus();
    QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(w.game().isStopPressed(0));
    // The button is disabled and still drawn as pressed. The stop itself must not wait until that
    // look has passed, or a tick in between could change the row.
    QVERIFY(!stopButton(w, 0)->isEnabled());
    QVERIFY(stopButton(w, 0)->isDown());
    QTRY_VERIFY(!stopButton(w, 0)->isDown());
    QTest::keyClick(&w, Qt::Key_F2);
    // A second game dealt by F2 would have cleared this press and enabled the button again.
    QVERIFY(w.game().isStopPressed(0));
    QVERIFY(!stopButton(w, 0)->isEnabled());

    // Alt+2 to Alt+4, the access keys of the other Stop buttons, stop their
    // rows at once too, before any tick can draw again.
    for (int r = 1; r < 4; ++r) {
        // Rows count from 0 and access keys from 1, so r = 1 gives Key_2.
        QTest::keyClick(&w, Qt::Key(Qt::Key_1 + r), Qt::AltModifier);
        QVERIFY(w.game().isStopPressed(r));
        QVERIFY(!stopButton(w, r)->isEnabled());
        QVERIFY(stopButton(w, r)->isDown());
    }
    QTRY_VERIFY(!stopButton(w, 3)->isDown());

    // The clock may have ticked already while the clicks arrived.
    w.game().tick();
    // With no run-on stored, the first tick after the last stop ends the game.
    QVERIFY(!gameTimer(w)->isActive());
    QVERIFY(commandsEnabled(w));
    QVERIFY(!w.game().isSpinning());

    // Once idle, Enter presses nothing.
    const QString frozen = cell(w, 2, 0)->cellText();
    QTest::keyClick(&w, Qt::Key_Return);
    // The Enter shortcut is switched off with the game; left on, it could press a Stop button
    // while nothing spins.
    QVERIFY(!w.findChild<QShortcut *>(u"EnterShortcut"_s)->isEnabled());
    QCOMPARE(cell(w, 2, 0)->cellText(), frozen);
}

void tst_MainWindow::enterPressesFocusedStop_data()
{
    // Rows count from 0 here, though the row names count from 1. In "focused" -1 puts the focus
    // off the buttons, and in "expected" it means that Enter stops no further row.
    QTest::addColumn<QList<int>>("stoppedFirst");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("expected");

    QTest::newRow("focused row 4 while row 1 spins") << QList<int>{} << 3 << 3;
    QTest::newRow("focused row 4 after row 1 stopped") << QList<int>{0} << 3 << 3;
    QTest::newRow("focused row 3 after rows 1 and 2") << QList<int>{0, 1} << 2 << 2;
    // A stopped, disabled row 1 takes nothing: Enter then presses nothing.
    QTest::newRow("focus elsewhere after row 1 stopped") << QList<int>{0} << -1 << -1;
}

void tst_MainWindow::enterPressesFocusedStop()
{
    QFETCH(QList<int>, stoppedFirst);
    QFETCH(int, focused);
    QFETCH(int, expected);

    Harness h;
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    showActive(w);
    w.Start();
    QVERIFY(w.game().isSpinning());
    // The focus is set only after these stops, because Qt moves the focus on when the widget that
    // has it is disabled.
    for (int r : stoppedFirst)
        stopButton(w, r)->click();
    if (focused >= 0)
        stopButton(w, focused)->setFocus();
    else
        w.findChild<QWidget *>(u"Frame1"_s)->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (int r = 0; r < 4; ++r) {
        // For rows 0 and 1 stopped and the focus on row 2, rows 0 to 2 must be pressed and row 3
        // still free. An expected -1 matches no row, which leaves just those stopped first.
        const bool pressed = r == expected || stoppedFirst.contains(r);
        QCOMPARE(w.game().isStopPressed(r), pressed);
    }
}

void tst_MainWindow::runOnCountsTicks()
{
    Harness h;
    // A run-on of 2: after the last stop the rows go on for one more tick, and the second tick
    // ends the game.
    h.store.values.insert(u"StopCount"_s, u" 2"_s);
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    showActive(w);
    w.Start();
    QTest::keyClick(&w, Qt::Key_Return);
    QTRY_VERIFY(!stopButton(w, 0)->isEnabled());
    for (int r = 1; r < 4; ++r)
        stopButton(w, r)->click();
    // The ticks are called directly, so the test counts them instead of measuring time.
    w.game().tick();
    QVERIFY(w.game().isSpinning());
    w.game().tick();
    QVERIFY(!w.game().isSpinning());
    QVERIFY(commandsEnabled(w));
}

void tst_MainWindow::badFileShowsReasonAndFreesCommands()
{
    Harness h;
    h.store.values.insert(u"StopMode"_s, u" 0"_s);
    // The file ends after its third section, while a game needs four.
    h.args = {h.writeFile(u"three.dat"_s, u"=a\n1\n*****\n=b\n2\n*****\n=c\n3\n"_s)};
    MainWindow &w = h.open();
    w.Start();

    // Exactly one message: the error must not be reported again for the same start.
    QCOMPARE(h.messages.shown.size(), 1);
    const Message &message = h.messages.shown.constFirst();
    QCOMPARE(message.text, u"予期せぬエラーが発生しました"_s);
    QCOMPARE(message.title, u"ポルカノ"_s);
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    // Only the digit is looked for, so the wording of the detail may change.
    QVERIFY2(message.detail.contains(u'3'), qPrintable(message.detail));
    // The rows read before the error keep their new texts, and the row without a section is
    // emptied instead of keeping its startup title and item.
    QCOMPARE(cell(w, 1, 2)->cellText(), u"c"_s);
    QCOMPARE(cell(w, 1, 3)->cellText(), QString());
    QCOMPARE(cell(w, 2, 3)->cellText(), QString());
    // The player can choose another file at once.
    QVERIFY(commandsEnabled(w));
}

// The same Start() that asks for a file goes on to play it; a cancelled choice leaves the window
// as it was.
void tst_MainWindow::startAsksForMissingFile()
{
    Harness h;
    MainWindow &w = h.open();

    w.Start(); // cancelled
    // The chooser records its calls: one so far, for opening and not for saving.
    QCOMPARE(h.chooser.titles, QStringList{u"データを開く"_s});
    QCOMPARE(h.chooser.saves, QList<bool>{false});
    QCOMPARE(w.captionText(), u"ポルカノ？"_s);
    QVERIFY(commandsEnabled(w));
    QVERIFY(!w.game().isSpinning());

    const QString path = h.writeFile(u"four.dat"_s, fourSections());
    // The harness's chooser gives these answers in place of a dialog; with none set, as above, the
    // choice counts as cancelled.
    h.chooser.answers = {path};
    w.Start();
    QCOMPARE(w.selection().currentFile(), path);
    QCOMPARE(w.captionText(), u"ポルカノ？ - ["_s + path + u"]"_s);
    QCOMPARE(action(w, u"Menu1_4"_s)->text(), path);
    QVERIFY(w.game().isSpinning());

    // Once the file is found, the dialog is not shown again.
    for (int r = 0; r < 4; ++r)
        w.game().stopPress(r);
    // Ends the running game, as the next Start() has to begin from an idle window.
    w.game().tick();
    w.Start();
    // One call came from the cancelled start and one from the answered start; the third start adds
    // none.
    QCOMPARE(h.chooser.titles.size(), 2);
}

void tst_MainWindow::dataFileTextStaysPlain()
{
    Harness h;
    h.store.values.insert(u"StopMode"_s, u" 0"_s);
#ifdef Q_OS_WIN
    // Windows allows no "*", "<" or ">" in a name.
    const QString folder = u"R&D [x] #1/"_s;
#else
    // Qt reads "[*]" in a window title as the place for its modified mark and removes it, and
    // "<i>" could be rendered as markup. This folder name puts both to the test, along with the
    // "&" of a menu access key.
    const QString folder = u"R&D [*] <i>x</i>/"_s;
#endif
    const QString path = h.writeFile(
        folder + u"m.dat"_s, u"=<b>bold</b>\n<img src=\"x.png\">\n*****\n=&amp;\n&x\n*****\n=c\nc\n*****\n=d\nd\n"_s);
    h.chooser.answers = {path};
    MainWindow &w = h.open();
    showActive(w);
    action(w, u"Menu1_1"_s)->trigger();
    w.Start();

    QCOMPARE(cell(w, 1, 0)->cellText(), u"<b>bold</b>"_s);
    // With automatic text detection, a label would render such a title in bold and lose the tags.
    QCOMPARE(cell(w, 1, 0)->textFormat(), Qt::PlainText);
    QCOMPARE(cell(w, 2, 0)->cellText(), u"<img src=\"x.png\">"_s);
    QCOMPARE(cell(w, 2, 0)->textFormat(), Qt::PlainText);
    QCOMPARE(cell(w, 1, 1)->cellText(), u"&amp;"_s);

    // The caption shows the path whole, "[*]" included.
    const QString caption = u"ポルカノ？ - ["_s + path + u"]"_s;
    // The title is read from the native window, where Qt has already dealt with "[*]"; the
    // widget's own property would not show a loss. It needs the window to have been shown.
    QCOMPARE(w.windowHandle()->title(), caption);
    // The recent-file item reads as the path: "&" is no access key, and its
    // tooltip is escaped rich text, not the path's own markup.
    QAction *recent = action(w, u"Menu1_4"_s);
    // Qt derives this text from the item's own by taking out access key marks, so the "&" of "R&D"
    // is still there only if the item's text has it doubled.
    QCOMPARE(recent->iconText(), path);
    QVERIFY(recent->toolTip().contains(u"R&amp;D"_s));
#ifndef Q_OS_WIN
    QVERIFY(recent->toolTip().contains(u"&lt;i&gt;"_s));
#endif
}

void tst_MainWindow::controlCharactersInPathsShowAsSymbols()
{
#ifdef Q_OS_WIN
    QSKIP("Windows file names hold no control characters");
#else
    // A tab would push the rest of the path into the menu's shortcut column,
    // a right-to-left override would make "…TAD.exe" read "…exe.DAT".
    Harness h;
    const QString path = h.writeFile(u"a\tb\u202ETAD.exe"_s, fourSections());
    h.chooser.answers = {path};
    MainWindow &w = h.open();
    showActive(w);
    action(w, u"Menu1_1"_s)->trigger();

    // The file name has 11 characters: a, the tab, b, the override and the seven of "TAD.exe".
    // Cutting them off leaves the folder, to which the name is added as it must be shown.
    const QString shown = path.chopped(11) + u"a→b\uFFFDTAD.exe"_s;
    QCOMPARE(w.windowHandle()->title(), u"ポルカノ？ - ["_s + shown + u"]"_s);
    QAction *recent = action(w, u"Menu1_4"_s);
    QCOMPARE(recent->text(), shown);
    QVERIFY(!recent->toolTip().contains(u'\t'));
    QCOMPARE(recent->statusTip(), shown);
    // The list itself keeps the path as it is, to open it again.
    w.close();
    QCOMPARE(h.store.values.value(u"OldFile1"_s), path);
#endif
}

// Help must neither stop a game nor unlock the commands that wait for its end.
void tst_MainWindow::helpCommandsWhileSpinning()
{
    Harness h;
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    showActive(w);
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F1);
    action(w, u"Menu3_2"_s)->trigger();
    // The harness notes the kind of call and the file. No help file lies in its folder, so the
    // bare name is passed on.
    QCOMPARE(h.help.calls, QStringList({u"contents:Game.HLP"_s, u"finder:Game.HLP"_s}));
    QVERIFY(gameTimer(w)->isActive());
    QVERIFY(!action(w, u"Menu2_1"_s)->isEnabled());
}

void tst_MainWindow::closeWritesSettingsOnce()
{
    Harness h;
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    QSignalSpy unloaded(&w, &MainWindow::unloaded);
    w.Start(); // closing in the middle of a game
    QVERIFY(w.close());

    // Closing in the middle of a game still reports the unloading, and only once.
    QCOMPARE(unloaded.size(), 1);
    // The seven values in the order they are read at startup. HistoryGeometry is read there too
    // but is not among the values written here.
    QCOMPARE(h.store.writes, QStringList({u"OldFile1"_s, u"OldFile2"_s, u"OldFile3"_s, u"StopMode"_s, u"StopCount"_s,
                                          u"Sound"_s, u"AutoRead"_s}));
    QCOMPARE(h.store.values.value(u"OldFile1"_s), h.args.constFirst());
    // An unused place in the list is written as an empty text and not left out.
    QCOMPARE(h.store.values.value(u"OldFile2"_s), QString());
    QCOMPARE(h.store.values.value(u"StopMode"_s), u" 1"_s);
    QCOMPARE(h.store.values.value(u"StopCount"_s), u" 0"_s);
    QVERIFY(!gameTimer(w)->isActive());
    // All of them as one change, in that order.
    QCOMPARE(h.store.batches.size(), 1);
    QStringList batched;
    // The batch holds name and value pairs; the names alone are compared, as the values were
    // checked above.
    for (const auto &[name, value] : h.store.batches.front())
        batched << name;
    QCOMPARE(batched, h.store.writes);

    // The exit command takes the same way out, and writes nothing twice.
    action(w, u"Menu1_8"_s)->trigger();
    // Still the seven writes of the first close.
    QCOMPARE(h.store.writes.size(), 7);
    QCOMPARE(h.store.batches.size(), 1);
}

void tst_MainWindow::storedSettingsReachTheGame()
{
    Harness h;
    h.store.values.insert(u"StopMode"_s, u" 7"_s);    // anything but 1: instant
    h.store.values.insert(u"StopCount"_s, u"many"_s); // unreadable: the default
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    // The number is kept as stored and not turned into 0 or 1; it just doesn't count as the mode
    // that waits for the Stop buttons.
    QCOMPARE(w.values().stopMode, 7);
    QCOMPARE(w.values().stopCount, 0);
    w.Start();
    QVERIFY(!w.game().isSpinning());
    QCOMPARE(cell(w, 1, 3)->cellText(), u"何をした"_s);
    w.close();
    // Closing writes the 7 back, so a value unknown to the game survives a session.
    QCOMPARE(h.store.values.value(u"StopMode"_s), u" 7"_s);
}

void tst_MainWindow::runOnBeyondTheDialogsRange()
{
    // Only a hand edit stores this much; the game takes the dialog's highest
    // run-on, and the stored value goes back as it was.
    Harness h;
    h.store.values.insert(u"StopCount"_s, u" 32767"_s);
    h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    MainWindow &w = h.open();
    w.Start();
    // The run-on starts to count only when the last row has been stopped.
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        w.game().stopPress(r);
    // The check comes before the tick: the game still spins ahead of the 20th tick and has ended
    // after it, so 32767 acts as 20.
    for (int tick = 1; tick <= 20; ++tick) {
        QVERIFY2(w.game().isSpinning(), qPrintable(QString::number(tick)));
        w.game().tick();
    }
    QVERIFY(!w.game().isSpinning());
    QVERIFY(action(w, u"Menu1_2"_s)->isEnabled());
    w.close();
    QCOMPARE(h.store.values.value(u"StopCount"_s), u" 32767"_s);
}

void tst_MainWindow::recentFilesMove_data()
{
    // The letters are file names in the harness folder, with A, B and C as the stored list.
    // "expected" gives the list after the choice, newest first.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("A again changes nothing") << u"A"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("B moves to the top") << u"B"_s << QStringList{u"B"_s, u"A"_s, u"C"_s};
    QTest::newRow("C moves to the top") << u"C"_s << QStringList{u"C"_s, u"A"_s, u"B"_s};
    QTest::newRow("new D pushes C out") << u"D"_s << QStringList{u"D"_s, u"A"_s, u"B"_s};
    // Names are compared with their case, so "a" doesn't replace "A" but pushes C out like any new
    // file.
    QTest::newRow("a in small letters is new") << u"a"_s << QStringList{u"a"_s, u"A"_s, u"B"_s};
}

void tst_MainWindow::recentFilesMove()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, expected);

    Harness h;
    // The files must really exist: a recent file that is gone is not taken when it is chosen.
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"a"_s})
        h.writeFile(name, fourSections());
    h.store.values.insert(u"OldFile1"_s, h.dir + u"A"_s);
    h.store.values.insert(u"OldFile2"_s, h.dir + u"B"_s);
    h.store.values.insert(u"OldFile3"_s, h.dir + u"C"_s);
    MainWindow &w = h.open();
    QCOMPARE(visibleRecentItems(w), u"xxxx"_s);

    // D and a are not in the list yet, so they come in through the Load dialog; the others are
    // chosen from their menu items.
    if (chosen == u"D"_s || chosen == u"a"_s) {
        h.chooser.answers = {h.dir + chosen};
        action(w, u"Menu1_1"_s)->trigger();
    } else {
        // A, B and C stand in places 1 to 3, which are Menu1_4 to Menu1_6.
        const int item = chosen == u"A"_s ? 4 : chosen == u"B"_s ? 5 : 6;
        action(w, u"Menu1_%1"_s.arg(item))->trigger();
    }

    QCOMPARE(w.selection().currentFile(), h.dir + chosen);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(action(w, u"Menu1_%1"_s.arg(k + 4))->text(), h.dir + expected[k]);
    // The stored list is compared only after closing, which is when it is written.
    w.close();
    for (int k = 0; k < 3; ++k)
        QCOMPARE(h.store.values.value(u"OldFile%1"_s.arg(k + 1)), h.dir + expected[k]);
}

void tst_MainWindow::recentFilesWithGap()
{
    Harness h;
    for (const QString &name : {u"A"_s, u"C"_s, u"D"_s})
        h.writeFile(name, fourSections());
    h.store.values.insert(u"OldFile1"_s, h.dir + u"A"_s);
    h.store.values.insert(u"OldFile3"_s, h.dir + u"C"_s);
    MainWindow &w = h.open();
    // The empty second place stays hidden between the two files; C is not moved up at startup.
    QCOMPARE(visibleRecentItems(w), u"xx-x"_s);

    h.chooser.answers = {h.dir + u"D"_s};
    action(w, u"Menu1_1"_s)->trigger();
    // D takes the first place and A moves into the gap, so C can stay third instead of being
    // pushed out.
    QCOMPARE(visibleRecentItems(w), u"xxxx"_s);
    QCOMPARE(action(w, u"Menu1_4"_s)->text(), h.dir + u"D"_s);
    QCOMPARE(action(w, u"Menu1_5"_s)->text(), h.dir + u"A"_s);
    QCOMPARE(action(w, u"Menu1_6"_s)->text(), h.dir + u"C"_s);
}

void tst_MainWindow::vanishedRecentFileChangesNothing()
{
    Harness h;
    h.writeFile(u"A"_s, fourSections());
    h.store.values.insert(u"OldFile1"_s, h.dir + u"A"_s);
    // Nothing writes this file, yet it is listed: startup shows the stored paths without dropping
    // the missing one.
    h.store.values.insert(u"OldFile2"_s, h.dir + u"gone"_s);
    MainWindow &w = h.open();
    action(w, u"Menu1_5"_s)->trigger();
    QVERIFY(w.selection().currentFile().isEmpty());
    QCOMPARE(w.captionText(), u"ポルカノ？"_s);
    QCOMPARE(action(w, u"Menu1_5"_s)->text(), h.dir + u"gone"_s);
    QVERIFY(h.messages.shown.isEmpty());

    // Cancel in the Load dialog leaves everything as it was, too.
    action(w, u"Menu1_1"_s)->trigger();
    // The chooser has no answers set, so Load ends as if cancelled.
    QVERIFY(w.selection().currentFile().isEmpty());
    QCOMPARE(visibleRecentItems(w), u"xxx-"_s);
}

void tst_MainWindow::recentFileAndSettingsSurviveRestart()
{
    QTemporaryDir config;
    const QString ini = config.filePath(u"ぷるもなSOFT/GAME.ini"_s);
    QString path;
    {
        // The first store and window live in this block alone, so the second window can learn of
        // the file only from the ini on disk. The harness is declared after the store it points to
        // and is destroyed before it.
        SettingsStore store = SettingsStore::iniFile(ini);
        Harness first;
        first.storeOverride = &store;
        // Beside the settings, so that it outlives the first window's folder.
        path = config.filePath(u"遊び.dat"_s);
        QFile data(path);
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(fourSections().toUtf8());
        data.close();
        first.chooser.answers = {path};
        MainWindow &w = first.open();
        // Opening the window must not create the ini; it appears on closing, with its folder.
        QVERIFY(!QFile::exists(ini));
        action(w, u"Menu1_1"_s)->trigger();
        first.window->close();
    }
    QVERIFY(QFile::exists(ini));

    SettingsStore store = SettingsStore::iniFile(ini);
    Harness second;
    second.storeOverride = &store;
    MainWindow &w = second.open();
    QCOMPARE(visibleRecentItems(w), u"xx--"_s);
    QCOMPARE(action(w, u"Menu1_4"_s)->text(), path);
    // The default went out to the file and came back as a number.
    QCOMPARE(w.values().stopMode, 1);
    action(w, u"Menu1_4"_s)->trigger();
    QCOMPARE(w.selection().currentFile(), path);
    QCOMPARE(w.captionText(), u"ポルカノ？ - ["_s + path + u"]"_s);
}

void tst_MainWindow::quickPlayFilesOfTheSampleFolder()
{
    // Only the first folder that holds the sample counts; its starter files
    // follow the sample by name, each under its theme, an ampersand in a
    // theme shown as itself.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString none = root.filePath(u"none"_s);
    const QString first = root.filePath(u"first"_s);
    const QString later = root.filePath(u"later"_s);
    for (const QString &folder : {none, first, later})
        QVERIFY(QDir().mkpath(folder));
    // Returns whether all bytes were written, so that a failed setup is reported at its own line.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // This folder has a starter but no sample, so it must be passed over.
    QVERIFY(write(none + u"/starter-1-a.DAT"_s, ";テーマ: 迷子\n"));
    QVERIFY(write(first + u"/sample.DAT"_s, "=a\nb\n"));
    // The second starter is written before the first, so the right order can't come from the order
    // of creation.
    QVERIFY(write(first + u"/starter-2-b.DAT"_s, u";テーマ: 夏&冬\n"_s.toUtf8()));
    QVERIFY(write(first + u"/starter-1-a.DAT"_s, u";テーマ: 学校\n"_s.toUtf8()));
    QVERIFY(write(later + u"/sample.DAT"_s, "=a\nb\n"));

    const QList<QuickPlayFile> files = quickPlayFiles({none, first, later});
    QStringList captions;
    QStringList paths;
    for (const QuickPlayFile &file : files) {
        captions << file.caption;
        paths << file.path;
    }
    // The digit is the place in the list, with the sample at 0. The theme 夏&冬 gets its ampersand
    // doubled, as a single one would mark an access key.
    QCOMPARE(captions, (QStringList{u"見本(&0)"_s, u"学校(&1)"_s, u"夏&&冬(&2)"_s}));
    QCOMPARE(paths,
             (QStringList{first + u"/sample.DAT"_s, first + u"/starter-1-a.DAT"_s, first + u"/starter-2-b.DAT"_s}));
    QVERIFY(quickPlayFiles({none}).isEmpty());
}

void tst_MainWindow::quickPlayStartsAGameAtOnce()
{
    // The build lays the game's own files beside its programs, this test's
    // among them: ツール → すぐに遊ぶ lists the sample and the five themes.
    Harness h;
    MainWindow &w = h.open();
    auto *quick = w.findChild<QMenu *>(u"QuickPlay"_s);
    QVERIFY(quick);
    QCOMPARE(quick->menuAction()->text(), u"すぐに遊ぶ(&P)"_s);
    QCOMPARE(w.findChild<QMenu *>(u"Menu_4"_s)->actions().constLast(), quick->menuAction());
    // The signal is sent by hand in place of opening the menu on screen; the items are read only
    // after it, when the menu has had its chance to fill.
    emit quick->aboutToShow();
    const QList<QAction *> items = quick->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.first()->text(), u"見本(&0)"_s);
    QCOMPARE(items.at(1)->text(), u"学校(&1)"_s);

    // One choice makes the file current, heads the recent files and deals.
    items.at(1)->trigger();
    // The path is cleaned because the window's current file is compared as text: a "..", or a
    // doubled separator, in the sample folder's path would otherwise fail a correct choice.
    const QString school = QDir::cleanPath(sampleDataFolder() + u"/starter-1-school.DAT"_s);
    QCOMPARE(w.selection().currentFile(), school);
    QCOMPARE(w.captionText(), captionForFile(school));
    // Recent files count from 1, so this is the newest.
    QCOMPARE(w.selection().recentFiles().OldFile(1), school);
    QVERIFY(w.game().isSpinning());
    QVERIFY(h.messages.shown.isEmpty());
    QVERIFY(h.chooser.titles.isEmpty());
    // While the rows spin it is locked, as F2 is.
    QVERIFY(!quick->menuAction()->isEnabled());
    for (int r = 0; r < 4; ++r)
        stopButton(w, r)->click();
    // No run-on is stored, so this one tick after the four stops ends the game and unlocks the
    // menu.
    w.game().tick();
    QVERIFY(!w.game().isSpinning());
    QVERIFY(quick->menuAction()->isEnabled());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
