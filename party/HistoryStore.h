#pragma once

#include <QDateTime>
#include <QList>
#include <QSemaphore>
#include <QSet>
#include <QString>
#include <QStringList>

class QFile;
class QLockFile;
class QThread;

#include <memory>
#include <optional>

namespace porukano {

// One finished game: when, from which data file, and the four items as the
// rows showed them.
struct HistoryEntry
{
    QDateTime time;
    QString dataFile;
    QStringList items;
    bool favourite = false;
    // Stars the guests gave the sentence from their phones.
    int stars = 0;

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// The line format of the history file, one entry a line. A line is UTF-8 text
// ended by LF, with eight or nine fields separated by TAB:
//
//   1  date and time, ISO 8601 with the offset from UTC
//   2  "*" for a favourite, "-" otherwise
//   3  the data file's path
//   4-7  the four items, top row first
//   8  only for a game the guests starred: their stars, a decimal count
//      from 1 to MaxStars, so that every other line stays as older
//      versions wrote it. A count that does not read (a sign, a letter,
//      too many digits) is taken as no stars and the entry is kept.
//   last  a check: CRC-16 (ISO 3309) of the line's UTF-8 bytes before the
//      last TAB, four upper-case hexadecimal digits
//
// Inside a field, backslash, TAB, LF and CR are written as \\, \t, \n and \r.
// Lines starting with "#" are comments. A line that does not read back whole
// (a torn write, a bad check, an edit by hand) is passed over.
namespace HistoryLine {
// More than every guest of many parties could give one sentence.
constexpr int MaxStars = 999999;
QString header();
QByteArray encode(const HistoryEntry &entry);
// The entry a line holds (without its LF), or nothing for a comment or a
// damaged line.
std::optional<HistoryEntry> decode(QByteArrayView line);
} // namespace HistoryLine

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
    // The most of the file that is read, its newest part: at the capacity
    // and the longest items a history takes a fraction of it.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;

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
    // What the file looked like when this copy last read or wrote it.
    struct FileStamp
    {
        qint64 size = -1; // -1: no file; -2: changed by someone else
        QDateTime modified;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    static FileStamp stampOf(const QString &path);

    struct Loaded
    {
        QList<HistoryEntry> entries;
        // Each entry's line as in the file.
        QList<QByteArray> lines;
        int skipped = 0;
        // The identities of every line seen, those left out unread (as the
        // capacity would drop them) too.
        QSet<size_t> identities;
        FileStamp seen;
        // Why there is no history to keep: the path is not an ordinary file,
        // or cannot be opened.
        QString refusal;
        // The file holds more than is kept: rewrite it.
        bool cut = false;
    };
    // Reads the newest MaxFileBytes of the file; lines whose identity is in
    // known are left out.
    static Loaded readFile(const QString &path, const QSet<size_t> *known = nullptr);
    static void giveBackMemory();
    // On the reading thread: a file holding more than is kept (past the
    // capacity or MaxFileBytes) is cut to the lines kept, under its lock,
    // unless it changed meanwhile.
    // The old file, still open, which the caller closes once it may wait.
    static std::unique_ptr<QFile> cutInBackground(const QString &path, const QString &lockPath, Loaded &loaded);
    struct Preloaded
    {
        Loaded loaded;
        QSemaphore ready;
    };

    QList<HistoryEntry> &list();
    // Writes the list as the whole file, under the file's lock, after
    // taking in what other copies of the game appended meanwhile.
    bool rewrite();
    bool mergeFromFile();
    bool failed(const QString &reason);
    // Beside the file: every copy of the game that writes it takes the lock,
    // whatever session or shell it runs in.
    QString lockPath() const;
    void removeStaleStagingFiles();
    static QString lockFailure(const QLockFile &lock);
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
    FileStamp m_seen;
    QString m_unusable;
    // The file holds more than the list: the next write rewrites it.
    bool m_rewriteDue = false;
};

// The history as a table for other programs: UTF-8, one header line, then
// one row an entry, TAB between the columns, the guests' stars last. Tabs
// and line breaks inside a value become spaces, as the format has no
// quoting.
QString historyTableText(const QList<HistoryEntry> &entries);

} // namespace porukano
