#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace porukano::guests {

// An address this machine could invite guests on, with the name of its
// interface for the host's choice.
struct LocalAddress
{
    QHostAddress address;
    QString interfaceName;
    bool loopback = false;
};

// The addresses of the interfaces that are up: IPv4 and global IPv6 ones,
// loopback last, the interface with the default route first.
QList<LocalAddress> localAddresses();

// The interface that carries the default route, from the text of Linux's
// /proc/net/route; empty text when the table has none.
QString defaultRouteInterface(const QString &routeTable);

} // namespace porukano::guests
