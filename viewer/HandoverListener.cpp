#include "HandoverListener.h"

#include "HelpViewerChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace porukano {

namespace {

constexpr QByteArrayView kTaken = "taken\n";
constexpr QByteArrayView kRefused = "refused\n";

} // namespace

HandoverListener::HandoverListener(const QString &serverPath, const QString &helpFile)
    : m_serverPath(serverPath)
    , m_helpFile(helpFile)
{
}

HandoverListener::~HandoverListener() = default;

bool HandoverListener::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverPath)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &HandoverListener::acceptSenders);
    return true;
}

void HandoverListener::acceptSenders()
{
    while (QLocalSocket *sender = m_server->nextPendingConnection()) {
        connect(sender, &QLocalSocket::disconnected, sender, &QObject::deleteLater);
        connect(sender, &QObject::destroyed, this, [this, sender] { m_received.remove(sender); });
        connect(sender, &QLocalSocket::readyRead, this, [this, sender] { readFrom(sender); });
        // One that never finishes is not waited for.
        QTimer::singleShot(HelpViewerChannel::senderPatience, sender, [sender] { sender->abort(); });
        readFrom(sender);
    }
}

void HandoverListener::readFrom(QLocalSocket *sender)
{
    if (sender->state() != QLocalSocket::ConnectedState)
        return;
    QByteArray &buffer = m_received[sender];
    buffer += sender->read(HelpViewerHandover::largestSize + 1 - buffer.size());
    const qsizetype end = buffer.indexOf("\n\n");
    if (end < 0) {
        if (buffer.size() > HelpViewerHandover::largestSize)
            answer(sender, false);
        return;
    }
    // Nothing may follow the handover, and it must be for this help file.
    const std::optional<HelpViewerHandover> handover =
        end + 2 == buffer.size() && sender->bytesAvailable() == 0 ? HelpViewerHandover::decode(buffer) : std::nullopt;
    const bool taken = handover && handover->helpFile == m_helpFile;
    // Passed on before the answer, so that the sender's end never comes
    // before the request.
    if (taken)
        emit requestReceived(handover->request);
    answer(sender, taken);
}

void HandoverListener::answer(QLocalSocket *sender, bool taken)
{
    m_received.remove(sender);
    disconnect(sender, &QLocalSocket::readyRead, this, nullptr);
    sender->write(taken ? kTaken.toByteArray() : kRefused.toByteArray());
    sender->disconnectFromServer();
}

} // namespace porukano
