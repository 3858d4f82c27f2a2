#include "EditorBusyState.h"

#include "DataEditorSession.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace porukano {

EditorBusyState::EditorBusyState(QMainWindow &window, DataEditorSession &session)
    : QObject(&window)
    , m_window(window)
    , m_session(session)
{
    connect(&m_session, &DataEditorSession::busyChanged, this, &EditorBusyState::Session_BusyChanged);
}

bool EditorBusyState::putOffClose()
{
    if (!m_session.isBusy())
        return false;
    m_closeWhenIdle = true;
    return true;
}

void EditorBusyState::Session_BusyChanged(const QString &doing)
{
    const bool busy = !doing.isEmpty();
    m_window.setEnabled(!busy);
    if (busy) {
        m_window.statusBar()->showMessage(doing);
        return;
    }
    m_window.statusBar()->clearMessage();
    if (std::exchange(m_closeWhenIdle, false))
        QTimer::singleShot(0, &m_window, &QWidget::close);
}

} // namespace porukano
