#include "HelpViewerChannel.h"

#include "HandoverListener.h"
#include "HelpViewerPlaces.h"
#include "PrivateRuntimeFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr QByteArrayView kTaken = "taken\n";
constexpr qsizetype kLongestAnswer = 16;

} // namespace

HelpViewerChannel::HelpViewerChannel(const QString &runtimeDir, const QString &helpFile, QObject *parent)
    : QObject(parent)
    , m_runtimeDir(runtimeDir)
    , m_helpFile(helpFile)
    , m_serverPath(QDir(runtimeDir).filePath(u"porukano-help-"_s + helpFileKey(helpFile)))
{
}

HelpViewerChannel::~HelpViewerChannel()
{
    if (m_listening) {
        m_listening->quit();
        m_listening->wait();
    }
}

HelpViewerChannel::Role HelpViewerChannel::open(const HelpViewerRequest &request, std::chrono::milliseconds patience)
{
    if (m_runtimeDir.isEmpty() || !PrivateRuntimeFolder::claim(m_runtimeDir))
        return m_role = Role::Alone;

    // Viewers started at the same moment take turns from knocking to
    // listening, so that none removes the socket another has just made.
    QLockFile turn(m_serverPath + u".lock"_s);
    turn.setStaleLockTime(std::chrono::milliseconds::zero());
    if (!turn.tryLock(patience))
        return m_role = Role::Alone;
    PrivateRuntimeFolder::restrictToOwner(turn.fileName());

    switch (forward(request, patience)) {
    case Knock::Taken:
        return m_role = Role::Forwarded;
    case Knock::NotTaken:
        // A viewer is there but did not answer: it keeps its socket.
        return m_role = Role::Alone;
    case Knock::NobodyThere:
        break;
    }
    return m_role = listen() ? Role::Primary : Role::Alone;
}

HelpViewerChannel::Knock HelpViewerChannel::forward(const HelpViewerRequest &request,
                                                    std::chrono::milliseconds patience)
{
    // The open viewer may run in this very thread (tests do that), so the
    // wait runs an event loop rather than blocking. Every signal of the
    // socket ends one round; the conditions below say whether to go on.
    QLocalSocket socket;
    QEventLoop loop;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(&socket, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    const auto waitWhile = [&](const auto &condition) {
        while (condition() && !timedOut)
            loop.exec();
    };
    deadline.start(patience);

    socket.connectToServer(m_serverPath);
    waitWhile([&] { return socket.state() == QLocalSocket::ConnectingState; });
    if (socket.state() != QLocalSocket::ConnectedState) {
        const QLocalSocket::LocalSocketError error = socket.error();
        // No socket, or one that nobody listens on any more.
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
            return Knock::NobodyThere;
        return Knock::NotTaken;
    }

    socket.write(HelpViewerHandover{request, m_helpFile}.encode());
    waitWhile([&] {
        return socket.state() == QLocalSocket::ConnectedState && !socket.canReadLine()
               && socket.bytesAvailable() < kLongestAnswer;
    });
    return socket.readLine(kLongestAnswer) == kTaken ? Knock::Taken : Knock::NotTaken;
}

bool HelpViewerChannel::listen()
{
    // Only after a failed knock: whatever is left under the name is a dead
    // viewer's socket.
    QLocalServer::removeServer(m_serverPath);
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(u"help handovers"_s);
    auto *listener = new HandoverListener(m_serverPath, m_helpFile);
    listener->moveToThread(thread.get());
    connect(thread.get(), &QThread::finished, listener, &QObject::deleteLater);
    // Across the threads: what was taken waits for this thread's own loop.
    connect(listener, &HandoverListener::requestReceived, this, &HelpViewerChannel::requestReceived);
    thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        listener, [&] { listening = listener->listen(); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        thread->quit();
        thread->wait();
        return false;
    }
    m_listening = std::move(thread);
    PrivateRuntimeFolder::restrictToOwner(m_serverPath);
    return true;
}

} // namespace porukano
