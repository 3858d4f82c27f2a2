#include "ShutdownSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace porukano {

#ifdef Q_OS_UNIX
namespace {

int g_socketPair[2] = {-1, -1};

// Programs the game starts, such as the help viewer, must not inherit the
// pair; and the handler must never block on a full socket.
void prepareSocketPair()
{
    for (int fd : g_socketPair)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_socketPair[0], F_SETFL, ::fcntl(g_socketPair[0], F_GETFL) | O_NONBLOCK);
}

extern "C" void onShutdownSignal(int)
{
    const char byte = 1;
    // Nothing else is safe here; a full pipe already carries a request.
    [[maybe_unused]] const ssize_t written = ::write(g_socketPair[0], &byte, sizeof byte);
}

} // namespace
#endif

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_socketPair) != 0)
        return;
    prepareSocketPair();
    m_notifier = new QSocketNotifier(g_socketPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#endif
}

ShutdownSignals::~ShutdownSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    ::close(g_socketPair[0]);
    ::close(g_socketPair[1]);
    g_socketPair[0] = g_socketPair[1] = -1;
#endif
}

void ShutdownSignals::readSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_socketPair[1], &byte, sizeof byte);
    emit closeRequested();
#endif
}

} // namespace porukano
