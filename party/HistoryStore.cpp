#include "HistoryStore.h"

#include "TextBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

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
    HistoryFile::removeStaleStagingFiles(m_path);
    m_preloaded = std::make_shared<Preloaded>();
    m_reader.reset(QThread::create([path = m_path, result = m_preloaded] {
        result->loaded = HistoryFile::read(path, Capacity);
        // Held past the cut, so that the old file's blocks are freed here,
        // after the entries are handed over and the lock is let go.
        const std::unique_ptr<QFile> old = HistoryFile::cutInBackground(path, result->loaded);
        result->ready.release();
    }));
    m_reader->start(QThread::LowPriority);
}

QList<HistoryEntry> &HistoryStore::list()
{
    if (!m_entries) {
        HistoryFile::Content loaded;
        if (m_reader) {
            // The thread may still be freeing an old file's blocks; the
            // entries are ready before that.
            m_preloaded->ready.acquire();
            loaded = std::move(m_preloaded->loaded);
            m_preloaded.reset();
        } else {
            loaded = HistoryFile::read(m_path, Capacity);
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

bool HistoryStore::append(const HistoryEntry &game)
{
    // However long an item, its line stays short; the cut shows as "…".
    HistoryEntry entry = game;
    for (QString &item : entry.items)
        item = boundedText(item, TextBounds::StoredCharacters);
    const QByteArray line = HistoryLine::encode(entry);
    list().append(entry);
    m_lines.append(line);
    m_known.insert(HistoryLine::identity(line));
    if (m_entries->size() > Capacity || m_rewriteDue)
        return rewrite();
    if (!readyToWrite())
        return false;
    // Another copy of the game may be putting a new file in the place of
    // this one; the line must go into the file that stays.
    HistoryFile::Lock lock(m_path);
    if (const QString reason = lock.take(); !reason.isEmpty())
        return failed(reason);
    // A file another copy changed since this one saw it must be read again
    // before a rewrite; one only this copy wrote need not.
    const bool current = HistoryFile::stampOf(m_path) == m_seen;
    if (const QString reason = HistoryFile::appendLine(m_path, line); !reason.isEmpty())
        return failed(reason);
    m_seen = current ? HistoryFile::stampOf(m_path) : HistoryFile::Stamp{-2, {}};
    return true;
}

bool HistoryStore::mergeFromFile()
{
    // Games that another copy of the game appended since this one last read
    // or wrote the file join the list in time order. A game this copy knows
    // of and no longer lists was removed here and stays removed.
    if (HistoryFile::stampOf(m_path) == m_seen)
        return true;
    HistoryFile::Content onDisk = HistoryFile::read(m_path, Capacity, &m_known);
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
        m_known.insert(HistoryLine::identity(line));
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

bool HistoryStore::readyToWrite()
{
    if (!m_unusable.isEmpty())
        return failed(m_unusable);
    if (m_path.isEmpty())
        return failed(u"履歴のファイルの場所がありません"_s);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return true;
}

bool HistoryStore::rewrite()
{
    if (!readyToWrite())
        return false;
    HistoryFile::Lock lock(m_path);
    if (const QString reason = lock.take(); !reason.isEmpty())
        return failed(reason);
    if (!mergeFromFile())
        return false;
    enforceCapacity();
    if (const QString reason = HistoryFile::writeLines(m_path, m_lines); !reason.isEmpty())
        return failed(reason);
    m_seen = HistoryFile::stampOf(m_path);
    m_rewriteDue = false;
    return true;
}

} // namespace porukano
