#pragma once

#include "vpn/ConfigServer.h"

#include <QString>

#include <memory>

class QFile;

// Writes the OpenVPN client configuration of one connection. The file holds the private key: every
// job writes a fresh file (0600) in this process's private session folder and removes the one
// before it, and the writer removes its last file when it goes. The engine removes the file as soon
// as the helper has taken its copy, so a file may already be gone when the writer looks for it.
class MakeOVPNFile
{
public:
    MakeOVPNFile();
    ~MakeOVPNFile();
    MakeOVPNFile(const MakeOVPNFile&) = delete;
    MakeOVPNFile& operator=(const MakeOVPNFile&) = delete;

    // OpenVPN over UDP or TCP straight to the server.
    bool makeOvpn(const ConfigServer& config);
    // OpenVPN over TCP to the local stunnel of "Imitation HTTPS".
    bool makeStealthOvpn(const ConfigServer& config);

    // Directives of OpenVPN for Windows (or since removed) that the service's template may hold and
    // that OpenVPN on Linux would stop at.
    static QByteArray ignoreUnknownOptionLine();

    QString fileName;
    bool ok = false;

private:
    bool openEmpty();
    bool refuse();
    void finish(const ConfigServer& config, QByteArray templateText);
    void removeFile();

    std::unique_ptr<QFile> file;
};
