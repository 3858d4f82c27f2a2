#pragma once

#include "SectionReader.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

class QSaveFile;

namespace porukano {

// What the file system says of a file without reading it: enough to tell
// that another program wrote it or took it away since it was last looked
// at. The status-change time moves with every write and every rename into
// place, even one that restores the modification time.
struct DiskStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = -1; // since the epoch, as finely as the system tells
    qint64 statusChanged = -1;
    // Where the system has them, the file's device and inode: a file saved
    // by renaming a new one into place is another file, even when it was
    // written within the same clock tick.
    quint64 device = 0;
    quint64 inode = 0;

    static DiskStamp of(const QString &path);
    friend bool operator==(const DiskStamp &, const DiskStamp &) = default;
};

// How the file on disk stands to the one that was read or last saved.
enum class DiskChange : quint8 { None, Changed, Removed };

// The points of a read or a save of a data file at which the work looks
// whether it is to stop. A save can be stopped up to its commit; from there
// on the new file is in place.
enum class WorkStep : quint8 { Read, Decoded, Encoded, Written, Checked };

// What a long read or save of a file is given by its caller: a stop that
// another thread can ask for, and word of each step as it is reached (on
// the worker's thread; a test holds the work there).
struct WorkControl
{
    std::stop_token stop;
    std::function<void(WorkStep)> reached;

    bool stopRequested() const { return stop.stop_requested(); }
    // Tells of the step, then whether the work is to stop there.
    bool stopsAt(WorkStep step) const
    {
        if (reached)
            reached(step);
        return stopRequested();
    }
};

// Who looks at each block of a file as soon as it is read, on the thread
// that read it, while its bytes are still in that core's cache. The blocks
// begin at multiples of blockBytes. whole is set when the bytes read are
// exactly the blocks seen; a read that had to start over another way
// leaves it unset, and what was seen is then of no use.
struct BlockWatch
{
    static constexpr qsizetype blockBytes = qsizetype(4) * 1024 * 1024;
    // Told the file's size before any block is read.
    std::function<void(qsizetype size)> sized;
    std::function<void(qsizetype offset, QByteArrayView block)> seen;
    bool whole = false;
};

// A data file's bytes, read as readDataFileBytes reads them (an ordinary
// file, within the limit, opened without waiting), a block at a time on
// several threads. stopped is set, and nothing read, when the stop was asked
// for meanwhile.
DataFileBytes readFileBytes(const QString &path, const WorkControl &control, bool &stopped,
                            BlockWatch *watch = nullptr);

// Whether the file holds exactly these bytes, read as the game reads: an
// ordinary file opened for reading only, a block at a time, so that a huge
// file is never held twice.
bool holdsBytes(const QString &path, const QList<QByteArrayView> &pieces, qsizetype size);

// Writes the pieces into a file opened for saving a block at a time, and
// has the system put them on the disk; the reason it could not, or empty
// text. A stop asked for between two blocks ends it with stopped set (the
// caller then cancels the save).
QString writePieces(QSaveFile &file, const QList<QByteArrayView> &pieces, const QString &path,
                    const WorkControl &control, bool &stopped);

} // namespace porukano
