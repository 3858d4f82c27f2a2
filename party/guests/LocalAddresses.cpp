#include "LocalAddresses.h"

#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace porukano::guests {

QString defaultRouteInterface(const QString &routeTable)
{
    // Columns: Iface Destination Gateway Flags ... Mask; the default route
    // has destination and mask 0 and the route-is-up flag (1).
    const QStringList lines = routeTable.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        if (fields.size() < 8)
            continue;
        bool flagsOk = false;
        const uint flags = fields[3].toUInt(&flagsOk, 16);
        if (fields[1] == "00000000"_L1 && fields[7] == "00000000"_L1 && flagsOk && (flags & 1u))
            return fields[0];
    }
    return {};
}

namespace {

QString routedInterface()
{
    QFile table(u"/proc/net/route"_s);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The table is small; a bound keeps a strange file from costing more.
    return defaultRouteInterface(QString::fromLatin1(table.read(64 * 1024)));
}

} // namespace

QList<LocalAddress> localAddresses()
{
    const QString routed = routedInterface();
    QList<LocalAddress> list;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // Link-local IPv6 needs a scope that a phone's browser cannot be
            // given in an address.
            if (address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal())
                continue;
            if (address.protocol() != QAbstractSocket::IPv4Protocol
                && address.protocol() != QAbstractSocket::IPv6Protocol)
                continue;
            list.append(LocalAddress{address, interface.name(), address.isLoopback()});
        }
    }
    // The routed interface's IPv4 address first, then other networks, then
    // IPv6, loopback last.
    auto rank = [&](const LocalAddress &a) {
        int r = a.loopback ? 4 : 2;
        if (a.interfaceName == routed && !a.loopback)
            r = 0;
        if (a.address.protocol() == QAbstractSocket::IPv6Protocol)
            ++r;
        return r;
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const LocalAddress &a, const LocalAddress &b) { return rank(a) < rank(b); });
    return list;
}

} // namespace porukano::guests
