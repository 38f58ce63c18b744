#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Builds the service's sign-in reply (values in Base64) for tests and the demo service: VPN logins
// with their passwords and expiry, servers, per-login certificates and keys, and the template.
class ServiceReply
{
public:
    struct Login
    {
        QString user;
        QString password;
        QDateTime expire; // invalid: no expiry given
    };
    struct Server
    {
        QString name;
        QString ip;
        QString flag;
        QString user;
        QStringList tcpPorts;
        QStringList udpPorts;
        int sslPort = 0;
        QString sni;
        int group = 1;
    };

    void addLogin(const Login& login) { logins_ << login; }
    void addServer(const Server& server) { servers_ << server; }
    void setCertificate(const QString& user, const QByteArray& cert, const QByteArray& key);
    void setConfig(const QByteArray& config) { config_ = config; }
    // The newest client the service offers (the update check reads the same reply); none when
    // both are empty.
    void setUpgrade(const QString& version, const QString& link)
    {
        upgradeVersion_ = version;
        upgradeLink_ = link;
    }

    QByteArray signIn(bool lite = false) const;
    static QByteArray timezone(const QString& zone);
    static QByteArray buyLink(const QString& link);
    // A reply that carries only the "upgrade" element (what the update check reads of it).
    static QByteArray upgrade(const QString& version, const QString& link);

private:
    QList<Login> logins_;
    QList<Server> servers_;
    QList<QPair<QString, QPair<QByteArray, QByteArray>>> keys_;
    QByteArray config_;
    QString upgradeVersion_;
    QString upgradeLink_;
};
