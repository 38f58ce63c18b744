/*
 * Builds a small certificate hierarchy with the openssl program and signs installers with its keys
 * through the project's shell script. generate() must succeed first: it sets the folder that the
 * other steps work in and makes the keys and certificates that signFile() looks up by signer. Each
 * signer is a set of files sharing a base name, and most differ from the good publisher in one
 * property, such as validity, usage or root. sign() wraps signFile() for data held in memory.
 */
#include "support/SignedInstaller.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QtEndian>

namespace {

// Ties a signer to the base name of its .key, .csr and .crt files.
struct SignerFiles
{
    SignedInstaller::Signer signer;
    const char* name;
};

// A new Signer needs a row here and an issue() call in generate(); without the row its name is
// empty and its paths are just ".crt" and ".key".
const SignerFiles kSigners[] = {
    { SignedInstaller::Signer::Publisher, "publisher" },
    { SignedInstaller::Signer::RsaPublisher, "rsa-publisher" },
    { SignedInstaller::Signer::OtherPublisher, "other-publisher" },
    { SignedInstaller::Signer::NotCodeSigning, "server-auth" },
    { SignedInstaller::Signer::NoUsage, "no-usage" },
    { SignedInstaller::Signer::Expired, "expired" },
    { SignedInstaller::Signer::NotYetValid, "not-yet-valid" },
    { SignedInstaller::Signer::UntrustedRoot, "untrusted" },
};

QString signerName(SignedInstaller::Signer signer)
{
    for (const SignerFiles& files : kSigners) {
        if (files.signer == signer)
            return QString::fromLatin1(files.name);
    }
    return {};
}

// Extensions of the certificates the issuers sign; copied from no request.
const char kExtensions[] = "[ ca_cert ]\n"
                           "basicConstraints = critical,CA:TRUE,pathlen:0\n"
                           "keyUsage = critical,keyCertSign,cRLSign\n"
                           "subjectKeyIdentifier = hash\n"
                           "authorityKeyIdentifier = keyid\n"
                           "[ code_signing ]\n"
                           "basicConstraints = critical,CA:FALSE\n"
                           "keyUsage = critical,digitalSignature\n"
                           "extendedKeyUsage = codeSigning\n"
                           "subjectKeyIdentifier = hash\n"
                           "authorityKeyIdentifier = keyid\n"
                           "[ server_auth ]\n"
                           "basicConstraints = critical,CA:FALSE\n"
                           "keyUsage = critical,digitalSignature\n"
                           "extendedKeyUsage = serverAuth\n"
                           "[ no_usage ]\n"
                           "basicConstraints = critical,CA:FALSE\n"
                           "keyUsage = critical,digitalSignature\n";

// Empty content succeeds too, since 0 bytes written equals its size; writeIssuerConfig() makes the
// empty database this way.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// openssl ca takes its dates as UTCTime.
QString utcTime(int days)
{
    // The quotes make Z a literal letter, and the time has to be UTC for it to be true. Negative
    // days lie in the past: -1 is this time yesterday.
    return QDateTime::currentDateTimeUtc().addDays(days).toString(QStringLiteral("yyMMddHHmmss'Z'"));
}

} // namespace

// Runs in folder_, which is why the callers and the issuer configurations can use bare file names.
// Standard error is merged into the output, so the error text holds openssl's own message.
bool SignedInstaller::openssl(const QStringList& arguments, QString* error) const
{
    QProcess process;
    process.setWorkingDirectory(folder_);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is also false when the program could not be started, so a missing openssl
    // ends here too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2")
                     .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// Writes what "openssl ca" needs to sign as this issuer: its configuration, an empty database and
// a first serial number. unique_subject = no matters because the intermediate signs several
// certificates with the same publisher name, and the second would otherwise be refused.
// copy_extensions = none leaves the chosen section as the only source of extensions. Calling it
// again resets the database and the serial.
bool SignedInstaller::writeIssuerConfig(const QString& issuer) const
{
    const QByteArray name = issuer.toLatin1();
    const QByteArray config = "[ ca ]\ndefault_ca = issuer\n[ issuer ]\n"
                              "database = "
        + name + ".db\nserial = " + name + ".serial\nnew_certs_dir = issued\ncertificate = " + name
        + ".crt\nprivate_key = " + name
        + ".key\ndefault_md = sha256\npolicy = any_name\nunique_subject = no\n"
          "email_in_dn = no\ncopy_extensions = none\n[ any_name ]\ncommonName = supplied\n"
        + kExtensions;
    return writeFile(file(issuer + QStringLiteral(".cnf")), config)
        && writeFile(file(issuer + QStringLiteral(".db")), {})
        && writeFile(file(issuer + QStringLiteral(".serial")), "1000\n");
}

// Makes a self-signed certificate with an unencrypted P-256 key, valid for 3 days, then the files
// that let issue() sign with it. The name becomes both the file base name and the issuer name that
// issue() expects.
bool SignedInstaller::makeRoot(const QString& name, const QString& subject, QString* error) const
{
    return openssl({ QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                     QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                     QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                     name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("3"),
                     QStringLiteral("-subj"), QStringLiteral("/CN=") + subject, QStringLiteral("-addext"),
                     QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                     QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") },
                   error)
        && writeIssuerConfig(name);
}

// A key and a certificate for it, signed by issuer with the extensions of that section, valid from
// fromDays to toDays around now.
bool SignedInstaller::issue(const QString& name, const QString& issuer, const QString& subject,
                            const QString& extensions, int fromDays, int toDays, const QString& keyType,
                            QString* error) const
{
    QStringList request { QStringLiteral("req"), QStringLiteral("-newkey"), keyType };
    // An EC key takes its curve as a separate option, while an RSA type such as "rsa:2048" carries
    // its size in the type itself.
    if (keyType == QLatin1String("ec"))
        request << QStringLiteral("-pkeyopt") << QStringLiteral("ec_paramgen_curve:prime256v1");
    request << QStringLiteral("-nodes") << QStringLiteral("-keyout") << name + QStringLiteral(".key")
            << QStringLiteral("-out") << name + QStringLiteral(".csr") << QStringLiteral("-subj")
            << QStringLiteral("/CN=") + subject;
    // The request brings only the key and the subject; dates and extensions are set by the signing
    // step. That step uses "openssl ca" because it takes explicit start and end dates, which the
    // expired and not yet valid certificates need. -batch keeps it from waiting for a
    // confirmation.
    return openssl(request, error)
        && openssl({ QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                     QStringLiteral("-config"), issuer + QStringLiteral(".cnf"),
                     QStringLiteral("-extensions"), extensions, QStringLiteral("-startdate"),
                     utcTime(fromDays), QStringLiteral("-enddate"), utcTime(toDays), QStringLiteral("-in"),
                     name + QStringLiteral(".csr"), QStringLiteral("-out"), name + QStringLiteral(".crt") },
                   error);
}

bool SignedInstaller::generate(const QString& folder, QString* error)
{
    folder_ = folder;
    // The issuer configurations name "issued" as the folder for new certificates, and "openssl ca"
    // does not create it. mkpath() makes the parent folder as well.
    if (!QDir().mkpath(folder + QStringLiteral("/issued"))) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QString ec = QStringLiteral("ec");
    const QString codeSigning = QStringLiteral("code_signing");
    const QString intermediate = QStringLiteral("intermediate");
    // The order follows the chain: the root signs the intermediate, whose configuration must exist
    // before it signs the publishers, and && stops at the first failure. Both roots carry the same
    // subject but have different keys, so a check that compares only names cannot tell them apart.
    // The -1 start allows for small clock differences; -10 to -1 has ended already, and 1 to 10
    // has not begun.
    return makeRoot(QStringLiteral("root"), QStringLiteral("Vantrel Test Update Root"), error)
        && makeRoot(QStringLiteral("other-root"), QStringLiteral("Vantrel Test Update Root"), error)
        && issue(intermediate, QStringLiteral("root"), QStringLiteral("Vantrel Test Code Signing CA"),
                 QStringLiteral("ca_cert"), -1, 3, ec, error)
        && writeIssuerConfig(intermediate)
        && issue(signerName(Signer::Publisher), intermediate, publisher(), codeSigning, -1, 3, ec, error)
        && issue(signerName(Signer::RsaPublisher), intermediate, publisher(), codeSigning, -1, 3,
                 QStringLiteral("rsa:2048"), error)
        && issue(signerName(Signer::OtherPublisher), intermediate, otherPublisher(), codeSigning, -1, 3, ec,
                 error)
        && issue(signerName(Signer::NotCodeSigning), intermediate, publisher(), QStringLiteral("server_auth"),
                 -1, 3, ec, error)
        && issue(signerName(Signer::NoUsage), intermediate, publisher(), QStringLiteral("no_usage"), -1, 3,
                 ec, error)
        && issue(signerName(Signer::Expired), intermediate, publisher(), codeSigning, -10, -1, ec, error)
        && issue(signerName(Signer::NotYetValid), intermediate, publisher(), codeSigning, 1, 10, ec, error)
        && issue(signerName(Signer::UntrustedRoot), QStringLiteral("other-root"), publisher(), codeSigning,
                 -1, 3, ec, error);
}

QString SignedInstaller::certificate(Signer signer) const
{
    return file(signerName(signer) + QStringLiteral(".crt"));
}

QString SignedInstaller::key(Signer signer) const
{
    return file(signerName(signer) + QStringLiteral(".key"));
}

bool SignedInstaller::signFile(const QString& installer, const QString& output, Signer signer, QString* error,
                               Chain chain) const
{
    QStringList arguments { QStringLiteral(VANTREL_SOURCE_DIR "/scripts/sign-installer.sh") };
    // The other root signs the untrusted certificate directly, so the intermediate has no place in
    // that chain and is left out even when a chain is asked for.
    if (chain == Chain::Included && signer != Signer::UntrustedRoot)
        arguments << QStringLiteral("-c") << intermediateCert();
    arguments << installer << certificate(signer) << key(signer) << output;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Running the script through sh works without its executable bit.
    process.start(QStringLiteral("/bin/sh"), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("sign-installer.sh: %1").arg(QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// Returns the signed file's bytes, or an empty array with a reason in error. Both temporary files
// are deleted when the function returns, on failure too.
QByteArray SignedInstaller::sign(const QByteArray& payload, Signer signer, QString* error, Chain chain) const
{
    QTemporaryFile installer(folder_ + QStringLiteral("/payload-XXXXXX"));
    QTemporaryFile output(folder_ + QStringLiteral("/signed-XXXXXX"));
    // The script is another process that reads the payload by name, so buffered bytes must be
    // flushed before it starts. Opening output creates the file and gives it its unique name.
    if (!installer.open() || installer.write(payload) != payload.size() || !installer.flush()
        || !output.open()) {
        *error = QStringLiteral("cannot write in %1").arg(folder_);
        return {};
    }
    if (!signFile(installer.fileName(), output.fileName(), signer, error, chain))
        return {};
    // Opening by name again reads what the script left there, even if it replaced the file instead
    // of writing into it.
    QFile signedFile(output.fileName());
    if (!signedFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(output.fileName());
        return {};
    }
    return signedFile.readAll();
}

// Builds 8 bytes followed by the 30-byte marker line, 38 in all: the format byte, three zeros,
// then the size in big-endian order. Format 2 with size 1000 starts 02 00 00 00 00 00 03 E8.
QByteArray SignedInstaller::trailer(quint32 signatureSize, char format)
{
    QByteArray bytes(8, '\0');
    bytes[0] = format;
    qToBigEndian(signatureSize, bytes.data() + 4);
    return bytes + QByteArrayLiteral("~Vantrel installer signature~\n");
}
