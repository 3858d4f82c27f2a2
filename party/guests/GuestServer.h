#pragma once

#include "GuestRoom.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QWebSocket;

namespace porukano::guests {

class PageServer;

// The guests' server of one invitation at a time. While open it listens on
// one address only, serves the phones' page (a fixed list of files compiled
// into the program) and carries each phone's WebSocket messages to the room
// and the room's answers back. Every request and handshake must carry the
// room's key in its path, and a handshake must come from the page's own
// origin; anything else gets 404 or is dropped. It runs on the thread that
// made it, with the game's event loop, and never writes a key, a token or a
// guest's text to any log.
class GuestServer final : public QObject, private RoomSink
{
    Q_OBJECT

public:
    static constexpr qint64 MaxFrameBytes = 64 * 1024;

    explicit GuestServer(QObject *parent = nullptr);
    ~GuestServer() override;

    // Opens a new invitation on the address, with a new key and a new room:
    // an old address stops working. Port 0 lets the system choose. False
    // when the address cannot be listened on; errorString() says why.
    bool open(const QHostAddress &address, quint16 port = 0);
    // Ends the invitation: no more listening, every phone disconnected.
    void close();
    bool isOpen() const { return m_page != nullptr; }
    QString errorString() const { return m_error; }

    // http://address:port/key/ while open; empty otherwise.
    QUrl joinUrl() const;
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    // The room of the open invitation (an empty one while closed).
    GuestRoom &room() { return *m_room; }
    const GuestRoom &room() const { return *m_room; }
    int connectionCount() const { return int(m_sockets.size()); }

signals:
    // A phone pressed the Stop button of a row it holds.
    void phoneStopped(int row);
    // A phone starred the finished sentence of a game.
    void phoneStarred(qint64 game);
    // The guests, their names or their words changed.
    void guestsChanged();

private:
    // RoomSink
    void send(int connection, const QByteArray &message) override;
    void close(int connection) override;
    void guestStopped(int row) override { emit phoneStopped(row); }
    void guestStarred(qint64 game) override { emit phoneStarred(game); }
    void roomChanged() override { emit guestsChanged(); }

    void acceptWebSockets();
    bool mayConnect(const QWebSocket &socket) const;
    QString pageOrigin() const;
    qint64 nowMs() const { return m_clock.elapsed(); }

    std::unique_ptr<PageServer> m_page;
    std::unique_ptr<GuestRoom> m_room;
    // The last message sent, and its text.
    QByteArray m_lastSent;
    QString m_lastSentText;
    QHash<int, QWebSocket *> m_sockets;
    int m_nextConnection = 1;
    QHostAddress m_address;
    quint16 m_port = 0;
    QString m_key;
    QString m_error;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

} // namespace porukano::guests
