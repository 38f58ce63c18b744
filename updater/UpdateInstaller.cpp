/*
 * Turns a downloaded file into an installer that may be run, and runs it. verify() checks the
 * signature, takes a SHA-256 digest and makes the file executable; start() repeats the check and
 * compares the new digest with the stored one before launching. Both go through verifiedDigest(),
 * where an empty result means failure.
 */
#include "updater/UpdateInstaller.h"

#include "platform/InstallerSignature.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

const QString UpdateInstaller::kArgument = QStringLiteral("/VERYSILENT");

UpdateInstaller::UpdateInstaller(const QString& path, const QByteArray& digest)
    : path_(path)
    , digest_(digest)
{ }

// The signature is checked and the digest taken through one open descriptor, so both speak of the
// same file whatever happens to its name meanwhile. Empty when the check fails.
QByteArray UpdateInstaller::verifiedDigest(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return QByteArray();
    }
    QString detail;
    const auto result
        = InstallerSignature::verifyDescriptor(file.handle(), InstallerSignature::configuredTrust(), &detail);
    if (result != InstallerSignature::Result::Verified) {
        *why = InstallerSignature::describe(result) + QStringLiteral(": ") + detail;
        return QByteArray();
    }
    // A SHA-256 result is 32 bytes long, even for an empty file, so it can't be mistaken for the
    // empty array that reports failure.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        *why = file.errorString();
        return QByteArray();
    }
    return hash.result();
}

UpdateInstaller UpdateInstaller::verify(const QString& path, QString* why)
{
    const QByteArray digest = verifiedDigest(path, why);
    if (digest.isEmpty())
        return UpdateInstaller();
    // Executable only now that it passed, and by its owner alone.
    if (!QFile::setPermissions(path,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *why = QStringLiteral("cannot make the installer executable");
        return UpdateInstaller();
    }
    return UpdateInstaller(path, digest);
}

bool UpdateInstaller::start() const
{
    qDebug() << "Execute install update: " << path_;
    QString why;
    const QByteArray digest = isNull() ? QByteArray() : verifiedDigest(path_, &why);
    // The empty test can't be left to the comparison: a null installer's digest_ is empty too, and
    // the two would be equal.
    if (digest.isEmpty() || digest != digest_) {
        qDebug() << "Error: Failed to run update process."
                 << (digest.isEmpty() ? why : QStringLiteral("the file changed after its check"));
        return false;
    }
    // True tells only that the process was launched, not how the installation ended.
    if (!QProcess::startDetached(QDir::toNativeSeparators(path_), { kArgument })) {
        qDebug() << "Error: Failed to run update process.";
        return false;
    }
    return true;
}
