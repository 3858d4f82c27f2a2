/*
 * Watches one path and its folder, and turns bursts of file system events into a single signal.
 * Each event restarts a one-shot timer; when it runs out, lost watches are renewed and listeners
 * are told.
 */
#include "FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace porukano {

FileWatch::FileWatch(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    // The wait counts from the last event: events at 0, 150 and 300 ms give one signal at about
    // 500 ms.
    m_settle->setInterval(200);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::Watcher_Changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::Watcher_Changed);
    connect(m_settle, &QTimer::timeout, this, &FileWatch::SettleTimer_Timeout);
}

void FileWatch::setPath(const QString &path)
{
    // Qt warns when removePaths gets an empty list, hence the checks.
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    // A wait begun for the old path must not report a change for the new one.
    m_settle->stop();
    m_path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    watchAgain();
}

void FileWatch::setSettleTime(int milliseconds)
{
    m_settle->setInterval(milliseconds);
}

void FileWatch::watchAgain()
{
    if (m_path.isEmpty())
        return;
    // A path that is missing cannot be added; the folder's watch brings another try later.
    if (QFileInfo::exists(m_path) && !m_watcher->files().contains(m_path))
        m_watcher->addPath(m_path);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

void FileWatch::Watcher_Changed()
{
    // A change in the folder may be any file's; the one who listens looks
    // at this file's size and time, so a change elsewhere costs one look.
    m_settle->start();
}

void FileWatch::SettleTimer_Timeout()
{
    watchAgain();
    emit changed();
}

} // namespace porukano
