#pragma once

#include <QList>
#include <QSslConfiguration>

class QSslCertificate;

// The certificate authorities the client trusts for its own HTTPS traffic (the API, the installer
// download): the system store, plus the PEM file named by VANTREL_CA_FILE for tests and private
// deployments. Verification itself is never relaxed.
namespace trustedCertificates {

// The CAs of VANTREL_CA_FILE; empty when the variable is unset or the file holds none.
QList<QSslCertificate> extraCaCertificates();

// config with TLS 1.0 or later, peer verification on, and the extra CAs trusted besides the
// system store.
QSslConfiguration verifyingConfiguration(QSslConfiguration config);

} // namespace trustedCertificates
