#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace porukano {

// Tells when the open file may have been written or removed by another
// program. Editors often save by writing a new file and renaming it into
// place, after which a watcher no longer watches the path: the path is
// watched again whenever it exists, and the folder is watched too, so that
// a file that comes back is seen. Bursts of changes come out as one.
class FileWatch final : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // Watches path (an empty path watches nothing).
    void setPath(const QString &path);
    const QString &path() const { return m_path; }
    // How long a burst of changes may last before it is told.
    void setSettleTime(int milliseconds);

signals:
    // Something may have changed at the path: look at the file to see what.
    void changed();

private:
    void Watcher_Changed();
    void SettleTimer_Timeout();
    void watchAgain();

    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_settle = nullptr;
    QString m_path;
};

} // namespace porukano
