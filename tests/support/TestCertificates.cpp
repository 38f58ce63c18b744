/*
 * Runs the openssl program to make two separate CAs, each with one server certificate, under fixed
 * file names in one folder. generate() writes the shared extension file first, since makeServer()
 * signs with it, and makes each CA before the server that needs its key. Every step goes through
 * openssl(), which blocks until the program ends and leaves the reason of a failure in error_.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {

const QString kDays = QStringLiteral("3");

// -nodes leaves the private key unencrypted; otherwise openssl would ask for a passphrase and the
// test would hang.
QStringList ecKey()
{
    return { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
}

} // namespace

bool TestCertificates::generate(const QString& folder)
{
    folder_ = folder;
    error_.clear();
    QFile extensions(folder_ + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write ") + extensions.fileName();
        return false;
    }
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    // The && chain stops at the first failure, so error_ describes the step that broke. Files from
    // the earlier steps stay in the folder.
    return makeCa(QStringLiteral("ca"), QStringLiteral("/CN=Vantrel Test CA"))
        && makeServer(QStringLiteral("server"), QStringLiteral("ca"))
        && makeCa(QStringLiteral("other-ca"), QStringLiteral("/CN=Unrelated Test CA"))
        && makeServer(QStringLiteral("other-server"), QStringLiteral("other-ca"));
}

// With -x509, req writes a self-signed certificate directly instead of a signing request.
bool TestCertificates::makeCa(const QString& name, const QString& subject)
{
    const QString base = folder_ + QLatin1Char('/') + name;
    return openssl(QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey()
                   + QStringList { QStringLiteral("-keyout"), base + QStringLiteral(".key"),
                                   QStringLiteral("-out"), base + QStringLiteral(".pem"),
                                   QStringLiteral("-days"), kDays, QStringLiteral("-subj"), subject });
}

// Takes two runs: a request with a new key, then the CA's signature over it. The extensions are
// given at signing, because x509 -req does not take them from the request by default. The key and
// certificate of caName must already exist.
bool TestCertificates::makeServer(const QString& name, const QString& caName)
{
    const QString base = folder_ + QLatin1Char('/') + name;
    const QString ca = folder_ + QLatin1Char('/') + caName;
    return openssl(QStringList { QStringLiteral("req") } + ecKey()
                   + QStringList { QStringLiteral("-keyout"), base + QStringLiteral(".key"),
                                   QStringLiteral("-out"), base + QStringLiteral(".csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1") })
        && openssl({ QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     base + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                     QStringLiteral("-CAkey"), ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), base + QStringLiteral(".pem"), QStringLiteral("-days"), kDays,
                     QStringLiteral("-extfile"), folder_ + QStringLiteral("/server.ext") });
}

bool TestCertificates::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is false both when openssl cannot be started and when it runs for more
    // than 60 seconds; a crash and a nonzero exit code are told apart from success separately.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // Both texts go into one arg() call, so a %1 within openssl's output is not taken for a
        // placeholder.
        error_
            = QStringLiteral("openssl %1 failed: %2")
                  .arg(arguments.value(0), QString::fromLocal8Bit(process.readAll()) + process.errorString());
        return false;
    }
    return true;
}
