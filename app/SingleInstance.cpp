#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SingleInstance::SingleInstance(QString lockPath) : m_path(std::move(lockPath))
{
}

QString SingleInstance::defaultLockPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(u"porukano.lock"_s);
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = u"user"_s;
#endif
    return QDir(QDir::tempPath()).filePath(u"porukano-%1.lock"_s.arg(user));
}

SingleInstance::Outcome SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age: only a lock whose owner has gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::Acquired;
    if (m_lock->error() == QLockFile::LockFailedError)
        return Outcome::AlreadyRunning;
    return Outcome::Unavailable;
}

} // namespace porukano
