#pragma once

#include <QByteArray>

// An OpenVPN client template of the kind the service delivers, for the local test servers: lines for
// one transport commented as "#udp ", "#tcp " and "#stealth ", no tunnel device ("dev null") and no
// address or route changes on this host, credentials asked through the management interface, and a
// few Windows-only directives that the configuration writer must make OpenVPN on Linux skip. It has
// no management-hold: the client never releases a hold. With Device::Tunnel it has a real tun device
// that takes what the server pushes (a placed OpenVpnTestServer pushes no default route).
namespace VpnClientTemplate {
enum class Device {
    None, // "dev null": OpenVPN connects, nothing is carried
    Tunnel, // "dev tun", taking the address and the route to the VPN network that the server pushes
};
QByteArray make(const QByteArray& caPem, Device device = Device::None);
} // namespace VpnClientTemplate
