#pragma once

#include "HistoryLine.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QSet>
#include <QString>

#include <memory>

class QFile;

namespace porukano {

// The history's file as bytes and lines: reading its newest part, adding a
// line at its end, writing it whole, and the lock that every copy of the
// game takes to write it. What the lines mean to the player (the list, its
// edits and its capacity) is the store's.
namespace HistoryFile {

// The most of the file that is read, its newest part: at the capacity and
// the longest items a history takes a fraction of it.
constexpr qint64 MaxBytes = qint64(64) << 20;

// What the file looked like when a copy of the game last read or wrote it.
struct Stamp
{
    qint64 size = -1; // -1: no file; -2: changed by someone else
    QDateTime modified;
    friend bool operator==(const Stamp &, const Stamp &) = default;
};
Stamp stampOf(const QString &path);

struct Content
{
    QList<HistoryEntry> entries;
    // Each entry's line as in the file.
    QList<QByteArray> lines;
    int skipped = 0;
    // The identities of every line seen, those left out unread (as the
    // capacity would drop them) too.
    QSet<size_t> identities;
    Stamp seen;
    // Why there is no history to keep: the path is not an ordinary file,
    // or cannot be opened.
    QString refusal;
    // The file holds more than is kept: rewrite it.
    bool cut = false;
};
// Reads the newest MaxBytes of the file: its newest capacity lines and
// every favourite, the others left unread. Lines whose identity is in
// known are left out.
Content read(const QString &path, qsizetype capacity, const QSet<size_t> *known = nullptr);

// Adds one line at the end of the file, made private with the header where
// there is none. A line only part of which reached the disk is cut off
// again. Empty text, or why the line is not in the file.
QString appendLine(const QString &path, const QByteArray &line);
// Puts a file of the header and these lines in the place of the old one,
// whole or not at all, private to the user. Empty text, or why not.
QString writeLines(const QString &path, const QList<QByteArray> &lines);

// On the reading thread: a file holding more than is kept (past the
// capacity or MaxBytes) is cut to the lines kept, under its lock, unless it
// changed since it was read. The old file, still open (save on Windows,
// which replaces no open file), which the caller closes once it may wait:
// freeing its blocks can take seconds.
std::unique_ptr<QFile> cutInBackground(const QString &path, Content &content);

// Removes the staging files a copy of the game killed mid-write left beside
// the file, while nobody is writing it.
void removeStaleStagingFiles(const QString &path);

// Beside the file: every copy of the game that writes it takes the lock,
// whatever session or shell it runs in.
class Lock
{
public:
    explicit Lock(const QString &path);
    // Waits a while for another copy of the game to finish its own write.
    // Empty text once the lock is held, else why not.
    QString take();
    // Holds the lock only if nobody does.
    bool takeIfFree();

private:
    QLockFile m_lock;
};

} // namespace HistoryFile

} // namespace porukano
