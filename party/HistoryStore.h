#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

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

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// The line format of the history file, one entry a line. A line is UTF-8 text
// ended by LF, with eight fields separated by TAB:
//
//   1  date and time, ISO 8601 with the offset from UTC
//   2  "*" for a favourite, "-" otherwise
//   3  the data file's path
//   4-7  the four items, top row first
//   8  a check: CRC-16 (ISO 3309) of the line's UTF-8 bytes before the last
//      TAB, four upper-case hexadecimal digits
//
// Inside a field, backslash, TAB, LF and CR are written as \\, \t, \n and \r.
// Lines starting with "#" are comments. A line that does not read back whole
// (a torn write, a bad check, an edit by hand) is passed over.
namespace HistoryLine {
QString header();
QByteArray encode(const HistoryEntry &entry);
// The entry a line holds (without its LF), or nothing for a comment or a
// damaged line.
std::optional<HistoryEntry> decode(QByteArrayView line);
} // namespace HistoryLine

// The player's history of finished games, oldest first, kept in one file of
// HistoryLine lines. A new game is appended as one line and flushed at once,
// so that a crash loses nothing before it; changes to older entries rewrite
// the file as a whole or not at all. The file is read when the entries are
// first needed, or beforehand in the background, so the start of the program
// never waits for it; it is private to the user (0600).
class HistoryStore
{
public:
    static constexpr int Capacity = 10000;

    explicit HistoryStore(QString path);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Starts reading the file on a thread of its own, so that the first
    // finished game finds the entries ready. Nothing else happens on that
    // thread, and the first use of the entries waits for it.
    void preload();

    // <data>/porukano/history.txt, where <data> is the user's data folder
    // ($XDG_DATA_HOME or ~/.local/share; the local application data folder on
    // Windows).
    static QString userPath();

    QString path() const { return m_path; }
    bool isLoaded() const { return m_entries.has_value(); }
    // Oldest first. Reads the file on the first call.
    const QList<HistoryEntry> &entries();

    // Adds a game at the end. Past the capacity the oldest entries that are
    // not favourites make room. False when the file could not be written;
    // the entry is still kept for this session.
    bool append(const HistoryEntry &entry);
    // Indexes into entries(); out-of-range ones are ignored.
    bool setFavourite(const QList<int> &indexes, bool favourite);
    bool remove(const QList<int> &indexes);
    bool clear();

    // How many lines of the file were passed over at the last read.
    int skippedLines() const { return m_skipped; }

private:
    struct Loaded
    {
        QList<HistoryEntry> entries;
        // Each entry's line as in the file.
        QList<QByteArray> lines;
        int skipped = 0;
    };
    static Loaded readFile(const QString &path);

    QList<HistoryEntry> &list();
    bool rewrite();
    // Drops the oldest non-favourites beyond the capacity, never the newest
    // entry. True when anything was dropped.
    bool enforceCapacity();

    QString m_path;
    std::optional<QList<HistoryEntry>> m_entries;
    QList<QByteArray> m_lines;
    std::unique_ptr<QThread> m_reader;
    std::shared_ptr<Loaded> m_preloaded;
    int m_skipped = 0;
};

// The history as a table for other programs: UTF-8, one header line, then
// one row an entry, TAB between the columns. Tabs and line breaks inside a
// value become spaces, as the format has no quoting.
QString historyTableText(const QList<HistoryEntry> &entries);

} // namespace porukano
