#include "PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

#ifdef Q_OS_UNIX

// Closes a file descriptor however the check ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// True when every entry of the open folder belongs to this user.
bool holdsOnlyOwnEntries(int folder)
{
    const int copy = ::dup(folder);
    if (copy < 0)
        return false;
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    ::rewinddir(dir);
    bool own = true;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info
        {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) {
            own = false;
            break;
        }
    }
    ::closedir(dir);
    return own;
}

bool claimFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, and every check made on what was
    // opened, so that nothing can be swapped in between.
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Whatever its mode says now, others may have left names of their own
    // while it was open to them (a lock that would keep the game from
    // starting, a socket the viewer would talk to); a folder that holds any
    // is never taken, and is left as it was, so that a later start does not
    // mistake it for one of ours by its mode.
    if (!holdsOnlyOwnEntries(fd.get()))
        return false;
    if ((info.st_mode & 07777) != S_IRWXU && ::fchmod(fd.get(), S_IRWXU) != 0)
        return false;
    return true;
}

#else

bool claimFolder(const QString &folder)
{
    // The per-user folders of Windows are closed to other users already.
    return QFileInfo(folder).isDir() || QDir().mkdir(folder);
}

#endif

bool sameFolder(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

bool PrivateRuntimeFolder::claim(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // The parents are the user's own folders (home, cache); only the last
    // one is made private.
    const QString parent = QFileInfo(clean).path();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    return claimFolder(clean);
}

bool PrivateRuntimeFolder::restrictToOwner(const QString &file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString PrivateRuntimeFolder::path()
{
    const QString variable = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!variable.isEmpty()) {
        // Qt checks the folder's owner and mode. When it refuses the folder
        // it falls back to one under /tmp, which is not taken here.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && sameFolder(runtime, variable) && claim(runtime))
            return QDir::cleanPath(runtime);
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(cache + u'/' + fallbackName());
    return claim(folder) ? folder : QString();
}

} // namespace porukano
