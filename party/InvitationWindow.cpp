/*
 * Lets the host run an invitation: the controls open and close the guest server, and the server's
 * state is painted back into them. The lists and boxes are only copies, rebuilt from the server's
 * room. Opening, closing and moving to another address go through openInvitation() or
 * closeInvitation(), which redraw the address, the guests and the Stop holders before they emit
 * invitationChanged. In between, guestsChanged drives the redraws: at once when the guests
 * themselves change, through a short timer when only their words do.
 */
#include "InvitationWindow.h"

#include "LocalAddresses.h"
#include "PlainText.h"
#include "QrCodeImage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using porukano::guests::GuestSummary;
using porukano::guests::StopHolder;

namespace porukano {

namespace {

constexpr int QrModulePixels = 8;
// How long the counts of words may lag behind the phones.
constexpr int kCountsDelayMs = 250;

} // namespace

// Keeps a reference to the server, which must outlive the window. Qt::Window makes this a
// top-level window even when it has a parent. Nothing is opened here; that waits for
// openInvitation().
InvitationWindow::InvitationWindow(guests::GuestServer &server, const QList<guests::LocalAddress> &addresses,
                                   QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_server(server)
{
    setObjectName(u"InvitationWindow"_s);
    setWindowTitle(u"ゲストを招待"_s);

    m_qr = new QLabel(this);
    m_qr->setObjectName(u"QrCode"_s);
    // A picture says nothing to a screen reader by itself.
    m_qr->setAccessibleName(u"参加アドレスのQRコード"_s);
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setMinimumSize(320, 320);

    m_address = new QComboBox(this);
    m_address->setObjectName(u"AddressChoice"_s);
    for (const guests::LocalAddress &local : addresses) {
        const QString label = local.loopback ? u"%1（このパソコンだけ）"_s.arg(local.address.toString())
                                             : u"%1（%2）"_s.arg(local.address.toString(), local.interfaceName);
        // The item's data is the bare address, because openInvitation() parses it back and the
        // label also carries the interface name.
        m_address->addItem(visibleText(label), local.address.toString());
    }
    m_port = new QSpinBox(this);
    m_port->setObjectName(u"PortChoice"_s);
    // The range is that of a quint16, so the cast in openInvitation() loses nothing. The lowest
    // value, 0, shows as the special text.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(u"自動"_s);
    m_joinAddress = new QLineEdit(this);
    m_joinAddress->setObjectName(u"JoinAddress"_s);
    m_joinAddress->setReadOnly(true);
    m_status = plainLabel(QString(), this);
    m_status->setObjectName(u"InvitationStatus"_s);
    m_status->setWordWrap(true);

    m_guests = new QListWidget(this);
    m_guests->setObjectName(u"GuestList"_s);
    m_guests->setAccessibleName(u"ゲスト"_s);
    m_wordCount = plainLabel(QString(), this);
    m_remove = new QPushButton(u"ゲストを外す(&R)"_s, this);
    m_remove->setObjectName(u"RemoveGuest"_s);
    m_clear = new QPushButton(u"ことばを全部消す(&W)"_s, this);
    m_clear->setObjectName(u"ClearWords"_s);
    m_saveWords = new QPushButton(u"ゲストの言葉を保存(&S)..."_s, this);
    m_saveWords->setObjectName(u"SaveWords"_s);
    m_close = new QPushButton(u"招待を閉じる(&C)"_s, this);
    m_close->setObjectName(u"CloseInvitation"_s);

    m_together = new QRadioButton(u"ファイルの項目と一緒に配る(&T)"_s, this);
    m_together->setObjectName(u"DealTogether"_s);
    m_together->setChecked(true);
    m_instead = new QRadioButton(u"ゲストのことばだけで配る(&I)"_s, this);
    m_instead->setObjectName(u"DealInstead"_s);

    auto *form = new QFormLayout;
    form->addRow(u"アドレス(&A):"_s, m_address);
    form->addRow(u"ポート(&P):"_s, m_port);
    form->addRow(u"参加アドレス:"_s, m_joinAddress);

    auto *stops = new QGroupBox(u"スマートフォンのストップボタン"_s, this);
    auto *stopGrid = new QGridLayout(stops);
    for (int row = 0; row < 4; ++row) {
        m_stopTitles[row] = plainLabel(QString(), stops);
        m_stopHolders[row] = new QComboBox(stops);
        m_stopHolders[row]->setObjectName(u"StopHolder%1"_s.arg(row));
        stopGrid->addWidget(m_stopTitles[row], row, 0);
        stopGrid->addWidget(m_stopHolders[row], row, 1);
        // activated comes only from the user's choice, not from clear() or setCurrentIndex(), so
        // showStopHolders() can refill a box without writing a holder back to the room.
        connect(m_stopHolders[row], &QComboBox::activated, this,
                [this, row](int index) { StopHolder_Activated(row, index); });
    }
    auto *deal = new QGroupBox(u"ゲストのことば"_s, this);
    auto *dealBox = new QVBoxLayout(deal);
    dealBox->addWidget(m_together);
    dealBox->addWidget(m_instead);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_status);
    right->addWidget(plainLabel(u"ゲスト:"_s, this));
    right->addWidget(m_guests, 1);
    right->addWidget(m_wordCount);
    auto *guestButtons = new QHBoxLayout;
    guestButtons->addWidget(m_remove);
    guestButtons->addWidget(m_clear);
    right->addLayout(guestButtons);
    right->addWidget(m_saveWords, 0, Qt::AlignLeft);
    right->addWidget(deal);
    right->addWidget(stops);
    right->addWidget(m_close);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_qr, 1);
    layout->addLayout(right, 1);

    // Needs the title labels made in the loop above. These titles stand until the owner of the
    // window passes others.
    setRowTitles({u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s});
    connect(m_address, &QComboBox::activated, this, &InvitationWindow::AddressChoice_Activated);
    connect(m_port, &QSpinBox::editingFinished, this, &InvitationWindow::PortChoice_EditingFinished);
    connect(m_close, &QPushButton::clicked, this, &InvitationWindow::CloseInvitation_Clicked);
    connect(m_remove, &QPushButton::clicked, this, &InvitationWindow::RemoveGuest_Clicked);
    connect(m_clear, &QPushButton::clicked, this, &InvitationWindow::ClearWords_Clicked);
    connect(m_saveWords, &QPushButton::clicked, this, &InvitationWindow::SaveWords_Clicked);
    connect(&m_server, &guests::GuestServer::guestsChanged, this, &InvitationWindow::Server_GuestsChanged);
    m_countsLater.setSingleShot(true);
    m_countsLater.setInterval(kCountsDelayMs);
    connect(&m_countsLater, &QTimer::timeout, this, &InvitationWindow::showGuests);
    showGuests();
    // Needed although showGuests() has just run: with no guests the names equal the empty
    // m_namedInHolders, so that call leaves the boxes unfilled.
    showStopHolders();
}

bool InvitationWindow::openInvitation()
{
    const QHostAddress address(m_address->currentData().toString());
    // Stored before the outcome is known, so PortChoice_EditingFinished() compares with the port
    // last asked for, even after a failure.
    m_requestedPort = m_port->value();
    // With no address to choose from, the data is empty and the address null; the server is then
    // not asked to open at all.
    const bool ok = !address.isNull() && m_server.open(address, quint16(m_requestedPort));
    if (ok) {
        m_status->clear();
        // The room is new: it gets the rows' titles again.
        m_server.room().setRowTitles(m_titles);
    } else {
        m_status->setText(address.isNull()
                              ? u"招待に使えるアドレスがありません。"_s
                              : u"このアドレスでは招待を開けませんでした: %1"_s.arg(m_server.errorString()));
    }
    // Runs after a failure too, so the window shows whatever state the server is in now.
    showAddress();
    showGuests();
    // A new room holds every Stop button for the host again.
    showStopHolders();
    emit invitationChanged();
    return ok;
}

// The signal comes last, so a listener that calls qrImage() gets the picture already brought up to
// date.
void InvitationWindow::closeInvitation()
{
    m_server.close();
    showAddress();
    showGuests();
    showStopHolders();
    emit invitationChanged();
}

// The two radio buttons share a parent, so Qt keeps exactly one checked and asking one of them is
// enough.
ExtraItems::Mode InvitationWindow::dealMode() const
{
    return m_instead->isChecked() ? ExtraItems::Mode::Instead : ExtraItems::Mode::Together;
}

void InvitationWindow::setRowTitles(const std::array<QString, 4> &titles)
{
    m_titles = titles;
    for (int row = 0; row < 4; ++row)
        m_stopTitles[row]->setText(visibleText(titles[row]));
    // A closed server's room is left alone; openInvitation() hands over m_titles when it succeeds.
    if (m_server.isOpen())
        m_server.room().setRowTitles(titles);
}

void InvitationWindow::closeEvent(QCloseEvent *event)
{
    closeInvitation();
    event->accept();
}

void InvitationWindow::showAddress()
{
    const QUrl join = m_server.joinUrl();
    m_joinAddress->setText(join.toString(QUrl::FullyEncoded));
    // The whole address stays in view, for a guest who types it by hand.
    m_joinAddress->setMinimumWidth(m_joinAddress->fontMetrics().horizontalAdvance(m_joinAddress->text()) + 24);
    m_qrImage = join.isEmpty() ? QImage() : qrCodeImage(join.toEncoded(), QrModulePixels);
    m_qr->setPixmap(QPixmap::fromImage(m_qrImage));
    // A QLabel shows either a pixmap or a text, and setting one drops the other, so the text must
    // come after setPixmap().
    if (join.isEmpty())
        m_qr->setText(u"招待は閉じています"_s);
}

// Makes one line per guest of token, name and a connected flag, such as "t1, Ann, 1" with tabs
// between. The word count is left out, so a new word leaves the result equal to m_shownGuests,
// while a lost connection turns the 1 into 0 and differs.
QStringList InvitationWindow::whoIsIn(const QList<GuestSummary> &list)
{
    QStringList who;
    who.reserve(list.size());
    for (const GuestSummary &guest : list)
        who << guest.token + u'\t' + guest.name + (guest.connected ? u"\t1"_s : u"\t0"_s);
    return who;
}

void InvitationWindow::showGuests()
{
    // This redraw brings the counts up to date, so a pending delayed one is no longer needed.
    m_countsLater.stop();
    // Read before clear(), which drops the current item. The token finds the same guest again in
    // the new list, even if two guests share a name.
    const QString selected = selectedToken();
    m_guests->clear();
    const QList<GuestSummary> list = m_server.room().guests();
    for (const GuestSummary &guest : list) {
        const QString state = guest.connected ? QString() : u"（切断中）"_s;
        auto *item = new QListWidgetItem(u"%1 — %2 語%3"_s.arg(visibleText(guest.name)).arg(guest.words).arg(state));
        item->setData(Qt::UserRole, guest.token);
        m_guests->addItem(item);
        if (guest.token == selected)
            m_guests->setCurrentItem(item);
    }
    m_wordCount->setText(u"%1 人、ことば %2 個"_s.arg(list.size()).arg(m_server.room().wordCount()));
    m_remove->setEnabled(!list.isEmpty());
    m_clear->setEnabled(m_server.room().wordCount() > 0);
    m_saveWords->setEnabled(m_server.room().wordCount() > 0);
    // The Stop buttons' choices list the guests by name: they are made
    // again only when those change.
    QStringList named;
    for (const GuestSummary &guest : list)
        named << guest.token + u'\t' + guest.name;
    // The connected flag is not compared: a guest who drops out for a moment redraws the list but
    // not the Stop boxes.
    if (named != m_namedInHolders) {
        m_namedInHolders = named;
        showStopHolders();
    }
    m_shownGuests = whoIsIn(list);
}

// Entry 0 is the host, 1 is anyone, and the guests follow from 2. With two guests and the second
// as holder, the box counts 4 entries once that guest is added, so current becomes 3. A holder who
// is not among the guests shows as entry 0.
void InvitationWindow::showStopHolders()
{
    const QList<GuestSummary> list = m_server.room().guests();
    for (int row = 0; row < 4; ++row) {
        QComboBox *box = m_stopHolders[row];
        const StopHolder holder = m_server.room().stopHolder(row);
        box->clear();
        box->addItem(u"ホストだけ"_s, QString());
        box->addItem(u"だれでも（最初に押した人）"_s, u"*"_s);
        int current = holder.kind == StopHolder::Kind::Anyone ? 1 : 0;
        for (const GuestSummary &guest : list) {
            box->addItem(visibleText(guest.name), guest.token);
            if (holder.kind == StopHolder::Kind::Guest && holder.token == guest.token)
                current = box->count() - 1;
        }
        box->setCurrentIndex(current);
    }
}

// Empty when no guest is selected.
QString InvitationWindow::selectedToken() const
{
    const QListWidgetItem *item = m_guests->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// activated also fires when the same entry is picked again, so that too opens the invitation anew.
void InvitationWindow::AddressChoice_Activated(int)
{
    openInvitation();
}

void InvitationWindow::PortChoice_EditingFinished()
{
    // The field also finishes when the focus merely passes through it; only
    // another port than the one asked for opens the invitation anew (with a
    // new key, which sends every guest away).
    if (m_server.isOpen() && m_port->value() == m_requestedPort)
        return;
    openInvitation();
}

void InvitationWindow::CloseInvitation_Clicked()
{
    // Goes through closeEvent(), so the button and the window's own close control end the
    // invitation the same way.
    close();
}

void InvitationWindow::RemoveGuest_Clicked()
{
    const QString token = selectedToken();
    // The button is enabled whenever there are guests, even with none selected; then nothing
    // happens. The list is redrawn on guestsChanged, not here.
    if (!token.isEmpty())
        m_server.room().removeGuest(token);
}

void InvitationWindow::ClearWords_Clicked()
{
    m_server.room().clearWords();
}

void InvitationWindow::SaveWords_Clicked()
{
    emit saveWordsRequested();
}

// Shares its line with openInvitation(), which clears the note on success and replaces it with the
// error on failure.
void InvitationWindow::showNote(const QString &text)
{
    m_status->setText(text);
}

// Turns the item data set by showStopHolders() back into a holder: "*" is anyone, other text is a
// guest's token, and empty text leaves the default StopHolder.
void InvitationWindow::StopHolder_Activated(int row, int index)
{
    const QString chosen = m_stopHolders[row]->itemData(index).toString();
    StopHolder holder;
    if (chosen == u"*"_s)
        holder.kind = StopHolder::Kind::Anyone;
    else if (!chosen.isEmpty())
        holder = StopHolder{StopHolder::Kind::Guest, chosen};
    m_server.room().setStopHolder(row, holder);
}

void InvitationWindow::Server_GuestsChanged()
{
    // Who is in shows at once. The counts of words change with every word a
    // phone adds, a hundred times a second in a full room: they are shown
    // a few times a second, so that the game's loop stays free for its ticks.
    if (whoIsIn(m_server.room().guests()) != m_shownGuests) {
        showGuests();
        return;
    }
    // A running timer is not restarted. Otherwise words arriving less than 250 ms apart would keep
    // putting the redraw off.
    if (!m_countsLater.isActive())
        m_countsLater.start();
}

} // namespace porukano
