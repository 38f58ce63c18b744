#pragma once

#include "core/ServerInfo.h"
#include "support/VpnClientTemplate.h"

#include <QString>

class MakeOVPNFile;
class StunnelManager;
class TestPki;

// The client side of the local OpenVPN test servers: their location as the service would list it,
// and the OpenVPN configuration the connect screen writes for it.
namespace LocalClientConfig {
ServerInfo location(const QString& name, const QString& ip, int udpPort, int tcpPort, int tlsPort,
                    const QString& user, const QString& password);
// Writes the configuration for proto ("udp", "tcp" or "stealth"). For "stealth" OpenVPN goes through
// the local stunnel, which is started first and waited for, as the connect screen does it. False when
// the stunnel does not get ready or the file cannot be written.
bool write(const QString& proto, const ServerInfo& server, const TestPki& pki,
           VpnClientTemplate::Device device, MakeOVPNFile* writer, StunnelManager* stunnel);
} // namespace LocalClientConfig
