#pragma once

#include "HelpViewerRequest.h"

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace porukano {

// Keeps one viewer per help file. The first viewer holds a lock named after
// the help file in the per-user runtime folder; a later one drops its request
// into a folder beside the lock, where the first picks it up, and ends once
// the request has been taken. A viewer that crashed leaves a lock that the
// next viewer recognises as stale and takes over.
class HelpViewerChannel final : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,   // this process shows the help file and listens for requests
        Forwarded, // the viewer already open took the request
        Alone,     // no channel could be set up: show the help file unshared
    };

    HelpViewerChannel(const QString &runtimeDir, const QString &helpFileKey, QObject *parent = nullptr);
    ~HelpViewerChannel() override;

    // Becomes the viewer for the help file, or hands the request to the one
    // that is open. Waits at most `patience` for that viewer to take it.
    Role open(const HelpViewerRequest &request, std::chrono::milliseconds patience = std::chrono::seconds(5));

    Role role() const { return m_role; }

    // Request files older than this are left over from a crash and dropped.
    static constexpr std::chrono::seconds requestLifetime{30};

signals:
    // Another viewer was started for the same help file.
    void requestReceived(const HelpViewerRequest &request);

private:
    bool forward(const HelpViewerRequest &request, std::chrono::milliseconds patience);
    void listen();
    void takeRequests();

    QString m_lockPath;
    QString m_requestDir;
    QLockFile m_lock;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    Role m_role = Role::Alone;
};

} // namespace porukano
