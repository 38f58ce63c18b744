#pragma once

#include <QDateTime>
#include <QString>

// One VPN login of the account with its password and the end of its subscription.
class VpnUser
{
public:
    VpnUser() = default;
    VpnUser(const QString& login, const QString& password, const QDateTime& expire);

    QString login() const { return login_; }
    QString password() const { return password_; }
    QDateTime expire() const { return expire_; } // invalid when the service gave none

private:
    QString login_;
    QString password_;
    QDateTime expire_;
};
