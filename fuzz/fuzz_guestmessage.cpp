// Every byte a guest's phone sends, read as the room reads it:
//   - bytes are either a message or a refusal with a reason, never both;
//   - a message holds only what the room may act on: a row from 0 to 3, a
//     name of 1 to 20 characters without blanks around it, a token of the
//     room's form or none, a word the data file's item rules take and at
//     most 100 characters long;
//   - anything past 4 KiB is refused whatever it holds;
//   - the room, fed the bytes from a joined guest and from one that has not
//     joined, answers only with messages of its own protocol and keeps its
//     word count within its limits.

#include "FuzzSupport.h"
#include "GuestProtocol.h"
#include "GuestRoom.h"
#include "ItemRules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace porukano;
using namespace porukano::guests;
using namespace Qt::Literals::StringLiterals;

namespace {

class CheckingSink final : public RoomSink
{
public:
    void send(int, const QByteArray &message) override
    {
        const QJsonObject object = QJsonDocument::fromJson(message).object();
        if (object.value("v"_L1).toInt() != ProtocolVersion || !object.value("type"_L1).isString())
            fuzz::fail("the room sent something that is not a message of its protocol", QString::fromUtf8(message));
    }
    void close(int) override {}
    void guestStopped(int row) override
    {
        if (row < 0 || row >= RowCount)
            fuzz::fail("a phone stopped a row that does not exist", QString::number(row));
    }
    void guestStarred(qint64) override {}
    void roomChanged() override {}
};

qsizetype characters(const QString &text)
{
    return text.toUcs4().size();
}

void checkMessage(const GuestMessage &message)
{
    if (const auto *hello = std::get_if<HelloMessage>(&message)) {
        if (hello->name.isEmpty() || hello->name != hello->name.trimmed() || characters(hello->name) > MaxNameLength)
            fuzz::fail("a nickname outside its bounds was taken", fuzz::visible(hello->name));
        if (!hello->token.isEmpty() && !looksLikeToken(hello->token))
            fuzz::fail("a token of another form was taken", fuzz::visible(hello->token));
    } else if (const auto *add = std::get_if<AddWordMessage>(&message)) {
        if (add->row < 0 || add->row >= RowCount)
            fuzz::fail("a word for a row that does not exist was taken");
        if (!checkItemText(add->text).ok || characters(add->text) > MaxWordLength)
            fuzz::fail("a word the item rules refuse was taken", fuzz::visible(add->text));
    } else if (const auto *stop = std::get_if<StopMessage>(&message)) {
        if (stop->row < 0 || stop->row >= RowCount)
            fuzz::fail("a Stop press for a row that does not exist was taken");
    } else if (const auto *remove = std::get_if<DeleteWordMessage>(&message)) {
        if (remove->id < 0 || remove->id > MaxNumber)
            fuzz::fail("a word number out of range was taken");
    } else if (const auto *star = std::get_if<StarMessage>(&message)) {
        if (star->game < 0 || star->game > MaxNumber)
            fuzz::fail("a game number out of range was taken");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ParsedMessage parsed = parseGuestMessage(bytes);
    if (parsed.message.has_value() == !parsed.refusal.isEmpty())
        fuzz::fail("a message came with a refusal, or neither");
    if (parsed.message && bytes.size() > MaxMessageBytes)
        fuzz::fail("a message past 4 KiB was taken");
    if (parsed.message)
        checkMessage(*parsed.message);

    CheckingSink sink;
    GuestRoom room(sink, [] { return u"abcdefghijklmnopqrstuvwxyzABCDEF"_s; });
    room.setStopHolder(1, StopHolder{StopHolder::Kind::Anyone, {}});
    room.connectionOpened(1, 0);
    room.connectionOpened(2, 0);
    room.messageReceived(1, R"({"v":1,"type":"hello","name":"a"})", 0);
    room.gameStarted(true);
    room.messageReceived(1, bytes, 1);
    room.messageReceived(2, bytes, 1);
    room.messageReceived(1, bytes, 2);
    if (room.wordCount() > 2 || room.guests().size() > 2)
        fuzz::fail("one input made more words or guests than it could");
    return 0;
}
