#include "api/TrustedCertificates.h"

#include <QDebug>
#include <QFile>
#include <QSslCertificate>
#include <QSslSocket>

namespace {

// Reading the system store parses every certificate in it (over 100 ms); it does not change
// while the program runs, so it is read once, when the first request that needs it is made.
const QList<QSslCertificate>& systemCaCertificates()
{
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

} // namespace

namespace trustedCertificates {

QList<QSslCertificate> extraCaCertificates()
{
    const QString path = qEnvironmentVariable("VANTREL_CA_FILE");
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read the CA file" << path;
        return {};
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        qWarning() << "No certificate in the CA file" << path;
    return certificates;
}

QSslConfiguration verifyingConfiguration(QSslConfiguration config)
{
    config.setProtocol(QSsl::SecureProtocols);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> extra = extraCaCertificates();
    // Setting a CA list switches off the on-demand system store, so the system CAs go in too.
    if (!extra.isEmpty())
        config.setCaCertificates(systemCaCertificates() + extra);
    return config;
}

} // namespace trustedCertificates
