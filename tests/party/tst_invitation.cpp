/*
 * Drives the guest invitation end to end inside one process: a real main window opens it from the
 * menu, and fake phones join over WebSockets on loopback and exchange JSON messages with it. Apart
 * from the layout test, which builds a bare PresentationView, the tests start from a Fixture,
 * which scripts the dialogs and keeps the history in a temporary folder. A phone must have its
 * welcome before it adds words, stars or stops. Because window and phones share the event loop,
 * the tests wait by spinning that loop, never by blocking on a phone.
 */
#include "BigTextCell.h"
#include "GuestServer.h"
#include "GuestsFeature.h"
#include "HistoryFeature.h"
#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "InvitationWindow.h"
#include "MainWindowHarness.h"
#include "PartyDialogs.h"
#include "PartyFeatures.h"
#include "PresentationFeature.h"
#include "PresentationView.h"
#include "QrCodeImage.h"
#include "ReelGame.h"
#include "SentenceBand.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace porukano;
using namespace porukano::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A phone on loopback, as the page would talk.
class Phone
{
public:
    // The string given to the socket is its origin, built from scheme and authority as a browser
    // would send for a page at the join address.
    explicit Phone(const QUrl &join) : m_socket(join.scheme() + u"://"_s + join.authority())
    {
        // A message that is not a JSON object is still recorded, as an empty object, so it matches
        // no type asked for later.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString &text) {
            received.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QUrl url = join;
        url.setScheme(u"ws"_s);
        // The key is part of the join path, which ends in a slash: a path of /key/ becomes
        // /key/ws, so the phone connects with the key of exactly this invitation.
        url.setPath(join.path() + u"ws"_s);
        m_socket.open(url);
    }
    bool connected()
    {
        // Waiting runs the event loop, which the window needs as well to accept the connection.
        // Gives false after 5 seconds.
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void say(QJsonObject object)
    {
        // The object is taken by value so that the version can be added here; callers leave it out
        // of their messages.
        object.insert("v"_L1, 1);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    // Gives the messages of one type in the order they came, so last() is the newest. The list is
    // empty if none came, so wait for the type before calling last().
    QList<QJsonObject> of(const QString &type) const
    {
        QList<QJsonObject> list;
        for (const QJsonObject &o : received)
            if (o.value("type"_L1).toString() == type)
                list.append(o);
        return list;
    }
    // The count covers everything received since the phone was made, not only what arrives during
    // the wait. To wait for the third game's result, pass 3; passing 1 would return at once on the
    // first game's.
    bool waitFor(const QString &type, int count = 1)
    {
        return QTest::qWaitFor([&] { return of(type).size() >= count; }, 5000);
    }
    // Declared before the socket so that it is destroyed after it: the socket's handler appends
    // here.
    QList<QJsonObject> received;

private:
    QWebSocket m_socket;
};

// Answers the history window's and the invitation's questions.
class ScriptedDialogs final : public PartyDialogs
{
public:
    // Records the question as title, filter and suggestion joined by bars, so a test can check the
    // title by its prefix, and answers without opening a dialog that would stall the run.
    QString saveFileName(QWidget *, const QString &title, const QString &filter, const QString &suggested) override
    {
        asked << title + u'|' + filter + u'|' + suggested;
        return saveAnswer;
    }
    // Every question is answered yes, so no test here reaches what happens after a refusal.
    bool confirm(QWidget *, const QString &) override { return true; }
    // Set this before the click that asks for a file name; it keeps being the answer until it is
    // changed.
    QString saveAnswer;
    QStringList asked;
};
// What zbarimg reads in the picture, or why it could not.
QString decodedQrCode(const QImage &picture, QString &error)
{
    // The scan is done by an outside program, so the picture is judged by a reader that shares no
    // code with the one that drew it.
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    // Must outlive the process, which reads the picture from this folder; both are gone when the
    // function returns.
    QTemporaryDir dir;
    const QString png = dir.filePath(u"qr.png"_s);
    if (!picture.save(png)) {
        error = u"cannot save the picture"_s;
        return {};
    }
    QProcess zbar;
    // With --raw the output is the bare content without the symbol type in front, and -q leaves
    // out the statistics, so the text can be compared directly.
    zbar.start(zbarimg, {u"--raw"_s, u"-q"_s, png});
    // A program that cannot start, one that takes over 20 seconds and one that finds no code all
    // end here, with an empty result and a reason. On success error is left as the caller had it.
    if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0) {
        error = u"zbarimg read no code"_s;
        return {};
    }
    // The program ends its output with a newline, which is not part of the code.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Puts a nested widget's rectangle into the view's coordinates, so that parts with different
// parents can be compared. The view must be an ancestor of the part, as mapTo requires.
QRect placeIn(const QWidget &view, const QWidget &part)
{
    return QRect(part.mapTo(&view, QPoint()), part.size());
}

// Opens a main window whose history, dialogs and addresses belong to the test. The order of the
// members matters: the harness is declared after the history and the dialogs it is given pointers
// to, so it is destroyed before them.
struct Fixture
{
    QTemporaryDir folder;
    HistoryStore history{folder.filePath(u"history.txt"_s)};
    ScriptedDialogs dialogs;
    Harness h;
    MainWindow *window = nullptr;

    Fixture()
    {
        // Everything the window takes from the party settings is set before open(). The fixed
        // loopback address keeps the join address independent of the machine's network.
        h.party.guestAddresses = [] { return QStringList{u"127.0.0.1"_s}; };
        h.party.history = &history;
        h.party.dialogs = &dialogs;
        // A test that needs another stored setting inserts it and calls open() again, then must
        // assign the result to window, since the helpers below all go through that pointer.
        window = &h.open();
    }
    GuestsFeature &guests() { return window->party().guests(); }
    QAction *inviteItem() { return window->findChild<QAction *>(u"Menu4_Invite"_s); }
    // Ask for this after the invitation has been triggered, as the tests do before looking up its
    // child widgets.
    InvitationWindow *invitation() { return guests().invitationWindow(); }
    // Rows count from 0, the same numbering as in the phones' messages.
    QPushButton *stop(int row) { return window->findChild<QPushButton *>(u"Command1_%1"_s.arg(row)); }
};

} // namespace

class tst_Invitation : public QObject
{
    Q_OBJECT

private slots:
    void menuItem();
    void qrCodeReadsAsTheAddress();
    void guestsListedAsPlainText();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending and
    // runs that one once for each row of the table.
    void guestsWordsDealt_data();
    void guestsWordsDealt();
    void phoneStopLandsBeforeTheNextTick();
    void closingEndsTheInvitation();
    void portFieldReopensOnlyForAnotherPort();
    void guestsShowAtOnceAndTheirCountsSoon();
    void phonesStarsGoIntoTheHistory();
    void guestsWordsSavedAsADataFile();
    void guestsWordsNeverOverwriteThePlayedFile_data();
    void guestsWordsNeverOverwriteThePlayedFile();
    void presentationShowsTheJoinCode();
    void joinCornerKeepsClearOfTheGame_data();
    void joinCornerKeepsClearOfTheGame();
};

// Checks the command's text and key and that triggering it opens the invitation at once, with no
// wait, at the address the fixture supplied.
void tst_Invitation::menuItem()
{
    Fixture f;
    QAction *item = f.inviteItem();
    QVERIFY(item);
    QCOMPARE(item->text(), u"ゲストを招待(&G)..."_s);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QVERIFY(item->isEnabled());
    // No other command of the window has the key.
    for (QAction *other : f.window->findChildren<QAction *>()) {
        if (other != item)
            QVERIFY(other->shortcut() != item->shortcut());
    }
    QVERIFY(!f.guests().isInviting());
    item->trigger();
    QVERIFY(f.guests().isInviting());
    QCOMPARE(f.guests().joinUrl().host(), u"127.0.0.1"_s);
}

// Scans the code from a grab of the label rather than from the image behind it, so scaling or
// clipping in the window would make the test fail.
void tst_Invitation::qrCodeReadsAsTheAddress()
{
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    Fixture f;
    f.inviteItem()->trigger();
    auto *qr = f.invitation()->findChild<QLabel *>(u"QrCode"_s);
    QVERIFY(qr);
    QTemporaryDir dir;
    const QString png = dir.filePath(u"qr.png"_s);
    // The picture as the window shows it.
    QVERIFY(qr->grab().save(png));
    QProcess zbar;
    zbar.start(zbarimg, {u"--raw"_s, u"-q"_s, png});
    QVERIFY(zbar.waitForFinished(20000));
    QCOMPARE(zbar.exitCode(), 0);
    const QString decoded = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    // The code, the feature's address and the text field must agree: a guest who types the address
    // has to arrive at the same place as one who scans it.
    QCOMPARE(decoded, f.guests().joinUrl().toString());
    QCOMPARE(f.invitation()->findChild<QLineEdit *>(u"JoinAddress"_s)->text(), decoded);
}

void tst_Invitation::guestsListedAsPlainText()
{
    Fixture f;
    f.inviteItem()->trigger();
    Phone phone(f.guests().joinUrl());
    QVERIFY(phone.connected());
    // The name carries tags, an ampersand and U+202E, a character that reverses the direction of
    // the text after it. The first two must appear as typed, while the last must come out as the
    // replacement character U+FFFD.
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"<b>&A\u202E</b>"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    auto *list = f.invitation()->findChild<QListWidget *>(u"GuestList"_s);
    // Comparing only the start leaves room for what the entry shows after the name, such as the
    // number of words.
    QTRY_COMPARE(list->count(), 1);
    QVERIFY(list->item(0)->text().startsWith(u"<b>&A\uFFFD</b>"_s));
    // Removing the guest bans the token.
    list->setCurrentRow(0);
    // The button acts on the current row, so the row has to be selected first. The phone is told
    // with a bye before the list is checked.
    f.invitation()->findChild<QPushButton *>(u"RemoveGuest"_s)->click();
    QVERIFY(phone.waitFor(u"bye"_s));
    QTRY_COMPARE(list->count(), 0);
}

void tst_Invitation::guestsWordsDealt_data()
{
    QTest::addColumn<bool>("instead");
    QTest::newRow("together") << false;
    QTest::newRow("instead") << true;
}

// Plays 40 games with one guest's word in row 2 and counts whose word that row got, once for each
// way of mixing guests' words with the file's.
void tst_Invitation::guestsWordsDealt()
{
    QFETCH(bool, instead);
    Fixture f;
    // The setting goes into the store first and the window is opened again after it, so that the
    // new window starts with it.
    f.h.store.values.insert(u"StopMode"_s, u" 0"_s); // instant: one deal a start
    f.window = &f.h.open();
    const QString path = f.h.writeFile(u"four.DAT"_s, fourSections());
    f.h.chooser.answers = {path};
    f.inviteItem()->trigger();
    f.invitation()->findChild<QRadioButton *>(instead ? u"DealInstead"_s : u"DealTogether"_s)->click();
    Phone phone(f.guests().joinUrl());
    QVERIFY(phone.connected());
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"はな"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    phone.say({{"type"_L1, u"add"_s}, {"row"_L1, 2}, {"text"_L1, u"ペンギン"_s}});
    // Wait for the reply before the first game; otherwise that game could be dealt before the word
    // has arrived.
    QVERIFY(phone.waitFor(u"words"_s));
    // Enough games that "together" deals the guest's word at least once and
    // the file's own at least once; "instead" deals only the guest's.
    int guestWord = 0;
    int fileWord = 0;
    for (int game = 0; game < 40; ++game) {
        f.window->findChild<QAction *>(u"Menu1_2"_s)->trigger();
        // Game 0 waits for one result in total, game 39 for forty. Without the growing count,
        // last() could still be the previous game's.
        QVERIFY(phone.waitFor(u"finished"_s, game + 1));
        const QJsonObject part = phone.of(u"finished"_s).last().value("parts"_L1).toArray().at(2).toObject();
        // The guest wrote the bare word; the row's suffix が is added when it is dealt. The writer
        // is named for a guest's word and left empty for one from the file, which is how the two
        // are told apart.
        if (part.value("text"_L1).toString() == u"ペンギンが"_s) {
            QCOMPARE(part.value("writer"_L1).toString(), u"はな"_s);
            ++guestWord;
        } else {
            QVERIFY(part.value("writer"_L1).toString().isEmpty());
            ++fileWord;
        }
    }
    QVERIFY(guestWord > 0);
    // One comparison serves both table rows: with instead, no file word may turn up in the 40
    // games; with together, at least one must.
    QCOMPARE(fileWord == 0, instead);
    // The data file itself never holds the guests' words.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(file.readAll()).contains(u"ペンギン"_s));
}

// StopMode is left alone here, so the rows keep spinning until stopped. The test hands the Stop
// button of row 1 to a phone and checks that its message counts as a press at once, without
// waiting for the timer.
void tst_Invitation::phoneStopLandsBeforeTheNextTick()
{
    Fixture f;
    const QString path = f.h.writeFile(u"four.DAT"_s, fourSections());
    f.h.chooser.answers = {path};
    f.inviteItem()->trigger();
    Phone phone(f.guests().joinUrl());
    QVERIFY(phone.connected());
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    auto *holder = f.invitation()->findChild<QComboBox *>(u"StopHolder1"_s);
    // Two entries are there without guests, so one guest makes three and sits at index 2.
    QTRY_COMPARE(holder->count(), 3);
    holder->setCurrentIndex(2);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // signal is sent by hand as well.
    emit holder->activated(2);
    auto *timer = f.window->findChild<QTimer *>(u"Timer"_s);
    f.window->findChild<QAction *>(u"Menu1_2"_s)->trigger();
    QVERIFY(f.window->game().isSpinning());
    // The message of interest is the second one of its type; its rows must list just row 1, the
    // one handed over.
    QVERIFY(phone.waitFor(u"stops"_s, 2));
    QCOMPARE(phone.of(u"stops"_s).last().value("rows"_L1).toArray(), QJsonArray{1});
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [&] { ++ticks; });
    phone.say({{"type"_L1, u"stop"_s}, {"row"_L1, 1}});
    // The press is taken the moment the message arrives: the button is
    // pressed before the next tick of the game.
    QVERIFY(QTest::qWaitFor([&] { return f.window->game().isStopPressed(1); }, 5000));
    // Taken as soon as the press is seen, this marks the point from which a further tick is
    // awaited.
    const int ticksAtPress = ticks;
    // The phone's press leaves the window's own button disabled and touches no other row: row 0
    // still counts as not pressed.
    QVERIFY(!f.stop(1)->isEnabled());
    QVERIFY(!f.window->game().isStopPressed(0));
    // The row froze at that press (run-on 0): the next tick does not draw it.
    QVERIFY(QTest::qWaitFor([&] { return ticks > ticksAtPress; }, 2000));
    QVERIFY(phone.waitFor(u"spin"_s));
    // The newest spin message may have been sent before the press, so the check is repeated until
    // one arrives with entry 1 frozen.
    QTRY_VERIFY(phone.of(u"spin"_s).last().value("frozen"_L1).toArray().at(1).toBool());
    // The rows not handed over are stopped at the window; the game can finish only once all four
    // have been.
    for (int row : {0, 2, 3})
        f.stop(row)->click();
    QVERIFY(phone.waitFor(u"finished"_s));
}

void tst_Invitation::closingEndsTheInvitation()
{
    Fixture f;
    f.inviteItem()->trigger();
    const QUrl join = f.guests().joinUrl();
    Phone phone(join);
    QVERIFY(phone.connected());
    f.invitation()->findChild<QPushButton *>(u"CloseInvitation"_s)->click();
    // Closing may complete after the click has returned, so the state is polled.
    QTRY_VERIFY(!f.guests().isInviting());
    // The address was copied into join beforehand because the feature gives an empty one once
    // closed.
    QVERIFY(f.guests().joinUrl().isEmpty());
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, quint16(join.port()));
    // Refused and unanswered attempts both count as closed: what matters is that the old port
    // never reaches the connected state within a second.
    QVERIFY(!QTest::qWaitFor([&] { return again.state() == QAbstractSocket::ConnectedState; }, 1000));
    // A new invitation has a new key.
    f.inviteItem()->trigger();
    QVERIFY(f.guests().isInviting());
    // The path is compared, not the whole address, because the key lives there; a different port
    // alone would not prove a new key.
    QVERIFY(f.guests().joinUrl().path() != join.path());
}

// Follows stars from the phones to the count, the history file, the table, the clipboard and the
// saved list, then through a second game that must not disturb the first one's.
void tst_Invitation::phonesStarsGoIntoTheHistory()
{
    Fixture f;
    f.h.store.values.insert(u"StopMode"_s, u" 0"_s); // instant: one deal a start
    f.window = &f.h.open();
    f.h.chooser.answers = {f.h.writeFile(u"four.DAT"_s, fourSections())};
    f.inviteItem()->trigger();
    // A phone holds a socket and hands its own address to a handler, so it can be neither copied
    // nor moved; the vector keeps pointers instead.
    std::vector<std::unique_ptr<Phone>> phones;
    for (const QString &name : {u"はな"_s, u"そら"_s, u"うみ"_s}) {
        phones.push_back(std::make_unique<Phone>(f.guests().joinUrl()));
        QVERIFY(phones.back()->connected());
        phones.back()->say({{"type"_L1, u"hello"_s}, {"name"_L1, name}});
        QVERIFY(phones.back()->waitFor(u"welcome"_s));
    }
    auto *play = f.window->findChild<QAction *>(u"Menu1_2"_s);
    play->trigger();
    for (auto &phone : phones)
        QVERIFY(phone->waitFor(u"finished"_s));
    // Stars name the game they are for, so its number is read from the result the phones were
    // sent.
    const qint64 game = phones[0]->of(u"finished"_s).last().value("game"_L1).toInteger();

    // Two phones star the sentence, one of them twice; a star for another
    // game counts for nothing.
    phones[0]->say({{"type"_L1, u"star"_s}, {"game"_L1, game}});
    phones[0]->say({{"type"_L1, u"star"_s}, {"game"_L1, game}});
    phones[1]->say({{"type"_L1, u"star"_s}, {"game"_L1, game + 1}});
    phones[2]->say({{"type"_L1, u"star"_s}, {"game"_L1, game}});
    QVERIFY(phones[0]->waitFor(u"starred"_s));
    QVERIFY(phones[2]->waitFor(u"starred"_s));
    QTRY_COMPARE(f.guests().starsOfLastGame(), 2);
    // Written a moment later, all at once.
    QTRY_COMPARE(HistoryStore(f.history.path()).entries().constLast().stars, 2);

    f.window->party().history().showHistory();
    HistoryWindow *window = f.window->party().history().window();
    QVERIFY(window);
    QTableView *table = window->table();
    // Row 0 is the newest game; with a single game played it is also the only one.
    const QModelIndex stars = table->model()->index(0, HistoryModel::StarsColumn);
    QCOMPARE(stars.data().toString(), u"2"_s);
    // The cell shows a bare number, so its accessible text adds what the number means for someone
    // who hears it read out.
    QCOMPARE(stars.data(Qt::AccessibleTextRole).toString(), u"ゲストの星 2"_s);
    QCOMPARE(table->model()->headerData(HistoryModel::StarsColumn, Qt::Horizontal).toString(), u"ゲストの星"_s);
    table->selectRow(0);
    window->copySelected();
    const QString sentence = table->model()->index(0, HistoryModel::SentenceColumn).data().toString();
    // Copying adds the stars in brackets after the sentence; the plain cell text does not have
    // them.
    QCOMPARE(QApplication::clipboard()->text(), sentence + u"（ゲストの星 2）"_s);
    f.dialogs.saveAnswer = f.h.temp.filePath(u"list.txt"_s);
    window->saveList();
    QFile saved(f.dialogs.saveAnswer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(saved.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One heading line and one line for the only game, each with the stars in the last column
    // after a tab.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].endsWith(u"\tゲストの星"_s));
    QVERIFY(rows[1].endsWith(u"\t2"_s));

    // The next game starts with no stars, and stars for the last one no
    // longer count; the last one keeps its two.
    play->trigger();
    // Phone 1 already holds the first game's result, so it waits for a total of two.
    QVERIFY(phones[1]->waitFor(u"finished"_s, 2));
    // This star for the finished game goes out before the one for the new game on the same
    // connection, so it has been dealt with by the time the second is confirmed. A count of 1 then
    // shows it was ignored.
    phones[1]->say({{"type"_L1, u"star"_s}, {"game"_L1, game}});
    const qint64 next = phones[1]->of(u"finished"_s).last().value("game"_L1).toInteger();
    phones[1]->say({{"type"_L1, u"star"_s}, {"game"_L1, next}});
    QVERIFY(phones[1]->waitFor(u"starred"_s));
    QTRY_COMPARE(f.guests().starsOfLastGame(), 1);
    // Writes the pending stars now instead of waiting for the delayed write, so the file can be
    // read on the next line.
    f.window->party().history().writeStars();
    // A second store on the same path reads what is really in the file, not what the window's
    // store remembers.
    const QList<HistoryEntry> entries = HistoryStore(f.history.path()).entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].stars, 2);
    QCOMPARE(entries[1].stars, 1);
    // The file lists games oldest first and the table newest first: entries 0 and 1 hold 2 and 1
    // stars, table rows 0 and 1 show 1 and 2.
    QCOMPARE(table->model()->index(0, HistoryModel::StarsColumn).data().toString(), u"1"_s);
    QCOMPARE(table->model()->index(1, HistoryModel::StarsColumn).data().toString(), u"2"_s);
}

namespace {

// A guest who has joined and written words into rows.
std::unique_ptr<Phone> guestWithWords(Fixture &f, const QString &name, const QList<std::pair<int, QString>> &words)
{
    // Failures come back as a null pointer because QVERIFY can only return from a void function;
    // the caller has to check. An empty word list gives a guest who has merely joined.
    auto phone = std::make_unique<Phone>(f.guests().joinUrl());
    if (!phone->connected())
        return nullptr;
    phone->say({{"type"_L1, u"hello"_s}, {"name"_L1, name}});
    if (!phone->waitFor(u"welcome"_s))
        return nullptr;
    // The words are sent but not waited for. A caller that needs them in place must wait for the
    // room's count or for the replies.
    for (const auto &[row, text] : words)
        phone->say({{"type"_L1, u"add"_s}, {"row"_L1, row}, {"text"_L1, text}});
    return phone;
}

} // namespace

// Saves two guests' words as a data file, compares it byte for byte, then plays it to show that it
// works as an ordinary one.
void tst_Invitation::guestsWordsSavedAsADataFile()
{
    Fixture f;
    f.h.store.values.insert(u"StopMode"_s, u" 0"_s); // instant: one deal a start
    f.window = &f.h.open();
    const QString played = f.h.writeFile(u"four.DAT"_s, fourSections());
    f.h.chooser.answers = {played};
    f.inviteItem()->trigger();
    auto *save = f.invitation()->findChild<QPushButton *>(u"SaveWords"_s);
    QVERIFY(save);
    QCOMPARE(save->text(), u"ゲストの言葉を保存(&S)..."_s);
    QVERIFY(!save->isEnabled()); // nothing to save yet
    // Between them the two guests fill all four rows with six words. Among these are one with tags
    // and one whose first character needs a surrogate pair in UTF-16, which must both survive
    // saving and loading.
    auto hana = guestWithWords(f, u"はな"_s, {{0, u"真夜中"_s}, {2, u"ペンギン"_s}, {3, u"踊った"_s}});
    auto sora = guestWithWords(f, u"そら"_s, {{1, u"<b>屋上</b>"_s}, {2, u"𠮷田さん"_s}, {3, u"寝た"_s}});
    QVERIFY(hana && sora);
    QTRY_COMPARE(f.guests().server()->room().wordCount(), 6);
    // The button follows the room with a delay, so it is polled even though the count is already
    // right.
    QTRY_VERIFY(save->isEnabled());
    // One game, so that the rows have the file's titles and suffixes.
    f.window->findChild<QAction *>(u"Menu1_2"_s)->trigger();
    QVERIFY(hana->waitFor(u"finished"_s));

    const QString path = f.h.temp.filePath(u"ゲスト.DAT"_s);
    f.dialogs.saveAnswer = path;
    save->click();
    // Exactly one question was asked, and its title is what stands before the first bar.
    QCOMPARE(f.dialogs.asked.size(), 1);
    QVERIFY(f.dialogs.asked[0].startsWith(u"ゲストの言葉を保存|"_s));
    QVERIFY(f.h.messages.shown.isEmpty());
    // Success is reported by the status line with the path, not by a message box.
    QVERIFY(f.invitation()->findChild<QLabel *>(u"InvitationStatus"_s)->text().contains(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each row is written as = and its title, then @ and its suffix if it has one, the words
    // without the suffix, and a line of asterisks. Rows 0 and 3 have no suffix and so no @ line.
    QCOMPARE(QString::fromUtf8(bytes),
             u"=いつ\n真夜中\n*****\n=どこで\n@で\n<b>屋上</b>\n*****\n=だれが\n@が\nペンギン\n𠮷田さん\n*****\n"
             "=何をした\n踊った\n寝た\n*****\n"_s);
    // The played file holds none of it.
    QFile playedFile(played);
    QVERIFY(playedFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(playedFile.readAll()), fourSections());

    // The saved file plays: with the invitation closed, every game deals
    // the guests' words alone, with the rows' suffixes.
    f.invitation()->findChild<QPushButton *>(u"CloseInvitation"_s)->click();
    QTRY_VERIFY(!f.guests().isInviting());
    // The chooser's answer is changed from the played file to the saved one before the command
    // that opens a file.
    f.h.chooser.answers = {path};
    f.window->findChild<QAction *>(u"Menu1_1"_s)->trigger();
    const QList<QStringList> allowed{
        {u"真夜中"_s}, {u"<b>屋上</b>で"_s}, {u"ペンギンが"_s, u"𠮷田さんが"_s}, {u"踊った"_s, u"寝た"_s}};
    // Collects the distinct items across the games: 1 + 1 + 2 + 2 allowed ones make the 6 expected
    // at the end. If both words of a row are equally likely, 20 games miss one of the four with a
    // chance of about 1 in 260,000.
    QSet<QString> seen;
    for (int game = 0; game < 20; ++game) {
        f.window->findChild<QAction *>(u"Menu1_2"_s)->trigger();
        const QStringList items = f.window->party().shown().items();
        QCOMPARE(items.size(), 4);
        for (int row = 0; row < 4; ++row) {
            QVERIFY2(allowed[row].contains(items[row]), qPrintable(items[row]));
            seen.insert(items[row]);
        }
    }
    QCOMPARE(seen.size(), 6);
}

void tst_Invitation::guestsWordsNeverOverwriteThePlayedFile_data()
{
    // The target is relative to the harness's folder; the reason is text that the warning's
    // details must contain.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the played file") << u"four.DAT"_s << u"今遊んでいるデータファイルには上書きできません"_s;
    QTest::newRow("the played file by another path")
        << u"sub/../four.DAT"_s << u"今遊んでいるデータファイルには上書きできません"_s;
#ifdef Q_OS_UNIX
    // A hard link has a path of its own that resolves to nothing else, so comparing paths cannot
    // catch it; the two names have to be recognised as one file. The link is made with a Unix
    // call, hence the condition.
    QTest::newRow("a hard link to it") << u"link.DAT"_s << u"今遊んでいるデータファイルには上書きできません"_s;
#endif
    // Here the write itself fails, and the text looked for is the path, so the details must say
    // which file it was.
    QTest::newRow("a folder that is not there") << u"no/such/folder/guests.DAT"_s << u"no/such/folder/guests.DAT"_s;
}

void tst_Invitation::guestsWordsNeverOverwriteThePlayedFile()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    Fixture f;
    f.h.store.values.insert(u"StopMode"_s, u" 0"_s);
    f.window = &f.h.open();
    const QString played = f.h.writeFile(u"four.DAT"_s, fourSections());
    // The folder must exist for sub/../four.DAT to lead to the played file.
    QDir().mkpath(f.h.dir + u"sub"_s);
#ifdef Q_OS_UNIX
    QVERIFY(::link(QFile::encodeName(played).constData(), QFile::encodeName(f.h.dir + u"link.DAT"_s).constData()) == 0);
#endif
    f.h.chooser.answers = {played};
    // Opens the file without starting a game, which already makes it the one being played.
    f.window->findChild<QAction *>(u"Menu1_1"_s)->trigger();
    f.inviteItem()->trigger();
    auto hana = guestWithWords(f, u"はな"_s, {{0, u"真夜中"_s}});
    QVERIFY(hana);
    QTRY_COMPARE(f.guests().server()->room().wordCount(), 1);

    // The folder is joined without a separator, so it has to end in one.
    f.dialogs.saveAnswer = f.h.dir + target;
    auto *save = f.invitation()->findChild<QPushButton *>(u"SaveWords"_s);
    QTRY_VERIFY(save->isEnabled());
    save->click();
    QCOMPARE(f.h.messages.shown.size(), 1);
    // The short text is the same for all the targets; only the details tell the causes apart.
    const Message &message = f.h.messages.shown[0];
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.text, u"ゲストの言葉を保存できませんでした。"_s);
    QVERIFY2(message.detail.contains(reason), qPrintable(message.detail));
    QFile file(played);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), fourSections());
    // The failed save must not leave behind the first of the missing folders.
    QVERIFY(!QFileInfo::exists(f.h.dir + u"no"_s));
}

void tst_Invitation::presentationShowsTheJoinCode()
{
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    Fixture f;
    PresentationFeature &presentation = f.window->party().presentation();
    presentation.setPresentation(true);
    PresentationView *view = presentation.view();
    QVERIFY(view);
    // The labels exist before there is an invitation and are merely hidden, so they can be fetched
    // once and watched throughout the test.
    SentenceBand *corner = view->sentenceBand();
    QVERIFY(!corner->codeLabel()->isVisible());
    QVERIFY(!corner->addressLabel()->isVisible());

    // Opened while the view is on screen: the corner comes at once.
    f.inviteItem()->trigger();
    QVERIFY(corner->codeLabel()->isVisible());
    QVERIFY(corner->addressLabel()->isVisible());
    // The fully encoded form is plain ASCII, the same form expected from both the code and the
    // printed address.
    const QString join = f.guests().joinUrl().toString(QUrl::FullyEncoded);
    QString error;
    // The picture as the view shows it.
    QCOMPARE(decodedQrCode(corner->codeLabel()->grab().toImage(), error), join);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The label breaks a long address over several lines, so the breaks are taken out before
    // comparing.
    QCOMPARE(corner->addressLabel()->text().remove(u'\n'), join);
    QCOMPARE(corner->addressLabel()->textFormat(), Qt::PlainText);

    // Closed, the corner goes; the view stays.
    f.invitation()->findChild<QPushButton *>(u"CloseInvitation"_s)->click();
    QTRY_VERIFY(!f.guests().isInviting());
    QVERIFY(!corner->codeLabel()->isVisible());
    QVERIFY(!corner->addressLabel()->isVisible());
    QVERIFY(view->isVisible());

    // Opened from the normal window, it is there when the view comes back,
    // with the new invitation's code.
    presentation.setPresentation(false);
    f.inviteItem()->trigger();
    const QString again = f.guests().joinUrl().toString(QUrl::FullyEncoded);
    QVERIFY(again != join);
    // The same view and labels are used after leaving and coming back, so hiding the view must not
    // delete it.
    presentation.setPresentation(true);
    QVERIFY(corner->codeLabel()->isVisible());
    QCOMPARE(decodedQrCode(corner->codeLabel()->grab().toImage(), error), again);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The sizes range from nearly square to wide and from small to very large, because the corner
// takes its room from the sentence beside it.
void tst_Invitation::joinCornerKeepsClearOfTheGame_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

void tst_Invitation::joinCornerKeepsClearOfTheGame()
{
    QFETCH(QSize, screen);
    // A join address as long as a real network's: an IPv6 address, a port
    // and a 128-bit key.
    const QString join = u"http://[fd12:3456:789a:1:2:3:4:5]:54321/AbCdEfGhIjKlMnOpQrStUv/"_s;
    PresentationView view;
    // Every row gets a long item, so the layout is tested with little space to spare.
    for (int r = 0; r < PresentationView::RowCount; ++r) {
        view.setRowTitle(r, u"何をした"_s);
        view.setRowItem(r, u"授業中にしゃっくりが止まらなくなった"_s);
    }
    view.setSentence(u"月曜の朝 南極で 校長先生が ワルツを踊った"_s);
    view.resize(screen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setInvitation(join, qrCodeImage(join.toUtf8(), 1));
    // Layout changes are posted as events; delivering them now settles the geometry before it is
    // measured.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();

    SentenceBand *corner = view.sentenceBand();
    QVERIFY(corner->codeLabel()->isVisible());
    // The smallest width accepted grows with the screen's height: 160 pixels at 768, 225 at 1080
    // and 450 at 2160. The code must also be square.
    const QRect code = placeIn(view, *corner->codeLabel());
    const QRect text = placeIn(view, *corner->addressLabel());
    // Large enough to scan across a room, and larger on a larger screen.
    QVERIFY2(code.width() >= 160 * screen.height() / 768 && code.height() == code.width(),
             qPrintable(u"%1x%2"_s.arg(code.width()).arg(code.height())));
    // In the lower corner, inside the view, and over none of the game.
    QVERIFY(view.rect().contains(code));
    QVERIFY(view.rect().contains(text));
    // At a height of 768 the code's bottom edge must lie below 576, and its left edge must be in
    // the right half of the view.
    QVERIFY(code.bottom() > view.height() * 3 / 4);
    QVERIFY(code.left() > view.width() / 2);
    QList<QRect> game{placeIn(view, *view.sentenceCell())};
    for (int r = 0; r < PresentationView::RowCount; ++r)
        game << placeIn(view, *view.rowGroup(r));
    for (const QRect &part : game) {
        QVERIFY(!part.intersects(code));
        QVERIFY(!part.intersects(text));
    }
    // The whole address is there to read, at a size a guest can type from.
    QCOMPARE(corner->addressLabel()->text().remove(u'\n'), join);
    // Measured with the label's own font, each line must fit its width, and the number of line
    // breaks plus one must fit its height; otherwise part of the address would be cut off.
    const QFontMetrics metrics(corner->addressLabel()->font());
    for (const QString &line : corner->addressLabel()->text().split(u'\n'))
        QVERIFY2(metrics.horizontalAdvance(line) <= text.width(), qPrintable(line));
    QVERIFY(text.height() >= metrics.lineSpacing() * (corner->addressLabel()->text().count(u'\n') + 1));
    QVERIFY2(corner->addressLabel()->font().pixelSize() >= 12,
             qPrintable(QString::number(corner->addressLabel()->font().pixelSize())));
    QString error;
    // Grabs that area from the whole view rather than from the label, so anything drawn over the
    // code would spoil the scan.
    QCOMPARE(decodedQrCode(view.grab(code).toImage(), error), join);

    // The sentence stays large beside it.
    const TextFit &sentence = view.sentenceCell()->fit();
    // The text as fitted must lie inside its cell, and its size must be at least half that of
    // every item: with items at 60 pixels the sentence needs 30.
    QVERIFY(view.sentenceCell()->rect().contains(sentence.bounds));
    for (int r = 0; r < PresentationView::RowCount; ++r)
        QVERIFY2(
            sentence.pixelSize * 2 >= view.itemCell(r)->fit().pixelSize,
            qPrintable(u"sentence %1 px, item %2 px"_s.arg(sentence.pixelSize).arg(view.itemCell(r)->fit().pixelSize)));

    // Without the invitation the corner's room goes back to the sentence.
    const int beside = view.sentenceCell()->width();
    // An empty address with a null image is how the view is told that there is no invitation.
    view.setInvitation(QString(), QImage());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!corner->codeLabel()->isVisible());
    QVERIFY(!corner->addressLabel()->isVisible());
    QTRY_VERIFY(view.sentenceCell()->width() > beside);
}

void tst_Invitation::portFieldReopensOnlyForAnotherPort()
{
    Fixture f;
    f.inviteItem()->trigger();
    const QUrl join = f.guests().joinUrl();
    Phone phone(join);
    QVERIFY(phone.connected());
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"はな"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    auto *port = f.invitation()->findChild<QSpinBox *>(u"PortChoice"_s);
    QVERIFY(port);
    // The focus passing through the field (自動, as it was) keeps the
    // invitation, its key and its guests.
    emit port->editingFinished();
    // The whole address is compared, key included. The guest is still in the room and got no bye,
    // so nothing was closed and reopened behind an unchanged address.
    QCOMPARE(f.guests().joinUrl(), join);
    QCOMPARE(f.guests().server()->room().guests().size(), 1);
    QVERIFY(phone.of(u"bye"_s).isEmpty());

    // Another port opens it anew there.
    QTcpServer probe;
    // Listening without naming a port lets the system pick a free one. It has to be read before
    // close(), which forgets it, and closed so that the invitation can take it over.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int wanted = probe.serverPort();
    probe.close();
    port->setValue(wanted);
    emit port->editingFinished();
    QCOMPARE(f.guests().joinUrl().port(), wanted);
    // The address changes as a whole when the port does, so guests have to join again.
    QVERIFY(f.guests().joinUrl() != join);
    // Leaving the field again with the port already in use must keep it.
    emit port->editingFinished();
    QCOMPARE(f.guests().joinUrl().port(), wanted);
}

void tst_Invitation::guestsShowAtOnceAndTheirCountsSoon()
{
    Fixture f;
    f.inviteItem()->trigger();
    auto *list = f.invitation()->findChild<QListWidget *>(u"GuestList"_s);
    auto *holder = f.invitation()->findChild<QComboBox *>(u"StopHolder2"_s);
    auto phone = guestWithWords(f, u"はな"_s, {});
    QVERIFY(phone);
    // The welcome leaves after the window has heard of the guest.
    QCOMPARE(list->count(), 1);
    QCOMPARE(holder->count(), 3);
    holder->setCurrentIndex(2);
    emit holder->activated(2);
    // Eight different words, two for each row, so none is a repeat of another.
    for (int n = 0; n < 8; ++n)
        phone->say({{"type"_L1, u"add"_s}, {"row"_L1, n % 4}, {"text"_L1, u"言葉%1"_s.arg(n)}});
    QVERIFY(phone->waitFor(u"words"_s, 8));
    // The numbers follow the words with a delay, so this waits, unlike the check of the list's
    // length above.
    QTRY_COMPARE(list->item(0)->text(), u"はな — 8 語"_s);
    // The label with the totals is looked up by its text among all the window's labels.
    const QList<QLabel *> count = f.invitation()->findChildren<QLabel *>();
    QVERIFY(
        std::any_of(count.begin(), count.end(), [](QLabel *label) { return label->text() == u"1 人、ことば 8 個"_s; }));
    // The Stop button stays with the guest it was handed to.
    QCOMPARE(holder->currentIndex(), 2);
    QCOMPARE(holder->currentText(), u"はな"_s);
    // A guest who leaves shows at once.
    list->setCurrentRow(0);
    f.invitation()->findChild<QPushButton *>(u"RemoveGuest"_s)->click();
    // No waiting here either: list and choice must both have dropped the guest when click()
    // returns, leaving the two entries that do not stand for a guest.
    QCOMPARE(list->count(), 0);
    QCOMPARE(holder->count(), 2);
}

// Builds a QApplication, which the widgets need, and runs the slots. The moc include after it is
// required because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(tst_Invitation)
#include "tst_invitation.moc"
