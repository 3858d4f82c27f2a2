#include "FileWork.h"

#include "DataFileOpen.h"
#include "ParallelWork.h"
#include "WholeWrite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace porukano {

namespace {

// Reads and compares go a block at a time: large enough that a block costs
// nothing to hand out, small enough that a stop is seen at once.
constexpr qsizetype kBlock = BlockWatch::blockBytes;

#ifdef Q_OS_UNIX
// n bytes at offset into target, or false when the file ended first or
// could not be read (the sequential reader then says why).
bool readAt(int fd, char *target, qsizetype n, qint64 offset)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, target, size_t(n), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        target += got;
        offset += got;
        n -= got;
    }
    return true;
}
#endif

} // namespace

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.statusChanged = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.statusChanged = info.metadataChangeTime().toMSecsSinceEpoch();
#endif
    return stamp;
}

DataFileBytes readFileBytes(const QString &path, const WorkControl &control, bool &stopped, BlockWatch *watch)
{
    stopped = false;
    if (watch)
        watch->whole = false;
#ifdef Q_OS_UNIX
    OpenedDataFile opened = openDataFile(path);
    if (!opened.ok) {
        DataFileBytes failed;
        failed.reason = opened.reason;
        return failed;
    }
    const qint64 size = opened.size;
    const int fd = opened.file->handle();
    DataFileBytes result;
    result.bytes = QByteArray(size, Qt::Uninitialized);
    char *const target = result.bytes.data();
    if (watch && watch->sized)
        watch->sized(size);
    std::atomic<bool> short_{false};
    runInParallel((size + kBlock - 1) / kBlock, [&](qsizetype b) {
        if (short_ || control.stopRequested())
            return;
        const qint64 from = b * kBlock;
        const qsizetype n = std::min<qint64>(kBlock, size - from);
        if (!readAt(fd, target + from, n, from))
            short_ = true;
        else if (watch && watch->seen)
            watch->seen(from, QByteArrayView(target + from, n));
    });
    if (control.stopRequested()) {
        stopped = true;
        return {};
    }
    char extra = 0;
    if (short_ || ::pread(fd, &extra, 1, size) != 0) {
        // The file changed size while it was read, or a read failed: the
        // one reader that every other uses tells what it finds.
        result.bytes = QByteArray();
        return readOpenedDataFile(opened, path);
    }
    result.ok = true;
    if (watch)
        watch->whole = true;
    return result;
#else
    const DataFileBytes read = readDataFileBytes(path);
    stopped = control.stopRequested();
    return stopped ? DataFileBytes{} : read;
#endif
}

bool holdsBytes(const QString &path, const QList<QByteArrayView> &pieces, qsizetype size)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() != size)
            return false;
    }
    // Where each piece begins in the file; no piece is empty.
    QList<qsizetype> starts;
    starts.reserve(pieces.size() + 1);
    qsizetype at = 0;
    for (const QByteArrayView piece : pieces) {
        starts.append(at);
        at += piece.size();
    }
    starts.append(at);
    if (at != size)
        return false;
    std::atomic<bool> same{true};
    // Each block with a handle of its own, on several threads.
    runInParallel((size + kBlock - 1) / kBlock, [&](qsizetype b) {
        const qsizetype from = b * kBlock;
        const qsizetype n = std::min(kBlock, size - from);
        QFile file(path);
        QByteArray block(n, Qt::Uninitialized);
        if (!same || !file.open(QIODevice::ReadOnly) || !file.seek(from) || file.read(block.data(), n) != n) {
            same = false;
            return;
        }
        qsizetype p = std::upper_bound(starts.cbegin(), starts.cend(), from) - starts.cbegin() - 1;
        for (qsizetype done = 0; done < n && same; ++p) {
            const qsizetype into = from + done - starts[p];
            const qsizetype take = std::min(pieces[p].size() - into, n - done);
            if (QByteArrayView(block).sliced(done, take) != pieces[p].sliced(into, take))
                same = false;
            done += take;
        }
    });
    // Nothing was added behind the bytes meanwhile.
    QFile file(path);
    return same && file.open(QIODevice::ReadOnly) && file.size() == size;
}

QString writePieces(QSaveFile &file, const QList<QByteArrayView> &pieces, const QString &path,
                    const WorkControl &control, bool &stopped)
{
    stopped = false;
    QList<QByteArrayView> block;
    qsizetype blockSize = 0;
    const auto writeBlock = [&]() -> QString {
        if (control.stopRequested()) {
            stopped = true;
            return {};
        }
        QString reason = writeWhole(file, block, path);
        block.clear();
        blockSize = 0;
        return reason;
    };
    for (QByteArrayView piece : pieces) {
        while (!piece.isEmpty()) {
            const qsizetype take = std::min(piece.size(), kBlock - blockSize);
            block.append(piece.first(take));
            blockSize += take;
            piece = piece.sliced(take);
            if (blockSize == kBlock) {
                if (QString reason = writeBlock(); !reason.isEmpty() || stopped)
                    return reason;
            }
        }
    }
    if (QString reason = writeBlock(); !reason.isEmpty() || stopped)
        return reason;
    // The bytes go to the disk now, beside whatever the caller still works
    // out; the commit's own sync then finds little left to do.
    syncToDisk(file);
    return {};
}

} // namespace porukano
