#pragma once

#include "platform/InstallerSignature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A throw-away code-signing PKI made with the openssl command line, and installers signed with it
// the way a service signs them (scripts/sign-installer.sh: openssl cms, then the trailer). EC keys,
// so that generation takes milliseconds; one RSA signer as well.
//
// The trusted root issues an intermediate CA, which issues the signers; a second root, never
// trusted, issues a signer of its own. Every certificate is PEM in the folder given to generate().
class SignedInstaller
{
public:
    enum class Signer {
        Publisher, // code signing, publisher()
        RsaPublisher, // the same with an RSA key
        OtherPublisher, // code signing, otherPublisher()
        NotCodeSigning, // publisher(), extended key usage serverAuth only
        NoUsage, // publisher(), no extended key usage at all
        Expired, // publisher(), validity ended a day ago
        NotYetValid, // publisher(), valid from tomorrow on
        UntrustedRoot, // publisher(), issued straight by the second root
    };
    enum class Chain { Included, LeftOut };

    // On failure returns false and puts openssl's complaint into *error.
    bool generate(const QString& folder, QString* error);

    static QString publisher() { return QStringLiteral("Vantrel Test Publisher"); }
    static QString otherPublisher() { return QStringLiteral("Other Test Publisher"); }

    QString folder() const { return folder_; }
    QString rootCert() const { return file(QStringLiteral("root.crt")); }
    QString intermediateCert() const { return file(QStringLiteral("intermediate.crt")); }
    QString untrustedRootCert() const { return file(QStringLiteral("other-root.crt")); }
    QString certificate(Signer signer) const;
    QString key(Signer signer) const;
    // What the client is given to trust: the root and the publisher.
    InstallerSignature::Trust trust() const { return { rootCert(), publisher(), {} }; }

    // Signs the file at installer into output. The intermediate CA travels in the signature unless
    // the chain is left out (the second root's signer has none).
    bool signFile(const QString& installer, const QString& output, Signer signer, QString* error,
                  Chain chain = Chain::Included) const;
    // The bytes of a signed file; empty on failure (with *error).
    QByteArray sign(const QByteArray& payload, Signer signer, QString* error,
                    Chain chain = Chain::Included) const;

    // The fixed trailer after a signature of the given length, for files made by hand.
    static QByteArray trailer(quint32 signatureSize, char format = 1);
    static constexpr int kTrailerSize = 38;

    // Runs openssl with the PKI's folder as working folder.
    bool openssl(const QStringList& arguments, QString* error) const;

private:
    QString file(const QString& name) const { return folder_ + QLatin1Char('/') + name; }
    bool issue(const QString& name, const QString& issuer, const QString& subject, const QString& extensions,
               int fromDays, int toDays, const QString& keyType, QString* error) const;
    bool makeRoot(const QString& name, const QString& subject, QString* error) const;
    bool writeIssuerConfig(const QString& issuer) const;

    QString folder_;
};
