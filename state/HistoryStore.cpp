/*
 * Keeps the history in memory and in a text file, one line of tab-separated fields with a checksum
 * for each entry. The first access to the list loads the file; later calls work on the copy in
 * memory. A change is made there first and then written, by adding one line where that is enough
 * and by replacing the whole file otherwise. Lines that cannot be decoded are counted in m_skipped
 * and not kept, so the next rewrite drops them from the file.
 */
#include "HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Time, mark, data file and four items make seven fields; the check is the eighth.
constexpr int kFieldCount = 8;
constexpr int kItemCount = 4;
constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Raw tabs and line breaks would split a field or a line. Going byte by byte is sound in UTF-8,
// where the bytes of a multi-byte character never equal an ASCII one.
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
        // A backslash with nothing after it makes the field invalid.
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
    // The decoder converts only on assignment to a QString; with auto here, hasError() would be
    // asked before any decoding.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Four upper-case hex digits, padded with zeros: 0x2f gives 002F. The fixed form matters because
// decode compares text, not numbers.
QByteArray checkOf(QByteArrayView bytes)
{
    return QByteArray::number(qChecksum(bytes, Qt::ChecksumIso3309), 16).toUpper().rightJustified(4, '0');
}

// Blanks keep the table's rows and columns whole; unlike escapeField, this cannot be undone.
QString tableCell(const QString &text)
{
    QString cell = text;
    for (QChar &c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return cell;
}

} // namespace

// --- HistoryLine --------------------------------------------------------------

QString HistoryLine::header()
{
    return u"# porukano history 1: time, mark, data file, four items, check"_s;
}

QByteArray HistoryLine::encode(const HistoryEntry &entry)
{
    // ISODate writes no offset for a local time, so the time is first given its own as a fixed
    // one: noon at nine hours ahead ends in 12:00:00+09:00.
    const QDateTime time = entry.time.toOffsetFromUtc(entry.time.offsetFromUtc());
    QByteArray line = time.toString(Qt::ISODate).toLatin1();
    line += '\t';
    line += entry.favourite ? '*' : '-';
    line += '\t';
    line += escapeField(entry.dataFile);
    for (int i = 0; i < kItemCount; ++i) {
        line += '\t';
        // value() gives empty text for a missing item, so the field count stays fixed; items after
        // the fourth are not stored.
        line += escapeField(entry.items.value(i));
    }
    // The check covers everything before this last tab, the same bytes that decode checks.
    line += '\t' + checkOf(line);
    return line;
}

std::optional<HistoryEntry> HistoryLine::decode(QByteArrayView line)
{
    // An editor may have put CR LF at the line ends; the CR is not part of the checked bytes.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    const qsizetype lastTab = line.lastIndexOf('\t');
    if (lastTab < 0 || line.sliced(lastTab + 1) != checkOf(line.first(lastTab)))
        return std::nullopt;

    // Tabs inside a field are escaped, so every raw tab is a separator.
    const QList<QByteArray> fields = line.first(lastTab).toByteArray().split('\t');
    if (fields.size() != kFieldCount - 1)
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
    return entry;
}

// --- HistoryStore -------------------------------------------------------------

HistoryStore::HistoryStore(QString path) : m_path(std::move(path))
{
}

QString HistoryStore::userPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this test the path would start at the root of the file system.
    if (data.isEmpty())
        return {};
    return data + u"/porukano/history.txt"_s;
}

const QList<HistoryEntry> &HistoryStore::entries()
{
    return list();
}

QList<HistoryEntry> &HistoryStore::list()
{
    if (!m_entries)
        load();
    return *m_entries;
}

void HistoryStore::load()
{
    // Set before the file is opened, so that a missing file counts as loaded and gives an empty
    // list. enforceCapacity and rewrite also need m_entries to hold a list.
    m_entries.emplace();
    m_skipped = 0;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    qsizetype from = 0;
    while (from < content.size()) {
        qsizetype end = content.indexOf('\n', from);
        // The last line without its LF was torn off by a crash mid-write.
        const bool torn = end < 0;
        if (torn)
            end = content.size();
        const QByteArrayView line = QByteArrayView(content).sliced(from, end - from);
        from = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::optional<HistoryEntry> entry = torn ? std::nullopt : HistoryLine::decode(line);
        if (entry)
            m_entries->append(std::move(*entry));
        else
            ++m_skipped;
    }
    // A file that grew past the capacity (by a hand edit, or an older
    // version) is brought back to it the next time it is written.
    if (enforceCapacity())
        rewrite();
}

// The result tells only whether the file was written; the entry is in memory either way. Once the
// capacity rule has dropped an entry, adding a line is not enough and the file is written anew.
bool HistoryStore::append(const HistoryEntry &entry)
{
    list().append(entry);
    if (enforceCapacity())
        return rewrite();

    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    // Asked before open(), which creates the file.
    const bool created = !file.exists();
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append, kPrivate))
        return false;
    QByteArray bytes;
    if (created) {
        bytes += HistoryLine::header().toUtf8() + '\n';
    } else if (file.size() > 0) {
        // A torn last line must not swallow this entry.
        char last = '\n';
        // This read is why the file is opened ReadWrite; Append still sends the write to the end.
        // If the read fails, last stays a line feed and none is added.
        if (file.seek(file.size() - 1))
            file.getChar(&last);
        if (last != '\n')
            bytes += '\n';
    }
    bytes += HistoryLine::encode(entry) + '\n';
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // close() can fail too, so the error is read after it.
    return written && file.error() == QFileDevice::NoError;
}

bool HistoryStore::setFavourite(const QList<int> &indexes, bool favourite)
{
    QList<HistoryEntry> &all = list();
    bool changed = false;
    for (const int i : indexes) {
        // Indexes outside the list are ignored, and setting a mark that is already there causes no
        // write.
        if (i >= 0 && i < all.size() && all[i].favourite != favourite) {
            all[i].favourite = favourite;
            changed = true;
        }
    }
    return !changed || rewrite();
}

bool HistoryStore::remove(const QList<int> &indexes)
{
    QList<HistoryEntry> &all = list();
    QList<int> sorted = indexes;
    // From the highest index down, a removal does not shift those still to come: for 1 and 3,
    // entry 3 goes first. A duplicate left in would remove a neighbour as well.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool changed = false;
    for (const int i : std::as_const(sorted)) {
        if (i >= 0 && i < all.size()) {
            all.removeAt(i);
            changed = true;
        }
    }
    return !changed || rewrite();
}

bool HistoryStore::clear()
{
    // list() also makes sure that m_entries is set, which rewrite() relies on.
    list().clear();
    return rewrite();
}

// Drops entries that are not favourites from the front of the list until the excess is gone, and
// tells whether any went. With an excess of 2 and the entries F a b c n, F being a favourite, a
// and b go. It uses m_entries directly because load() calls it.
bool HistoryStore::enforceCapacity()
{
    QList<HistoryEntry> &all = *m_entries;
    qsizetype excess = all.size() - Capacity;
    if (excess <= 0)
        return false;
    const qsizetype before = all.size();
    // The newest entry always stays, even when every older one is a favourite.
    const auto newest = all.end() - 1;
    const auto kept = std::remove_if(all.begin(), newest, [&excess](const HistoryEntry &entry) {
        if (excess > 0 && !entry.favourite) {
            --excess;
            return true;
        }
        return false;
    });
    all.erase(kept, newest);
    return all.size() != before;
}

// QSaveFile writes to a temporary file and commit() puts it in place, so a failure leaves the old
// history as it was.
bool HistoryStore::rewrite()
{
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the first byte is written, so the text is never in the file under wider
    // permissions.
    file.setPermissions(kPrivate);
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    for (const HistoryEntry &entry : std::as_const(*m_entries))
        bytes += HistoryLine::encode(entry) + '\n';
    // The result needs no test here: after a failed write commit() returns false.
    file.write(bytes);
    return file.commit();
}

// Each row has seven cells like the heading; no mark or a missing item gives an empty cell, so the
// columns stay aligned.
QString historyTableText(const QList<HistoryEntry> &entries)
{
    QString text = u"日時\tお気に入り\tデータファイル\t1段目\t2段目\t3段目\t4段目\n"_s;
    for (const HistoryEntry &entry : entries) {
        QStringList row;
        row << entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s) << (entry.favourite ? u"★"_s : QString())
            << tableCell(entry.dataFile);
        for (int i = 0; i < kItemCount; ++i)
            row << tableCell(entry.items.value(i));
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace porukano
