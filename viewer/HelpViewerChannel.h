#pragma once

#include "HelpViewerRequest.h"

#include <QObject>

#include <chrono>
#include <memory>

class QThread;

namespace porukano {

// Keeps one viewer per help file. The first viewer listens on a local socket
// named after the help file in the user's private runtime folder; a later
// one connects, hands over its request and ends once the first has taken it.
// A socket left by a viewer that crashed answers nobody: the next viewer
// removes it and listens in its place. The first viewer answers on a thread
// of its own (HandoverListener), so that it takes a handover at once even
// while it is still making its window.
class HelpViewerChannel final : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,   // this process shows the help file and listens for requests
        Forwarded, // the viewer already open took the request
        Alone,     // no channel could be set up: show the help file unshared
    };

    // helpFile: the located help file (absolute, links resolved).
    HelpViewerChannel(const QString &runtimeDir, const QString &helpFile, QObject *parent = nullptr);
    ~HelpViewerChannel() override;

    // Becomes the viewer for the help file, or hands the request to the one
    // that is open. Waits at most `patience` for that viewer to take it.
    Role open(const HelpViewerRequest &request, std::chrono::milliseconds patience = std::chrono::seconds(5));

    Role role() const { return m_role; }
    // The full path of the socket: never a bare name, which Qt would place
    // in the shared temporary folder.
    QString serverPath() const { return m_serverPath; }

    // A sender that has not said all within this time is cut off.
    static constexpr std::chrono::milliseconds senderPatience{2000};

signals:
    // Another viewer was started for the same help file.
    void requestReceived(const HelpViewerRequest &request);

private:
    enum class Knock { Taken, NobodyThere, NotTaken };

    Knock forward(const HelpViewerRequest &request, std::chrono::milliseconds patience);
    bool listen();

    QString m_runtimeDir;
    QString m_helpFile;
    QString m_serverPath;
    // The thread that listens and answers while this one makes the window.
    std::unique_ptr<QThread> m_listening;
    Role m_role = Role::Alone;
};

} // namespace porukano
