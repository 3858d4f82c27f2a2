#include "HistoryLine.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kFieldCount = 8;
constexpr int kItemCount = HistoryEntry::ItemCount;
// The tab that ends the fourth item: the check's, or the stars' field's.
constexpr int kItemsEndTab = 7;

QByteArray escapeField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (const char c : std::as_const(bytes)) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::optional<QString> unescapeField(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray checkOf(QByteArrayView bytes)
{
    return QByteArray::number(qChecksum(bytes, Qt::ChecksumIso3309), 16).toUpper().rightJustified(4, '0');
}

// The stars' field: plain decimal digits up to MaxStars, else none.
int starsOf(QByteArrayView field)
{
    if (field.isEmpty() || field.size() > 6)
        return 0;
    int stars = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return 0;
        stars = stars * 10 + (c - '0');
    }
    return std::min(stars, HistoryLine::MaxStars);
}

} // namespace

QString HistoryLine::header()
{
    return u"# porukano history 1: time, mark, data file, four items, check"_s;
}

QByteArray HistoryLine::encode(const HistoryEntry &entry)
{
    const QDateTime time = entry.time.toOffsetFromUtc(entry.time.offsetFromUtc());
    QByteArray line = time.toString(Qt::ISODate).toLatin1();
    line += '\t';
    line += entry.favourite ? '*' : '-';
    line += '\t';
    line += escapeField(entry.dataFile);
    for (int i = 0; i < kItemCount; ++i) {
        line += '\t';
        line += escapeField(entry.items.value(i));
    }
    if (const int stars = std::clamp(entry.stars, 0, MaxStars); stars > 0)
        line += '\t' + QByteArray::number(stars);
    line += '\t' + checkOf(line);
    return line;
}

std::optional<HistoryEntry> HistoryLine::decode(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    const qsizetype lastTab = line.lastIndexOf('\t');
    if (lastTab < 0 || line.sliced(lastTab + 1) != checkOf(line.first(lastTab)))
        return std::nullopt;

    const QList<QByteArray> fields = line.first(lastTab).toByteArray().split('\t');
    if (fields.size() != kFieldCount - 1 && fields.size() != kFieldCount)
        return std::nullopt;

    HistoryEntry entry;
    entry.time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    if (!entry.time.isValid())
        return std::nullopt;
    if (fields[1] != "*" && fields[1] != "-")
        return std::nullopt;
    entry.favourite = fields[1] == "*";
    const std::optional<QString> file = unescapeField(fields[2]);
    if (!file)
        return std::nullopt;
    entry.dataFile = *file;
    for (int i = 0; i < kItemCount; ++i) {
        const std::optional<QString> item = unescapeField(fields[3 + i]);
        if (!item)
            return std::nullopt;
        entry.items.append(*item);
    }
    if (fields.size() == kFieldCount)
        entry.stars = starsOf(fields[kFieldCount - 1]);
    return entry;
}

size_t HistoryLine::identity(QByteArrayView line)
{
    std::array<qsizetype, kItemsEndTab> tabs{};
    qsizetype at = -1;
    for (qsizetype &tab : tabs) {
        at = line.indexOf('\t', at + 1);
        if (at < 0)
            return qHash(line, 0);
        tab = at;
    }
    return qHashMulti(0, line.first(tabs[0]), line.sliced(tabs[1] + 1, tabs[kItemsEndTab - 1] - tabs[1] - 1));
}

bool HistoryLine::isFavourite(QByteArrayView line)
{
    const qsizetype firstTab = line.indexOf('\t');
    return firstTab >= 0 && line.sliced(firstTab + 1).startsWith("*\t");
}

} // namespace porukano
