#pragma once

#include "HelpViewerRequest.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace porukano {

// The listening end of a help file's socket. It lives on a thread of its
// own, so that another viewer's handover is answered at once even while the
// viewer's own thread still makes its window: a viewer started a moment
// after the first would otherwise wait for its answer, and on a busy machine
// give up and show the file a second time. What it takes it passes on by
// requestReceived, to the thread of whoever is connected.
//
// Whatever connects is read with a size limit and a time limit, and only a
// well-formed handover for the listener's own help file is passed on.
class HandoverListener final : public QObject
{
    Q_OBJECT

public:
    HandoverListener(const QString &serverPath, const QString &helpFile);
    ~HandoverListener() override;

    // Listens on the socket; in the listener's own thread.
    bool listen();

signals:
    void requestReceived(const HelpViewerRequest &request);

private:
    void acceptSenders();
    void readFrom(QLocalSocket *sender);
    void answer(QLocalSocket *sender, bool taken);

    QString m_serverPath;
    QString m_helpFile;
    std::unique_ptr<QLocalServer> m_server;
    // What each sender has said so far.
    QHash<QLocalSocket *, QByteArray> m_received;
};

} // namespace porukano
