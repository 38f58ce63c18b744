/*
 * Keeps the protocols in one fixed table and looks rows up by code or id, returning a copy. The
 * row of id -1 ends the search and is also the answer when nothing matches, so it must stay last.
 */
#include "core/VpnProtocol.h"

#include <QCoreApplication>

namespace {

const VpnProtocol kTable[] = {
    { 5, QStringLiteral("tcp"), QT_TRANSLATE_NOOP("VpnProtocol", "OpenVPN TCP (safer)") },
    { 4, QStringLiteral("udp"), QT_TRANSLATE_NOOP("VpnProtocol", "OpenVPN UDP (faster)") },
    { 6, QStringLiteral("stealth"), QT_TRANSLATE_NOOP("VpnProtocol", "Imitation HTTPS") },
    { -1, QString(), nullptr },
};

template<typename Match>
VpnProtocol find(Match match)
{
    // For id 4 the loop passes row 5 and returns "udp"; for id 7 it stops at the end row.
    const VpnProtocol* row = kTable;
    for (; row->id != -1; ++row) {
        if (match(*row))
            return *row;
    }
    return *row;
}

} // namespace

QString VpnProtocol::translatedTitle() const
{
    // The end row has a null title, which gives an empty text.
    return title ? QCoreApplication::translate("VpnProtocol", title) : QString();
}

const VpnProtocol* vpnProtocols()
{
    return kTable;
}

VpnProtocol protocolByCode(const QString& code)
{
    return find([&](const VpnProtocol& row) { return row.code == code; });
}

VpnProtocol protocolById(int id)
{
    return find([&](const VpnProtocol& row) { return row.id == id; });
}
