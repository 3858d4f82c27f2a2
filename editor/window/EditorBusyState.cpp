#include "EditorBusyState.h"

#include "DataEditorSession.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditorBusyState::EditorBusyState(QMainWindow &window, DataEditorSession &session)
    : QObject(&window)
    , m_window(window)
    , m_session(session)
{
    // In the status line, beside what runs: the one control the window
    // takes while it waits. Escape does the same at once (the window's
    // other keys, the notice's Escape among them, wait meanwhile).
    m_stopButton = new QPushButton(u"中止"_s, &window);
    m_stopButton->setObjectName(u"StopWorkButton"_s);
    m_stopAction = new QAction(u"中止"_s, &window);
    m_stopAction->setObjectName(u"StopWorkAction"_s);
    m_stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopAction->setShortcutContext(Qt::WindowShortcut);
    m_stopAction->setEnabled(false);
    connect(m_stopAction, &QAction::triggered, this, &EditorBusyState::StopButton_Click);
    m_stopButton->setToolTip(u"保存や読み込みを中止します（Esc）"_s);
    m_stopButton->setAccessibleName(u"中止"_s);
    m_stopButton->hide();
    window.statusBar()->addPermanentWidget(m_stopButton);
    window.addAction(m_stopAction);
    connect(m_stopButton, &QPushButton::clicked, this, &EditorBusyState::StopButton_Click);
    connect(&m_session, &DataEditorSession::busyChanged, this, &EditorBusyState::Session_BusyChanged);
}

bool EditorBusyState::putOffClose()
{
    if (!m_session.isBusy())
        return false;
    m_closeWhenIdle = true;
    return true;
}

void EditorBusyState::setWaiting(bool waiting)
{
    // Everything but the status line: the menus (and with them their
    // shortcuts) and the panels.
    m_window.menuBar()->setEnabled(!waiting);
    if (QWidget *central = m_window.centralWidget())
        central->setEnabled(!waiting);
    // The window's own keys (Escape for the notice among them) wait too,
    // and come back as they were.
    if (waiting) {
        m_waitingActions.clear();
        for (QAction *action : m_window.actions()) {
            if (action->isEnabled()) {
                m_waitingActions.append(action);
                action->setEnabled(false);
            }
        }
    } else {
        for (const QPointer<QAction> &action : std::exchange(m_waitingActions, {}))
            if (action)
                action->setEnabled(true);
    }
    m_stopButton->setVisible(waiting);
    m_stopButton->setEnabled(waiting);
    m_stopAction->setEnabled(waiting);
}

void EditorBusyState::Session_BusyChanged(const QString &doing)
{
    const bool busy = !doing.isEmpty();
    setWaiting(busy);
    if (busy) {
        m_window.statusBar()->showMessage(doing);
        m_stopButton->setFocus();
        return;
    }
    m_window.statusBar()->clearMessage();
    if (std::exchange(m_closeWhenIdle, false))
        QTimer::singleShot(0, &m_window, &QWidget::close);
}

void EditorBusyState::StopButton_Click()
{
    m_stopButton->setEnabled(false);
    m_stopAction->setEnabled(false);
    m_window.statusBar()->showMessage(u"中止しています…"_s);
    m_session.stopWork();
}

} // namespace porukano
