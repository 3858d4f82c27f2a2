#include "HistoryStore.h"

#include "DataFileOpen.h"
#include "StaleStaging.h"
#include "TextBounds.h"
#include "WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kFieldCount = 8;
constexpr int kItemCount = 4;
// The tab that ends the fourth item: the check's, or the stars' field's.
constexpr int kItemsEndTab = 7;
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

// How long a write waits for another copy of the game to finish its own.
constexpr int kLockWaitMs = 2000;

// Which game a line records: its time and content, whatever its mark and
// its stars say.
size_t identityOf(QByteArrayView line)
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

// The mark field, read without decoding the line.
bool isFavouriteLine(QByteArrayView line)
{
    const qsizetype firstTab = line.indexOf('\t');
    return firstTab >= 0 && line.sliced(firstTab + 1).startsWith("*\t");
}

// The file opened for appending, if it is an ordinary file (made, private,
// when there is none). On Unix the open does not wait for a FIFO's reader.
// Unbuffered, so that a line the disk took only part of can be cut off again.
QString openForAppend(QFile &file, const QString &path)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return u"普通のファイルではありません"_s;
    }
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered, kPrivate))
        return file.errorString();
    return {};
#endif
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
    removeStaleStagingFiles();
    m_preloaded = std::make_shared<Preloaded>();
    m_reader.reset(QThread::create([path = m_path, lock = lockPath(), result = m_preloaded] {
        result->loaded = readFile(path);
        // Held past the cut, so that the old file's blocks are freed here,
        // after the entries are handed over and the lock is let go.
        const std::unique_ptr<QFile> old = cutInBackground(path, lock, result->loaded);
        result->ready.release();
    }));
    m_reader->start(QThread::LowPriority);
}

QList<HistoryEntry> &HistoryStore::list()
{
    if (!m_entries) {
        Loaded loaded;
        if (m_reader) {
            // The thread may still be freeing an old file's blocks; the
            // entries are ready before that.
            m_preloaded->ready.acquire();
            loaded = std::move(m_preloaded->loaded);
            m_preloaded.reset();
        } else {
            loaded = readFile(m_path);
        }
        m_entries = std::move(loaded.entries);
        m_lines = std::move(loaded.lines);
        m_skipped = loaded.skipped;
        m_seen = loaded.seen;
        m_unusable = loaded.refusal;
        if (!m_unusable.isEmpty())
            m_failure = m_unusable;
        m_known = std::move(loaded.identities);
        // A file that grew past the capacity or the size the game reads (by
        // a hand edit, or an older version) is brought back to them by the
        // next write, which then rewrites it: the first game pays for one
        // rewrite at most, as every game at the capacity does.
        if (enforceCapacity() || loaded.cut)
            m_rewriteDue = true;
        giveBackMemory();
    }
    return *m_entries;
}

void HistoryStore::giveBackMemory()
{
#ifdef __GLIBC__
    // The lines read and dropped were many small blocks; without this the
    // heap keeps their room for the rest of the session.
    malloc_trim(0);
#endif
}

HistoryStore::FileStamp HistoryStore::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

HistoryStore::Loaded HistoryStore::readFile(const QString &path, const QSet<size_t> *known)
{
    Loaded loaded;
    if (path.isEmpty())
        return loaded;
    // Opened as the data files are: a FIFO or a device in the file's place
    // neither hangs nor floods the game, it only means no history.
    OpenedFile opened = openOrdinaryFile(path);
    switch (opened.refusal) {
    case OpenedFile::Refusal::None:
        break;
    case OpenedFile::Refusal::CannotOpen:
        // No file yet is the first game; anything else is said.
        if (opened.error != ENOENT)
            loaded.refusal = u"履歴のファイルを開けません（%1）: %2"_s.arg(
                opened.error ? QString::fromLocal8Bit(std::strerror(opened.error)) : opened.detail, path);
        return loaded;
    case OpenedFile::Refusal::Directory:
    case OpenedFile::Refusal::NotAFile:
        loaded.refusal =
            u"履歴のファイルが普通のファイルではありません（フォルダー、デバイス、パイプなど）。履歴は残りません: %1"_s
                .arg(path);
        return loaded;
    }
    QFile &file = *opened.file;
    loaded.seen = {opened.size, file.fileTime(QFileDevice::FileModificationTime)};
    // Past the size the game reads, the newest part is read: it begins at
    // the first whole line.
    qint64 at = 0;
    if (opened.size > MaxFileBytes) {
        at = opened.size - MaxFileBytes;
        loaded.cut = true;
        if (!file.seek(at))
            return loaded;
    }
    const QByteArray content = file.read(std::min(opened.size - at, MaxFileBytes));
    qsizetype from = 0;
    if (at > 0) {
        from = content.indexOf('\n') + 1;
        if (from == 0)
            from = content.size();
    }

    // The lines, and which of them can stay: the newest Capacity ones and
    // every favourite. An older line that is not a favourite would go at
    // once, so it is not even decoded.
    struct Span
    {
        qsizetype from;
        qsizetype size;
        bool torn;
    };
    QList<Span> spans;
    while (from < content.size()) {
        qsizetype end = content.indexOf('\n', from);
        // The last line without its LF was torn off by a crash mid-write.
        const bool torn = end < 0;
        if (torn)
            end = content.size();
        qsizetype size = end - from;
        if (size > 0 && content[from + size - 1] == '\r')
            --size;
        if (size > 0 && content[from] != '#')
            spans.append({from, size, torn});
        from = end + 1;
    }
    const qsizetype oldestKept = std::max<qsizetype>(0, spans.size() - Capacity);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const QByteArrayView line = QByteArrayView(content).sliced(spans[i].from, spans[i].size);
        const size_t identity = identityOf(line);
        loaded.identities.insert(identity);
        if (i < oldestKept && !isFavouriteLine(line)) {
            loaded.cut = true;
            continue;
        }
        if (known && known->contains(identity))
            continue;
        std::optional<HistoryEntry> entry = spans[i].torn ? std::nullopt : HistoryLine::decode(line);
        if (entry) {
            loaded.entries.append(std::move(*entry));
            // Kept as read, so that rewriting the file need not encode the
            // entries again; a CR of a line end written elsewhere goes.
            loaded.lines.append(line.toByteArray());
        } else {
            ++loaded.skipped;
        }
    }
    return loaded;
}

bool HistoryStore::append(const HistoryEntry &game)
{
    // However long an item, its line stays short; the cut shows as "…".
    HistoryEntry entry = game;
    for (QString &item : entry.items)
        item = boundedText(item, TextBounds::StoredCharacters);
    const QByteArray line = HistoryLine::encode(entry);
    list().append(entry);
    m_lines.append(line);
    m_known.insert(identityOf(line));
    if (!m_unusable.isEmpty())
        return failed(m_unusable);
    if (m_entries->size() > Capacity || m_rewriteDue)
        return rewrite();

    if (m_path.isEmpty())
        return failed(u"履歴のファイルの場所がありません"_s);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Another copy of the game may be putting a new file in the place of
    // this one; the line must go into the file that stays.
    QLockFile lock(lockPath());
    if (!lock.tryLock(kLockWaitMs))
        return failed(lockFailure(lock));
    // A file another copy changed since this one saw it must be read again
    // before a rewrite; one only this copy wrote need not.
    const bool current = stampOf(m_path) == m_seen;
    QFile file;
    if (const QString reason = openForAppend(file, m_path); !reason.isEmpty())
        return failed(reason);
    const qint64 before = file.size();
    QByteArray bytes;
    if (before == 0) {
        bytes += HistoryLine::header().toUtf8() + '\n';
    } else if (before > 0) {
        // A torn last line must not swallow this entry.
        char last = '\n';
        if (file.seek(before - 1))
            file.getChar(&last);
        if (last != '\n')
            bytes += '\n';
    }
    bytes += line + '\n';
    if (const QString reason = writeWhole(file, bytes, m_path); !reason.isEmpty()) {
        // Whatever part of the line reached the disk goes again, so that the
        // file ends as it did before.
        file.resize(before);
        return failed(reason);
    }
    file.close();
    m_seen = current ? stampOf(m_path) : FileStamp{-2, {}};
    return true;
}

std::unique_ptr<QFile> HistoryStore::cutInBackground(const QString &path, const QString &lockPath, Loaded &loaded)
{
    // Putting the kept lines in the place of a file of megabytes or
    // gigabytes frees its blocks, which takes up to seconds: here, not at
    // the first finished game.
    if (!loaded.cut || !loaded.refusal.isEmpty())
        return {};
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs) || stampOf(path) != loaded.seen)
        return {}; // changed meanwhile: the next write takes care of it
    auto old = std::make_unique<QFile>(path);
    QSaveFile file(path);
    if (!old->open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return {};
    file.setPermissions(kPrivate);
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    for (const QByteArray &line : std::as_const(loaded.lines))
        bytes += line + '\n';
    if (!commitWhole(file, bytes).isEmpty())
        return {};
    loaded.seen = stampOf(path);
    loaded.cut = false;
    return old;
}

void HistoryStore::removeStaleStagingFiles()
{
    // While the file's lock is held nobody rewrites it, so a staging file
    // beside it is a leftover of a copy killed mid-write.
    if (m_path.isEmpty() || !QFileInfo::exists(QFileInfo(m_path).absolutePath()))
        return;
    QLockFile lock(lockPath());
    if (lock.tryLock(0))
        removeStaleStaging(m_path);
}

QString HistoryStore::lockPath() const
{
    return m_path + u".lock"_s;
}

QString HistoryStore::lockFailure(const QLockFile &lock)
{
    if (lock.error() == QLockFile::LockFailedError)
        return u"別のポルカノが履歴のファイルに書き込み中です"_s;
    return u"履歴のファイルのロックを作れません"_s;
}

bool HistoryStore::mergeFromFile()
{
    // Games that another copy of the game appended since this one last read
    // or wrote the file join the list in time order. A game this copy knows
    // of and no longer lists was removed here and stays removed.
    if (stampOf(m_path) == m_seen)
        return true;
    Loaded onDisk = readFile(m_path, &m_known);
    if (!onDisk.refusal.isEmpty())
        return failed(onDisk.refusal);
    m_known.unite(onDisk.identities);
    QList<HistoryEntry> entries;
    QList<QByteArray> lines;
    qsizetype mine = 0;
    bool merged = false;
    for (qsizetype i = 0; i < onDisk.lines.size(); ++i) {
        const QDateTime &time = onDisk.entries[i].time;
        while (mine < m_entries->size() && (*m_entries)[mine].time <= time) {
            entries.append(std::move((*m_entries)[mine]));
            lines.append(std::move(m_lines[mine]));
            ++mine;
        }
        entries.append(std::move(onDisk.entries[i]));
        lines.append(std::move(onDisk.lines[i]));
        merged = true;
    }
    if (!merged)
        return true;
    for (; mine < m_entries->size(); ++mine) {
        entries.append(std::move((*m_entries)[mine]));
        lines.append(std::move(m_lines[mine]));
    }
    *m_entries = std::move(entries);
    m_lines = std::move(lines);
    return true;
}

bool HistoryStore::failed(const QString &reason)
{
    m_failure = reason;
    return false;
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

bool HistoryStore::setStars(int index, int stars)
{
    QList<HistoryEntry> &all = list();
    stars = std::clamp(stars, 0, HistoryLine::MaxStars);
    if (index < 0 || index >= all.size() || all[index].stars == stars)
        return true;
    all[index].stars = stars;
    m_lines[index] = HistoryLine::encode(all[index]);
    return rewrite();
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

bool HistoryStore::restore(const QList<int> &indexes, const QList<HistoryEntry> &entries)
{
    QList<HistoryEntry> &all = list();
    const qsizetype count = std::min(indexes.size(), entries.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = std::clamp<qsizetype>(indexes[i], 0, all.size());
        const QByteArray line = HistoryLine::encode(entries[i]);
        all.insert(at, entries[i]);
        m_lines.insert(at, line);
        m_known.insert(identityOf(line));
    }
    return count == 0 || rewrite();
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
    if (!m_unusable.isEmpty())
        return failed(m_unusable);
    if (m_path.isEmpty())
        return failed(u"履歴のファイルの場所がありません"_s);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(lockPath());
    if (!lock.tryLock(kLockWaitMs))
        return failed(lockFailure(lock));
    if (!mergeFromFile())
        return false;
    enforceCapacity();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    file.setPermissions(kPrivate);
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    qsizetype size = bytes.size();
    for (const QByteArray &line : std::as_const(m_lines))
        size += line.size() + 1;
    bytes.reserve(size);
    for (const QByteArray &line : std::as_const(m_lines))
        bytes += line + '\n';
    if (const QString reason = commitWhole(file, bytes); !reason.isEmpty())
        return failed(reason);
    m_seen = stampOf(m_path);
    m_rewriteDue = false;
    return true;
}

QString historyTableText(const QList<HistoryEntry> &entries)
{
    QString text = u"日時\tお気に入り\tデータファイル\t1段目\t2段目\t3段目\t4段目\tゲストの星\n"_s;
    for (const HistoryEntry &entry : entries) {
        QStringList row;
        row << entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s) << (entry.favourite ? u"★"_s : QString())
            << tableCell(entry.dataFile);
        for (int i = 0; i < kItemCount; ++i)
            row << tableCell(entry.items.value(i));
        row << QString::number(entry.stars);
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace porukano
