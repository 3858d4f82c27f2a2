#include "GuestServer.h"

#include "RoomSecret.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

using namespace Qt::Literals::StringLiterals;

namespace porukano::guests {

namespace {

// The page's files: the only things ever served, all compiled in.
struct PageFile
{
    QLatin1StringView name; // after the key: "" is the page itself
    QLatin1StringView resource;
    QByteArray mimeType;
};

const PageFile PageFiles[] = {
    {""_L1, ":/porukano/guests/index.html"_L1, "text/html; charset=utf-8"},
    {"guest.css"_L1, ":/porukano/guests/guest.css"_L1, "text/css; charset=utf-8"},
    {"guest.js"_L1, ":/porukano/guests/guest.js"_L1, "text/javascript; charset=utf-8"},
};

constexpr QLatin1StringView SocketPath = "ws"_L1;

// Every answer, a refusal too, keeps the browser from fetching anything
// from elsewhere, sniffing types, passing the address on or keeping it.
void addSafetyHeaders(QHttpServerResponse &response)
{
    response.setHeader("Content-Security-Policy", "default-src 'self'; connect-src 'self'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("Cache-Control", "no-store");
}

// The part of a path after "/<key>/", when the key is the room's; nothing
// otherwise. The key is compared in constant time.
std::optional<QString> pathBehindKey(const QString &path, const QString &key)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const qsizetype slash = path.indexOf(u'/', 1);
    const QStringView given = slash < 0 ? QStringView(path).sliced(1) : QStringView(path).sliced(1, slash - 1);
    const bool keyMatches = sameSecret(key, given);
    if (!keyMatches || slash < 0)
        return std::nullopt;
    return path.sliced(slash + 1);
}

} // namespace

// The plain HTTP side: the page's files behind the key, 404 for anything
// else. A WebSocket upgrade that this handler takes goes on to the
// server's socket; one it does not take gets 404 as well.
class PageServer final : public QAbstractHttpServer
{
public:
    explicit PageServer(QString key) : m_key(std::move(key)) {}
    // The origin of the page, once the server knows its port.
    void setOrigin(QByteArray origin) { m_origin = std::move(origin); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const std::optional<QString> file = pathBehindKey(request.url().path(), m_key);
        if (!file || request.method() != QHttpServerRequest::Method::Get)
            return false;
        // A WebSocket handshake goes on to the server's socket only from the
        // page's own origin; any other is answered as a missing file.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return *file == SocketPath && request.value("origin") == m_origin;
        for (const PageFile &page : PageFiles) {
            if (*file != page.name)
                continue;
            QFile resource(page.resource);
            if (!resource.open(QIODevice::ReadOnly))
                return false;
            QHttpServerResponse response(page.mimeType, resource.readAll());
            addSafetyHeaders(response);
            response.write(makeResponder(request, socket));
            return true;
        }
        return false;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QHttpServerResponse response(QHttpServerResponse::StatusCode::NotFound);
        addSafetyHeaders(response);
        response.write(makeResponder(request, socket));
    }

private:
    QString m_key;
    QByteArray m_origin;
};

// Sends each small message at once. Without it a message that follows an
// unanswered one waits for the phone's delayed acknowledgement, some 40 ms:
// a frozen row would reach the phones late, tick after tick.
class LowDelayServer final : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

GuestServer::GuestServer(QObject *parent)
    : QObject(parent)
    , m_room(std::make_unique<GuestRoom>(static_cast<RoomSink &>(*this)))
{
    m_clock.start();
    m_sweep.setInterval(1000);
    connect(&m_sweep, &QTimer::timeout, this, [this] { m_room->closeSilentConnections(nowMs()); });
}

GuestServer::~GuestServer()
{
    close();
}

bool GuestServer::open(const QHostAddress &address, quint16 port)
{
    close();
    m_error.clear();
    m_key = newSecret();
    auto page = std::make_unique<PageServer>(m_key);
    auto *tcp = new LowDelayServer(page.get());
    if (!tcp->listen(address, port)) {
        m_error = tcp->errorString();
        m_key.clear();
        return false;
    }
    page->bind(tcp);
    connect(page.get(), &QAbstractHttpServer::newWebSocketConnection, this, &GuestServer::acceptWebSockets);
    m_address = address;
    m_port = tcp->serverPort();
    m_room = std::make_unique<GuestRoom>(static_cast<RoomSink &>(*this));
    m_page = std::move(page);
    m_page->setOrigin(pageOrigin().toUtf8());
    m_sweep.start();
    return true;
}

void GuestServer::close()
{
    m_sweep.stop();
    const QHash<int, QWebSocket *> sockets = std::exchange(m_sockets, {});
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        socket->deleteLater();
    }
    m_page.reset();
    m_room = std::make_unique<GuestRoom>(static_cast<RoomSink &>(*this));
    m_key.clear();
    m_port = 0;
}

QUrl GuestServer::joinUrl() const
{
    if (!isOpen())
        return {};
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(m_address.toString());
    url.setPort(m_port);
    url.setPath(u'/' + m_key + u'/');
    return url;
}

void GuestServer::acceptWebSockets()
{
    while (m_page && m_page->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_page->nextPendingWebSocketConnection();
        if (!socket)
            continue;
        if (!mayConnect(*socket)) {
            socket->abort();
            continue;
        }
        QWebSocket *raw = socket.release();
        raw->setParent(this);
        raw->setMaxAllowedIncomingMessageSize(MaxFrameBytes);
        raw->setMaxAllowedIncomingFrameSize(MaxFrameBytes);
        const int id = m_nextConnection++;
        m_sockets.insert(id, raw);
        connect(raw, &QWebSocket::textMessageReceived, this,
                [this, id](const QString &message) { m_room->messageReceived(id, message.toUtf8(), nowMs()); });
        connect(raw, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray &) {
            send(id, encodeMessage(u"refused"_s, {{"reason"_L1, u"テキストのメッセージだけを受け付けます。"_s}}));
        });
        connect(raw, &QWebSocket::disconnected, this, [this, id] {
            if (QWebSocket *gone = m_sockets.take(id)) {
                m_room->connectionClosed(id);
                gone->deleteLater();
            }
        });
        m_room->connectionOpened(id, nowMs());
    }
}

bool GuestServer::mayConnect(const QWebSocket &socket) const
{
    const std::optional<QString> rest = pathBehindKey(socket.requestUrl().path(), m_key);
    if (!rest || *rest != SocketPath)
        return false;
    // Only the page this server served may talk to it: its origin is the
    // join address's scheme, host and port.
    return socket.origin() == pageOrigin();
}

QString GuestServer::pageOrigin() const
{
    const QUrl join = joinUrl();
    return join.scheme() + u"://"_s + join.authority();
}

void GuestServer::send(int connection, const QByteArray &message)
{
    QWebSocket *socket = m_sockets.value(connection);
    if (!socket)
        return;
    // The room sends one encoded message to every phone: it is made text
    // once, not once a phone.
    if (!message.isSharedWith(m_lastSent) || m_lastSent.isNull()) {
        m_lastSent = message;
        m_lastSentText = QString::fromUtf8(message);
    }
    socket->sendTextMessage(m_lastSentText);
}

void GuestServer::close(int connection)
{
    if (QWebSocket *socket = m_sockets.take(connection)) {
        socket->disconnect(this);
        m_room->connectionClosed(connection);
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
    }
}

} // namespace porukano::guests
