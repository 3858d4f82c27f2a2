#include "HistoryFile.h"

#include "DataFileOpen.h"
#include "StaleStaging.h"
#include "WholeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano::HistoryFile {

namespace {

constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// How long a write waits for another copy of the game to finish its own.
constexpr int kLockWaitMs = 2000;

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

// Where a write of the file at path lands: at the end of its links, so that
// a history kept elsewhere and linked here stays where it is.
QString endOfLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

Content read(const QString &path, qsizetype capacity, const QSet<size_t> *known)
{
    Content loaded;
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
    if (opened.size > MaxBytes) {
        at = opened.size - MaxBytes;
        loaded.cut = true;
        if (!file.seek(at))
            return loaded;
    }
    const QByteArray content = file.read(std::min(opened.size - at, MaxBytes));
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
    const qsizetype oldestKept = std::max<qsizetype>(0, spans.size() - capacity);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const QByteArrayView line = QByteArrayView(content).sliced(spans[i].from, spans[i].size);
        const size_t identity = HistoryLine::identity(line);
        loaded.identities.insert(identity);
        if (i < oldestKept && !HistoryLine::isFavourite(line)) {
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

QString appendLine(const QString &path, const QByteArray &line)
{
    QFile file;
    if (const QString reason = openForAppend(file, path); !reason.isEmpty())
        return reason;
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
    if (const QString reason = writeWhole(file, bytes, path); !reason.isEmpty()) {
        // Whatever part of the line reached the disk goes again, so that the
        // file ends as it did before.
        file.resize(before);
        return reason;
    }
    file.close();
    return {};
}

QString writeLines(const QString &path, const QList<QByteArray> &lines)
{
    // Staged under a name of the program's own drawing, not QSaveFile's:
    // about one name in 64 that Qt draws is six small letters, which the
    // clean-up at start leaves as the player's own, so a copy killed while
    // such a file stood would leave it there for good.
    const QString target = endOfLinks(path);
    if (const QFileInfo old(target); old.exists() && !old.isFile())
        return u"普通のファイルではありません"_s;
    else if (old.exists() && !old.isWritable())
        return u"書き込みが許されていません"_s;
    QFile file;
    if (!openStagingFile(file, target, kPrivate))
        return file.errorString();
    QByteArray bytes = HistoryLine::header().toUtf8() + '\n';
    qsizetype size = bytes.size();
    for (const QByteArray &line : lines)
        size += line.size() + 1;
    bytes.reserve(size);
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    QString reason = writeWhole(file, bytes);
    if (reason.isEmpty()) {
        syncToDisk(file);
        file.close();
        if (!putInPlace(file.fileName(), target))
            reason = u"書いたファイルを %1 の場所に置けませんでした"_s.arg(target);
    }
    if (!reason.isEmpty()) {
        file.close();
        QFile::remove(file.fileName());
    }
    return reason;
}

std::unique_ptr<QFile> cutInBackground(const QString &path, Content &content)
{
    // Putting the kept lines in the place of a file of megabytes or
    // gigabytes frees its blocks, which takes up to seconds: here, not at
    // the first finished game.
    if (!content.cut || !content.refusal.isEmpty())
        return {};
    Lock lock(path);
    if (!lock.take().isEmpty() || stampOf(path) != content.seen)
        return {}; // changed meanwhile: the next write takes care of it
    auto old = std::make_unique<QFile>(path);
#ifndef Q_OS_WIN
    // Held open past the rename, so that its blocks are freed when the
    // caller lets it go. Windows puts no file in the place of one still
    // open, so there the rename frees them itself.
    if (!old->open(QIODevice::ReadOnly))
        return {};
#endif
    if (!writeLines(path, content.lines).isEmpty())
        return {};
    content.seen = stampOf(path);
    content.cut = false;
    return old;
}

void removeStaleStagingFiles(const QString &path)
{
    // While the file's lock is held nobody rewrites it, so a staging file
    // beside it is a leftover of a copy killed mid-write.
    if (path.isEmpty() || !QFileInfo::exists(QFileInfo(path).absolutePath()))
        return;
    Lock lock(path);
    if (lock.takeIfFree())
        removeStaleStaging(path);
}

Lock::Lock(const QString &path) : m_lock(path + u".lock"_s)
{
}

QString Lock::take()
{
    if (m_lock.tryLock(kLockWaitMs))
        return {};
    if (m_lock.error() == QLockFile::LockFailedError)
        return u"別のポルカノが履歴のファイルに書き込み中です"_s;
    return u"履歴のファイルのロックを作れません"_s;
}

bool Lock::takeIfFree()
{
    return m_lock.tryLock(0);
}

} // namespace porukano::HistoryFile
