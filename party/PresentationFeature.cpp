/*
 * Switches a full-screen view of the game on and off and keeps it matched to the main window. Row
 * texts and the sentence are read from the shared ShownGame, while Stop presses travel back to the
 * window's own buttons. The menu item, the view's leave request and outside callers all meet in
 * setPresentation. Updates that arrive before the view exists are dropped, because syncView fills
 * everything in on entry.
 */
#include "PresentationFeature.h"

#include "MenuItem.h"
#include "PresentationView.h"
#include "ShownGame.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

PresentationFeature::PresentationFeature(QMainWindow &window, const RowWidgets &rows, const ShownGame &game)
    : m_window(window)
    , m_rows(rows)
    , m_game(game)
{
}

PresentationFeature::~PresentationFeature()
{
    // The main window is the view's parent and may delete it first; the QPointer is then null and
    // this does nothing.
    delete m_view;
}

void PresentationFeature::addItems(QMenu &view)
{
    m_menu6_2 =
        addCheckableMenuItem(view, u"プレゼンテーション表示(&P)"_s, u"Menu6_2"_s, false, QKeySequence(Qt::Key_F11));
    connect(m_menu6_2, &QAction::toggled, this, &PresentationFeature::Menu6_2_Toggled);
}

PresentationView *PresentationFeature::view() const
{
    return m_view;
}

bool PresentationFeature::isPresenting() const
{
    return m_view && m_view->isVisible();
}

void PresentationFeature::rowTitleShown(int row)
{
    if (m_view)
        m_view->setRowTitle(row, m_game.title(row));
}

void PresentationFeature::rowItemShown(int row)
{
    if (m_view)
        m_view->setRowItem(row, m_game.item(row));
}

void PresentationFeature::stopEnabledChanged(int row, bool enabled)
{
    if (m_view)
        m_view->setStopEnabled(row, enabled);
}

void PresentationFeature::sentenceChanged()
{
    if (m_view)
        m_view->setSentence(m_game.isFinished() && !m_game.isSpinning() ? m_game.sentence() : QString());
}

void PresentationFeature::invitationChanged(const QString &address, const QImage &modules)
{
    m_joinAddress = address;
    // Kept even without a view, so that one made later still gets the open invitation.
    m_joinCode = address.isEmpty() ? QImage() : modules;
    if (m_view)
        m_view->setInvitation(m_joinAddress, m_joinCode);
}

void PresentationFeature::syncView()
{
    for (int r = 0; r < ShownGame::RowCount; ++r) {
        m_view->setRowTitle(r, m_game.title(r));
        m_view->setRowItem(r, m_game.item(r));
        m_view->setStopEnabled(r, m_rows.stops[r]->isEnabled());
    }
    sentenceChanged();
    m_view->setInvitation(m_joinAddress, m_joinCode);
}

void PresentationFeature::setPresentation(bool on)
{
    // Also ends the loop through the menu: setChecked below emits toggled, which comes back here
    // with the state already reached.
    if (on == isPresenting())
        return;
    if (on)
        enterPresentation();
    else
        leavePresentation();
}

void PresentationFeature::enterPresentation()
{
    if (!m_view) {
        m_view = new PresentationView(&m_window);
        connect(m_view, &PresentationView::stopClicked, this, &PresentationFeature::View_StopClicked);
        connect(m_view, &PresentationView::leaveRequested, this, &PresentationFeature::View_LeaveRequested);
        // Runs only at creation, so setKeptActions has to come before the first entry.
        m_view->addActions(m_keptActions);
    }
    // The cells are filled before entering() is emitted, since the screen reader names them then.
    syncView();
    emit entering();
    if (QScreen *screen = m_window.screen())
        m_view->setGeometry(screen->geometry());
    m_view->showFullScreen();
    m_view->activateWindow();
    emit entered();
    if (m_menu6_2)
        m_menu6_2->setChecked(true);
}

void PresentationFeature::leavePresentation()
{
    // Hidden first, so that isPresenting() is already false when the menu item toggles and left()
    // moves the focus.
    if (m_view)
        m_view->hide();
    if (m_menu6_2)
        m_menu6_2->setChecked(false);
    m_window.activateWindow();
    m_window.raise();
    emit left();
}

void PresentationFeature::Menu6_2_Toggled(bool checked)
{
    setPresentation(checked);
}

void PresentationFeature::View_StopClicked(int row)
{
    // The window's own button, so that the game hears one kind of press.
    m_rows.stops[row]->click();
}

void PresentationFeature::View_LeaveRequested()
{
    setPresentation(false);
}

} // namespace porukano
