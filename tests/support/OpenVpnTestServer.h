#pragma once

#include "support/ChildProcess.h"
#include <QString>

class TestPki;

// A real OpenVPN server on 127.0.0.1 (Debian's openvpn, run directly), UDP or TCP, that checks a
// user name and password with a small verify script. Its tun device is made but never configured
// (ifconfig-noexec, route-noexec), so the host's addresses and routes stay as they are. Needs root
// and /dev/net/tun (see ensureTunDevice()).
class OpenVpnTestServer
{
public:
    ~OpenVpnTestServer();

    // The /dev/net/tun device node, made with mknod when missing. False with a reason when it cannot
    // be had (tests then skip).
    static bool ensureTunDevice(QString* reason);

    // Starts the server in folder (its configuration, script and log go there) and waits until it
    // has finished its start. proto is "udp" or "tcp".
    bool start(const TestPki& pki, const QString& folder, const QString& proto, int port, const QString& user,
               const QString& password, QString* error);
    void stop();
    // A held server answers nothing (it is stopped), so a client's connection waits at its
    // handshake until the server is let go again.
    void setHeld(bool held);

    int port() const { return port_; }
    QString logText() const;

private:
    ChildProcess process_;
    QString logPath_;
    int port_ = 0;
};
