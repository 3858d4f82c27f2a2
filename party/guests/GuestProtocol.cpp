/*
 * Turns the bytes of one guest message into a typed message or a refusal text, and encodes
 * messages going the other way. parseGuestMessage checks size, JSON, version and type in that
 * order, then hands the object to the parser for its type, which checks the keys and values. The
 * first check that fails decides the refusal, so later steps can rely on the earlier ones. Nothing
 * is kept between calls.
 */
#include "GuestProtocol.h"

#include "ItemRules.h"
#include "RoomSecret.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace porukano::guests {

namespace {

ParsedMessage refuse(QString reason)
{
    return {std::nullopt, std::move(reason)};
}

ParsedMessage accept(GuestMessage message)
{
    return {std::move(message), {}};
}

// Characters as a guest counts them: a character outside the BMP, which
// takes two UTF-16 units, is still one.
qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair such as U+1F600 is stepped over as one character; a surrogate without
        // its partner also counts as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// Refuses extra keys but does not notice absent ones; each parser finds those itself, because
// value() gives an undefined value for a missing key and the type checks fail on it.
bool onlyKeys(const QJsonObject &object, std::initializer_list<QLatin1StringView> allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (QLatin1StringView key : allowed)
            known = known || it.key() == key;
        if (!known)
            return false;
    }
    return true;
}

// A whole number from a JSON number, within [0, maximum].
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 maximum)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the conversion, as converting a double that does not fit qint64
    // is undefined. 3.0 passes as 3, while 2.5 and -1 are refused. MaxNumber is exact as a double,
    // so the upper bound is not rounded.
    if (!std::isfinite(number) || number < 0 || number > double(maximum) || std::floor(number) != number)
        return std::nullopt;
    return qint64(number);
}

std::optional<int> rowNumber(const QJsonValue &value)
{
    // Rows count from 0, so with four rows 3 is accepted and 4 refused.
    const std::optional<qint64> row = wholeNumber(value, RowCount - 1);
    if (!row)
        return std::nullopt;
    return int(*row);
}

QString badFieldText()
{
    return u"メッセージの形が正しくありません。ページを読み込み直してください。"_s;
}

ParsedMessage parseHello(const QJsonObject &object)
{
    if (!onlyKeys(object, {"v"_L1, "type"_L1, "name"_L1, "token"_L1}) || !object.value("name"_L1).isString())
        return refuse(badFieldText());
    const QJsonValue tokenValue = object.value("token"_L1);
    // The token may be left out, which toString below turns into the empty text of a new guest. A
    // JSON null is not the same as leaving it out and is refused.
    if (!tokenValue.isUndefined() && !tokenValue.isString())
        return refuse(badFieldText());
    const QString token = tokenValue.toString();
    if (!token.isEmpty() && !looksLikeToken(token))
        return refuse(badFieldText());
    // Trimmed before it is judged, so a name of blanks alone counts as empty and outer blanks do
    // not use up the length.
    const QString name = object.value("name"_L1).toString().trimmed();
    if (const QString problem = guestNameProblem(name); !problem.isEmpty())
        return refuse(problem);
    return accept(HelloMessage{name, token});
}

ParsedMessage parseAddWord(const QJsonObject &object)
{
    if (!onlyKeys(object, {"v"_L1, "type"_L1, "row"_L1, "text"_L1}) || !object.value("text"_L1).isString())
        return refuse(badFieldText());
    const std::optional<int> row = rowNumber(object.value("row"_L1));
    if (!row)
        return refuse(badFieldText());
    // Unlike a name, the word is kept as sent: blanks around it stay in the text and count towards
    // its length.
    const QString text = object.value("text"_L1).toString();
    if (const QString problem = guestWordProblem(text); !problem.isEmpty())
        return refuse(problem);
    return accept(AddWordMessage{*row, text});
}

ParsedMessage parseDeleteWord(const QJsonObject &object)
{
    const std::optional<qint64> id = wholeNumber(object.value("id"_L1), MaxNumber);
    if (!onlyKeys(object, {"v"_L1, "type"_L1, "id"_L1}) || !id)
        return refuse(badFieldText());
    return accept(DeleteWordMessage{*id});
}

ParsedMessage parseStop(const QJsonObject &object)
{
    const std::optional<int> row = rowNumber(object.value("row"_L1));
    if (!onlyKeys(object, {"v"_L1, "type"_L1, "row"_L1}) || !row)
        return refuse(badFieldText());
    return accept(StopMessage{*row});
}

ParsedMessage parseStar(const QJsonObject &object)
{
    const std::optional<qint64> game = wholeNumber(object.value("game"_L1), MaxNumber);
    if (!onlyKeys(object, {"v"_L1, "type"_L1, "game"_L1}) || !game)
        return refuse(badFieldText());
    return accept(StarMessage{*game});
}

} // namespace

ParsedMessage parseGuestMessage(QByteArrayView bytes)
{
    // Tested before parsing, so that an oversized message costs no JSON work. Exactly 4096 bytes
    // still pass.
    if (bytes.size() > MaxMessageBytes)
        return refuse(u"メッセージが大きすぎます（4 KiB まで）。"_s);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(badFieldText());
    const QJsonObject object = document.object();
    // The version comes before the type and fields, so a page that speaks another version is told
    // to reload rather than that its message is malformed.
    const std::optional<qint64> version = wholeNumber(object.value("v"_L1), MaxNumber);
    if (!version || *version != ProtocolVersion)
        return refuse(u"ページの版がゲームと合いません。ページを読み込み直してください。"_s);
    const QJsonValue type = object.value("type"_L1);
    if (type == "hello"_L1)
        return parseHello(object);
    if (type == "add"_L1)
        return parseAddWord(object);
    if (type == "delete"_L1)
        return parseDeleteWord(object);
    if (type == "stop"_L1)
        return parseStop(object);
    if (type == "star"_L1)
        return parseStar(object);
    return refuse(badFieldText());
}

QString guestWordProblem(const QString &text)
{
    // The length is tested first, so 101 blanks are reported as too long and 100 blanks as no word
    // at all.
    if (characterCount(text) > MaxWordLength)
        return u"ことばは %1 文字までです。"_s.arg(MaxWordLength);
    if (text.trimmed().isEmpty())
        return u"ことばを入力してください。"_s;
    const TextCheck check = checkItemText(text);
    return check.ok ? QString() : check.problem;
}

QString guestNameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"ニックネームを入力してください。"_s;
    if (characterCount(name) > MaxNameLength)
        return u"ニックネームは %1 文字までです。"_s.arg(MaxNameLength);
    return {};
}

bool looksLikeToken(QStringView text)
{
    // Size is in UTF-16 units, which equals characters here, since every character accepted below
    // takes one unit.
    if (text.size() != SecretLength)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QByteArray encodeMessage(const QString &type, QJsonObject fields)
{
    // Inserting replaces a key already there, so a "v" or "type" among the fields gives way to
    // these values.
    fields.insert("v"_L1, ProtocolVersion);
    fields.insert("type"_L1, type);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

} // namespace porukano::guests
