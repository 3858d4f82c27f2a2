#include "SingleInstance.h"

#include "PrivateRuntimeFolder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SingleInstance::SingleInstance(QString lockPath) : m_path(std::move(lockPath))
{
}

QString SingleInstance::defaultLockPath()
{
    const QString folder = PrivateRuntimeFolder::path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(u"porukano.lock"_s);
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_path.isEmpty())
        return Outcome::Unavailable;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age: only a lock whose owner has gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        PrivateRuntimeFolder::restrictToOwner(m_path);
        return Outcome::Acquired;
    }
    if (m_lock->error() == QLockFile::LockFailedError)
        return Outcome::AlreadyRunning;
    return Outcome::Unavailable;
}

} // namespace porukano
