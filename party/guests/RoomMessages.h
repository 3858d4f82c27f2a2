#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>

namespace porukano::guests {

struct GuestWord
{
    qint64 id = 0;
    int row = 0;
    QString text;
};

// One part of a finished sentence: what the row showed and who wrote it
// (empty for a word of the data file).
struct SentencePart
{
    QString text;
    QString writer;
};

// What the room says to the phones, message by message, as the page reads
// it. Names, titles and words go as the game's cells show them: control and
// direction characters as visible symbols, so that no text can turn the
// page's lines around. The room decides who hears which message and when.
namespace RoomMessages {

// To a guest who joined or came back: their token and name, the rows'
// titles, their own words, and the game's phase ("lobby", "spinning" or
// "finished").
QByteArray welcome(const QString &token, const QString &name, const std::array<QString, 4> &titles,
                   const QList<GuestWord> &words, QLatin1StringView phase);
// A guest's own words, after each change.
QByteArray words(const QList<GuestWord> &words);
// The rows a guest may stop now.
QByteArray stops(const QList<int> &rows);
QByteArray rowTitles(const std::array<QString, 4> &titles);
QByteArray spinning();
// What the rows show while they spin, and which stand still.
QByteArray spin(const std::array<QString, 4> &items, const std::array<bool, 4> &frozen);
QByteArray finished(qint64 game, const std::array<QString, 4> &titles, const std::array<SentencePart, 4> &parts);
// A guest's star was counted.
QByteArray starred(qint64 game);
// A message the room did not take, and why, for the guest.
QByteArray refused(const QString &reason);
// The last message before the room ends a connection.
QByteArray bye(const QString &reason);

} // namespace RoomMessages

} // namespace porukano::guests
