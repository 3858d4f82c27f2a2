/*
 * Tests the room that guests join from their phones, with a recording sink in place of the server.
 * Calls go into GuestRoom as opened connections, raw messages and game events, and the sink keeps
 * what comes back: messages per connection, closed connections, stops and stars. Time is a number
 * handed to the room, so limits of rate and time are tested without waiting. Each test builds its
 * own Fixture, opens connections before it sends on them, and then checks both the room's state
 * and what the phones were told.
 */
#include "GuestRoom.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace porukano::guests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps what the room did, as the server would have carried it out.
class RecordingSink final : public RoomSink
{
public:
    void send(int connection, const QByteArray &message) override
    {
        // Kept as a parsed object, so tests compare fields and not bytes. Messages stay in the
        // order they were sent, which of() and last() rely on.
        sent[connection].append(QJsonDocument::fromJson(message).object());
    }
    void close(int connection) override { closed.append(connection); }
    void guestStopped(int row) override { stops.append(row); }
    void guestStarred(qint64 game) override { stars.append(game); }
    void roomChanged() override { ++changes; }

    // The messages of one kind that a connection got.
    QList<QJsonObject> of(int connection, const QString &type) const
    {
        QList<QJsonObject> list;
        for (const QJsonObject &object : sent.value(connection)) {
            if (object.value("type"_L1).toString() == type)
                list.append(object);
        }
        return list;
    }
    // For a connection that got nothing the index is -1, and QList::value() then gives an empty
    // object, so a test fails on its comparison and does not crash.
    QJsonObject last(int connection) const { return sent.value(connection).value(sent.value(connection).size() - 1); }

    QHash<int, QList<QJsonObject>> sent;
    QList<int> closed;
    QList<int> stops;
    QList<qint64> stars;
    int changes = 0;
};

// The token field is left out when there is none, as a phone on its first visit would send it.
QByteArray hello(const QString &name, const QString &token = {})
{
    QJsonObject object{{"v"_L1, 1}, {"type"_L1, u"hello"_s}, {"name"_L1, name}};
    if (!token.isEmpty())
        object.insert("token"_L1, token);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray add(int row, const QString &text)
{
    return QJsonDocument(QJsonObject{{"v"_L1, 1}, {"type"_L1, u"add"_s}, {"row"_L1, row}, {"text"_L1, text}})
        .toJson(QJsonDocument::Compact);
}

QByteArray stop(int row)
{
    return QJsonDocument(QJsonObject{{"v"_L1, 1}, {"type"_L1, u"stop"_s}, {"row"_L1, row}})
        .toJson(QJsonDocument::Compact);
}

QByteArray star(qint64 game)
{
    return QJsonDocument(QJsonObject{{"v"_L1, 1}, {"type"_L1, u"star"_s}, {"game"_L1, game}})
        .toJson(QJsonDocument::Compact);
}

QByteArray deleteWord(qint64 id)
{
    return QJsonDocument(QJsonObject{{"v"_L1, 1}, {"type"_L1, u"delete"_s}, {"id"_L1, id}})
        .toJson(QJsonDocument::Compact);
}

// A missing or wrong field gives an empty list, since toArray() returns an empty array for
// anything else.
QList<int> intList(const QJsonValue &value)
{
    QList<int> list;
    for (const QJsonValue &v : value.toArray())
        list.append(v.toInt());
    return list;
}

// A room with guests joined one a second apart, so that no limit of rate
// is in the way.
struct Fixture
{
    // Declared before the room, which is built from a reference to it: members are constructed in
    // this order and destroyed in reverse.
    RecordingSink sink;
    GuestRoom room{sink};
    // Milliseconds. The start value has no meaning; tests use differences from it.
    qint64 now = 1000000;

    // Opens the connection, says hello and returns the token of the latest welcome on it, or an
    // empty text if the room refused. Use a connection number that has not joined before, or an
    // older welcome could hide a refusal.
    QString join(int connection, const QString &name, const QString &token = {})
    {
        room.connectionOpened(connection, now);
        room.messageReceived(connection, hello(name, token), now);
        now += 1000;
        const QList<QJsonObject> welcomes = sink.of(connection, u"welcome"_s);
        return welcomes.isEmpty() ? QString() : welcomes.last().value("token"_L1).toString();
    }
    // Moves the clock on by a second after the message. Tests of the rate or of two presses at
    // once call messageReceived() themselves, with times of their own.
    void say(int connection, const QByteArray &bytes)
    {
        room.messageReceived(connection, bytes, now);
        now += 1000;
    }
};

} // namespace

class tst_GuestRoom : public QObject
{
    Q_OBJECT

private slots:
    void joinGivesAToken();
    void wordsFollowTheItemRules();
    void wordsOfRowNameTheirWriters();
    void deleteOnlyOwnWords();
    void nothingBeforeHello();
    void reconnectKeepsTheGuest();
    void olderConnectionGoesOnReconnect();
    void removedGuestIsBanned();
    void clearWords();
    void guestLimit();
    void connectionLimit();
    void wordLimits_data();
    void wordLimits();
    void rateLimitTellsOnce();
    void silentConnectionsClose();
    void stopHolders_data();
    void stopHolders();
    void anyoneFirstPressWins();
    void finishedSentenceAndStars();
    void namesShownAsCellsShowThem();
    void spinIsTheSameForEveryPhone();
};

void tst_GuestRoom::joinGivesAToken()
{
    Fixture f;
    // Set before the join, because the welcome is expected to carry the titles.
    f.room.setRowTitles({u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s});
    const QString token = f.join(1, u"たろう"_s);
    QCOMPARE(token.size(), 32);
    const QJsonObject welcome = f.sink.of(1, u"welcome"_s).value(0);
    QCOMPARE(welcome.value("name"_L1).toString(), u"たろう"_s);
    QCOMPARE(welcome.value("phase"_L1).toString(), u"lobby"_s);
    QCOMPARE(welcome.value("titles"_L1).toArray().at(3).toString(), u"何をした"_s);
    QCOMPARE(f.room.guests().size(), 1);
    QCOMPARE(f.room.guests().at(0).name, u"たろう"_s);
    QVERIFY(f.room.guests().at(0).connected);
    const QString other = f.join(2, u"はな"_s);
    QVERIFY(other != token);
}

void tst_GuestRoom::wordsFollowTheItemRules()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.say(1, add(0, u"きのう"_s));
    f.say(1, add(0, u"*****"_s));
    f.say(1, add(1, u"@で"_s));
    QCOMPARE(f.room.wordCount(), 1);
    // One refusal for the terminator and one for the suffix line; neither becomes a word.
    QCOMPARE(f.sink.of(1, u"refused"_s).size(), 2);
    const QJsonArray words = f.sink.of(1, u"words"_s).last().value("words"_L1).toArray();
    QCOMPARE(words.size(), 1);
    QCOMPARE(words.at(0).toObject().value("text"_L1).toString(), u"きのう"_s);
    QCOMPARE(words.at(0).toObject().value("row"_L1).toInt(), 0);
}

void tst_GuestRoom::wordsOfRowNameTheirWriters()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    f.say(1, add(2, u"ねこ"_s));
    f.say(2, add(2, u"いぬ"_s));
    f.say(2, add(3, u"走った"_s));
    // Words come in the order they were added, whoever wrote them.
    const QList<RowWord> row2 = f.room.wordsOfRow(2);
    QCOMPARE(row2.size(), 2);
    QCOMPARE(row2[0].text, u"ねこ"_s);
    QCOMPARE(row2[0].writer, u"a"_s);
    QCOMPARE(row2[1].writer, u"b"_s);
    QCOMPARE(f.room.wordsOfRow(3).size(), 1);
    QVERIFY(f.room.wordsOfRow(0).isEmpty());
}

void tst_GuestRoom::deleteOnlyOwnWords()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    f.say(1, add(0, u"x"_s));
    // The id is taken from the list sent to the writer, which is where a phone learns it.
    const qint64 id =
        f.sink.of(1, u"words"_s).last().value("words"_L1).toArray().at(0).toObject().value("id"_L1).toInteger();
    f.say(2, deleteWord(id));
    QCOMPARE(f.room.wordCount(), 1);
    // The second guest is told why, and the word stays.
    QCOMPARE(f.sink.of(2, u"refused"_s).size(), 1);
    f.say(1, deleteWord(id));
    QCOMPARE(f.room.wordCount(), 0);
    QVERIFY(f.sink.of(1, u"words"_s).last().value("words"_L1).toArray().isEmpty());
}

void tst_GuestRoom::nothingBeforeHello()
{
    Fixture f;
    // Opened but without a hello, so the room knows the connection and no guest yet.
    f.room.connectionOpened(1, f.now);
    f.say(1, add(0, u"x"_s));
    QCOMPARE(f.room.wordCount(), 0);
    QVERIFY(f.sink.last(1).value("reason"_L1).toString().contains(u"ニックネーム"_s));
    // A message from a connection the room never saw opened is dropped.
    f.say(9, hello(u"x"_s));
    QVERIFY(f.sink.sent.value(9).isEmpty());
    QVERIFY(f.room.guests().isEmpty());
}

void tst_GuestRoom::reconnectKeepsTheGuest()
{
    Fixture f;
    const QString token = f.join(1, u"a"_s);
    f.say(1, add(1, u"こうえん"_s));
    // Closing a connection marks the guest as away and keeps the guest and the words, ready for
    // the token to come back.
    f.room.connectionClosed(1);
    QVERIFY(!f.room.guests().at(0).connected);
    // The same token leads to the same guest, who may bring a new name.
    QCOMPARE(f.join(2, u"a2"_s, token), token);
    QCOMPARE(f.room.guests().size(), 1);
    QCOMPARE(f.room.guests().at(0).name, u"a2"_s);
    QVERIFY(f.room.guests().at(0).connected);
    const QJsonArray words = f.sink.of(2, u"welcome"_s).value(0).value("words"_L1).toArray();
    QCOMPARE(words.size(), 1);
    QCOMPARE(words.at(0).toObject().value("text"_L1).toString(), u"こうえん"_s);
    // A token of some other room makes a new guest with a new token.
    const QString stranger = u"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"_s;
    // A token of the right form that the room did not give out is not taken over: the guest is let
    // in as a new one with a token made by this room.
    const QString fresh = f.join(3, u"c"_s, stranger);
    QVERIFY(fresh != stranger);
    QCOMPARE(f.room.guests().size(), 2);
}

void tst_GuestRoom::olderConnectionGoesOnReconnect()
{
    Fixture f;
    const QString token = f.join(1, u"a"_s);
    f.join(2, u"a"_s, token);
    // The newer connection wins. The older one gets a bye and is closed, so a guest has one live
    // connection.
    QCOMPARE(f.sink.closed, QList<int>{1});
    QCOMPARE(f.sink.last(1).value("type"_L1).toString(), u"bye"_s);
    // The old connection says nothing more to the room.
    f.say(1, add(0, u"x"_s));
    QCOMPARE(f.room.wordCount(), 0);
    f.say(2, add(0, u"x"_s));
    QCOMPARE(f.room.wordCount(), 1);
}

void tst_GuestRoom::removedGuestIsBanned()
{
    Fixture f;
    const QString token = f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    f.say(1, add(0, u"x"_s));
    f.say(2, add(0, u"y"_s));
    // Gives the guest a row to stop, so that the removal also has to free it.
    f.room.setStopHolder(0, StopHolder{StopHolder::Kind::Guest, token});
    f.room.removeGuest(token);
    QCOMPARE(f.sink.closed, QList<int>{1});
    QVERIFY(f.sink.last(1).value("reason"_L1).toString().contains(u"外し"_s));
    QCOMPARE(f.room.guests().size(), 1);
    // The word x leaves with its writer; y of the other guest stays.
    QCOMPARE(f.room.wordCount(), 1);
    QCOMPARE(f.room.wordsOfRow(0).value(0).text, u"y"_s);
    QCOMPARE(f.room.stopHolder(0).kind, StopHolder::Kind::Nobody);
    // Coming back with the token is refused for the rest of the invitation.
    QVERIFY(f.join(3, u"a"_s, token).isEmpty());
    // The refused connection is closed as well, and its later word is dropped.
    QCOMPARE(f.sink.closed, (QList<int>{1, 3}));
    QCOMPARE(f.room.guests().size(), 1);
    f.say(3, add(0, u"z"_s));
    QCOMPARE(f.room.wordCount(), 1);
}

void tst_GuestRoom::clearWords()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.say(1, add(0, u"x"_s));
    f.say(1, add(1, u"y"_s));
    f.room.clearWords();
    QCOMPARE(f.room.wordCount(), 0);
    QVERIFY(f.room.wordsOfRow(0).isEmpty());
    QVERIFY(f.sink.of(1, u"words"_s).last().value("words"_L1).toArray().isEmpty());
    QCOMPARE(f.room.guests().size(), 1);
}

void tst_GuestRoom::guestLimit()
{
    Fixture f;
    for (int i = 1; i <= GuestRoom::MaxGuests; ++i)
        QVERIFY(!f.join(i, u"g%1"_s.arg(i)).isEmpty());
    QVERIFY(f.join(1000, u"late"_s).isEmpty());
    QVERIFY(f.sink.last(1000).value("reason"_L1).toString().contains(u"満員"_s));
    QCOMPARE(f.sink.closed, QList<int>{1000});
    QCOMPARE(f.room.guests().size(), GuestRoom::MaxGuests);
    // A guest who is in comes back even when the room is full.
    const QString token = f.sink.of(5, u"welcome"_s).value(0).value("token"_L1).toString();
    // The place stays taken while the guest is away, so the token finds it again although the
    // count is at the limit.
    f.room.connectionClosed(5);
    QCOMPARE(f.join(1001, u"g5"_s, token), token);
}

void tst_GuestRoom::connectionLimit()
{
    Fixture f;
    for (int i = 1; i <= GuestRoom::MaxConnections; ++i)
        f.room.connectionOpened(i, f.now);
    QVERIFY(f.sink.closed.isEmpty());
    f.room.connectionOpened(5000, f.now);
    // The connection above the limit is closed at once; those already open are left alone.
    QCOMPARE(f.sink.closed, QList<int>{5000});
    f.room.connectionClosed(1);
    f.room.connectionOpened(5001, f.now);
    // The list has not grown: closing connection 1 made room for 5001.
    QCOMPARE(f.sink.closed, QList<int>{5000});
}

void tst_GuestRoom::wordLimits_data()
{
    QTest::addColumn<int>("guests");
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("reason");

    // 201 tries are one more than a guest may keep, so the last one is refused.
    QTest::newRow("one guest, 200") << 1 << 201 << GuestRoom::MaxWordsPerGuest << u"ひとり"_s;
    // Ten guests with 200 words each fill the 2000 places. The eleventh has no words yet, so the
    // refusals must name the limit of the room and not that of the guest.
    QTest::newRow("eleven guests, 2000 in all") << 11 << 200 << GuestRoom::MaxWords << u"みんな"_s;
}

void tst_GuestRoom::wordLimits()
{
    QFETCH(int, guests);
    QFETCH(int, tries);
    QFETCH(int, kept);
    QFETCH(QString, reason);
    Fixture f;
    for (int g = 1; g <= guests; ++g) {
        f.join(g, u"g%1"_s.arg(g));
        for (int i = 0; i < tries; ++i) {
            // Spreads the words over the four rows, 0 to 3, as the limits count words and not
            // rows.
            f.room.messageReceived(g, add(i % 4, u"w%1"_s.arg(i)), f.now);
            f.now += 100; // ten a second, just within the rate
        }
    }
    QCOMPARE(f.room.wordCount(), kept);
    // The last guest is the one who runs into the limit in both rows of the table.
    const QList<QJsonObject> refusals = f.sink.of(guests, u"refused"_s);
    QVERIFY(!refusals.isEmpty());
    QVERIFY(refusals.last().value("reason"_L1).toString().contains(reason));
    // Taking one back makes room for one.
    f.say(1, deleteWord(1)); // the first word of all is the first guest's
    f.say(guests, add(0, u"more"_s));
    // One deleted and one added give the same count. With eleven guests the place freed by the
    // first goes to the last.
    QCOMPARE(f.room.wordCount(), kept);
}

void tst_GuestRoom::rateLimitTellsOnce()
{
    Fixture f;
    f.join(1, u"a"_s);
    // Leaves the welcome and other messages of the join out of the count below.
    const int before = f.sink.sent.value(1).size();
    for (int i = 0; i < 25; ++i)
        f.room.messageReceived(1, add(0, u"w%1"_s.arg(i)), f.now + i * 10);
    // The 25 messages span 240 ms, all within one second, so those past the limit are dropped.
    QCOMPARE(f.room.wordCount(), GuestRoom::MaxMessagesPerSecond);
    const QList<QJsonObject> refusals = f.sink.of(1, u"refused"_s);
    QCOMPARE(refusals.size(), 1);
    QVERIFY(refusals.at(0).value("reason"_L1).toString().contains(u"速すぎ"_s));
    // One message for each word kept and a single refusal: the rest are dropped without a reply,
    // so a flood does not cause a flood of answers.
    QCOMPARE(f.sink.sent.value(1).size() - before, GuestRoom::MaxMessagesPerSecond + 1);
    // A second later the guest is heard again.
    f.room.messageReceived(1, add(0, u"later"_s), f.now + 1000);
    QCOMPARE(f.room.wordCount(), GuestRoom::MaxMessagesPerSecond + 1);
    QVERIFY(f.sink.closed.isEmpty());
}

void tst_GuestRoom::silentConnectionsClose()
{
    Fixture f;
    f.room.connectionOpened(1, f.now);
    f.room.connectionOpened(2, f.now);
    f.room.connectionOpened(3, f.now);
    // The times are given as offsets and f.now stays put, so the deadlines all count from the same
    // opening.
    f.room.messageReceived(2, hello(u"b"_s), f.now + 9000);
    f.room.messageReceived(3, "{nonsense", f.now + 9000);
    f.room.closeSilentConnections(f.now + 9999);
    // One call before the time is up closes nothing.
    QVERIFY(f.sink.closed.isEmpty());
    // Exactly at the timeout counts as too late.
    f.room.closeSilentConnections(f.now + GuestRoom::JoinTimeoutMs);
    // The joined guest stays however long it is quiet; invalid bytes are not
    // a sign of life.
    QCOMPARE(f.sink.closed, (QList<int>{1, 3}));
    f.room.closeSilentConnections(f.now + 60000);
    // Connections 1 and 3 are not closed a second time, and guest 2 is still there after a minute.
    QCOMPARE(f.sink.closed, (QList<int>{1, 3}));
}

void tst_GuestRoom::stopHolders_data()
{
    QTest::addColumn<int>("holder"); // 0 nobody, 1 anyone, 2 guest A
    QTest::addColumn<bool>("aMayStop");
    QTest::addColumn<bool>("bMayStop");

    QTest::newRow("nobody") << 0 << false << false;
    QTest::newRow("anyone") << 1 << true << true;
    QTest::newRow("guest A") << 2 << true << false;
}

void tst_GuestRoom::stopHolders()
{
    QFETCH(int, holder);
    QFETCH(bool, aMayStop);
    QFETCH(bool, bMayStop);
    Fixture f;
    const QString a = f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    // The holder is built here and not in the table, because guest A's token does not exist until
    // the join.
    const StopHolder chosen = holder == 0   ? StopHolder{}
                              : holder == 1 ? StopHolder{StopHolder::Kind::Anyone, {}}
                                            : StopHolder{StopHolder::Kind::Guest, a};
    f.room.setStopHolder(1, chosen);
    // No Stop button in the lobby.
    f.say(1, stop(1));
    QVERIFY(f.sink.stops.isEmpty());
    f.room.gameStarted(true);
    // Each phone is told the rows it may stop itself, so the two lists can differ.
    QCOMPARE(intList(f.sink.of(1, u"stops"_s).last().value("rows"_L1)).contains(1), aMayStop);
    QCOMPARE(intList(f.sink.of(2, u"stops"_s).last().value("rows"_L1)).contains(1), bMayStop);
    f.say(2, stop(1));
    // B presses first, so the room has to refuse B when the row belongs to A.
    QCOMPARE(f.sink.stops, bMayStop ? QList<int>{1} : QList<int>{});
    f.say(1, stop(1));
    // One stop at most: with "anyone", B has already stopped the row and A's press adds nothing;
    // with "guest A", this press is the one that counts.
    QCOMPARE(f.sink.stops.size(), int(aMayStop || bMayStop));
    // A row no one holds is never stopped from a phone.
    f.say(1, stop(2));
    QVERIFY(!f.sink.stops.contains(2));
}

void tst_GuestRoom::anyoneFirstPressWins()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    for (int row = 0; row < 4; ++row)
        f.room.setStopHolder(row, StopHolder{StopHolder::Kind::Anyone, {}});
    f.room.gameStarted(true);
    // Both presses carry the same time, so the order of arrival decides.
    f.room.messageReceived(1, stop(3), f.now);
    f.room.messageReceived(2, stop(3), f.now);
    QCOMPARE(f.sink.stops, QList<int>{3});
    // The phone that came second also loses its button for the row.
    QVERIFY(!intList(f.sink.of(2, u"stops"_s).last().value("rows"_L1)).contains(3));
    // The host's own press closes the row to the phones as well.
    f.room.stopEnabledChanged(0, false);
    f.room.messageReceived(2, stop(0), f.now + 500);
    QCOMPARE(f.sink.stops, QList<int>{3});
    // Row 3 was stopped by a phone and row 0 by the host, which leaves 1 and 2.
    QCOMPARE(intList(f.sink.of(1, u"stops"_s).last().value("rows"_L1)), (QList<int>{1, 2}));
}

void tst_GuestRoom::finishedSentenceAndStars()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    f.room.setRowTitles({u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s});
    f.room.gameStarted(true);
    f.room.gameFinished(7, {SentencePart{u"きのう"_s, u"a"_s}, SentencePart{u"こうえんで"_s, {}},
                            SentencePart{u"ねこが"_s, u"b"_s}, SentencePart{u"走った"_s, u"a"_s}});
    // Both phones get the whole sentence, each part with its title, text and writer. A part
    // without a writer reads as an empty text.
    for (int connection : {1, 2}) {
        const QJsonObject finished = f.sink.of(connection, u"finished"_s).value(0);
        QCOMPARE(finished.value("game"_L1).toInteger(), 7);
        const QJsonArray parts = finished.value("parts"_L1).toArray();
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0).toObject().value("writer"_L1).toString(), u"a"_s);
        QCOMPARE(parts.at(1).toObject().value("writer"_L1).toString(), QString());
        QCOMPARE(parts.at(2).toObject().value("text"_L1).toString(), u"ねこが"_s);
        QCOMPARE(parts.at(3).toObject().value("title"_L1).toString(), u"何をした"_s);
    }
    f.say(1, star(7));
    f.say(1, star(7));
    f.say(2, star(6));
    f.say(2, star(7));
    // One star per guest: guest 1's second press and guest 2's star for game 6 are refused, which
    // also accounts for the single refusal each below.
    QCOMPARE(f.sink.stars, (QList<qint64>{7, 7}));
    QCOMPARE(f.sink.of(1, u"refused"_s).size(), 1);
    QCOMPARE(f.sink.of(2, u"refused"_s).size(), 1);
    // A guest who comes back sees the finished sentence again.
    const QString token = f.sink.of(1, u"welcome"_s).value(0).value("token"_L1).toString();
    f.room.connectionClosed(1);
    f.join(3, u"a"_s, token);
    // The connection is new, so this message can come from the join alone.
    QCOMPARE(f.sink.of(3, u"finished"_s).size(), 1);
    // The next game takes stars for its own sentence only.
    f.room.gameStarted(true);
    f.say(2, star(7));
    // Game 7 is over once the next one starts, so the count stays at two.
    QCOMPARE(f.sink.stars.size(), 2);
}

void tst_GuestRoom::namesShownAsCellsShowThem()
{
    Fixture f;
    // A right-to-left override would turn the rest of the phone's line.
    f.join(1, u"a\u202Eb"_s);
    f.join(2, u"c"_s);
    // The tab is a control character too, but it is shown as an arrow and not as the replacement
    // character.
    f.say(1, add(0, u"x\ty"_s));
    const QJsonObject welcome = f.sink.of(1, u"welcome"_s).value(0);
    QCOMPARE(welcome.value("name"_L1).toString(), u"a\uFFFDb"_s);
    QCOMPARE(f.sink.of(1, u"words"_s).last().value("words"_L1).toArray().at(0).toObject().value("text"_L1).toString(),
             u"x\u2192y"_s);
    // The host's window gets the name as typed and shows it in its own way.
    QCOMPARE(f.room.guests().at(0).name, u"a\u202Eb"_s);
    f.room.gameStarted(true);
    // Parts of a finished sentence reach the room as typed, so text and writer have to be made fit
    // for showing on this path as well as for words and welcomes.
    f.room.gameFinished(1, {SentencePart{u"x\ty"_s, u"a\u202Eb"_s}, {}, {}, {}});
    const QJsonObject part = f.sink.of(2, u"finished"_s).value(0).value("parts"_L1).toArray().at(0).toObject();
    QCOMPARE(part.value("writer"_L1).toString(), u"a\uFFFDb"_s);
    QCOMPARE(part.value("text"_L1).toString(), u"x\u2192y"_s);
}

void tst_GuestRoom::spinIsTheSameForEveryPhone()
{
    Fixture f;
    f.join(1, u"a"_s);
    f.join(2, u"b"_s);
    f.room.rowsShown({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {});
    QVERIFY(f.sink.of(1, u"spin"_s).isEmpty()); // not while in the lobby
    f.room.gameStarted(true);
    // The second list marks the rows that stand still, by row: here the first one.
    f.room.rowsShown({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {true, false, false, false});
    const QJsonObject spin = f.sink.of(2, u"spin"_s).value(0);
    // Whole objects are compared, so any field that differed between the phones would fail here.
    QCOMPARE(spin, f.sink.of(1, u"spin"_s).value(0));
    QCOMPARE(spin.value("items"_L1).toArray().at(3).toString(), u"4"_s);
    QCOMPARE(spin.value("frozen"_L1).toArray().at(0).toBool(), true);
    QCOMPARE(spin.value("frozen"_L1).toArray().at(1).toBool(), false);
}

QTEST_APPLESS_MAIN(tst_GuestRoom)
#include "tst_guestroom.moc"
