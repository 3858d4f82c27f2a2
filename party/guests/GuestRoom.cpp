/*
 * Keeps the room of guests: who is connected, their words, their stars and which rows each may
 * stop. Connections and guests are separate: a connection starts without a token, and a hello ties
 * it to a new or returning guest, who outlives it. Messages come in through messageReceived, which
 * applies the rate limit, parses and passes them to a handler; answers and news leave through the
 * sink. The game reports its progress through the phase, which decides whether stops and stars are
 * accepted. The caller supplies the time, so the room runs no clock of its own.
 */
#include "GuestRoom.h"

#include "RoomSecret.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano::guests {

GuestRoom::GuestRoom(RoomSink &sink) : GuestRoom(sink, newSecret)
{
}

GuestRoom::GuestRoom(RoomSink &sink, std::function<QString()> makeToken)
    : m_sink(sink)
    , m_makeToken(std::move(makeToken))
{
}

void GuestRoom::connectionOpened(int connection, qint64 nowMs)
{
    // A connection turned away is never put in the table, so anything it still sends is ignored.
    if (m_connections.size() >= MaxConnections) {
        sendBye(connection, u"接続が多すぎます。少し待ってから開き直してください。"_s);
        return;
    }
    m_connections.insert(connection, Connection{nowMs, {}, nowMs, 0, false});
}

void GuestRoom::messageReceived(int connection, QByteArrayView bytes, qint64 nowMs)
{
    auto it = m_connections.find(connection);
    // The rate is counted before parsing, so malformed messages use up the allowance as well.
    if (it == m_connections.end() || !withinRate(*it, connection, nowMs))
        return;
    const ParsedMessage parsed = parseGuestMessage(bytes);
    if (!parsed.message) {
        refuse(connection, parsed.refusal);
        return;
    }
    if (const auto *hello = std::get_if<HelloMessage>(&*parsed.message)) {
        handle(connection, *hello);
        return;
    }
    Guest *guest = guestOf(connection);
    if (!guest) {
        refuse(connection, u"先にニックネームを入れて参加してください。"_s);
        return;
    }
    std::visit(
        [&](const auto &message) {
            // std::visit compiles this for every kind of message, and a hello has no handler that
            // takes a guest; it was dealt with above.
            if constexpr (!std::is_same_v<std::decay_t<decltype(message)>, HelloMessage>)
                handle(*guest, message);
        },
        *parsed.message);
}

void GuestRoom::connectionClosed(int connection)
{
    const auto it = m_connections.constFind(connection);
    // Connections the room closed itself have already left the table, so the report of their
    // closing ends here.
    if (it == m_connections.cend())
        return;
    m_connections.erase(it);
    for (Guest &guest : m_guests) {
        if (guest.connection == connection) {
            // 0 stands for not connected. The guest keeps name, words and token, and a hello with
            // that token picks them up again.
            guest.connection = 0;
            m_sink.roomChanged();
        }
    }
}

void GuestRoom::closeSilentConnections(qint64 nowMs)
{
    // Gathered first and removed afterwards, because removing entries during the walk would
    // disturb the iterator.
    QList<int> silent;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->token.isEmpty() && nowMs - it->openedAt >= JoinTimeoutMs)
            silent.append(it.key());
    }
    // Oldest connection first, whatever order the table keeps.
    std::sort(silent.begin(), silent.end());
    for (int connection : silent) {
        m_connections.remove(connection);
        sendBye(connection, u"10 秒のあいだ参加がなかったので、接続を切りました。ページを読み込み直してください。"_s);
    }
}

bool GuestRoom::withinRate(Connection &connection, int id, qint64 nowMs)
{
    // A new window also starts when the time runs backwards; otherwise a clock set back would hold
    // the old count until it caught up.
    if (nowMs - connection.windowStart >= 1000 || nowMs < connection.windowStart) {
        connection.windowStart = nowMs;
        connection.inWindow = 0;
        connection.toldTooFast = false;
    }
    if (++connection.inWindow <= MaxMessagesPerSecond)
        return true;
    // Only the first message over the limit in a window is answered and the rest are dropped, so a
    // flood does not cause a flood of replies.
    if (!connection.toldTooFast) {
        connection.toldTooFast = true;
        refuse(id, u"送るのが速すぎます（1 秒に %1 回まで）。少し待ってください。"_s.arg(MaxMessagesPerSecond));
    }
    return false;
}

void GuestRoom::handle(int connection, const HelloMessage &hello)
{
    Connection &state = m_connections[connection];
    if (!state.token.isEmpty()) {
        refuse(connection, u"もう参加しています。"_s);
        return;
    }
    if (!hello.token.isEmpty() && m_banned.contains(hello.token)) {
        m_connections.remove(connection);
        sendBye(connection, u"このゲームには参加できません。"_s);
        return;
    }
    // A token that matches no guest is not an error: its sender joins as a new guest and gets a
    // fresh token.
    Guest *guest = nullptr;
    for (Guest &known : m_guests) {
        if (!hello.token.isEmpty() && sameSecret(known.token, hello.token))
            guest = &known;
    }
    if (guest) {
        // The same guest again, typically a phone that slept: the newer
        // connection wins.
        if (guest->connection != 0 && guest->connection != connection) {
            const int old = guest->connection;
            m_connections.remove(old);
            sendBye(old, u"別の画面から参加し直しました。"_s);
        }
    } else {
        // Guests who are away still count towards the limit, and a returning guest never reaches
        // this test, so a place once taken stays kept.
        if (m_guests.size() >= MaxGuests) {
            m_connections.remove(connection);
            sendBye(connection, u"満員です（%1 人まで）。"_s.arg(MaxGuests));
            return;
        }
        // The -1 is the last starred game. Game numbers from phones start at 0, so it matches none
        // and the first star is free to go through.
        m_guests.append(Guest{m_makeToken(), {}, 0, {}, {}, -1});
        guest = &m_guests.last();
    }
    // A returning guest takes the name just sent, which may differ from the earlier one.
    guest->name = hello.name;
    guest->connection = connection;
    // A token on the connection marks it as joined: guestOf accepts it from now on and
    // closeSilentConnections leaves it alone.
    state.token = guest->token;
    sendWelcome(*guest);
    m_sink.roomChanged();
}

void GuestRoom::handle(Guest &guest, const AddWordMessage &add)
{
    if (guest.words.size() >= MaxWordsPerGuest) {
        refuse(guest.connection, u"ひとりで書けることばは %1 個までです。"_s.arg(MaxWordsPerGuest));
        return;
    }
    // m_wordCount is the sum of all guests' words, so whatever adds or removes words has to change
    // it too.
    if (m_wordCount >= MaxWords) {
        refuse(guest.connection, u"みんなのことばが %1 個に達しました。"_s.arg(MaxWords));
        return;
    }
    guest.words.append(GuestWord{m_nextWordId++, add.row, add.text});
    ++m_wordCount;
    sendWords(guest);
    m_sink.roomChanged();
}

void GuestRoom::handle(Guest &guest, const DeleteWordMessage &remove)
{
    // Only the sender's own words are searched, so the id of another guest's word gets the same
    // refusal as one already deleted.
    for (qsizetype i = 0; i < guest.words.size(); ++i) {
        if (guest.words[i].id == remove.id) {
            guest.words.removeAt(i);
            --m_wordCount;
            sendWords(guest);
            m_sink.roomChanged();
            return;
        }
    }
    refuse(guest.connection, u"そのことばはもうありません。"_s);
}

void GuestRoom::handle(Guest &guest, const StopMessage &stop)
{
    // The list is empty unless the game is spinning, so a press that arrives after the end is
    // refused here.
    if (!stopsFor(guest).contains(stop.row)) {
        refuse(guest.connection, u"この行はいま止められません。"_s);
        return;
    }
    // The row is closed to every other phone before the game hears of it,
    // so that of two presses of an "anyone" row only the first counts.
    m_stops.setOpen(stop.row, false);
    m_sink.guestStopped(stop.row);
    updateStops();
}

void GuestRoom::handle(Guest &guest, const StarMessage &star)
{
    // Both tests are needed: m_lastGame keeps its number when the next game starts, and only the
    // phase shows that its sentence is no longer the current one.
    if (star.game != m_lastGame || m_phase != Phase::Finished) {
        refuse(guest.connection, u"その文にはもう星を付けられません。"_s);
        return;
    }
    if (guest.starredGame == star.game) {
        refuse(guest.connection, u"この文にはもう星を付けました。"_s);
        return;
    }
    guest.starredGame = star.game;
    m_sink.send(guest.connection, RoomMessages::starred(star.game));
    m_sink.guestStarred(star.game);
}

QList<GuestSummary> GuestRoom::guests() const
{
    QList<GuestSummary> list;
    for (const Guest &guest : m_guests)
        list.append(GuestSummary{guest.token, guest.name, guest.connection != 0, int(guest.words.size())});
    return list;
}

void GuestRoom::removeGuest(const QString &token)
{
    for (qsizetype i = 0; i < m_guests.size(); ++i) {
        if (m_guests[i].token != token)
            continue;
        // A copy, because the entry leaves the list while its token, words and connection are
        // still needed below.
        const Guest guest = m_guests.takeAt(i);
        m_banned.insert(guest.token);
        m_wordCount -= int(guest.words.size());
        m_stops.forgetGuest(guest.token);
        if (guest.connection != 0) {
            m_connections.remove(guest.connection);
            sendBye(guest.connection, u"ホストがあなたをゲームから外しました。"_s);
        }
        m_sink.roomChanged();
        return;
    }
}

void GuestRoom::clearWords()
{
    for (Guest &guest : m_guests) {
        guest.words.clear();
        if (guest.connection != 0)
            sendWords(guest);
    }
    m_wordCount = 0;
    m_sink.roomChanged();
}

void GuestRoom::setRowTitles(const std::array<QString, 4> &titles)
{
    if (titles == m_titles)
        return;
    m_titles = titles;
    broadcast(RoomMessages::rowTitles(titles));
}

void GuestRoom::setStopHolder(int row, const StopHolder &holder)
{
    if (m_stops.setHolder(row, holder))
        updateStops();
}

void GuestRoom::gameStarted(bool stopMode)
{
    // Without stop mode the phase is Lobby, so rowsShown sends nothing and no row can be stopped
    // during that game.
    m_phase = stopMode ? Phase::Spinning : Phase::Lobby;
    m_stops.setAllOpen(stopMode);
    // Otherwise a phone joining before the first rows are shown would get the previous game's
    // spin.
    m_lastSpin.clear();
    if (stopMode)
        broadcast(RoomMessages::spinning());
    updateStops();
}

void GuestRoom::rowsShown(const std::array<QString, 4> &items, const std::array<bool, 4> &frozen)
{
    if (m_phase != Phase::Spinning)
        return;
    // Encoded once for every phone.
    m_lastSpin = RoomMessages::spin(items, frozen);
    broadcast(m_lastSpin);
}

void GuestRoom::stopEnabledChanged(int row, bool enabled)
{
    // Outside a spinning game a row is recorded as closed, whatever enabled says.
    if (m_stops.setOpen(row, enabled && m_phase == Phase::Spinning))
        updateStops();
}

void GuestRoom::gameFinished(qint64 game, const std::array<SentencePart, 4> &parts)
{
    // Set before updateStops, which then finds no stops for anyone and clears the buttons still
    // shown.
    m_phase = Phase::Finished;
    m_stops.setAllOpen(false);
    m_lastGame = game;
    // Kept so that sendWelcome can show the result to a phone that joins after the end.
    m_lastFinished = RoomMessages::finished(game, m_titles, parts);
    broadcast(m_lastFinished);
    updateStops();
}

QList<RowWord> GuestRoom::wordsOfRow(int row) const
{
    // The words of guests who are away are included, in the order the guests joined and then wrote
    // them; equal words each stay in the list.
    QList<RowWord> words;
    for (const Guest &guest : m_guests) {
        for (const GuestWord &word : guest.words) {
            if (word.row == row)
                words.append(RowWord{word.text, guest.name});
        }
    }
    return words;
}

void GuestRoom::refuse(int connection, const QString &reason)
{
    m_sink.send(connection, RoomMessages::refused(reason));
}

void GuestRoom::sendBye(int connection, const QString &reason)
{
    // The reason goes out before the close. Callers take the connection out of the table first, so
    // a close reported back changes nothing.
    m_sink.send(connection, RoomMessages::bye(reason));
    m_sink.close(connection);
}

void GuestRoom::sendWelcome(Guest &guest)
{
    const char *phase = m_phase == Phase::Spinning ? "spinning" : m_phase == Phase::Finished ? "finished" : "lobby";
    m_sink.send(guest.connection,
                RoomMessages::welcome(guest.token, guest.name, m_titles, guest.words, QLatin1StringView(phase)));
    // A phone that comes back mid-game sees the game where it is.
    if (m_phase == Phase::Spinning && !m_lastSpin.isEmpty())
        m_sink.send(guest.connection, m_lastSpin);
    if (m_phase == Phase::Finished && !m_lastFinished.isEmpty())
        m_sink.send(guest.connection, m_lastFinished);
    // Sent even if unchanged, because shownStops may date from an earlier connection and the new
    // page has been shown nothing.
    sendStops(guest, true);
}

void GuestRoom::sendWords(const Guest &guest)
{
    m_sink.send(guest.connection, RoomMessages::words(guest.words));
}

void GuestRoom::sendStops(Guest &guest, bool evenUnchanged)
{
    const QList<int> stops = stopsFor(guest);
    // With rows 1 and 2 already shown, the same list again sends nothing, while a list of row 2
    // alone is sent.
    if (!evenUnchanged && stops == guest.shownStops)
        return;
    guest.shownStops = stops;
    if (guest.connection != 0)
        m_sink.send(guest.connection, RoomMessages::stops(stops));
}

void GuestRoom::updateStops()
{
    for (Guest &guest : m_guests)
        sendStops(guest, false);
}

void GuestRoom::broadcast(const QByteArray &message)
{
    for (const Guest &guest : m_guests) {
        if (guest.connection != 0)
            m_sink.send(guest.connection, message);
    }
}

QList<int> GuestRoom::stopsFor(const Guest &guest) const
{
    if (m_phase != Phase::Spinning)
        return {};
    return m_stops.openTo(guest.token);
}

GuestRoom::Guest *GuestRoom::guestOf(int connection)
{
    const auto it = m_connections.constFind(connection);
    // A connection without a token has not joined, so its messages find no guest and are refused.
    if (it == m_connections.cend() || it->token.isEmpty())
        return nullptr;
    for (Guest &guest : m_guests) {
        if (guest.connection == connection)
            return &guest;
    }
    return nullptr;
}

} // namespace porukano::guests
