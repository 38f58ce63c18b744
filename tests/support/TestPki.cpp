/*
 * Makes test certificates by running the openssl program step by step in one folder. generate()
 * stores the folder first, because each openssl() run works there and names its files relative to
 * it; the self-signed CA comes before the two certificates it signs. The first failing run ends
 * generation, with the files made so far left in place.
 */
#include "support/TestPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// Succeeds only if the program ends by itself with exit code 0 within 30 seconds. Output and error
// streams are merged, so *error, which must not be null, gets whatever openssl printed on either.
bool TestPki::openssl(const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(folder_);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2")
                     .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestPki::generate(const QString& folder, QString* error)
{
    folder_ = folder;
    QDir().mkpath(folder);
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    write(QStringLiteral("server.ext"),
          "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\nextendedKeyUsage=serverAuth\n");
    write(QStringLiteral("client.ext"),
          "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\nextendedKeyUsage=clientAuth\n");
    // -nodes leaves the keys without a passphrase, so openssl does not ask for one.
    const QStringList ecKey { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    if (!openssl(QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
                     + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                     QStringLiteral("-out"), QStringLiteral("ca.crt"),
                                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=Vantrel Test CA") },
                 error))
        return false;
    for (const QString& name : { QStringLiteral("server"), QStringLiteral("client") }) {
        if (!openssl(QStringList { QStringLiteral("req") } + ecKey
                         + QStringList { QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                         QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                         QStringLiteral("-subj"), QStringLiteral("/CN=") + name },
                     error))
            return false;
        // The extensions come from the .ext file at signing, because the request does not carry
        // them: server.ext gives server.crt serverAuth, client.ext gives client.crt clientAuth.
        // -CAcreateserial makes the CA's serial file when it is missing.
        if (!openssl({ QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                       QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                       QStringLiteral("-out"), name + QStringLiteral(".crt"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"), name + QStringLiteral(".ext") },
                     error))
            return false;
    }
    return true;
}

// Returns an empty array when the file cannot be opened, the same as for an empty file.
QByteArray TestPki::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
