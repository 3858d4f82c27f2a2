#pragma once

#include "GuestProtocol.h"
#include "RoomMessages.h"
#include "RowStops.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

namespace porukano::guests {

// What the room does to the world around it: the server's connections and
// the game. Connections are numbers the server gives; 0 is never one.
class RoomSink
{
public:
    virtual ~RoomSink() = default;

    virtual void send(int connection, const QByteArray &message) = 0;
    // Ends a connection, after what was sent to it.
    virtual void close(int connection) = 0;
    // A phone pressed the Stop button of a row it holds.
    virtual void guestStopped(int row) = 0;
    // A phone starred the finished sentence of a game.
    virtual void guestStarred(qint64 game) = 0;
    // The guests, their names or their words changed.
    virtual void roomChanged() = 0;
};

// A guest as the host's window lists them.
struct GuestSummary
{
    QString token;
    QString name;
    bool connected = false;
    int words = 0;
};

// A word of a guest as a deal takes it.
struct RowWord
{
    QString text;
    QString writer;
};

// The guests of one invitation and everything they said, without any
// socket: the server hands it each connection's opening, messages and end,
// with the time, and it answers through the sink. Every limit is kept here,
// each with a message to the guest that broke it and nothing else changed.
class GuestRoom
{
public:
    static constexpr int MaxGuests = 64;
    // Connections that have not joined yet count too, so that a crowd of
    // silent sockets cannot hold the room's memory.
    static constexpr int MaxConnections = 2 * MaxGuests;
    static constexpr int MaxWordsPerGuest = 200;
    static constexpr int MaxWords = 2000;
    static constexpr int MaxMessagesPerSecond = 10;
    static constexpr qint64 JoinTimeoutMs = 10000;

    enum class Phase { Lobby, Spinning, Finished };

    explicit GuestRoom(RoomSink &sink);
    // The tokens handed to new guests come from makeToken (tests give their
    // own); by default from newSecret().
    GuestRoom(RoomSink &sink, std::function<QString()> makeToken);

    // From the server.
    void connectionOpened(int connection, qint64 nowMs);
    void messageReceived(int connection, QByteArrayView bytes, qint64 nowMs);
    void connectionClosed(int connection);
    // Ends the connections that have not joined within JoinTimeoutMs.
    void closeSilentConnections(qint64 nowMs);

    // From the host.
    QList<GuestSummary> guests() const;
    int wordCount() const { return m_wordCount; }
    // Takes a guest out for the rest of this invitation, with their words.
    void removeGuest(const QString &token);
    void clearWords();
    void setRowTitles(const std::array<QString, 4> &titles);
    void setStopHolder(int row, const StopHolder &holder);
    StopHolder stopHolder(int row) const { return m_stops.holder(row); }

    // From the game.
    void gameStarted(bool stopMode);
    void rowsShown(const std::array<QString, 4> &items, const std::array<bool, 4> &frozen);
    void stopEnabledChanged(int row, bool enabled);
    void gameFinished(qint64 game, const std::array<SentencePart, 4> &parts);
    Phase phase() const { return m_phase; }

    // The guests' words of a row, in the order they were written.
    QList<RowWord> wordsOfRow(int row) const;

private:
    struct Connection
    {
        qint64 openedAt = 0;
        QString token; // empty until the guest has joined
        qint64 windowStart = 0;
        int inWindow = 0;
        bool toldTooFast = false;
    };
    struct Guest
    {
        QString token;
        QString name;
        int connection = 0;
        QList<GuestWord> words;
        QList<int> shownStops;
        qint64 starredGame = -1;
    };

    bool withinRate(Connection &connection, int id, qint64 nowMs);
    void handle(int connection, const HelloMessage &hello);
    void handle(Guest &guest, const AddWordMessage &add);
    void handle(Guest &guest, const DeleteWordMessage &remove);
    void handle(Guest &guest, const StopMessage &stop);
    void handle(Guest &guest, const StarMessage &star);

    void refuse(int connection, const QString &reason);
    void sendBye(int connection, const QString &reason);
    void sendWelcome(Guest &guest);
    void sendWords(const Guest &guest);
    void sendStops(Guest &guest, bool evenUnchanged);
    void updateStops();
    void broadcast(const QByteArray &message);
    QList<int> stopsFor(const Guest &guest) const;
    Guest *guestOf(int connection);

    RoomSink &m_sink;
    std::function<QString()> m_makeToken;
    QHash<int, Connection> m_connections;
    QList<Guest> m_guests; // in the order they joined
    QSet<QString> m_banned;
    int m_wordCount = 0;
    qint64 m_nextWordId = 1;

    std::array<QString, 4> m_titles;
    RowStops m_stops;
    Phase m_phase = Phase::Lobby;
    QByteArray m_lastSpin;
    QByteArray m_lastFinished;
    qint64 m_lastGame = -1;
};

} // namespace porukano::guests
