#pragma once

#include "vpn/ConfigServer.h"

#include <QString>
#include <QTemporaryFile>

// Writes the OpenVPN client configuration of one connection into one temporary file, rewritten by
// every job and removed when the writer goes. The file holds the private key, so it is readable by
// its owner only.
class MakeOVPNFile
{
public:
    MakeOVPNFile();

    // OpenVPN over UDP or TCP straight to the server.
    bool makeOvpn(const ConfigServer& config);
    // OpenVPN over TCP to the local stunnel of "Imitation HTTPS".
    bool makeStealthOvpn(const ConfigServer& config);

    // Directives of OpenVPN for Windows (or since removed) that the service's template may hold and
    // that OpenVPN on Linux would stop at.
    static QByteArray ignoreUnknownOptionLine();

    QTemporaryFile file;
    QString fileName;
    bool ok = false;

private:
    bool openEmpty();
    bool refuse();
    void finish(const ConfigServer& config, QByteArray templateText);
};
