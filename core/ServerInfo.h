#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One VPN server as the service describes it. Its record text is the element form of the cached
// server list: 13 fields separated by ";", ports joined with ".".
struct ServerInfo
{
    ServerInfo() = default;
    explicit ServerInfo(const QString& record);

    QString toString() const;

    QString name;
    QString flag;
    QString title;
    QString ip;
    QString user;
    QString password;
    QStringList tcpPorts;
    QStringList udpPorts;
    int ping = 0;
    bool favorite = false;
    int sslPort = 0;
    QString group;
    int type = 1; // 1 standard server, 2 Double VPN server
    int protocol = 4; // the OpenVPN engine; the transport follows the protocol setting
    QString sni;
};

Q_DECLARE_METATYPE(ServerInfo)
