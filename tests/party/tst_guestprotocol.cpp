/*
 * Tests the message format that guests use and the secrets that identify them, calling the parser
 * and the checks directly without a room or a connection. Most cases are table rows: raw bytes go
 * through parseGuestMessage(), kindOf() flattens the result to a line of text, and that line is
 * compared with the expected one. Further tests cover the wording of refusals, the limits of size
 * and length, the encoder, and the making and comparing of secrets. The tests keep no state
 * between them.
 */
#include "GuestProtocol.h"
#include "RoomSecret.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace porukano::guests;
using namespace Qt::Literals::StringLiterals;

namespace {

// 32 characters, with the dash and underscore of the URL-safe Base64 alphabet among them. Rows
// below replace or cut its last character, so its length and its final 0 matter.
const QString Token = u"abcdefghijklmnopqrstuvwxyzABC-_0"_s;

QByteArray json(const QString &text)
{
    return text.toUtf8();
}

// What a parsed message was, in a form a table can compare.
QString kindOf(const ParsedMessage &parsed)
{
    if (!parsed.message)
        return u"refused"_s;
    // The last branch takes whatever alternative is left, which has to have a game member. A new
    // message type needs a branch of its own here, or it fails to compile or shows up as a star.
    return std::visit(
        [](const auto &m) -> QString {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, HelloMessage>)
                return u"hello %1 %2"_s.arg(m.name, m.token);
            else if constexpr (std::is_same_v<T, AddWordMessage>)
                return u"add %1 %2"_s.arg(m.row).arg(m.text);
            else if constexpr (std::is_same_v<T, DeleteWordMessage>)
                return u"delete %1"_s.arg(m.id);
            else if constexpr (std::is_same_v<T, StopMessage>)
                return u"stop %1"_s.arg(m.row);
            else
                return u"star %1"_s.arg(m.game);
        },
        *parsed.message);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row.
class tst_GuestProtocol : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void sizeBound();
    void lengthsCountCharacters();
    void encodedMessagesCarryTheVersion();
    void secrets();
    void sameSecretComparesWholly_data();
    void sameSecretComparesWholly();
};

void tst_GuestProtocol::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The expected text ends in a blank, because kindOf() puts the token after the name and the
    // token is empty here.
    QTest::newRow("hello") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"たろう\"}"_s) << u"hello たろう "_s;
    QTest::newRow("hello, blanks trimmed")
        << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"  はな \"}"_s) << u"hello はな "_s;
    QTest::newRow("hello with token") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"a\",\"token\":\"%1\"}"_s.arg(
        Token)) << u"hello a %1"_s.arg(Token);
    // An empty token counts as none, while the short one in the next row is refused.
    QTest::newRow("hello, empty token") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"a\",\"token\":\"\"}"_s)
                                        << u"hello a "_s;
    QTest::newRow("hello, token too short")
        << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"a\",\"token\":\"abc\"}"_s) << u"refused"_s;
    // 31 characters of the token and a slash make 32 again, so the length is right and the slash
    // alone is the reason to refuse.
    QTest::newRow("hello, token with a slash")
        << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"a\",\"token\":\"%1\"}"_s.arg(Token.left(31) + u'/'))
        << u"refused"_s;
    QTest::newRow("hello, token a number")
        << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"a\",\"token\":5}"_s) << u"refused"_s;
    QTest::newRow("hello, no name") << json(u"{\"v\":1,\"type\":\"hello\"}"_s) << u"refused"_s;
    QTest::newRow("hello, blank name") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"   \"}"_s) << u"refused"_s;
    QTest::newRow("hello, name an array") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":[\"a\"]}"_s) << u"refused"_s;
    QTest::newRow("add") << json(u"{\"v\":1,\"type\":\"add\",\"row\":2,\"text\":\"ねこ\"}"_s) << u"add 2 ねこ"_s;
    // JSON has one number type, so 3.0 is the whole number 3 and is accepted, while 1.5 below is
    // not.
    QTest::newRow("add, row 3.0") << json(u"{\"v\":1,\"type\":\"add\",\"row\":3.0,\"text\":\"x\"}"_s) << u"add 3 x"_s;
    QTest::newRow("add, row 4") << json(u"{\"v\":1,\"type\":\"add\",\"row\":4,\"text\":\"x\"}"_s) << u"refused"_s;
    QTest::newRow("add, row -1") << json(u"{\"v\":1,\"type\":\"add\",\"row\":-1,\"text\":\"x\"}"_s) << u"refused"_s;
    QTest::newRow("add, row 1.5") << json(u"{\"v\":1,\"type\":\"add\",\"row\":1.5,\"text\":\"x\"}"_s) << u"refused"_s;
    QTest::newRow("add, row text") << json(u"{\"v\":1,\"type\":\"add\",\"row\":\"1\",\"text\":\"x\"}"_s)
                                   << u"refused"_s;
    // This row and those down to the marker hold texts that have a meaning of their own as lines
    // of an item file, so a guest must not be able to add them as words.
    QTest::newRow("add, terminator") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"*****\"}"_s)
                                     << u"refused"_s;
    QTest::newRow("add, title line") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"=x\"}"_s) << u"refused"_s;
    QTest::newRow("add, suffix line") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"@x\"}"_s)
                                      << u"refused"_s;
    QTest::newRow("add, comment") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\";x\"}"_s) << u"refused"_s;
    QTest::newRow("add, marker") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"[ENABLED]\"}"_s)
                                 << u"refused"_s;
    // The doubled backslash leaves the escape \n in the JSON, so the message is valid and the line
    // break appears once the text is decoded.
    QTest::newRow("add, line break") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"a\\nb\"}"_s)
                                     << u"refused"_s;
    QTest::newRow("add, empty") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"\"}"_s) << u"refused"_s;
    // The equals sign is refused at the start of a word, as in the title row above, but not
    // further in.
    QTest::newRow("add, = inside") << json(u"{\"v\":1,\"type\":\"add\",\"row\":1,\"text\":\"a=b\"}"_s)
                                   << u"add 1 a=b"_s;
    QTest::newRow("delete") << json(u"{\"v\":1,\"type\":\"delete\",\"id\":17}"_s) << u"delete 17"_s;
    // 1e300 is a valid JSON number far beyond the range of a 64-bit integer, so it has to be
    // refused before any conversion.
    QTest::newRow("delete, huge id") << json(u"{\"v\":1,\"type\":\"delete\",\"id\":1e300}"_s) << u"refused"_s;
    QTest::newRow("stop") << json(u"{\"v\":1,\"type\":\"stop\",\"row\":1}"_s) << u"stop 1"_s;
    QTest::newRow("stop, no row") << json(u"{\"v\":1,\"type\":\"stop\"}"_s) << u"refused"_s;
    // An unknown field refuses the whole message; it is not skipped.
    QTest::newRow("stop, extra field") << json(u"{\"v\":1,\"type\":\"stop\",\"row\":1,\"all\":true}"_s) << u"refused"_s;
    QTest::newRow("star") << json(u"{\"v\":1,\"type\":\"star\",\"game\":3}"_s) << u"star 3"_s;
    QTest::newRow("star, null game") << json(u"{\"v\":1,\"type\":\"star\",\"game\":null}"_s) << u"refused"_s;
    QTest::newRow("unknown type") << json(u"{\"v\":1,\"type\":\"admin\"}"_s) << u"refused"_s;
    QTest::newRow("type a number") << json(u"{\"v\":1,\"type\":7}"_s) << u"refused"_s;
    QTest::newRow("no version") << json(u"{\"type\":\"stop\",\"row\":1}"_s) << u"refused"_s;
    QTest::newRow("version 2") << json(u"{\"v\":2,\"type\":\"stop\",\"row\":1}"_s) << u"refused"_s;
    QTest::newRow("version text") << json(u"{\"v\":\"1\",\"type\":\"stop\",\"row\":1}"_s) << u"refused"_s;
    QTest::newRow("array") << json(u"[1,2]"_s) << u"refused"_s;
    QTest::newRow("bare string") << json(u"\"hello\""_s) << u"refused"_s;
    QTest::newRow("torn JSON") << json(u"{\"v\":1,\"type\":\"st"_s) << u"refused"_s;
    QTest::newRow("empty") << QByteArray() << u"refused"_s;
    // Built as raw bytes, because json() encodes a QString and would not give invalid UTF-8.
    QTest::newRow("bad UTF-8") << QByteArray("{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"\xff\xfe\"}")
                               << u"refused"_s;
    // 2000 bytes stay below the 4 KiB that sizeBound() tests, so this is refused for its content
    // and not for its length.
    QTest::newRow("deep nesting") << QByteArray(2000, '[') << u"refused"_s;
}

void tst_GuestProtocol::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const ParsedMessage parsed = parseGuestMessage(bytes);
    QCOMPARE(kindOf(parsed), expected);
    // Exactly one of the two is set: a message without a reason, or a reason without a message.
    QCOMPARE(parsed.refusal.isEmpty(), parsed.message.has_value());
}

void tst_GuestProtocol::refusalsSayWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonHolds");

    QTest::newRow("old page") << json(u"{\"v\":0,\"type\":\"stop\",\"row\":0}"_s) << u"版"_s;
    // 21 characters, one more than the 20 that the reason names; the next row does the same with
    // 101 against 100.
    QTest::newRow("long name") << json(u"{\"v\":1,\"type\":\"hello\",\"name\":\"%1\"}"_s.arg(QString(21, u'あ')))
                               << u"20 文字"_s;
    QTest::newRow("long word") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"%1\"}"_s.arg(
        QString(101, u'x'))) << u"100 文字"_s;
    // The item rules' own words, so that the phone says what the editor says.
    QTest::newRow("terminator") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"*****\"}"_s) << u"区切り"_s;
    QTest::newRow("title") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"=a\"}"_s) << u"タイトル行"_s;
    QTest::newRow("blank word") << json(u"{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"  \"}"_s) << u"入力"_s;
}

void tst_GuestProtocol::refusalsSayWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonHolds);
    const ParsedMessage parsed = parseGuestMessage(bytes);
    QVERIFY(!parsed.message);
    // Looks for a key phrase, so the rest of the sentence may be reworded without touching the
    // table.
    QVERIFY2(parsed.refusal.contains(reasonHolds), qPrintable(parsed.refusal));
}

void tst_GuestProtocol::sizeBound()
{
    const QByteArray head = "{\"v\":1,\"type\":\"add\",\"row\":0,\"text\":\"";
    const QByteArray tail = "\"}";
    // Blanks before the object keep the word short while the message grows.
    QByteArray atLimit = QByteArray(MaxMessageBytes - head.size() - tail.size() - 1, ' ') + head + "x" + tail;
    // The 1 taken off above is the single x of the word, so blanks, head, x and tail add up to the
    // limit exactly.
    QCOMPARE(atLimit.size(), MaxMessageBytes);
    QVERIFY(parseGuestMessage(atLimit).message);
    // One more blank changes nothing in the JSON itself, so the size is the one thing that can
    // refuse it.
    const ParsedMessage over = parseGuestMessage(QByteArray(" ") + atLimit);
    QVERIFY(!over.message);
    QVERIFY(over.refusal.contains(u"4 KiB"_s));
}

void tst_GuestProtocol::lengthsCountCharacters()
{
    // Characters beyond the BMP take two UTF-16 units and count as one.
    const QString twenty = QString::fromUcs4(std::u32string(20, U'😀').c_str());
    // 20 characters here are 40 UTF-16 units. A check on QString::size() would refuse this name,
    // and the added x makes the 21st character.
    QVERIFY(guestNameProblem(twenty).isEmpty());
    QVERIFY(!guestNameProblem(twenty + u'x').isEmpty());
    const QString hundred = QString::fromUcs4(std::u32string(100, U'𠮷').c_str());
    QVERIFY(guestWordProblem(hundred).isEmpty());
    QVERIFY(!guestWordProblem(hundred + u'x').isEmpty());
}

void tst_GuestProtocol::encodedMessagesCarryTheVersion()
{
    const QByteArray bytes = encodeMessage(u"refused"_s, {{"reason"_L1, u"だめ"_s}});
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(object.value("v"_L1).toInt(), ProtocolVersion);
    QCOMPARE(object.value("type"_L1).toString(), u"refused"_s);
    QCOMPARE(object.value("reason"_L1).toString(), u"だめ"_s);
    // The message has to be written in compact form, since Qt's indented form contains line
    // breaks.
    QVERIFY(!bytes.contains('\n'));
}

void tst_GuestProtocol::secrets()
{
    const QString a = newSecret();
    const QString b = newSecret();
    QCOMPARE(a.size(), SecretLength);
    QVERIFY(looksLikeToken(a));
    QVERIFY(a != b);
    // Decoding the text gives back the number of random bytes, which ties SecretLength to
    // SecretBytes: changing one means changing the other.
    QCOMPARE(QByteArray::fromBase64(a.toLatin1(), QByteArray::Base64UrlEncoding).size(), SecretBytes);
    // At least 16 bytes, so that guessing a secret is out of reach.
    QVERIFY(SecretBytes * 8 >= 128);
}

void tst_GuestProtocol::sameSecretComparesWholly_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("same");

    QTest::newRow("equal") << Token << Token << true;
    // The token ends in 0, so the 1 changes the last character and keeps the length. The next row
    // does the same to the first character, so a comparison that skips either end fails.
    QTest::newRow("last differs") << Token << Token.left(31) + u'1' << false;
    QTest::newRow("first differs") << Token << u'x' + Token.mid(1) << false;
    QTest::newRow("prefix") << Token << Token.left(31) << false;
    QTest::newRow("longer") << Token << Token + u'a' << false;
    QTest::newRow("empty given") << Token << QString() << false;
    // Two empty texts are equal as strings but not as secrets: a secret that was not set must not
    // match a guest who gives none.
    QTest::newRow("both empty") << QString() << QString() << false;
    // The texts differ in length alone. A comparison that filled the missing place with U+FFFF and
    // left out the lengths would call them the same.
    QTest::newRow("U+FFFF past the end") << Token.left(31) << Token.left(31) + QChar(0xFFFF) << false;
}

void tst_GuestProtocol::sameSecretComparesWholly()
{
    QFETCH(QString, expected);
    QFETCH(QString, given);
    QFETCH(bool, same);
    QCOMPARE(sameSecret(expected, given), same);
}

QTEST_APPLESS_MAIN(tst_GuestProtocol)
#include "tst_guestprotocol.moc"
