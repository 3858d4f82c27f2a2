#include "WholeWrite.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The reason a write fell short. A write the disk took part of reports no
// error of the system's own ("Unknown error"), so a file whose disk has less
// room left than the bytes is said to be on a full disk.
QString failureOf(const QIODevice &device, qint64 wanted = 0, QString path = {})
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device); file && path.isEmpty())
        path = file->fileName();
    if (!path.isEmpty()) {
        const QStorageInfo storage(QFileInfo(path).absolutePath());
        if (wanted > 0 && storage.isValid() && storage.bytesAvailable() < wanted)
            return u"ディスクの空きが足りません"_s;
    }
    const QString reason = device.errorString();
    return reason.isEmpty() ? u"書き込めませんでした"_s : reason;
}

bool flushed(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || (file->flush() && file->error() == QFileDevice::NoError);
}

} // namespace

QString commitWhole(QSaveFile &file, QByteArrayView bytes)
{
    if (!file.isOpen())
        return failureOf(file);
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !flushed(file)) {
        // Read before the cancel, which puts an error text of its own.
        const QString reason = failureOf(file, bytes.size());
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit())
        return failureOf(file);
    return {};
}

QString writeWhole(QIODevice &device, QByteArrayView bytes, const QString &path)
{
    if (device.write(bytes.data(), bytes.size()) != bytes.size() || !flushed(device))
        return failureOf(device, bytes.size(), path);
    return {};
}

QString writeWhole(QIODevice &device, const QList<QByteArrayView> &pieces, const QString &path)
{
    qint64 wanted = 0;
    for (const QByteArrayView piece : pieces)
        wanted += piece.size();
    for (const QByteArrayView piece : pieces) {
        if (device.write(piece.data(), piece.size()) != piece.size())
            return failureOf(device, wanted, path);
    }
    if (!flushed(device))
        return failureOf(device, wanted, path);
    return {};
}

void syncToDisk(const QFileDevice &file)
{
    const int handle = file.handle();
    if (handle < 0)
        return;
#if defined(Q_OS_LINUX)
    (void)::fdatasync(handle);
#elif defined(Q_OS_UNIX)
    (void)::fsync(handle);
#elif defined(Q_OS_WIN)
    FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle)));
#endif
}

} // namespace porukano
