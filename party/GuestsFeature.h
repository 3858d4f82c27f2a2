#pragma once

#include "PartyContext.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace porukano {

class InvitationWindow;
class MessagePresenter;
class PartyDialogs;
class ReelGame;
class ShownGame;
namespace guests {
class GuestServer;
}

// Guests who play from their phones: the Tools menu's invitation command
// and its window, the guests' words dealt into the game, their Stop presses
// and the finished sentence sent back to every phone. A phone's press
// clicks the row's own Stop button, so that the game hears one kind of
// press. Where the program was built without Qt HttpServer and Qt
// WebSockets the command is there, disabled, and says why.
class GuestsFeature final : public QObject
{
    Q_OBJECT

public:
    // currentFile names the data file the game plays, which the guests'
    // words are never saved over.
    GuestsFeature(QMainWindow &window, const RowWidgets &rows, ReelGame &game, const ShownGame &shown,
                  std::function<QStringList()> addresses, PartyDialogs *dialogs, MessagePresenter &messages,
                  std::function<QString()> currentFile);
    ~GuestsFeature() override;

    // The invitation item into the Tools menu.
    void addItems(QMenu &tools);
    QAction *inviteItem() const { return m_inviteItem; }
    static bool isAvailable();

    // Moments of the game.
    void rowTitleShown();
    void stopEnabledChanged(int row, bool enabled);
    void startRequested();
    void startReturned();
    void ticked();
    void gameFinished();

    bool isInviting() const;
    QUrl joinUrl() const;
    QImage qrImage() const;
    // The join address's QR code with one pixel a module, for a view that
    // scales it by whole multiples; null while no invitation is open.
    QImage qrModules() const;
    InvitationWindow *invitationWindow() const;
    guests::GuestServer *server() const;
    // Asks where, then writes the guests' words as a new data file, one
    // section a row, titled and suffixed as the rows are now.
    void saveWords();
    // Stars the phones gave the last finished sentence.
    int starsOfLastGame() const { return m_stars; }

signals:
    void invitationChanged();
    // A phone starred the sentence of the last finished game.
    void starred(int stars);

private:
    void placeInTools(QMenu &tools);
    void showInvitation();

    // Event handlers, named after their control and event.
    void Menu4_Invite_Click();
    void Server_PhoneStopped(int row);
    void Server_PhoneStarred(qint64 game);
    void Invitation_SaveWordsRequested();

    QMainWindow &m_window;
    RowWidgets m_rows;
    ReelGame &m_game;
    const ShownGame &m_shown;
    std::function<QStringList()> m_addresses;
    PartyDialogs *m_dialogs;
    MessagePresenter &m_messages;
    std::function<QString()> m_currentFile;
    QPointer<guests::GuestServer> m_server; // a child, made at the first invitation
    QPointer<InvitationWindow> m_invitation;
    QAction *m_inviteItem = nullptr;
    // The writers of each row's dealt words, in the order the game has them.
    std::array<QStringList, 4> m_writers;
    qint64 m_gameNumber = 0;
    int m_stars = 0;
};

} // namespace porukano
