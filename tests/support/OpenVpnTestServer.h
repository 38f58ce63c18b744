#pragma once

#include "support/ChildProcess.h"
#include <QString>

class NetworkNamespace;
class TestPki;

// A real OpenVPN server (Debian's openvpn, run directly), UDP or TCP, that checks a user name and
// password with a small verify script. By default it listens on 127.0.0.1 and its tun device is made
// but never configured (ifconfig-noexec, route-noexec), so the host's addresses and routes stay as
// they are. Placed in a network namespace, it listens there and carries packets: its tun device
// takes the network's first address and each client is pushed one of the same /24. Needs root and
// /dev/net/tun (see ensureTunDevice()).
class OpenVpnTestServer
{
public:
    ~OpenVpnTestServer();

    // The /dev/net/tun device node, made with mknod when missing. False with a reason when it cannot
    // be had (tests then skip).
    static bool ensureTunDevice(QString* reason);

    // Before start(): run inside ns, on its inner address, with a tunnel on network ("10.a.b").
    void placeIn(const NetworkNamespace& ns, const QString& network);
    // Starts the server in folder (its configuration, script and log go there) and waits until it
    // has finished its start. proto is "udp" or "tcp".
    bool start(const TestPki& pki, const QString& folder, const QString& proto, int port, const QString& user,
               const QString& password, QString* error);
    void stop();
    // A held server answers nothing (it is stopped), so a client's connection waits at its
    // handshake until the server is let go again.
    void setHeld(bool held);

    int port() const { return port_; }
    // The address the server listens on, and its own address inside the tunnel (placed servers).
    QString listenAddress() const { return listenAddress_; }
    QString tunnelAddress() const { return network_.isEmpty() ? QString() : network_ + QStringLiteral(".1"); }
    QString logText() const;

private:
    QByteArray tunnelLines() const;

    ChildProcess process_;
    QString logPath_;
    int port_ = 0;
    QString listenAddress_ = QStringLiteral("127.0.0.1");
    QString network_;
    const NetworkNamespace* namespace_ = nullptr;
};
