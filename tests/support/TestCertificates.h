#pragma once

#include <QString>

// Throw-away certificates for a local TLS server, made with the openssl program:
// - a test CA and a server certificate it signed, valid for 127.0.0.1 and localhost;
// - a second, unrelated CA with its own server certificate for the same names, which a client
//   trusting only the first CA must refuse.
// All files are PEM, in the folder given to generate().
class TestCertificates
{
public:
    // Creates the files in folder (which must exist). False, with errorString(), when openssl fails.
    bool generate(const QString& folder);

    QString caFile() const { return folder_ + QStringLiteral("/ca.pem"); }
    QString serverCertificateFile() const { return folder_ + QStringLiteral("/server.pem"); }
    QString serverKeyFile() const { return folder_ + QStringLiteral("/server.key"); }
    QString otherCaFile() const { return folder_ + QStringLiteral("/other-ca.pem"); }
    QString otherCertificateFile() const { return folder_ + QStringLiteral("/other-server.pem"); }
    QString otherKeyFile() const { return folder_ + QStringLiteral("/other-server.key"); }
    QString errorString() const { return error_; }

private:
    bool makeCa(const QString& name, const QString& subject);
    bool makeServer(const QString& name, const QString& caName);
    bool openssl(const QStringList& arguments);

    QString folder_;
    QString error_;
};
