#pragma once

#include <QObject>

class QMainWindow;

namespace porukano {

class DataEditorSession;

// What an editor window does while its file is written or read on a thread
// beside it: the window repaints and can be moved, but takes no edit and no
// command, its status line says what runs, and a close asked meanwhile is
// put off until the work is done.
class EditorBusyState final : public QObject
{
    Q_OBJECT

public:
    EditorBusyState(QMainWindow &window, DataEditorSession &session);

    // True when the window is busy: the close is then made once it is idle.
    bool putOffClose();

private:
    void Session_BusyChanged(const QString &doing);

    QMainWindow &m_window;
    DataEditorSession &m_session;
    bool m_closeWhenIdle = false;
};

} // namespace porukano
