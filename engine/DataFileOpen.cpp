#include "DataFileOpen.h"

#include "SectionReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString openFailureReason(int error, const QString &path)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return u"データファイルが見つかりません: %1"_s.arg(path);
    case EACCES:
    case EPERM:
        // Also when a folder on the way may not be entered: the file may
        // well be there, it just cannot be read.
        return u"データファイルを読む権限がありません: %1"_s.arg(path);
    case EISDIR:
        return u"データファイルではなくフォルダーです: %1"_s.arg(path);
    default:
        return u"データファイルを開けません（%1）: %2"_s.arg(QString::fromLocal8Bit(std::strerror(error)), path);
    }
}

QString notAFileReason(const QString &path, bool isDirectory)
{
    if (isDirectory)
        return u"データファイルではなくフォルダーです: %1"_s.arg(path);
    return u"データファイルではありません（普通のファイルではなく、デバイスやパイプなどです）: %1"_s.arg(path);
}

QString tooLargeReason(const QString &path, qint64 size)
{
    static_assert(MaxDataFileBytes == qint64(1) << 30, "the text names the limit as 1 GiB");
    return u"データファイルが大きすぎます（%1 バイト）。読み込めるのは 1 GiB（%2 バイト）までです: %3"_s.arg(size)
        .arg(MaxDataFileBytes)
        .arg(path);
}

namespace {

QString readFailureReason(const QString &detail, const QString &path)
{
    return u"データファイルを読み込めません（%1）: %2"_s.arg(detail, path);
}

// Reads what the file holds, but never more than the limit allows: a file
// that grows while it is read (or one whose size the system does not know
// beforehand) is read on, and refused once it passes the limit.
DataFileBytes readOpened(QFile &file, qint64 size, const QString &path)
{
    DataFileBytes result;
    // One byte more than the size, so that a file that has grown shows it.
    qint64 room = std::min(size, MaxDataFileBytes) + 1;
    result.bytes.resize(room);
    qint64 got = 0;
    for (;;) {
        if (got == room) {
            if (got > MaxDataFileBytes) {
                result.bytes = QByteArray();
                result.reason = tooLargeReason(path, got);
                return result;
            }
            room = std::min(std::max<qint64>(room * 2, qint64(64) * 1024), MaxDataFileBytes + 1);
            result.bytes.resize(room);
        }
        const qint64 n = file.read(result.bytes.data() + got, room - got);
        if (n < 0) {
            result.bytes = QByteArray();
            result.reason = readFailureReason(file.errorString(), path);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    result.bytes.truncate(got);
    result.ok = true;
    return result;
}

} // namespace

OpenedFile openOrdinaryFile(const QString &path)
{
    OpenedFile opened;
    opened.file = std::make_unique<QFile>();
    QFile &file = *opened.file;
#if defined(Q_OS_UNIX)
    // Without blocking, so that a FIFO or a device does not hang the open;
    // then the file itself is asked what it is, since a name that was an
    // ordinary file a moment ago may have been swapped for something else.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0) {
        opened.error = errno;
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        opened.refusal = S_ISDIR(info.st_mode) ? OpenedFile::Refusal::Directory : OpenedFile::Refusal::NotAFile;
        return opened;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        opened.detail = file.errorString();
        return opened;
    }
    opened.size = info.st_size;
#else
    file.setFileName(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        opened.refusal = info.isDir() ? OpenedFile::Refusal::Directory : OpenedFile::Refusal::NotAFile;
        return opened;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (!info.exists())
            opened.error = ENOENT;
        else if (!info.isReadable())
            opened.error = EACCES;
        else
            opened.detail = file.errorString();
        return opened;
    }
    opened.size = file.size();
#endif
    opened.refusal = OpenedFile::Refusal::None;
    return opened;
}

OpenedDataFile openDataFile(const QString &path)
{
    OpenedFile file = openOrdinaryFile(path);
    OpenedDataFile opened;
    switch (file.refusal) {
    case OpenedFile::Refusal::None:
        break;
    case OpenedFile::Refusal::CannotOpen:
        opened.reason = file.error != 0 ? openFailureReason(file.error, path) : readFailureReason(file.detail, path);
        return opened;
    case OpenedFile::Refusal::Directory:
    case OpenedFile::Refusal::NotAFile:
        opened.reason = notAFileReason(path, file.refusal == OpenedFile::Refusal::Directory);
        return opened;
    }
    opened.file = std::move(file.file);
    opened.size = file.size;
    if (opened.size > MaxDataFileBytes) {
        opened.reason = tooLargeReason(path, opened.size);
        return opened;
    }
    opened.ok = true;
    return opened;
}

DataFileBytes readDataFileBytes(const QString &path)
{
    OpenedDataFile opened = openDataFile(path);
    if (!opened.ok) {
        DataFileBytes failed;
        failed.reason = opened.reason;
        return failed;
    }
    return readOpenedDataFile(opened, path);
}

DataFileBytes readOpenedDataFile(OpenedDataFile &opened, const QString &path)
{
    return readOpened(*opened.file, opened.size, path);
}

FileByteSource::FileByteSource(QFile &file, qint64 size, QString path)
    : m_file(file)
    , m_size(size)
    , m_path(std::move(path))
{
}

QByteArrayView FileByteSource::piece(qint64 at, qint64 n)
{
    if (m_buffer.size() < n)
        m_buffer.resize(n);
    if (m_file.pos() != at && !m_file.seek(at)) {
        m_reason = readFailureReason(m_file.errorString(), m_path);
        return {};
    }
    qint64 got = 0;
    while (got < n) {
        const qint64 read = m_file.read(m_buffer.data() + got, n - got);
        if (read <= 0) {
            // A file cut short while it is read fails as a read error does.
            m_reason = readFailureReason(read < 0 ? m_file.errorString() : u"途中で短くなりました"_s, m_path);
            return {};
        }
        got += read;
    }
    return QByteArrayView(m_buffer.constData(), n);
}

} // namespace porukano
