#pragma once

// A small filesystem of the test's own, to fill up: a tmpfs mounted inside a
// user and mount namespace that the test process enters before anything
// else, so that the mount is seen by nobody else and no real disk is ever
// filled. Where neither namespace can be made the tests skip, saying why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace porukano::test {

class SmallDisk
{
public:
    // Call at the top of main, while the process still has one thread.
    static void enterNamespace()
    {
#ifdef Q_OS_LINUX
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            // The same ids inside as outside, so that files stay the user's.
            if (!writeProc("/proc/self/setgroups", "deny")
                || !writeProc("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
                || !writeProc("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
                problem() = QStringLiteral("the user namespace's ids cannot be mapped");
                return;
            }
        } else if (unshare(CLONE_NEWNS) != 0) {
            problem() = QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // Nothing mounted here may reach the namespace outside.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            problem() =
                QStringLiteral("mounts cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        problem().clear();
#endif
    }

    // A tmpfs of about bytes (whole pages) on a folder of its own.
    explicit SmallDisk(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        if (!problem().isEmpty()) {
            m_why = problem();
            return;
        }
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no folder to mount on");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                  options.constData())
            != 0) {
            m_why = QStringLiteral("tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
#else
        Q_UNUSED(bytes);
        m_why = QStringLiteral("small filesystems are made on Linux only");
#endif
    }
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isValid() const
    {
        return m_mounted;
    }
    QString why() const
    {
        return m_why;
    }
    QString path() const
    {
        return m_dir.path();
    }
    QString filePath(const QString &name) const
    {
        return m_dir.filePath(name);
    }

    // Bytes still free.
    qint64 freeBytes() const
    {
#ifdef Q_OS_LINUX
        struct statvfs info
        {};
        if (statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
#else
        return -1;
#endif
    }

    // Fills the disk with a file of its own until at most room bytes are free.
    bool fillLeaving(qint64 room)
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (freeBytes() > room) {
            if (filler.write(block) <= 0)
                return false;
        }
        return freeBytes() >= 0;
    }

private:
    static QString &problem()
    {
        static QString text = QStringLiteral("SmallDisk::enterNamespace() was not called");
        return text;
    }
#ifdef Q_OS_LINUX
    static bool writeProc(const char *path, const QByteArray &text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT; // setgroups is missing on old kernels
        const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        ::close(fd);
        return ok;
    }
#endif

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace porukano::test
