#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the OpenVPN configuration job needs for one connection. Copied into the job.
struct ConfigServer
{
    QStringList ports; // server ports of the chosen transport, in the service's order
    QString proto; // "udp", "tcp" or "stealth"
    QString host; // the server's address
    QByteArray cert;
    QByteArray key;
    QByteArray config; // the service's configuration template
    int localPort = 0; // local stunnel port ("stealth" only)
};
