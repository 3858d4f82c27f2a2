#include "HelpViewerChannel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kRequestSuffix = u".request"_s;
constexpr qint64 kLargestRequest = 4096;

// The runtime folder is the user's own; the one made here stays private too.
bool makePrivateDir(const QString &path)
{
    QDir dir;
    if (!dir.mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(path).isDir();
}

// Names sort in the order the requests were made.
QString newRequestName()
{
    static int counter = 0;
    return u"%1-%2-%3"_s.arg(qlonglong(QDateTime::currentMSecsSinceEpoch()), 16, 10, QChar(u'0'))
               .arg(QCoreApplication::applicationPid())
               .arg(++counter)
           + kRequestSuffix;
}

} // namespace

HelpViewerChannel::HelpViewerChannel(const QString &runtimeDir, const QString &helpFileKey, QObject *parent)
    : QObject(parent)
    , m_lockPath(runtimeDir + u'/' + helpFileKey + u".lock"_s)
    , m_requestDir(runtimeDir + u'/' + helpFileKey + u".requests"_s)
    , m_lock(m_lockPath)
{
    // The lock lasts as long as the viewer, however long that is; only a
    // holder that is no longer running makes it stale.
    m_lock.setStaleLockTime(std::chrono::milliseconds::zero());
    m_poll.setInterval(250);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &HelpViewerChannel::takeRequests);
    connect(&m_poll, &QTimer::timeout, this, &HelpViewerChannel::takeRequests);
}

HelpViewerChannel::~HelpViewerChannel() = default;

HelpViewerChannel::Role HelpViewerChannel::open(const HelpViewerRequest &request, std::chrono::milliseconds patience)
{
    if (!makePrivateDir(QFileInfo(m_lockPath).path()) || !makePrivateDir(m_requestDir))
        return m_role = Role::Alone;

    // A viewer may be on its way out while we knock: when it does not take
    // the request, try the lock once more before showing the file unshared.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_lock.tryLock(std::chrono::milliseconds::zero())) {
            listen();
            return m_role = Role::Primary;
        }
        if (m_lock.error() != QLockFile::LockFailedError)
            return m_role = Role::Alone;
        if (forward(request, patience))
            return m_role = Role::Forwarded;
    }
    return m_role = Role::Alone;
}

bool HelpViewerChannel::forward(const HelpViewerRequest &request, std::chrono::milliseconds patience)
{
    const QString path = m_requestDir + u'/' + newRequestName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(request.encode()) < 0 || !file.commit())
        return false;

    // The viewer takes a request by removing its file.
    QDeadlineTimer deadline(patience);
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (!QFileInfo::exists(path) || deadline.hasExpired())
            loop.quit();
    });
    check.start();
    loop.exec();

    if (!QFileInfo::exists(path))
        return true;
    // Not taken in time. Whether we or the viewer remove it last, the
    // request is either taken or gone.
    return !QFile::remove(path) && !QFileInfo::exists(path);
}

void HelpViewerChannel::listen()
{
    // Without a watcher (inotify exhausted, say), look now and then.
    if (!m_watcher.addPath(m_requestDir))
        m_poll.start();
    // Viewers that knocked while this one was starting are still waiting.
    QTimer::singleShot(0, this, &HelpViewerChannel::takeRequests);
}

void HelpViewerChannel::takeRequests()
{
    QDir dir(m_requestDir);
    const QStringList names = dir.entryList({u"*"_s + kRequestSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-requestLifetime.count());
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QFile file(path);
        const QFileInfo info(path);
        std::optional<HelpViewerRequest> request;
        if (info.size() <= kLargestRequest && info.lastModified().toUTC() >= oldest && file.open(QIODevice::ReadOnly)) {
            request = HelpViewerRequest::decode(file.read(kLargestRequest));
            file.close();
        }
        // Removing the file tells the sender it was taken. A request whose
        // file stays is not acted on, or it would be acted on at every look.
        if (!QFile::remove(path))
            continue;
        if (request)
            emit requestReceived(*request);
    }
}

} // namespace porukano
