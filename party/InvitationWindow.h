#pragma once

#include "ExtraItems.h"
#include "GuestServer.h"
#include "LocalAddresses.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace porukano {

// The host's window of an invitation: the join address as a large QR code
// and as selectable text, the address to listen on, the guests and their
// words, who holds each row's Stop button, and how the guests' words are
// dealt. Showing it opens the invitation; closing it ends it. Every name and
// word from a phone is shown as plain text.
class InvitationWindow final : public QWidget
{
    Q_OBJECT

public:
    // addresses: what the host may choose from, the first one chosen.
    InvitationWindow(guests::GuestServer &server, const QList<guests::LocalAddress> &addresses,
                     QWidget *parent = nullptr);

    // Opens the invitation on the chosen address (a new key each time).
    bool openInvitation();
    void closeInvitation();

    ExtraItems::Mode dealMode() const;
    // The titles of the rows, as the game's window shows them.
    void setRowTitles(const std::array<QString, 4> &titles);
    // The QR code as shown, for the presentation view's corner.
    QImage qrImage() const { return m_qrImage; }
    // A line under the address: what became of the last command.
    void showNote(const QString &text);

signals:
    // The invitation opened, closed or moved to another address.
    void invitationChanged();
    // The host asked to save the guests' words as a data file.
    void saveWordsRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showAddress();
    void showGuests();
    void showStopHolders();
    QString selectedToken() const;
    // The guests as the list shows them, without their counts of words.
    static QStringList whoIsIn(const QList<guests::GuestSummary> &list);

    // Event handlers, named after their control and event.
    void AddressChoice_Activated(int index);
    void PortChoice_EditingFinished();
    void CloseInvitation_Clicked();
    void RemoveGuest_Clicked();
    void ClearWords_Clicked();
    void SaveWords_Clicked();
    void StopHolder_Activated(int row, int index);
    void Server_GuestsChanged();

    guests::GuestServer &m_server;
    QImage m_qrImage;
    QLabel *m_qr = nullptr;
    QComboBox *m_address = nullptr;
    QSpinBox *m_port = nullptr;
    // The port the invitation was last opened on, as asked: 0 for the
    // system's choice.
    int m_requestedPort = 0;
    QLineEdit *m_joinAddress = nullptr;
    QLabel *m_status = nullptr;
    QListWidget *m_guests = nullptr;
    QLabel *m_wordCount = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_saveWords = nullptr;
    QPushButton *m_close = nullptr;
    QRadioButton *m_together = nullptr;
    QRadioButton *m_instead = nullptr;
    std::array<QString, 4> m_titles;
    QStringList m_shownGuests;
    QStringList m_namedInHolders;
    QTimer m_countsLater;
    std::array<QLabel *, 4> m_stopTitles{};
    std::array<QComboBox *, 4> m_stopHolders{};
};

} // namespace porukano
