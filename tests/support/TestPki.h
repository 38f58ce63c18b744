#pragma once

#include <QByteArray>
#include <QString>

// A throw-away PKI made with the openssl command-line tool: a CA, a server certificate (serverAuth)
// and a client certificate (clientAuth), EC keys so that generation takes milliseconds. Every file is
// PEM in the folder given to generate().
class TestPki
{
public:
    // Writes ca.crt, server.crt, server.key, client.crt and client.key into folder. On failure
    // returns false and puts openssl's complaint into *error.
    bool generate(const QString& folder, QString* error);

    QString folder() const { return folder_; }
    QString caCert() const { return folder_ + QStringLiteral("/ca.crt"); }
    QString serverCert() const { return folder_ + QStringLiteral("/server.crt"); }
    QString serverKey() const { return folder_ + QStringLiteral("/server.key"); }
    QString clientCert() const { return folder_ + QStringLiteral("/client.crt"); }
    QString clientKey() const { return folder_ + QStringLiteral("/client.key"); }

    static QByteArray read(const QString& path);

private:
    bool openssl(const QStringList& arguments, QString* error);
    QString folder_;
};
