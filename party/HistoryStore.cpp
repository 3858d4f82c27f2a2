#include "HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kFieldCount = 8;
constexpr int kItemCount = 4;
constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
    if (data.isEmpty())
        return {};
    return data + u"/porukano/history.txt"_s;
}

const QList<HistoryEntry> &HistoryStore::entries()
{
    return list();
}

HistoryStore::~HistoryStore()
{
    // A read still running in the background is waited for: it holds the
    // path and its own result, nothing else.
    if (m_reader)
        m_reader->wait();
}

void HistoryStore::preload()
{
    if (m_entries || m_reader)
        return;
    m_preloaded = std::make_shared<Loaded>();
    m_reader.reset(QThread::create([path = m_path, result = m_preloaded] { *result = readFile(path); }));
    m_reader->start(QThread::LowPriority);
}

QList<HistoryEntry> &HistoryStore::list()
{
    if (!m_entries) {
        Loaded loaded;
        if (m_reader) {
            m_reader->wait();
            loaded = std::move(*m_preloaded);
            m_reader.reset();
            m_preloaded.reset();
        } else {
            loaded = readFile(m_path);
        }
        m_entries = std::move(loaded.entries);
        m_lines = std::move(loaded.lines);
        m_skipped = loaded.skipped;
        // A file that grew past the capacity (by a hand edit, or an older
        // version) is brought back to it at once.
        if (enforceCapacity())
            rewrite();
    }
    return *m_entries;
}

HistoryStore::Loaded HistoryStore::readFile(const QString &path)
{
    Loaded loaded;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return loaded;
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
        if (entry) {
            loaded.entries.append(std::move(*entry));
            // Kept as read, so that rewriting the file need not encode the
            // entries again; a CR of a line end written elsewhere goes.
            loaded.lines.append(line.endsWith('\r') ? line.chopped(1).toByteArray() : line.toByteArray());
        } else {
            ++loaded.skipped;
        }
    }
    return loaded;
}

bool HistoryStore::append(const HistoryEntry &entry)
{
    const QByteArray line = HistoryLine::encode(entry);
    list().append(entry);
    m_lines.append(line);
    if (enforceCapacity())
        return rewrite();

    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    const bool created = !file.exists();
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append, kPrivate))
        return false;
    QByteArray bytes;
    if (created) {
        bytes += HistoryLine::header().toUtf8() + '\n';
    } else if (file.size() > 0) {
        // A torn last line must not swallow this entry.
        char last = '\n';
        if (file.seek(file.size() - 1))
            file.getChar(&last);
        if (last != '\n')
            bytes += '\n';
    }
    bytes += line + '\n';
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool HistoryStore::setFavourite(const QList<int> &indexes, bool favourite)
{
    QList<HistoryEntry> &all = list();
    bool changed = false;
    for (const int i : indexes) {
        if (i >= 0 && i < all.size() && all[i].favourite != favourite) {
            all[i].favourite = favourite;
            m_lines[i] = HistoryLine::encode(all[i]);
            changed = true;
        }
    }
    return !changed || rewrite();
}

bool HistoryStore::remove(const QList<int> &indexes)
{
    QList<HistoryEntry> &all = list();
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool changed = false;
    for (const int i : std::as_const(sorted)) {
        if (i >= 0 && i < all.size()) {
            all.removeAt(i);
            m_lines.removeAt(i);
            changed = true;
        }
    }
    return !changed || rewrite();
}

bool HistoryStore::clear()
{
    list().clear();
    m_lines.clear();
    return rewrite();
}

bool HistoryStore::enforceCapacity()
{
    QList<HistoryEntry> &all = *m_entries;
    qsizetype excess = all.size() - Capacity;
    if (excess <= 0)
        return false;
    // The newest entry always stays, even when every older one is a favourite.
    QList<HistoryEntry> keptEntries;
    QList<QByteArray> keptLines;
    keptEntries.reserve(all.size());
    keptLines.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (excess > 0 && !all[i].favourite && i != all.size() - 1) {
            --excess;
            continue;
        }
        keptEntries.append(std::move(all[i]));
        keptLines.append(std::move(m_lines[i]));
    }
    const bool dropped = keptEntries.size() != all.size();
    all = std::move(keptEntries);
    m_lines = std::move(keptLines);
    return dropped;
}

bool HistoryStore::rewrite()
{
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kPrivate);
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    qsizetype size = bytes.size();
    for (const QByteArray &line : std::as_const(m_lines))
        size += line.size() + 1;
    bytes.reserve(size);
    for (const QByteArray &line : std::as_const(m_lines))
        bytes += line + '\n';
    file.write(bytes);
    return file.commit();
}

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
