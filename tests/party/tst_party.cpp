#include "MainWindowHarness.h"

#include "BigTextCell.h"
#include "HistoryFeature.h"
#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "JapanesePhrases.h"
#include "PartyDialogs.h"
#include "PresentationFeature.h"
#include "PresentationStyle.h"
#include "PresentationView.h"
#include "ReelCell.h"
#include "SentenceCard.h"
#include "SentenceText.h"
#include "SettingsStore.h"
#include "ShareFeature.h"
#include "SoundFeature.h"
#include "SoundOutput.h"
#include "SpeechFeature.h"
#include "SpeechReader.h"
#include "TextBounds.h"
#include "VersionBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using namespace porukano::test;

namespace {

class RecordingSounds final : public SoundOutput
{
public:
    void play(GameSound sound) override { played << sound; }
    void playSpeech(const QString &wavPath) override { speech << wavPath; }
    void stopSpeech() override { ++speechStops; }
    int count(GameSound sound) const { return static_cast<int>(played.count(sound)); }

    QList<GameSound> played;
    QStringList speech;
    int speechStops = 0;
};

class ScriptedDialogs final : public PartyDialogs
{
public:
    QString saveFileName(QWidget *, const QString &title, const QString &filter, const QString &) override
    {
        asked << title + u'|' + filter;
        return saveAnswer;
    }
    bool confirm(QWidget *, const QString &) override
    {
        ++confirms;
        return confirmAnswer;
    }

    QString saveAnswer; // empty: Cancel
    bool confirmAnswer = false;
    QStringList asked;
    int confirms = 0;
};

class RecordingSpeech final : public SpeechProcess
{
public:
    void run(const SpeechCommand &command, std::function<void(bool)> done) override
    {
        commands << command;
        pending = std::move(done);
    }
    void cancel() override { pending = nullptr; }

    QList<SpeechCommand> commands;
    std::function<void(bool)> pending;
};

// Every seam of the party features, wired into a harness.
struct Party
{
    explicit Party(bool speechTools = true)
    {
        history = std::make_unique<HistoryStore>(folder.filePath(u"history.txt"_s));
        h.party.history = history.get();
        h.party.dialogs = &dialogs;
        h.party.sounds = &sounds;
        h.party.speech = &speech;
        if (speechTools)
            h.party.speechTools = {u"/usr/bin/open_jtalk"_s, u"/dic"_s, u"/voice.htsvoice"_s};
        h.args = {h.writeFile(u"four.dat"_s, fourSections())};
    }

    MainWindow &open() { return h.open(); }
    QAction *action(const QString &name) { return h.window->findChild<QAction *>(name); }
    QPushButton *stop(int row) { return h.window->findChild<QPushButton *>(u"Command1_%1"_s.arg(row)); }
    ReelCell *cell(int column, int row)
    {
        return h.window->findChild<ReelCell *>(u"Label%1_%2"_s.arg(column).arg(row));
    }
    QWidget *row(int r) { return h.window->findChild<QWidget *>(u"Row_%1"_s.arg(r)); }
    QWidget *frame() { return h.window->findChild<QWidget *>(u"Frame1"_s); }
    QString shownSentence()
    {
        QStringList items;
        for (int r = 0; r < 4; ++r)
            items << cell(2, r)->cellText();
        return sentenceText(items);
    }

    void setStopMode(int mode) { h.store.values[u"StopMode"_s] = u" %1"_s.arg(mode); }

    // A stop-mode game played on the real timer: each row stopped after a
    // tick of its own.
    void playStopGame()
    {
        h.window->Start();
        QVERIFY(h.window->game().isSpinning());
        for (int r = 0; r < 4; ++r) {
            QSignalSpy tick(h.window->findChild<QTimer *>(u"Timer"_s), &QTimer::timeout);
            QVERIFY(tick.wait(1000));
            stop(r)->click();
        }
        QTRY_VERIFY(!h.window->game().isSpinning());
    }

    // The seams outlive the window that uses them.
    QTemporaryDir folder;
    std::unique_ptr<HistoryStore> history;
    ScriptedDialogs dialogs;
    RecordingSounds sounds;
    RecordingSpeech speech;
    Harness h;
};

} // namespace

class tst_Party : public QObject
{
    Q_OBJECT

private slots:
    void menusSitBeforeHelp();
    void menuItems_data();
    void menuItems();
    void copiesTheSentenceAsText();
    void copiesAndSavesThePicture();
    void historyRecordsEveryFinishedGame();
    void historyWindowCommands();
    void historyWindowFitsTheScreen_data();
    void historyWindowFitsTheScreen();
    void historyWindowKeyboard();
    void deletingFavouritesAsksAndUndoes_data();
    void deletingFavouritesAsksAndUndoes();
    void failedGameRecordsNothing();
    void settingsRoundTrip();
    void olderVersionReadsNewSettingsFile();
    void soundsFollowTheGame();
    void soundCanBeSwitchedOff();
    void readsAloud();
    void readingNeedsItsPackages();
    void accessibleNamesBeforeDuringAfter();
    void aboutBoxFieldsAreNamed();
    void focusFollowsTheGame();
    void presentationView();
    void playKeysFromTheHistoryWindow();
    void historyKeyFromThePresentation();
    void presentationFits_data();
    void presentationFits();
    void sentenceBandKeepsTheRows_data();
    void sentenceBandKeepsTheRows();
    void longSentenceWrapsBetweenPhrases_data();
    void longSentenceWrapsBetweenPhrases();
    void sentenceBreaksBetweenItems_data();
    void sentenceBreaksBetweenItems();
    void hugeItemIsCutShort();
    void bigTextBreaksBetweenPhrases_data();
    void bigTextBreaksBetweenPhrases();
    void bigTextIsNeverClipped_data();
    void bigTextIsNeverClipped();
};

void tst_Party::menusSitBeforeHelp()
{
    Party p;
    MainWindow &w = p.open();
    QStringList captions;
    for (QAction *menu : w.menuBar()->actions())
        captions << menu->text();
    QCOMPARE(captions, (QStringList{u"ファイル(&F)"_s, u"ｵﾌﾟｼｮﾝ(&O)"_s, u"編集(&E)"_s, u"表示(&V)"_s, u"ツール(&T)"_s,
                                    u"ヘルプ(&H)"_s}));
}

void tst_Party::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");

    QTest::newRow("copy sentence") << u"Menu5_1"_s << u"文をコピー(&C)"_s << QKeySequence(u"Ctrl+C"_s) << false;
    QTest::newRow("copy picture") << u"Menu5_2"_s << u"画像としてコピー(&P)"_s << QKeySequence(u"Ctrl+Shift+C"_s)
                                  << false;
    QTest::newRow("save picture") << u"Menu5_3"_s << u"画像を保存(&S)..."_s << QKeySequence() << false;
    QTest::newRow("history") << u"Menu6_1"_s << u"履歴(&H)..."_s << QKeySequence(u"Ctrl+H"_s) << false;
    QTest::newRow("presentation") << u"Menu6_2"_s << u"プレゼンテーション表示(&P)"_s << QKeySequence(u"F11"_s) << true;
    QTest::newRow("sound") << u"Menu6_4"_s << u"効果音(&M)"_s << QKeySequence(u"Ctrl+M"_s) << true;
    QTest::newRow("read aloud") << u"Menu6_5"_s << u"読み上げ(&R)"_s << QKeySequence(u"Ctrl+R"_s) << false;
    QTest::newRow("auto read") << u"Menu6_6"_s << u"終わったら読み上げる(&A)"_s << QKeySequence() << true;
}

void tst_Party::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);

    Party p;
    MainWindow &w = p.open();
    QAction *item = p.action(name);
    QVERIFY2(item, qPrintable(name));
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isCheckable(), checkable);
    QVERIFY(item->isEnabled());
    // Usable during a game too.
    w.Start();
    QVERIFY(w.game().isSpinning());
    QVERIFY(item->isEnabled());
}

void tst_Party::copiesTheSentenceAsText()
{
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    // Before any game: the sample sentence the rows show.
    p.action(u"Menu5_1"_s)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), p.shownSentence());
    QVERIFY(!p.shownSentence().isEmpty());

    w.Start();
    p.action(u"Menu5_1"_s)->trigger();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, p.shownSentence());
    QCOMPARE(copied.count(u' '), 3);
    QVERIFY(!copied.contains(u'\n'));
    QVERIFY(copied.endsWith(u"走った"_s) || copied.endsWith(u"寝た"_s));
}

void tst_Party::copiesAndSavesThePicture()
{
    Party p;
    MainWindow &w = p.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    p.action(u"Menu5_2"_s)->trigger();
    const QImage copied = QApplication::clipboard()->image();
    // The sentence card, not the window's cells: as wide as a card is, on
    // the presentation view's colours.
    QCOMPARE(copied.width(), SentenceCard::Width);
    QCOMPARE(copied.size(), w.party().share().card().size());
    QCOMPARE(copied.pixelColor(2, 2), PresentationStyle::Background);

    p.dialogs.saveAnswer = p.h.temp.filePath(u"rows.png"_s);
    p.action(u"Menu5_3"_s)->trigger();
    QCOMPARE(p.dialogs.asked, QStringList{u"画像を保存|PNG 画像 (*.png)"_s});
    const QImage saved(p.dialogs.saveAnswer, "PNG");
    QCOMPARE(saved.size(), copied.size());

    p.dialogs.saveAnswer = p.h.temp.filePath(u"no/such/folder/rows.png"_s);
    p.action(u"Menu5_3"_s)->trigger();
    QCOMPARE(p.h.messages.shown.size(), 1);
    QCOMPARE(p.h.messages.shown[0].text, u"画像を保存できませんでした"_s);
}

void tst_Party::historyRecordsEveryFinishedGame()
{
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    QVERIFY(!p.history->isLoaded()); // nothing read at start-up
    w.Start();
    const QString first = p.shownSentence();
    w.Start();
    const QString second = p.shownSentence();

    HistoryStore reread(p.history->path());
    QCOMPARE(reread.entries().size(), 2);
    QCOMPARE(sentenceText(reread.entries()[0].items), first);
    QCOMPARE(sentenceText(reread.entries()[1].items), second);
    QCOMPARE(reread.entries()[1].dataFile, p.h.args.constFirst());
    QVERIFY(qAbs(reread.entries()[1].time.secsTo(QDateTime::currentDateTime())) < 60);

    // A stop-mode game counts once, when it ends, under the file it was
    // dealt from, even when another file was chosen while the rows spun.
    Party q;
    const QString other = q.h.writeFile(u"other.dat"_s, fourSections());
    MainWindow &w2 = q.open();
    w2.Start();
    QVERIFY(w2.game().isSpinning());
    w2.FileLoad(other);
    QCOMPARE(w2.selection().currentFile(), other);
    QCOMPARE(q.history->entries().size(), 0);
    for (int r = 0; r < 4; ++r)
        q.stop(r)->click();
    QTRY_VERIFY(!w2.game().isSpinning());
    QCOMPARE(q.history->entries().size(), 1);
    QCOMPARE(q.history->entries()[0].dataFile, q.h.args.constFirst());
}

void tst_Party::historyWindowCommands()
{
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    for (int game = 0; game < 3; ++game)
        w.Start();
    const QString newest = p.shownSentence();
    p.action(u"Menu6_1"_s)->trigger();
    HistoryWindow *window = w.party().history().window();
    QVERIFY(window && window->isVisible());
    QTableView *table = window->table();
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(0, HistoryModel::SentenceColumn).data().toString(), newest);
    const QModelIndex file = table->model()->index(0, HistoryModel::FileColumn);
    QCOMPARE(file.data().toString(), u"four.dat"_s);
    QVERIFY(file.data(Qt::ToolTipRole).toString().contains(p.h.args.constFirst()));

    // A game ended while the window is open shows at the top.
    w.Start();
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(table->model()->index(0, HistoryModel::SentenceColumn).data().toString(), p.shownSentence());

    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(table->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->copySelected();
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], table->model()->index(0, HistoryModel::SentenceColumn).data().toString());

    window->toggleFavourite();
    QCOMPARE(table->model()->index(0, HistoryModel::FavouriteColumn).data().toString(), u"★"_s);
    QCOMPARE(HistoryStore(p.history->path()).entries()[3].favourite, true);

    p.dialogs.saveAnswer = p.h.temp.filePath(u"list.txt"_s);
    window->saveList();
    QFile saved(p.dialogs.saveAnswer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(saved.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 5);
    QVERIFY(rows[0].startsWith(u"日時\t"_s));
    QVERIFY(rows[1].contains(u"\t★\t"_s));

    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->deleteSelected();
    QCOMPARE(table->model()->rowCount(), 3);

    p.dialogs.confirmAnswer = false;
    window->clearAll();
    QCOMPARE(table->model()->rowCount(), 3);
    p.dialogs.confirmAnswer = true;
    window->clearAll();
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(HistoryStore(p.history->path()).entries().isEmpty());
    QCOMPARE(p.dialogs.confirms, 2);
}

void tst_Party::historyWindowKeyboard()
{
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    for (int game = 0; game < 3; ++game)
        w.Start();
    p.action(u"Menu6_1"_s)->trigger();
    HistoryWindow *window = w.party().history().window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTableView *table = window->table();
    table->setFocus();
    QVERIFY(window->selectedRows().isEmpty());

    // The first Down chooses the newest game, not the one after it.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(window->selectedRows(), QList<int>{0});
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(window->selectedRows(), QList<int>{1});

    // Tab leaves the list and reaches the buttons, 閉じる among them.
    QStringList reached;
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QVERIFY2(reached.contains(u"CopyButton"_s), qPrintable(reached.join(u' ')));
    QVERIFY2(reached.contains(u"SaveButton"_s), qPrintable(reached.join(u' ')));
    QVERIFY2(reached.contains(u"CloseButton"_s), qPrintable(reached.join(u' ')));
}

void tst_Party::deletingFavouritesAsksAndUndoes_data()
{
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("left");
    QTest::newRow("plain entry: no question") << false << false << 0 << 2;
    QTest::newRow("favourite, いいえ keeps it") << true << false << 1 << 3;
    QTest::newRow("favourite, はい deletes it") << true << true << 1 << 2;
}

void tst_Party::deletingFavouritesAsksAndUndoes()
{
    QFETCH(bool, favourite);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(int, left);
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    for (int game = 0; game < 3; ++game)
        w.Start();
    p.action(u"Menu6_1"_s)->trigger();
    HistoryWindow *window = w.party().history().window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTableView *table = window->table();
    const QString middle = table->model()->index(1, HistoryModel::SentenceColumn).data().toString();
    table->selectRow(1);
    if (favourite)
        window->toggleFavourite();
    p.dialogs.confirmAnswer = answer;

    // The Delete key, as a player presses it.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(p.dialogs.confirms, asked);
    QCOMPARE(table->model()->rowCount(), left);
    if (left == 3)
        return;

    // Ctrl+Z brings it back, in its place, star and all, on the disk too.
    QTest::keySequence(table, QKeySequence::Undo);
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(1, HistoryModel::SentenceColumn).data().toString(), middle);
    QCOMPARE(table->model()->index(1, HistoryModel::FavouriteColumn).data().toString(), favourite ? u"★"_s : QString());
    QCOMPARE(HistoryStore(p.history->path()).entries().size(), 3);
    // Once only, and not after the window was closed.
    QTest::keySequence(table, QKeySequence::Undo);
    QCOMPARE(table->model()->rowCount(), 3);
    table->selectRow(0);
    p.dialogs.confirmAnswer = true;
    window->deleteSelected();
    QVERIFY(window->canUndoDelete());
    window->close();
    QVERIFY(!window->canUndoDelete());
}

void tst_Party::failedGameRecordsNothing()
{
    // A good game, then a start on a file of three sections: the error is
    // shown, the three rows can still be stopped, and no sentence is kept.
    Party p;
    MainWindow &w = p.open();
    p.playStopGame();
    QCOMPARE(p.history->entries().size(), 1);
    const QString three = p.h.writeFile(u"three.dat"_s, u"=a\n1\n*****\n=b\n2\n*****\n=c\n3\n"_s);
    w.FileLoad(three);
    w.Start();
    QCOMPARE(p.h.messages.shown.size(), 1);
    for (int r = 0; r < 3; ++r)
        p.stop(r)->click();
    QTRY_VERIFY(!w.game().isSpinning());
    QCOMPARE(p.history->entries().size(), 1);
    QCOMPARE(HistoryStore(p.history->path()).entries().size(), 1);
}

void tst_Party::settingsRoundTrip()
{
    Party p;
    MainWindow &w = p.open();
    // A store without the new values: sound on, no reading, as before.
    QVERIFY(w.party().sound().isSoundOn());
    QVERIFY(!w.party().speech().isAutoRead());
    QVERIFY(p.action(u"Menu6_4"_s)->isChecked());
    QVERIFY(!p.action(u"Menu6_6"_s)->isChecked());

    p.action(u"Menu6_4"_s)->trigger();
    p.action(u"Menu6_6"_s)->trigger();
    p.action(u"Menu6_1"_s)->trigger();
    w.party().history().window()->setGeometry(100, 120, 720, 300);
    w.close();
    QCOMPARE(p.h.store.values.value(u"Sound"_s), u" 0"_s);
    QCOMPARE(p.h.store.values.value(u"AutoRead"_s), u" 1"_s);
    QVERIFY(!p.h.store.values.value(u"HistoryGeometry"_s).isEmpty());

    Party again;
    again.h.store.values = p.h.store.values;
    MainWindow &w2 = again.open();
    QVERIFY(!w2.party().sound().isSoundOn());
    QVERIFY(w2.party().speech().isAutoRead());
    QVERIFY(!again.action(u"Menu6_4"_s)->isChecked());
    QVERIFY(again.action(u"Menu6_6"_s)->isChecked());
    again.action(u"Menu6_1"_s)->trigger();
    QCOMPARE(w2.party().history().window()->size(), QSize(720, 300));
}

void tst_Party::historyWindowFitsTheScreen_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::newRow("huge") << QRect(0, 0, 100000, 100000);
    QTest::newRow("huge, far away") << QRect(-50000, 70000, 60000, 3000);
    // Wider than the row of buttons needs, narrower than the screen.
    QTest::newRow("off to the right") << QRect(5000, 40, 700, 300);
}

void tst_Party::historyWindowFitsTheScreen()
{
    // A remembered size comes from a settings file like any other value.
    QFETCH(QRect, stored);
    QByteArray geometry;
    {
        QWidget shaped;
        shaped.setGeometry(stored);
        geometry = shaped.saveGeometry();
    }
    Party p;
    p.h.store.values.insert(u"HistoryGeometry"_s, QString::fromLatin1(geometry.toBase64()));
    MainWindow &w = p.open();
    p.action(u"Menu6_1"_s)->trigger();
    HistoryWindow *window = w.party().history().window();
    QVERIFY(window);
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(u"%1,%2 %3x%4"_s.arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
    if (stored.width() <= area.width())
        QCOMPARE(window->size(), stored.size());
    w.close();
    // What is saved back is the size it had, not the stored one.
    QWidget reread;
    QVERIFY(reread.restoreGeometry(QByteArray::fromBase64(p.h.store.values.value(u"HistoryGeometry"_s).toLatin1())));
    QVERIFY(reread.width() <= area.width() && reread.height() <= area.height());
}

void tst_Party::olderVersionReadsNewSettingsFile()
{
    // The real INI file, written with every new value.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"GAME.ini"_s);
    QString dataFile;
    {
        Party p;
        dataFile = p.h.args.constFirst();
        SettingsStore store = SettingsStore::iniFile(path);
        p.h.storeOverride = &store;
        MainWindow &w = p.open();
        p.action(u"Menu6_4"_s)->trigger(); // sound off
        p.action(u"Menu6_1"_s)->trigger();
        w.party().history().window()->setGeometry(50, 60, 700, 320);
        w.close();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &name : {u"StopMode"_s, u"StopCount"_s, u"Sound"_s, u"AutoRead"_s, u"HistoryGeometry"_s})
        QVERIFY2(text.contains(name + u'='), qPrintable(text));

    // Read value by value, as the previous version reads its five: the new
    // values are passed over and the old ones come back as they were.
    SettingsStore store = SettingsStore::iniFile(path);
    QCOMPARE(store.ReadRegValue(u"StopMode"_s, u"x"_s), u" 1"_s);
    QCOMPARE(store.ReadRegValue(u"StopCount"_s, u"x"_s), u" 0"_s);
    QCOMPARE(store.ReadRegValue(u"OldFile1"_s, u"x"_s), dataFile);
    QCOMPARE(store.ReadRegValue(u"OldFile2"_s, u"x"_s), QString());

    // And this version gets its own values back from the file.
    Party again;
    again.h.storeOverride = &store;
    MainWindow &w = again.open();
    QVERIFY(!w.party().sound().isSoundOn());
    again.action(u"Menu6_1"_s)->trigger();
    QCOMPARE(w.party().history().window()->size(), QSize(700, 320));
}

void tst_Party::soundsFollowTheGame()
{
    Party p;
    MainWindow &w = p.open();
    QSignalSpy ticks(w.findChild<QTimer *>(u"Timer"_s), &QTimer::timeout);
    p.playStopGame();
    // One soft tick per tick, not per row; none on the tick that ends it.
    QVERIFY(ticks.size() >= 5);
    QCOMPARE(p.sounds.count(GameSound::Tick), ticks.size() - 1);
    QCOMPARE(p.sounds.count(GameSound::Stop), 4);
    QCOMPARE(p.sounds.count(GameSound::Finish), 1);
    QCOMPARE(p.sounds.played.last(), GameSound::Finish);

    p.sounds.played.clear();
    p.setStopMode(0);
    Party instant;
    instant.setStopMode(0);
    instant.open().Start();
    QCOMPARE(instant.sounds.played, QList<GameSound>{GameSound::Finish});
}

void tst_Party::soundCanBeSwitchedOff()
{
    Party p;
    p.open();
    p.action(u"Menu6_4"_s)->trigger();
    QVERIFY(!p.action(u"Menu6_4"_s)->isChecked());
    p.playStopGame();
    QVERIFY(p.sounds.played.isEmpty());
}

void tst_Party::readsAloud()
{
    Party p;
    p.setStopMode(0);
    MainWindow &w = p.open();
    w.Start();
    QVERIFY(p.speech.commands.isEmpty()); // not automatically by default
    p.action(u"Menu6_5"_s)->trigger();
    QCOMPARE(p.speech.commands.size(), 1);
    const SpeechCommand &command = p.speech.commands[0];
    QCOMPARE(command.program, u"/usr/bin/open_jtalk"_s);
    QCOMPARE(command.arguments.mid(0, 5), (QStringList{u"-x"_s, u"/dic"_s, u"-m"_s, u"/voice.htsvoice"_s, u"-ow"_s}));
    QCOMPARE(command.standardInput, p.shownSentence().toUtf8() + '\n');
    p.speech.pending(true);
    QCOMPARE(p.sounds.speech, QStringList{command.arguments.last()});

    // Automatic reading after each game; a new reading stops the last one.
    p.action(u"Menu6_6"_s)->trigger();
    const int stops = p.sounds.speechStops;
    w.Start();
    QCOMPARE(p.speech.commands.size(), 2);
    QCOMPARE(p.speech.commands[1].standardInput, p.shownSentence().toUtf8() + '\n');
    QCOMPARE(p.sounds.speechStops, stops + 1);
}

void tst_Party::readingNeedsItsPackages()
{
    Party p(false);
    p.h.party.speechTools = {u"/usr/bin/open_jtalk"_s, u"/dic"_s, QString()};
    MainWindow &w = p.open();
    QMenu *view = p.h.window->findChild<QMenu *>(u"Menu_6"_s);
    for (const QString &name : {u"Menu6_5"_s, u"Menu6_6"_s}) {
        QAction *item = p.action(name);
        // Enabled, so that a press can say what is missing.
        QVERIFY(item->isEnabled());
        QVERIFY(item->toolTip().contains(u"hts-voice-nitech-jp-atr503-m001"_s));
        QVERIFY(item->toolTip().contains(u"contrib"_s));
        QVERIFY(item->statusTip().contains(u"open-jtalk"_s) || item->statusTip().contains(u"hts-voice"_s));
        QVERIFY(item->whatsThis().contains(u"hts-voice-nitech-jp-atr503-m001"_s));
    }
    QVERIFY(view->toolTipsVisible());

    // Ctrl+R says once what to install, and runs nothing.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(p.h.messages.shown.size(), 1);
    QVERIFY(p.h.messages.shown.constFirst().detail.contains(u"hts-voice-nitech-jp-atr503-m001"_s));
    QVERIFY(p.h.messages.shown.constFirst().detail.contains(u"contrib"_s));
    QVERIFY(p.speech.commands.isEmpty());
    // Asking to read after every game says the same, and stays off.
    p.action(u"Menu6_6"_s)->trigger();
    QCOMPARE(p.h.messages.shown.size(), 2);
    QVERIFY(!p.action(u"Menu6_6"_s)->isChecked());
    QVERIFY(!w.party().speech().isAutoRead());
}

void tst_Party::accessibleNamesBeforeDuringAfter()
{
    Party p;
    MainWindow &w = p.open();
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(p.row(r)->accessibleName(), p.cell(1, r)->cellText() + u": "_s + p.cell(2, r)->cellText());
        QCOMPARE(p.stop(r)->accessibleName(), p.cell(1, r)->cellText() + u"を止める"_s);
        // The visible captions stay as they were.
        QCOMPARE(p.stop(r)->text(), u"ｽﾄｯﾌﾟ(&%1)"_s.arg(r + 1));
    }
    QCOMPARE(p.stop(0)->accessibleName(), u"いつを止める"_s);

    // The names as a screen reader would find them after every tick.
    QStringList rowNames, itemNames, sentenceNames;
    QTimer *timer = w.findChild<QTimer *>(u"Timer"_s);
    connect(timer, &QTimer::timeout, this, [&] {
        rowNames << p.row(0)->accessibleName();
        itemNames << p.cell(2, 0)->accessibleName();
        sentenceNames << p.frame()->accessibleName();
    });
    QStringList shownItems;
    connect(timer, &QTimer::timeout, this, [&] { shownItems << p.cell(2, 0)->cellText(); });
    w.Start();
    for (int r = 0; r < 4; ++r)
        QCOMPARE(p.row(r)->accessibleName(), p.cell(1, r)->cellText() + u": 回転中"_s);
    QTRY_VERIFY(rowNames.size() >= 5);
    // The items changed on every tick; the names did not.
    shownItems.removeDuplicates();
    QVERIFY(shownItems.size() > 1);
    rowNames.removeDuplicates();
    itemNames.removeDuplicates();
    sentenceNames.removeDuplicates();
    QCOMPARE(rowNames, QStringList{u"いつ: 回転中"_s});
    QCOMPARE(itemNames, QStringList{u"回転中"_s});
    QCOMPARE(sentenceNames, QStringList{u"できた文: 回転中"_s});

    // A row that freezes is named once, with what it shows.
    p.stop(0)->click();
    QCOMPARE(p.row(0)->accessibleName(), u"いつ: "_s + p.cell(2, 0)->cellText());
    QCOMPARE(p.cell(2, 0)->accessibleName(), p.cell(2, 0)->cellText());
    QCOMPARE(p.row(1)->accessibleName(), u"どこで: 回転中"_s);
    for (int r = 1; r < 4; ++r)
        p.stop(r)->click();
    QTRY_VERIFY(!w.game().isSpinning());
    QCOMPARE(p.frame()->accessibleName(), u"できた文: "_s + p.shownSentence());
    for (int r = 0; r < 4; ++r)
        QCOMPARE(p.row(r)->accessibleName(), p.cell(1, r)->cellText() + u": "_s + p.cell(2, r)->cellText());
}

void tst_Party::aboutBoxFieldsAreNamed()
{
    VersionBox box(u"1.03"_s);
    const QList<QLineEdit *> fields = box.findChildren<QLineEdit *>();
    QVERIFY(fields.size() >= 4);
    for (QLineEdit *field : fields) {
        QVERIFY(field->isReadOnly());
        QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->objectName()));
        QVERIFY(!field->accessibleName().contains(u'：'));
    }
    QCOMPARE(box.findChild<QLineEdit *>(u"Text2"_s)->accessibleName(), u"E-Mail"_s);
}

void tst_Party::focusFollowsTheGame()
{
    Party p;
    MainWindow &w = p.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), p.frame());
    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(w.game().isSpinning());
    QCOMPARE(QApplication::focusWidget(), p.stop(0));
    // A Stop key stops its row at once, and the focus moves on with it: to
    // the next row still to stop, below first, then from the top.
    QTest::keyClick(&w, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), p.stop(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(QApplication::focusWidget(), p.stop(3));
    p.stop(3)->click();
    QCOMPARE(QApplication::focusWidget(), p.stop(0));
    p.stop(0)->click();
    QTRY_VERIFY(!w.game().isSpinning());
    // Back where it rested before the game, which names the sentence.
    QCOMPARE(QApplication::focusWidget(), p.frame());
}

void tst_Party::playKeysFromTheHistoryWindow()
{
    Party p;
    MainWindow &w = p.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    p.action(u"Menu6_1"_s)->trigger();
    HistoryWindow *window = w.party().history().window();
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QWidget *focus = window->table();
    focus->setFocus();

    // F2 deals, Alt+1..4 stop the rows, with the history in front.
    QTest::keyClick(focus, Qt::Key_F2);
    QVERIFY(w.game().isSpinning());
    for (int r = 0; r < 4; ++r) {
        QTest::keyClick(focus, Qt::Key(Qt::Key_1 + r), Qt::AltModifier);
        QVERIFY2(w.game().isStopPressed(r), qPrintable(QString::number(r)));
    }
    w.game().tick();
    QVERIFY(!w.game().isSpinning());
    QCOMPARE(p.history->entries().size(), 1);
    // F11 shows the presentation from here too.
    QTest::keyClick(focus, Qt::Key_F11);
    QVERIFY(w.party().presentation().view());
    QTRY_VERIFY(w.party().presentation().view()->isVisible());
}

void tst_Party::historyKeyFromThePresentation()
{
    Party p;
    MainWindow &w = p.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F11);
    PresentationView *view = w.party().presentation().view();
    QTRY_VERIFY(view && view->isVisible());
    QApplication::setActiveWindow(view);
    QTRY_COMPARE(QApplication::activeWindow(), view);
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(w.party().history().window());
    QVERIFY(w.party().history().window()->isVisible());
}

void tst_Party::presentationView()
{
    Party p;
    MainWindow &w = p.open();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect before = w.geometry();
    QTest::keyClick(&w, Qt::Key_F11);
    PresentationView *view = w.party().presentation().view();
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    QVERIFY(view->isFullScreen());
    QVERIFY(p.action(u"Menu6_2"_s)->isChecked());
    QVERIFY(QTest::qWaitForWindowActive(view));
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(view->titleCell(r)->text(), p.cell(1, r)->cellText());
        QCOMPARE(view->itemCell(r)->text(), p.cell(2, r)->cellText());
    }
    QVERIFY(!view->sentenceCell()->isVisible());

    // The same keys play here.
    // The offscreen platform moves no activation by itself.
    QApplication::setActiveWindow(view);
    QTRY_COMPARE(QApplication::activeWindow(), view);
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(w.game().isSpinning());
    QCOMPARE(QApplication::focusWidget(), view->stopButton(0));
    // Alt+1 stops the row at once, not after a button's pressed look.
    QTest::keyClick(view, Qt::Key_1, Qt::AltModifier);
    QVERIFY(!p.stop(0)->isEnabled());
    QVERIFY(!view->stopButton(0)->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(!p.stop(1)->isEnabled());
    QTest::keyClick(view, Qt::Key_3, Qt::AltModifier);
    QVERIFY(!p.stop(2)->isEnabled());
    QTest::keyClick(view, Qt::Key_3, Qt::AltModifier); // a stopped row stays stopped
    QTest::keyClick(view, Qt::Key_4, Qt::AltModifier);
    QTRY_VERIFY(!w.game().isSpinning());
    QVERIFY(view->sentenceCell()->isVisible());
    QCOMPARE(view->sentenceCell()->text(), p.shownSentence());
    for (int r = 0; r < 4; ++r)
        QCOMPARE(view->itemCell(r)->text(), p.cell(2, r)->cellText());

    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QVERIFY(!p.action(u"Menu6_2"_s)->isChecked());
    QCOMPARE(w.geometry(), before);
    // The offscreen platform moves no activation by itself.
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F11);
    QTRY_VERIFY(view->isVisible());
    QApplication::setActiveWindow(view);
    QTRY_COMPARE(QApplication::activeWindow(), view);
    QTest::keyClick(view, Qt::Key_F11);
    QVERIFY(!view->isVisible());
    QCOMPARE(w.geometry(), before);
}

void tst_Party::presentationFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
    QTest::newRow("portrait 1080x1920") << QSize(1080, 1920);
}

void tst_Party::presentationFits()
{
    QFETCH(QSize, screen);
    PresentationView view;
    const QStringList items{u"ある晴れた日に"_s, u"東京スカイツリーの展望台のいちばん上の窓ぎわで"_s, u"猫が"_s,
                            u"Supercalifragilisticexpialidocious"_s};
    for (int r = 0; r < 4; ++r) {
        view.setRowTitle(r, u"何をした"_s);
        view.setRowItem(r, items[r]);
    }
    view.setSentence(sentenceText(items));
    view.resize(screen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int r = 0; r < 4; ++r) {
        for (BigTextCell *cell : {view.titleCell(r), view.itemCell(r)}) {
            const TextFit &fit = cell->fit();
            QVERIFY2(cell->rect().contains(fit.bounds), qPrintable(cell->objectName()));
            // Large text: at least a fifth of the row's height, or as wide
            // as the cell where one long word allows no more.
            const bool tall = fit.pixelSize * 5 >= cell->height();
            const bool wide = fit.bounds.width() * 10 >= cell->textRect().width() * 8;
            QVERIFY2(tall || wide,
                     qPrintable(u"%1: %2 px in %3"_s.arg(cell->objectName()).arg(fit.pixelSize).arg(cell->height())));
            QVERIFY(fit.pixelSize >= qMin(screen.width(), screen.height()) / 60);
        }
    }
    // Short items stay on one line, large.
    QVERIFY(!view.itemCell(2)->fit().wrapped);
    QVERIFY(view.itemCell(2)->fit().pixelSize >= view.itemCell(2)->height() / 2);
    // The finished sentence fits its band, on two lines at most.
    const TextFit &sentence = view.sentenceCell()->fit();
    QVERIFY(sentence.shown.count(u'\n') <= 1);
    QVERIFY(view.sentenceCell()->rect().contains(sentence.bounds));
}

namespace {

// Where each part of the view lies, in the view's own coordinates.
QList<QRect> layoutOf(const PresentationView &view)
{
    QList<QRect> places;
    for (int r = 0; r < PresentationView::RowCount; ++r) {
        for (const QWidget *part :
             {view.rowGroup(r), static_cast<QWidget *>(view.titleCell(r)), static_cast<QWidget *>(view.itemCell(r)),
              static_cast<QWidget *>(view.stopButton(r))})
            places << QRect(part->mapTo(&view, QPoint()), part->size());
    }
    places << QRect(view.sentenceCell()->mapTo(&view, QPoint()), view.sentenceCell()->size());
    return places;
}

void fillView(PresentationView &view, const QStringList &items)
{
    const QStringList titles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    for (int r = 0; r < PresentationView::RowCount; ++r) {
        view.setRowTitle(r, titles[r]);
        view.setRowItem(r, items[r]);
    }
}

} // namespace

void tst_Party::sentenceBandKeepsTheRows_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("items");
    // Whether the sentence stands at half the size of every item, or, where
    // four long items make it too long for that on two lines, of the
    // smallest.
    QTest::addColumn<bool>("everyItem");
    const QStringList shortItems{u"月曜の朝"_s, u"南極で"_s, u"校長先生が"_s, u"ワルツを踊った"_s};
    const QStringList oneLong{u"給食の時間"_s, u"屋上で"_s, u"宇宙人が"_s, u"授業中にしゃっくりが止まらなくなった"_s};
    const QStringList longItems{u"夏休みの最後の日"_s, u"駅前のいちばん古い喫茶店で"_s,
                                u"となりのクラスの担任の先生が"_s, u"授業中にしゃっくりが止まらなくなった"_s};
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        const QString size = u"%1x%2"_s.arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(size + u" short"_s)) << screen << shortItems << true;
        QTest::newRow(qPrintable(size + u" one long"_s)) << screen << oneLong << true;
        QTest::newRow(qPrintable(size + u" long"_s)) << screen << longItems << false;
    }
}

void tst_Party::sentenceBandKeepsTheRows()
{
    QFETCH(QSize, screen);
    QFETCH(QStringList, items);
    QFETCH(bool, everyItem);
    PresentationView view;
    fillView(view, items);
    view.resize(screen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QList<QRect> spinning = layoutOf(view);

    view.setSentence(sentenceText(items));
    QCoreApplication::sendPostedEvents();
    QVERIFY(view.sentenceCell()->isVisible());
    QCOMPARE(layoutOf(view), spinning);
    const TextFit &sentence = view.sentenceCell()->fit();
    QVERIFY(view.sentenceCell()->rect().contains(sentence.bounds));
    QVERIFY(sentence.shown.count(u'\n') <= 1);
    // Read from across the room: at least half the size of the items.
    QList<int> itemSizes;
    for (int r = 0; r < PresentationView::RowCount; ++r)
        itemSizes << view.itemCell(r)->fit().pixelSize;
    const int measure = everyItem ? *std::max_element(itemSizes.cbegin(), itemSizes.cend())
                                  : *std::min_element(itemSizes.cbegin(), itemSizes.cend());
    QVERIFY2(sentence.pixelSize * 2 >= measure,
             qPrintable(u"sentence %1 px, items %2 px"_s.arg(sentence.pixelSize).arg(measure)));

    // The next game takes the sentence away, and nothing moves either.
    view.setSentence(QString());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!view.sentenceCell()->isVisible());
    QCOMPARE(layoutOf(view), spinning);
}

void tst_Party::longSentenceWrapsBetweenPhrases_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("items");
    const QStringList japanese{u"締め切りの前の晩"_s, u"東京スカイツリーの展望台のいちばん上の窓ぎわで"_s,
                               u"となりのクラスの担任の先生が"_s, u"授業中にしゃっくりが止まらなくなった"_s};
    // Longer than the view shows of any text: its first 200 characters.
    const QStringList endless{u"百年後の未来の"_s.repeated(8), u"駅前の喫茶店で"_s.repeated(8),
                              u"校長先生が"_s.repeated(8), u"ワルツを踊った"_s.repeated(8)};
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768), QSize(1280, 1024)}) {
        const QString size = u"%1x%2"_s.arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(size + u" four long items"_s)) << screen << japanese;
        QTest::newRow(qPrintable(size + u" beyond the bound"_s)) << screen << endless;
    }
}

void tst_Party::longSentenceWrapsBetweenPhrases()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: lines break where Unicode allows");
    QFETCH(QSize, screen);
    QFETCH(QStringList, items);
    PresentationView view;
    fillView(view, items);
    view.resize(screen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString sentence = sentenceText(items);
    view.setSentence(sentence);
    const TextFit &fit = view.sentenceCell()->fit();
    QVERIFY(fit.wrapped);
    const QStringList lines = fit.shown.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // Nothing left out but what lies beyond the bound, and the one break
    // falls where a phrase ends.
    const QString shown = view.sentenceCell()->text();
    QCOMPARE(shown, boundedText(sentence, TextBounds::ShownCharacters));
    const QList<qsizetype> breaks = phraseBreaks(shown);
    QVERIFY2(std::any_of(breaks.cbegin(), breaks.cend(),
                         [&](qsizetype at) {
                             return shown.left(at).trimmed() == lines.first()
                                    && shown.mid(at).trimmed() == lines.last();
                         }),
             qPrintable(fit.shown));
    QVERIFY(view.sentenceCell()->rect().contains(fit.bounds));
    // Two lines, because they set it larger than one line would.
    const TextFit oneLine =
        fitText(shown, view.sentenceCell()->font(), view.sentenceCell()->textRect().size(), fit.pixelSize * 4, false);
    QVERIFY2(fit.pixelSize > oneLine.pixelSize, qPrintable(u"%1 <= %2"_s.arg(fit.pixelSize).arg(oneLine.pixelSize)));
}

void tst_Party::hugeItemIsCutShort()
{
    // A data file may hold an item of a megabyte; the view shows its start.
    BigTextCell cell;
    cell.resize(1200, 200);
    const QString huge = QString(u"長い"_s).repeated(500000);
    cell.setText(huge);
    QCOMPARE(cell.text().size(), 201);
    QVERIFY(cell.text().endsWith(u'…'));
    QVERIFY(huge.startsWith(cell.text().chopped(1)));
    QVERIFY(cell.rect().contains(cell.fit().bounds));
}

void tst_Party::bigTextIsNeverClipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::newRow("short in a wide box") << u"猫が"_s << QSize(900, 200);
    QTest::newRow("long Japanese wraps") << u"東京スカイツリーの展望台のいちばん上の窓ぎわで"_s << QSize(500, 200);
    QTest::newRow("long Latin word") << u"Supercalifragilisticexpialidocious"_s << QSize(300, 120);
    QTest::newRow("words") << u"on the roof of the old station"_s << QSize(300, 200);
    QTest::newRow("tiny box") << u"ワルツを踊った"_s << QSize(60, 20);
}

void tst_Party::bigTextBreaksBetweenPhrases_data()
{
    QTest::addColumn<QString>("text");
    // Long items in a cell of the view at 1024×768: two lines of whole
    // phrases, where one tiny line would be smaller.
    QTest::newRow("verb that runs on") << u"授業中にしゃっくりが止まらなくなった"_s;
    QTest::newRow("place") << u"駅前のいちばん古い喫茶店で"_s;
}

void tst_Party::bigTextBreaksBetweenPhrases()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: lines break where Unicode allows");
    QFETCH(QString, text);
    const QSize box(520, 150);
    const TextFit fit = fitText(text, QApplication::font(), box, box.height());
    QVERIFY(fit.wrapped);
    const QStringList shown = fit.shown.split(u'\n');
    QCOMPARE(shown.size(), 2);
    // Each line ends where a phrase does.
    QVERIFY2(phraseBreaks(text).contains(shown.first().size()), qPrintable(fit.shown));
    QCOMPARE(shown.join(QString()), text);
    // Two lines were chosen because they set the text larger than one.
    const TextFit oneLine = fitText(text, QApplication::font(), box, box.height(), false);
    QVERIFY2(fit.pixelSize > oneLine.pixelSize, qPrintable(u"%1 <= %2"_s.arg(fit.pixelSize).arg(oneLine.pixelSize)));
}

void tst_Party::bigTextIsNeverClipped()
{
    QFETCH(QString, text);
    QFETCH(QSize, box);
    const TextFit fit = fitText(text, QApplication::font(), box, box.height());
    QVERIFY(fit.pixelSize >= 8);
    if (box.width() >= 100) {
        QVERIFY2(
            QRect(QPoint(), box).contains(fit.bounds),
            qPrintable(u"%1 px, bounds %2x%3"_s.arg(fit.pixelSize).arg(fit.bounds.width()).arg(fit.bounds.height())));
    }
}

void tst_Party::sentenceBreaksBetweenItems_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("items");
    // The most even break would fall inside an item (「商店街の｜会長さんの」);
    // one between items is nearly as even.
    const QStringList items{u"締め切りの前の晩"_s, u"となり町の商店街のはずれの古本屋で"_s,
                            u"商店街の会長さんの飼い猫が"_s, u"授業中にしゃっくりが止まらなくなった"_s};
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768), QSize(1280, 1024)})
        QTest::newRow(qPrintable(u"%1x%2"_s.arg(screen.width()).arg(screen.height()))) << screen << items;
}

void tst_Party::sentenceBreaksBetweenItems()
{
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: lines break where Unicode allows");
    QFETCH(QSize, screen);
    QFETCH(QStringList, items);
    PresentationView view;
    fillView(view, items);
    view.resize(screen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setSentence(sentenceText(items));
    const QStringList lines = view.sentenceCell()->fit().shown.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // Each line holds whole items.
    bool between = false;
    for (int first = 1; first < items.size(); ++first)
        between = between || lines.first() == items.mid(0, first).join(u' ');
    QVERIFY2(between, qPrintable(lines.join(u" / "_s)));
}

QTEST_MAIN(tst_Party)
#include "tst_party.moc"
