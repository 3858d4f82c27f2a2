#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace porukano {

// One copy of the game a user. The lock lives as long as this object; a
// copy that crashed or was killed leaves a lock that is cleared at once,
// while a live copy keeps its lock however long it has been running.
class SingleInstance
{
public:
    enum class Outcome { Acquired, AlreadyRunning, Unavailable };

    explicit SingleInstance(QString lockPath = defaultLockPath());

    Outcome acquire();
    QString lockPath() const { return m_path; }

    // "porukano.lock" in the user's private runtime folder; empty when the
    // user has none, and then acquire() answers Unavailable.
    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace porukano
