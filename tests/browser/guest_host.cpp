// The game as the browser test drives it: a main window on the offscreen
// platform with an invitation open on loopback, steered by one command a
// line on standard input, answering one line each on standard output.
//
//   url                 the join address
//   mode instead|together
//   holder ROW NAME     the guest named NAME holds row ROW's Stop button
//   start               the Start command
//   press ROW           the host's own Stop button of a row
//   pressed ROW         "yes" once the row's Stop was pressed, else "no"
//   spinning            "yes" while the rows spin, else "no"
//   items               the four items the rows show, TAB between
//   guests              the guests' names and whether each is connected
//   quit

#include "GuestServer.h"
#include "GuestsFeature.h"
#include "InvitationWindow.h"
#include "MainWindowHarness.h"
#include "PartyFeatures.h"
#include "ReelCell.h"
#include "ReelGame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace porukano;
using namespace porukano::test;
using namespace Qt::Literals::StringLiterals;

namespace {

void answer(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Harness h;
    h.party.guestAddresses = [] { return QStringList{u"127.0.0.1"_s}; };
    h.store.values.insert(u"StopMode"_s, u" 1"_s);
    h.store.values.insert(u"StopCount"_s, u" 0"_s);
    MainWindow &window = h.open();
    const QString path = h.writeFile(u"party.DAT"_s, u"=いつ\n朝\n夜\n*****\n=どこで\n@で\n駅\n*****\n"
                                                     u"=だれが\n@が\n猫\n*****\n=何をした\n走った\n寝た\n"_s);
    h.chooser.answers = {path};
    window.findChild<QAction *>(u"Menu4_Invite"_s)->trigger();
    GuestsFeature &guests = window.party().guests();
    InvitationWindow *invitation = guests.invitationWindow();

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string raw;
        if (!std::getline(std::cin, raw)) {
            app.quit();
            return;
        }
        const QStringList words = QString::fromStdString(raw).split(u' ', Qt::SkipEmptyParts);
        const QString command = words.value(0);
        const auto stopButton = [&](int row) { return window.findChild<QPushButton *>(u"Command1_%1"_s.arg(row)); };
        if (command == u"url"_s) {
            answer(guests.joinUrl().toString());
        } else if (command == u"mode"_s) {
            invitation->findChild<QRadioButton *>(words.value(1) == u"instead"_s ? u"DealInstead"_s : u"DealTogether"_s)
                ->click();
            answer(u"ok"_s);
        } else if (command == u"holder"_s) {
            const int row = words.value(1).toInt();
            auto *box = invitation->findChild<QComboBox *>(u"StopHolder%1"_s.arg(row));
            const int index = box ? box->findText(words.value(2)) : -1;
            if (index >= 0) {
                box->setCurrentIndex(index);
                emit box->activated(index);
            }
            answer(index >= 0 ? u"ok"_s : u"no such guest"_s);
        } else if (command == u"start"_s) {
            window.findChild<QAction *>(u"Menu1_2"_s)->trigger();
            answer(window.game().isSpinning() ? u"ok"_s : u"not spinning"_s);
        } else if (command == u"press"_s) {
            stopButton(words.value(1).toInt())->click();
            answer(u"ok"_s);
        } else if (command == u"pressed"_s) {
            answer(window.game().isStopPressed(words.value(1).toInt()) ? u"yes"_s : u"no"_s);
        } else if (command == u"spinning"_s) {
            answer(window.game().isSpinning() ? u"yes"_s : u"no"_s);
        } else if (command == u"items"_s) {
            QStringList items;
            for (int row = 0; row < 4; ++row)
                items << window.findChild<ReelCell *>(u"Label2_%1"_s.arg(row))->text();
            answer(items.join(u'\t'));
        } else if (command == u"guests"_s) {
            QStringList list;
            for (const guests::GuestSummary &guest : guests.server()->room().guests())
                list << guest.name + (guest.connected ? u":on"_s : u":off"_s);
            answer(list.join(u'\t'));
        } else if (command == u"quit"_s) {
            answer(u"bye"_s);
            app.quit();
        } else {
            answer(u"unknown command"_s);
        }
    });
    answer(u"ready"_s);
    return app.exec();
}
