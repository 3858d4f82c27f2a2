/*
 * Builds the messages the room sends to its guests. Each public function is stateless: it gathers
 * its arguments into named fields, hands them with a type name to encodeMessage and returns the
 * bytes. Titles, names, words, items and sentence parts pass through visibleText here, so callers
 * give them as stored. Tokens, phases and reasons go out exactly as given.
 */
#include "RoomMessages.h"

#include "GuestProtocol.h"
#include "PlainText.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace porukano::guests::RoomMessages {

namespace {

// The position in the array is the row, so an empty text still takes its place and the result has
// four entries.
QJsonArray shownArray(const std::array<QString, 4> &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(visibleText(text));
    return array;
}

// Keeps the order of the list; no words give an empty array, not a missing field.
QJsonArray wordArray(const QList<GuestWord> &words)
{
    QJsonArray array;
    for (const GuestWord &word : words)
        array.append(QJsonObject{{"id"_L1, word.id}, {"row"_L1, word.row}, {"text"_L1, visibleText(word.text)}});
    return array;
}

} // namespace

QByteArray welcome(const QString &token, const QString &name, const std::array<QString, 4> &titles,
                   const QList<GuestWord> &words, QLatin1StringView phase)
{
    return encodeMessage(u"welcome"_s, {{"token"_L1, token},
                                        {"name"_L1, visibleText(name)},
                                        {"titles"_L1, shownArray(titles)},
                                        {"words"_L1, wordArray(words)},
                                        {"phase"_L1, phase}});
}

QByteArray words(const QList<GuestWord> &words)
{
    return encodeMessage(u"words"_s, {{"words"_L1, wordArray(words)}});
}

// Lists row numbers, so rows 0 and 2 give [0, 2], whereas the frozen field of spin holds one
// boolean per row.
QByteArray stops(const QList<int> &rows)
{
    QJsonArray array;
    for (int row : rows)
        array.append(row);
    return encodeMessage(u"stops"_s, {{"rows"_L1, array}});
}

QByteArray rowTitles(const std::array<QString, 4> &titles)
{
    return encodeMessage(u"rows"_s, {{"titles"_L1, shownArray(titles)}});
}

QByteArray spinning()
{
    return encodeMessage(u"spinning"_s);
}

QByteArray spin(const std::array<QString, 4> &items, const std::array<bool, 4> &frozen)
{
    QJsonArray frozenArray;
    for (bool still : frozen)
        frozenArray.append(still);
    return encodeMessage(u"spin"_s, {{"items"_L1, shownArray(items)}, {"frozen"_L1, frozenArray}});
}

// Titles and parts are paired by index, which is the row; both arrays have four entries, so one
// bound serves both.
QByteArray finished(qint64 game, const std::array<QString, 4> &titles, const std::array<SentencePart, 4> &parts)
{
    QJsonArray array;
    for (std::size_t row = 0; row < parts.size(); ++row)
        array.append(QJsonObject{{"title"_L1, visibleText(titles[row])},
                                 {"text"_L1, visibleText(parts[row].text)},
                                 {"writer"_L1, visibleText(parts[row].writer)}});
    return encodeMessage(u"finished"_s, {{"game"_L1, game}, {"parts"_L1, array}});
}

QByteArray starred(qint64 game)
{
    return encodeMessage(u"starred"_s, {{"game"_L1, game}});
}

// GuestServer builds this same type and field itself when it answers a binary message, so a change
// of shape must be made there too.
QByteArray refused(const QString &reason)
{
    return encodeMessage(u"refused"_s, {{"reason"_L1, reason}});
}

QByteArray bye(const QString &reason)
{
    return encodeMessage(u"bye"_s, {{"reason"_L1, reason}});
}

} // namespace porukano::guests::RoomMessages
