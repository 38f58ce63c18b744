/*
 * Plays the client's part against the local servers: location() packs addresses, ports and
 * credentials into a ServerInfo, and write() combines such an entry with the test PKI's
 * certificate, key and CA into a configuration for the writer. The stealth road has to bring the
 * stunnel up first, because the configuration needs its local port.
 */
#include "support/LocalClientConfig.h"

#include "support/TestPki.h"
#include "vpn/ConfigServer.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/StunnelManager.h"

#include <QSignalSpy>

namespace LocalClientConfig {

ServerInfo location(const QString& name, const QString& ip, int udpPort, int tcpPort, int tlsPort,
                    const QString& user, const QString& password)
{
    ServerInfo info;
    info.name = name;
    info.flag = QStringLiteral("de");
    info.ip = ip;
    info.user = user;
    info.password = password;
    info.udpPorts = QStringList { QString::number(udpPort) };
    info.tcpPorts = QStringList { QString::number(tcpPort) };
    info.sslPort = tlsPort;
    info.sni = QStringLiteral("vpn.example.com");
    info.protocol = 4;
    return info;
}

bool write(const QString& proto, const ServerInfo& server, const TestPki& pki,
           VpnClientTemplate::Device device, MakeOVPNFile* writer, StunnelManager* stunnel)
{
    ConfigServer config;
    config.proto = proto;
    config.host = server.ip;
    config.cert = TestPki::read(pki.clientCert());
    config.key = TestPki::read(pki.clientKey());
    config.config = VpnClientTemplate::make(TestPki::read(pki.caCert()), device);
    if (proto == QLatin1String("stealth")) {
        QSignalSpy ready(stunnel, &StunnelManager::ready);
        stunnel->start(server.ip, server.sslPort, server.sni);
        // wait() runs the event loop for up to 15 seconds and counts only signals emitted after it
        // is called. The stunnel is left running afterwards, since the written configuration
        // connects through it.
        if (!ready.wait(15000))
            return false;
        config.localPort = stunnel->localPort();
        return writer->makeStealthOvpn(config);
    }
    // Any other proto than "stealth" and "udp" gets the TCP ports.
    config.ports = proto == QLatin1String("udp") ? server.udpPorts : server.tcpPorts;
    return writer->makeOvpn(config);
}

} // namespace LocalClientConfig
