#pragma once

#include "PartyContext.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace porukano {

class PresentationView;
class ShownGame;

// The game shown big on the whole screen: makes the presentation view at
// first use, keeps its rows in step with the main window's, and lets the
// player leave it again. Its Stop buttons press the window's own, so that
// the game hears one kind of press. Owns the View menu's Presentation item.
class PresentationFeature final : public QObject
{
    Q_OBJECT

public:
    PresentationFeature(QMainWindow &window, const RowWidgets &rows, const ShownGame &game);
    ~PresentationFeature() override;

    // Menu6(2) into the View menu.
    void addItems(QMenu &view);
    QAction *presentationItem() const { return m_menu6_2; }
    // Actions whose keys keep working while the view is shown.
    void setKeptActions(const QList<QAction *> &actions) { m_keptActions = actions; }

    void setPresentation(bool on);
    bool isPresenting() const;
    // The view once it has been shown, or null.
    PresentationView *view() const;

    // What the window shows, as it changes.
    void rowTitleShown(int row);
    void rowItemShown(int row);
    void stopEnabledChanged(int row, bool enabled);
    // The sentence line: empty while a game runs, the sentence at its end.
    void sentenceChanged();
    // The invitation opened (its join address and QR code, one pixel a
    // module) or closed (empty): the view shows it in a corner meanwhile.
    void invitationChanged(const QString &address, const QImage &modules);

signals:
    // The view's cells are filled, just before it is shown.
    void entering();
    // The view is on screen and active.
    void entered();
    // The view is hidden and the main window active again.
    void left();

private:
    void enterPresentation();
    void leavePresentation();
    void syncView();

    // Event handlers, named after their control and event.
    void Menu6_2_Toggled(bool checked);
    void View_StopClicked(int row);
    void View_LeaveRequested();

    QMainWindow &m_window;
    RowWidgets m_rows;
    const ShownGame &m_game;
    QPointer<PresentationView> m_view;
    QList<QAction *> m_keptActions;
    QString m_joinAddress;
    QImage m_joinCode;
    QAction *m_menu6_2 = nullptr;
};

} // namespace porukano
