/*
 * Ties the running game to a server for the guests' phones and to the invitation window, both made
 * when an invitation is first shown. At the start of a game the guests' words are handed to the
 * game and their writers kept by row; ticks pass the shown rows to the server's room, and the
 * finish matches the drawn words with their writers. In the other direction, phones press the stop
 * buttons and send stars. The hooks that talk to the room do so only while isInviting() holds.
 * Without PORUKANO_HAS_GUESTS the same methods do nothing and the menu item is disabled.
 */
#include "GuestsFeature.h"

#include "MenuItem.h"
#include "ReelGame.h"
#include "ShownGame.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#ifdef PORUKANO_HAS_GUESTS
#include "GuestServer.h"
#include "GuestWordsFile.h"
#include "InvitationWindow.h"
#include "LocalAddresses.h"
#include "MessagePresenter.h"
#include "PartyDialogs.h"
#include "QrCodeImage.h"
#include "SectionTables.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// The invitation comes after the editor's commands, in a group of its own,
// and before the menu of files to play at once, which ends the Tools menu.
void GuestsFeature::placeInTools(QMenu &tools)
{
    // Stays null when the menu has no such action, and insertAction() then appends at the end.
    QAction *before = nullptr;
    for (QAction *action : tools.actions()) {
        if (action->objectName() == u"QuickPlay_Action"_s)
            before = action;
    }
    // The item goes in first because the separator is then placed in front of it. m_inviteItem
    // must be set before this method is called.
    tools.insertAction(before, m_inviteItem);
    QAction *separator = new QAction(&tools);
    separator->setSeparator(true);
    tools.insertAction(m_inviteItem, separator);
}

GuestsFeature::GuestsFeature(QMainWindow &window, const RowWidgets &rows, ReelGame &game, const ShownGame &shown,
                             std::function<QStringList()> addresses, PartyDialogs *dialogs, MessagePresenter &messages,
                             std::function<QString()> currentFile)
    : m_window(window)
    , m_rows(rows)
    , m_game(game)
    , m_shown(shown)
    , m_addresses(std::move(addresses))
    , m_dialogs(dialogs)
    , m_messages(messages)
    , m_currentFile(std::move(currentFile))
{
}

// The server, a child, stops listening as it goes.
GuestsFeature::~GuestsFeature() = default;

#ifdef PORUKANO_HAS_GUESTS

guests::GuestServer *GuestsFeature::server() const
{
    return m_server;
}

bool GuestsFeature::isAvailable()
{
    return true;
}

void GuestsFeature::addItems(QMenu &tools)
{
    m_inviteItem = addMenuItem(tools, u"ゲストを招待(&G)..."_s, u"Menu4_Invite"_s, QKeySequence(Qt::CTRL | Qt::Key_G));
    placeInTools(tools);
    connect(m_inviteItem, &QAction::triggered, this, &GuestsFeature::Menu4_Invite_Click);
}

void GuestsFeature::Menu4_Invite_Click()
{
    showInvitation();
}

void GuestsFeature::showInvitation()
{
    // The server is made once and reused for later invitations, so its signals are connected only
    // here.
    if (!m_server) {
        m_server = new guests::GuestServer(this);
        connect(m_server, &guests::GuestServer::phoneStopped, this, &GuestsFeature::Server_PhoneStopped);
        connect(m_server, &guests::GuestServer::phoneStarred, this, &GuestsFeature::Server_PhoneStarred);
    }
    if (!m_invitation) {
        QList<guests::LocalAddress> addresses;
        if (m_addresses) {
            for (const QString &address : m_addresses())
                addresses.append(
                    guests::LocalAddress{QHostAddress(address), QString(), QHostAddress(address).isLoopback()});
        } else {
            addresses = guests::localAddresses();
        }
        m_invitation = new InvitationWindow(*m_server, addresses, &m_window);
        // The window deletes itself when closed, and the tests of m_invitation in this class count
        // on it reading null from then on.
        m_invitation->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_invitation, &InvitationWindow::invitationChanged, this, &GuestsFeature::invitationChanged);
        connect(m_invitation, &InvitationWindow::saveWordsRequested, this,
                &GuestsFeature::Invitation_SaveWordsRequested);
        // A new window has missed the earlier title changes, since rowTitleShown() returns early
        // while there is no window.
        rowTitleShown();
    }
    // With the server already open, a repeated command just brings the window to the front and
    // leaves the running invitation alone.
    if (!m_server->isOpen())
        m_invitation->openInvitation();
    m_invitation->show();
    m_invitation->raise();
    m_invitation->activateWindow();
}

void GuestsFeature::rowTitleShown()
{
    if (!m_invitation)
        return;
    std::array<QString, 4> titles;
    for (int row = 0; row < 4; ++row)
        titles[row] = m_shown.title(row);
    m_invitation->setRowTitles(titles);
}

void GuestsFeature::stopEnabledChanged(int row, bool enabled)
{
    if (isInviting())
        m_server->room().stopEnabledChanged(row, enabled);
}

void GuestsFeature::startRequested()
{
    // The words the guests have written by now are the ones this game deals.
    ExtraItems extra;
    // Cleared even when nobody is invited, so that no writer of an earlier game is credited in
    // this one.
    m_writers = {};
    if (isInviting()) {
        extra.mode = m_invitation->dealMode();
        for (int row = 0; row < 4; ++row) {
            // Both lists grow in step: position i in extra.rows[row] and in m_writers[row] is the
            // same word, which gameFinished() needs to find its writer.
            for (const guests::RowWord &word : m_server->room().wordsOfRow(row)) {
                extra.rows[row].append(word.text);
                m_writers[row].append(word.writer);
            }
        }
    }
    // Also called without an invitation, when the empty set replaces the words of the game before.
    m_game.setExtraItems(extra);
}

void GuestsFeature::startReturned()
{
    // A start that came back without the reels spinning is not announced to the phones.
    if (isInviting() && m_game.isSpinning())
        m_server->room().gameStarted(true);
}

void GuestsFeature::ticked()
{
    if (!isInviting())
        return;
    std::array<QString, 4> items;
    std::array<bool, 4> frozen{};
    for (int row = 0; row < 4; ++row) {
        items[row] = m_shown.item(row);
        frozen[row] = m_shown.isFrozen(row);
    }
    m_server->room().rowsShown(items, frozen);
}

void GuestsFeature::gameFinished()
{
    // Counted with or without guests. The number goes out with the sentence and comes back with
    // each star, so it must advance before gameFinished() is sent to the room.
    ++m_gameNumber;
    m_stars = 0;
    if (!isInviting())
        return;
    std::array<guests::SentencePart, 4> parts;
    for (int row = 0; row < 4; ++row) {
        parts[row].text = m_shown.item(row);
        // With the guest words A and B in a row, a result of 1 credits the writer of B. An index
        // outside the list, such as -1, leaves the writer unset.
        const int extra = m_game.drawnExtra(row);
        if (extra >= 0 && extra < m_writers[row].size())
            parts[row].writer = m_writers[row].at(extra);
    }
    m_server->room().gameFinished(m_gameNumber, parts);
}

bool GuestsFeature::isInviting() const
{
    // The methods that ask this go on to use m_server and m_invitation without a null check of
    // their own.
    return m_server && m_server->isOpen() && m_invitation;
}

QUrl GuestsFeature::joinUrl() const
{
    return isInviting() ? m_server->joinUrl() : QUrl();
}

QImage GuestsFeature::qrImage() const
{
    return isInviting() ? m_invitation->qrImage() : QImage();
}

QImage GuestsFeature::qrModules() const
{
    return isInviting() ? qrCodeImage(m_server->joinUrl().toEncoded(), 1) : QImage();
}

InvitationWindow *GuestsFeature::invitationWindow() const
{
    return m_invitation;
}

void GuestsFeature::Server_PhoneStopped(int row)
{
    // Exactly what Alt+1..4 presses, at once.
    if (row >= 0 && row < 4 && m_rows.stops[row] && m_rows.stops[row]->isEnabled())
        m_rows.stops[row]->click();
}

void GuestsFeature::Server_PhoneStarred(qint64 game)
{
    // A star for an earlier sentence is dropped: once game 5 has finished, one sent for game 4 no
    // longer counts.
    if (game != m_gameNumber)
        return;
    ++m_stars;
    emit starred(m_stars);
}

void GuestsFeature::Invitation_SaveWordsRequested()
{
    saveWords();
}

void GuestsFeature::saveWords()
{
    if (!m_dialogs || !m_server || !m_invitation)
        return;
    const QString path = m_dialogs->saveFileName(m_invitation, u"ゲストの言葉を保存"_s,
                                                 u"データファイル (*.DAT *.dat *.txt)"_s, u"guests.DAT"_s);
    if (path.isEmpty())
        return;
    static const std::array<QString, 4> kDefaultTitles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    QList<RowOfWords> rows;
    for (int row = 0; row < 4; ++row) {
        RowOfWords words;
        // A row shown without a title gets a default one, so that its section in the file still
        // has a name.
        words.title = m_shown.title(row).isEmpty() ? kDefaultTitles[row] : m_shown.title(row);
        // The suffix the row's words were dealt with, so that the file
        // plays as the party did.
        if (const int section = m_game.boundSection(row); section > 0)
            words.suffix = m_game.tables().itemSuffix(section);
        // Takes the words as they stand in the room now, including those written since the last
        // game was dealt.
        for (const guests::RowWord &word : m_server->room().wordsOfRow(row))
            words.words.append(word.text);
        rows.append(std::move(words));
    }
    // Without a callback the current file is an empty path, which isSameFile() never matches.
    const GuestWordsSaved saved = saveGuestWords(path, m_currentFile ? m_currentFile() : QString(), rows);
    if (!saved.ok) {
        Message message;
        message.text = u"ゲストの言葉を保存できませんでした。"_s;
        message.detail = saved.reason;
        message.icon = QMessageBox::Warning;
        m_messages.present(m_invitation, message);
        return;
    }
    // The path is filled in last, so a %1 inside a file name is not mistaken for the place of the
    // count.
    QString note = u"ゲストの言葉 %1 個を保存しました: %2"_s.arg(saved.wordsWritten).arg(path);
    if (saved.wordsLeftOut > 0)
        note += u"（データファイルの項目にできない %1 個は入れていません）"_s.arg(saved.wordsLeftOut);
    m_invitation->showNote(note);
}

#else // without Qt HttpServer and Qt WebSockets

bool GuestsFeature::isAvailable()
{
    return false;
}

void GuestsFeature::addItems(QMenu &tools)
{
    // The command stays visible with the reason in its text, but has no shortcut and cannot be
    // chosen.
    m_inviteItem =
        addMenuItem(tools, u"ゲストを招待(&G)...（この版には Qt WebSockets と Qt HttpServer がないため使えません）"_s,
                    u"Menu4_Invite"_s);
    m_inviteItem->setEnabled(false);
    placeInTools(tools);
}

// The empty bodies from here on let callers use the same hooks in both builds without asking
// isAvailable() first.
void GuestsFeature::rowTitleShown()
{
}
void GuestsFeature::stopEnabledChanged(int, bool)
{
}
void GuestsFeature::startRequested()
{
}
void GuestsFeature::startReturned()
{
}
void GuestsFeature::ticked()
{
}
void GuestsFeature::gameFinished()
{
}
bool GuestsFeature::isInviting() const
{
    return false;
}
guests::GuestServer *GuestsFeature::server() const
{
    // Callers must allow for null in the other build too, where no server exists until the first
    // invitation.
    return nullptr;
}
QUrl GuestsFeature::joinUrl() const
{
    return {};
}
QImage GuestsFeature::qrImage() const
{
    return {};
}
QImage GuestsFeature::qrModules() const
{
    return {};
}
InvitationWindow *GuestsFeature::invitationWindow() const
{
    return nullptr;
}
void GuestsFeature::showInvitation()
{
}
void GuestsFeature::Menu4_Invite_Click()
{
}
void GuestsFeature::Server_PhoneStopped(int)
{
}
void GuestsFeature::Server_PhoneStarred(qint64)
{
}
void GuestsFeature::Invitation_SaveWordsRequested()
{
}
void GuestsFeature::saveWords()
{
}

#endif

} // namespace porukano
