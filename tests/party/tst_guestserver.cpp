#include "GuestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

using namespace porukano::guests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Everything Qt and the server log while a test runs, to be searched for
// secrets and guests' words.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previous)
        g_previous(type, context, text);
}

struct Reply
{
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;
};

Reply get(const QUrl &url, const QByteArray &method = "GET")
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QNetworkReply *reply = manager.sendCustomRequest(request, method);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(5000))
        return {};
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.insert(pair.first.toLower(), pair.second);
    reply->deleteLater();
    return result;
}

QUrl socketUrl(const QUrl &join)
{
    QUrl url = join;
    url.setScheme(u"ws"_s);
    url.setPath(join.path() + u"ws"_s);
    return url;
}

QString originOf(const QUrl &join)
{
    return join.scheme() + u"://"_s + join.authority();
}

// A phone: a WebSocket client that keeps what it received.
class Phone
{
public:
    explicit Phone(const QString &origin) : m_socket(origin)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString &text) {
            received.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
    }
    bool open(const QUrl &url)
    {
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        QSignalSpy disconnected(&m_socket, &QWebSocket::disconnected);
        m_socket.open(url);
        (void)QTest::qWaitFor(
            [&] {
                return !connected.isEmpty() || !disconnected.isEmpty()
                       || m_socket.error() != QAbstractSocket::UnknownSocketError;
            },
            5000);
        if (connected.isEmpty())
            return false;
        // A refused handshake may still look connected for a moment.
        QTest::qWait(100);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    void say(const QJsonObject &object)
    {
        QJsonObject message = object;
        message.insert("v"_L1, 1);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    bool waitFor(const QString &type, int count = 1)
    {
        return QTest::qWaitFor([&] { return of(type).size() >= count; }, 5000);
    }
    QList<QJsonObject> of(const QString &type) const
    {
        QList<QJsonObject> list;
        for (const QJsonObject &o : received) {
            if (o.value("type"_L1).toString() == type)
                list.append(o);
        }
        return list;
    }
    QWebSocket &socket() { return m_socket; }
    QList<QJsonObject> received;

private:
    QWebSocket m_socket;
};

// The status line of a raw WebSocket handshake, as a browser sends it. The
// server runs on this thread, so the socket waits by the event loop.
QByteArray handshakeStatus(const QUrl &join, const QString &path, const QString &origin)
{
    // What the socket's signals write to outlives the socket, which still
    // says it is disconnected while it is destroyed.
    QByteArray answer;
    bool ended = false;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { ended = true; });
    socket.connectToHost(QHostAddress(join.host()), quint16(join.port()));
    QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: " + join.authority().toUtf8()
                         + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!origin.isEmpty())
        request += "Origin: " + origin.toUtf8() + "\r\n";
    socket.write(request + "\r\n");
    (void)QTest::qWaitFor([&] { return answer.contains("\r\n") || ended; }, 5000);
    return answer.left(answer.indexOf("\r\n"));
}

} // namespace

class tst_GuestServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void servesThePageWithItsHeaders_data();
    void servesThePageWithItsHeaders();
    void refusesWithoutTheKey_data();
    void refusesWithoutTheKey();
    void handshakeNeedsKeyAndOrigin_data();
    void handshakeNeedsKeyAndOrigin();
    void phoneJoinsAndReconnects();
    void limitsOverTheSocket();
    void removedGuestIsDisconnected();
    void phoneStopReachesTheHost();
    void listensOnlyWhereAsked();
    void newInvitationNewKey();
    void nothingSecretInTheLog();
};

void tst_GuestServer::initTestCase()
{
    g_previous = qInstallMessageHandler(keepMessage);
}

void tst_GuestServer::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

void tst_GuestServer::servesThePageWithItsHeaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("holds");

    QTest::newRow("page") << QString() << QByteArray("text/html") << QByteArray("<html lang=\"ja\">");
    QTest::newRow("style") << u"guest.css"_s << QByteArray("text/css") << QByteArray("prefers-color-scheme");
    QTest::newRow("script") << u"guest.js"_s << QByteArray("text/javascript") << QByteArray("textContent");
}

void tst_GuestServer::servesThePageWithItsHeaders()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, holds);
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    QCOMPARE(join.host(), u"127.0.0.1"_s);
    QVERIFY(join.path().size() >= 1 + 22 + 1);
    const Reply reply = get(join.resolved(QUrl(file)));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.headers.value("content-type").startsWith(type));
    QVERIFY(reply.body.contains(holds));
    QCOMPARE(reply.headers.value("content-security-policy"), QByteArray("default-src 'self'; connect-src 'self'"));
    QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QCOMPARE(reply.headers.value("referrer-policy"), QByteArray("no-referrer"));
    QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
}

void tst_GuestServer::refusesWithoutTheKey_data()
{
    QTest::addColumn<int>("form"); // how the path is spoiled
    QTest::addColumn<QByteArray>("method");

    QTest::newRow("no key") << 0 << QByteArray("GET");
    QTest::newRow("wrong key") << 1 << QByteArray("GET");
    QTest::newRow("key without its slash") << 2 << QByteArray("GET");
    QTest::newRow("key cut short") << 3 << QByteArray("GET");
    QTest::newRow("a file not in the list") << 4 << QByteArray("GET");
    QTest::newRow("a path up and out") << 5 << QByteArray("GET");
    QTest::newRow("POST to the page") << 6 << QByteArray("POST");
}

void tst_GuestServer::refusesWithoutTheKey()
{
    QFETCH(int, form);
    QFETCH(QByteArray, method);
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    const QString key = join.path().mid(1).chopped(1);
    const QString paths[] = {u"/"_s,
                             u"/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/"_s,
                             u"/"_s + key,
                             u"/"_s + key.chopped(1) + u'/',
                             u"/"_s + key + u"/../CMakeLists.txt"_s,
                             u"/"_s + key + u"/%2e%2e/%2e%2e/etc/passwd"_s,
                             u"/"_s + key + u'/'};
    QUrl url = join;
    url.setPath(paths[form], QUrl::TolerantMode);
    const Reply reply = get(url, method);
    QCOMPARE(reply.status, 404);
    QVERIFY(reply.body.isEmpty());
    QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
}

void tst_GuestServer::handshakeNeedsKeyAndOrigin_data()
{
    QTest::addColumn<bool>("rightKey");
    QTest::addColumn<int>("origin"); // 0 the page's, 1 another, 2 none
    QTest::addColumn<bool>("accepted");

    QTest::newRow("key and origin") << true << 0 << true;
    QTest::newRow("wrong key") << false << 0 << false;
    QTest::newRow("other origin") << true << 1 << false;
    QTest::newRow("no origin") << true << 2 << false;
}

void tst_GuestServer::handshakeNeedsKeyAndOrigin()
{
    QFETCH(bool, rightKey);
    QFETCH(int, origin);
    QFETCH(bool, accepted);
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    QUrl url = socketUrl(join);
    if (!rightKey)
        url.setPath(u"/BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB/ws"_s);
    const QString origins[] = {originOf(join), u"http://127.0.0.1:1"_s, QString()};
    Phone phone(origins[origin]);
    QCOMPARE(phone.open(url), accepted);
    if (accepted) {
        phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}});
        QVERIFY(phone.waitFor(u"welcome"_s));
    } else {
        QCOMPARE(server.connectionCount(), 0);
        QVERIFY(server.room().guests().isEmpty());
    }
    const QByteArray status = handshakeStatus(join, url.path(), origins[origin]);
    QVERIFY2(status.startsWith(accepted ? "HTTP/1.1 101" : "HTTP/1.1 404"), status.constData());
}

void tst_GuestServer::phoneJoinsAndReconnects()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    QString token;
    {
        Phone phone(originOf(join));
        QVERIFY(phone.open(socketUrl(join)));
        phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"たろう"_s}});
        QVERIFY(phone.waitFor(u"welcome"_s));
        token = phone.of(u"welcome"_s).at(0).value("token"_L1).toString();
        phone.say({{"type"_L1, u"add"_s}, {"row"_L1, 1}, {"text"_L1, u"こうえん"_s}});
        QVERIFY(phone.waitFor(u"words"_s));
    }
    QTRY_COMPARE(server.connectionCount(), 0);
    QVERIFY(!server.room().guests().at(0).connected);
    Phone again(originOf(join));
    QVERIFY(again.open(socketUrl(join)));
    again.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"たろう"_s}, {"token"_L1, token}});
    QVERIFY(again.waitFor(u"welcome"_s));
    QCOMPARE(again.of(u"welcome"_s).at(0).value("token"_L1).toString(), token);
    QCOMPARE(again.of(u"welcome"_s).at(0).value("words"_L1).toArray().size(), 1);
    QCOMPARE(server.room().guests().size(), 1);
    QVERIFY(server.room().guests().at(0).connected);
}

void tst_GuestServer::limitsOverTheSocket()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    Phone phone(originOf(join));
    QVERIFY(phone.open(socketUrl(join)));
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    QTest::qWait(1100);
    // Past 4 KiB: refused with the reason, and the phone stays.
    phone.say({{"type"_L1, u"add"_s}, {"row"_L1, 0}, {"text"_L1, QString(5000, u'x')}});
    QVERIFY(phone.waitFor(u"refused"_s));
    QVERIFY(phone.of(u"refused"_s).at(0).value("reason"_L1).toString().contains(u"4 KiB"_s));
    // Binary messages are refused too.
    phone.socket().sendBinaryMessage("abc");
    QVERIFY(phone.waitFor(u"refused"_s, 2));
    QTest::qWait(1100);
    // Twenty at once: ten are taken, the guest is told once.
    for (int i = 0; i < 20; ++i)
        phone.say({{"type"_L1, u"add"_s}, {"row"_L1, i % 4}, {"text"_L1, u"w%1"_s.arg(i)}});
    QVERIFY(phone.waitFor(u"refused"_s, 3));
    QTest::qWait(300);
    QCOMPARE(phone.of(u"refused"_s).size(), 3);
    QCOMPARE(server.room().wordCount(), GuestRoom::MaxMessagesPerSecond);
    QCOMPARE(phone.socket().state(), QAbstractSocket::ConnectedState);
    // A frame far past any message the page sends ends the connection.
    phone.socket().sendTextMessage(QString(GuestServer::MaxFrameBytes + 10, u'y'));
    QTRY_COMPARE_WITH_TIMEOUT(phone.socket().state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(server.room().wordCount(), GuestRoom::MaxMessagesPerSecond);
}

void tst_GuestServer::removedGuestIsDisconnected()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    Phone phone(originOf(join));
    QVERIFY(phone.open(socketUrl(join)));
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    const QString token = phone.of(u"welcome"_s).at(0).value("token"_L1).toString();
    server.room().removeGuest(server.room().guests().at(0).token);
    QVERIFY(phone.waitFor(u"bye"_s));
    QTRY_COMPARE_WITH_TIMEOUT(phone.socket().state(), QAbstractSocket::UnconnectedState, 5000);
    Phone back(originOf(join));
    QVERIFY(back.open(socketUrl(join)));
    back.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}, {"token"_L1, token}});
    QVERIFY(back.waitFor(u"bye"_s));
    QVERIFY(server.room().guests().isEmpty());
}

void tst_GuestServer::phoneStopReachesTheHost()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    QSignalSpy stopped(&server, &GuestServer::phoneStopped);
    const QUrl join = server.joinUrl();
    Phone phone(originOf(join));
    QVERIFY(phone.open(socketUrl(join)));
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"a"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    server.room().setStopHolder(1, StopHolder{StopHolder::Kind::Guest, server.room().guests().at(0).token});
    server.room().gameStarted(true);
    QVERIFY(phone.waitFor(u"stops"_s, 2));
    QCOMPARE(phone.of(u"stops"_s).last().value("rows"_L1).toArray().at(0).toInt(), 1);
    phone.say({{"type"_L1, u"stop"_s}, {"row"_L1, 1}});
    QVERIFY(stopped.wait(5000));
    QCOMPARE(stopped.at(0).at(0).toInt(), 1);
}

void tst_GuestServer::listensOnlyWhereAsked()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHostIPv6, server.port());
    // Either the machine has no IPv6 loopback or nothing listens there.
    QVERIFY(!other.waitForConnected(2000));
    server.close();
    QVERIFY(!server.isOpen());
    QVERIFY(server.joinUrl().isEmpty());
}

void tst_GuestServer::newInvitationNewKey()
{
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl first = server.joinUrl();
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl second = server.joinUrl();
    QVERIFY(first.path() != second.path());
    QUrl old = second;
    old.setPath(first.path());
    QCOMPARE(get(old).status, 404);
    QCOMPARE(get(second).status, 200);
    if (QHostAddress(QHostAddress::LocalHostIPv6).protocol() == QAbstractSocket::IPv6Protocol
        && server.open(QHostAddress::LocalHostIPv6)) {
        QCOMPARE(server.joinUrl().host(), u"::1"_s);
        QCOMPARE(get(server.joinUrl()).status, 200);
        Phone phone(originOf(server.joinUrl()));
        QVERIFY(phone.open(socketUrl(server.joinUrl())));
    }
}

void tst_GuestServer::nothingSecretInTheLog()
{
    g_log.clear();
    GuestServer server;
    QVERIFY(server.open(QHostAddress::LocalHost));
    const QUrl join = server.joinUrl();
    const QString key = join.path().mid(1).chopped(1);
    Phone phone(originOf(join));
    QVERIFY(phone.open(socketUrl(join)));
    phone.say({{"type"_L1, u"hello"_s}, {"name"_L1, u"ひみつのなまえ"_s}});
    QVERIFY(phone.waitFor(u"welcome"_s));
    const QString token = phone.of(u"welcome"_s).at(0).value("token"_L1).toString();
    phone.say({{"type"_L1, u"add"_s}, {"row"_L1, 0}, {"text"_L1, u"ひみつのことば"_s}});
    QVERIFY(phone.waitFor(u"words"_s));
    Phone stranger(originOf(join));
    QVERIFY(!stranger.open(QUrl(u"ws://%1/%2x/ws"_s.arg(join.authority(), key))));
    server.close();
    const QString all = g_log.join(u'\n');
    QVERIFY(!all.contains(key));
    QVERIFY(!all.contains(token));
    QVERIFY(!all.contains(u"ひみつ"_s));
}

QTEST_GUILESS_MAIN(tst_GuestServer)
#include "tst_guestserver.moc"
