#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace porukano::guests {

// The messages between the game and the guests' phones: one JSON object a
// WebSocket text message, with the protocol's version in "v" and its kind in
// "type". Everything a phone sends is read here and nowhere else, as data
// from a stranger: bounded in size, every field's type and range checked,
// unknown fields refused, and a refusal says why in words for the guest.

inline constexpr int ProtocolVersion = 1;
inline constexpr qsizetype MaxMessageBytes = 4096;
inline constexpr int MaxNameLength = 20;
inline constexpr int MaxWordLength = 100;
inline constexpr int RowCount = 4;
// Word and game numbers stay within what a phone's JavaScript counts exactly.
inline constexpr qint64 MaxNumber = (qint64(1) << 53) - 1;

// Joins the room, or comes back to it with the token the room gave before.
struct HelloMessage
{
    QString name;
    QString token; // empty for a new guest
};

// A word for a row.
struct AddWordMessage
{
    int row = 0;
    QString text;
};

// Takes back one of the guest's own words.
struct DeleteWordMessage
{
    qint64 id = 0;
};

// The guest's Stop button of a row was pressed.
struct StopMessage
{
    int row = 0;
};

// A star for a finished sentence.
struct StarMessage
{
    qint64 game = 0;
};

using GuestMessage = std::variant<HelloMessage, AddWordMessage, DeleteWordMessage, StopMessage, StarMessage>;

struct ParsedMessage
{
    std::optional<GuestMessage> message;
    QString refusal; // for the guest, when there is no message
};

ParsedMessage parseGuestMessage(QByteArrayView bytes);

// Why a word cannot be a row's item (the data file's item rules and the
// length a phone may send), or empty text when it can.
QString guestWordProblem(const QString &text);
// Why a nickname cannot be used, or empty text when it can. The name is
// taken as the guest typed it, without blanks around it.
QString guestNameProblem(const QString &name);

// Whether a text is a token the room could have given: URL-safe Base64
// without padding, of the length the room's tokens have.
bool looksLikeToken(QStringView text);

// A message to the phones: the object with the version added, as compact
// UTF-8 JSON.
QByteArray encodeMessage(const QString &type, QJsonObject fields = {});

} // namespace porukano::guests
