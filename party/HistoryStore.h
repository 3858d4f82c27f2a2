#pragma once

#include "HistoryFile.h"
#include "HistoryLine.h"

#include <QList>
#include <QSemaphore>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QThread;

namespace porukano {

// The player's history of finished games, oldest first, kept in one file of
// HistoryLine lines. A new game is appended as one line and flushed at once,
// so that a crash loses nothing before it; changes to older entries rewrite
// the file as a whole or not at all. Several copies of the game may share
// the file: each write holds its lock, and a rewrite keeps the games another
// copy appended. The file is read when the entries are
// first needed, or beforehand in the background, so the start of the program
// never waits for it; it is private to the user (0600).
class HistoryStore
{
public:
    static constexpr int Capacity = 10000;
    // The most of the file that is read, its newest part.
    static constexpr qint64 MaxFileBytes = HistoryFile::MaxBytes;

    explicit HistoryStore(QString path);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Starts reading the file on a thread of its own, so that the first
    // finished game finds the entries ready; first removes the staging files
    // a copy of the game killed mid-write left. Beside the read, the thread
    // only cuts a file holding more than is kept; the first use of the
    // entries waits for the read, not for the cut's freeing of the old file.
    void preload();

    // <data>/porukano/history.txt, where <data> is the user's data folder
    // ($XDG_DATA_HOME or ~/.local/share; the local application data folder on
    // Windows).
    static QString userPath();

    QString path() const { return m_path; }
    bool isLoaded() const { return m_entries.has_value(); }
    // Oldest first. Reads the file on the first call.
    const QList<HistoryEntry> &entries();

    // Adds a game at the end, each item cut to TextBounds::StoredCharacters
    // and "…". Past the capacity the oldest entries that are
    // not favourites make room. False when the file could not be written;
    // the entry is still kept for this session.
    bool append(const HistoryEntry &entry);
    // Indexes into entries(); out-of-range ones are ignored.
    bool setFavourite(const QList<int> &indexes, bool favourite);
    // The guests' stars of one entry, bounded to 0..HistoryLine::MaxStars.
    bool setStars(int index, int stars);
    bool remove(const QList<int> &indexes);
    // Puts entries back where they were: indexes are the places they had in
    // entries() before their removal, ascending, one for each entry.
    bool restore(const QList<int> &indexes, const QList<HistoryEntry> &entries);
    bool clear();

    // How many lines of the file were passed over at the last read.
    int skippedLines() const { return m_skipped; }
    // Why the last write that failed did (the system's words), or empty
    // text while nothing has failed.
    QString lastFailure() const { return m_failure; }
    // Why no history is kept at all (the path is a FIFO, a device, a
    // folder, or cannot be opened), known once the file has been read;
    // empty text while the history works.
    QString refusal() const { return m_unusable; }

private:
    static void giveBackMemory();
    struct Preloaded
    {
        HistoryFile::Content loaded;
        QSemaphore ready;
    };

    QList<HistoryEntry> &list();
    // Writes the list as the whole file, under the file's lock, after
    // taking in what other copies of the game appended meanwhile.
    bool rewrite();
    bool mergeFromFile();
    bool failed(const QString &reason);
    // False, with the reason kept, where no write can be made.
    bool readyToWrite();
    // Drops the oldest non-favourites beyond the capacity, never the newest
    // entry. True when anything was dropped.
    bool enforceCapacity();

    QString m_path;
    std::optional<QList<HistoryEntry>> m_entries;
    QList<QByteArray> m_lines;
    std::unique_ptr<QThread> m_reader;
    std::shared_ptr<Preloaded> m_preloaded;
    int m_skipped = 0;
    QString m_failure;
    // The games this copy has read, written or taken in, by identity; one
    // missing from the list was removed here.
    QSet<size_t> m_known;
    HistoryFile::Stamp m_seen;
    QString m_unusable;
    // The file holds more than the list: the next write rewrites it.
    bool m_rewriteDue = false;
};

} // namespace porukano
