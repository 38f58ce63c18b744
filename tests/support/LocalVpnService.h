#pragma once

#include "support/HelperStandIn.h"
#include "support/OpenVpnTestServer.h"
#include "support/StunnelTestServer.h"
#include "support/TestHttpsServer.h"
#include "support/TestPki.h"

#include <QString>

// One VPN login's whole service on 127.0.0.1 for the GUI tests: the API (sign-in reply with one
// location "Local" that offers UDP, TCP and "Imitation HTTPS" and names the newest client, by
// default the client's own version, and the time-zone reply), OpenVPN
// servers for UDP and TCP, a stunnel server in front of the TCP one, and the helper stand-in that
// answers "supported" so the kill-switch and time-zone roads run. Points the client's environment
// (API host, CA file, helper socket) at them. Needs root and /dev/net/tun.
class LocalVpnService
{
public:
    static const QString kUser;
    static const QString kPassword;
    static const QString kLocation;
    static const QString kZone;
    static const QString kInstallerPath; // where an offered installer is served from

    ~LocalVpnService() { stop(); }

    bool start(const QString& folder, QString* error);
    void stop();

    TestHttpsServer& api() { return api_; }
    const TestPki& pki() const { return pki_; }
    const HelperStandIn& helper() const { return helper_; }
    int udpPort() const { return udpServer_.port(); }
    int tcpPort() const { return tcpServer_.port(); }
    // Holds both OpenVPN servers: a connection stays in its handshake until they are let go.
    void holdVpnServers(bool held)
    {
        udpServer_.setHeld(held);
        tcpServer_.setHeld(held);
    }

    // The sign-in reply, with the VPN password given (a wrong one makes every attempt fail).
    QByteArray signInReply(const QString& vpnPassword = kPassword) const;
    // The newest client the service names from now on (the update check reads the sign-in reply).
    void offerUpgrade(const QString& version, const QString& link);
    QString installerLink() const;

private:
    TestPki pki_;
    HelperStandIn helper_;
    OpenVpnTestServer udpServer_;
    OpenVpnTestServer tcpServer_;
    StunnelTestServer stunnelServer_;
    TestHttpsServer api_;
    int tlsPort_ = 0;
    QString upgradeVersion_;
    QString upgradeLink_;
};
