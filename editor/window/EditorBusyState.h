#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QPushButton;

namespace porukano {

class DataEditorSession;

// What an editor window does while its file is written or read on a thread
// beside it: the window repaints and can be moved, but takes no edit and no
// command, its status line says what runs and offers 中止 (Escape too), and
// a close asked meanwhile is put off until the work is done.
class EditorBusyState final : public QObject
{
    Q_OBJECT

public:
    EditorBusyState(QMainWindow &window, DataEditorSession &session);

    // True when the window is busy: the close is then made once it is idle.
    bool putOffClose();

private:
    void setWaiting(bool waiting);
    void Session_BusyChanged(const QString &doing);
    void StopButton_Click();

    QMainWindow &m_window;
    DataEditorSession &m_session;
    QPushButton *m_stopButton = nullptr;
    QAction *m_stopAction = nullptr;
    QList<QPointer<QAction>> m_waitingActions;
    bool m_closeWhenIdle = false;
};

} // namespace porukano
