/*
 * Turns a payload into an installer file of the requested kind by choosing which signer of the
 * test PKI signs it and, for the two damaged kinds, altering the bytes after signing.
 */
#include "support/InstallerKinds.h"

#include "support/SignedInstaller.h"

namespace InstallerKinds {

QByteArray make(const SignedInstaller& pki, const QByteArray& payload, Kind kind, QString* error)
{
    using Signer = SignedInstaller::Signer;
    switch (kind) {
    case Kind::Good:
        return pki.sign(payload, Signer::Publisher, error);
    case Kind::Unsigned:
        return payload;
    case Kind::Tampered: {
        QByteArray bytes = pki.sign(payload, Signer::Publisher, error);
        // Flipping one bit keeps the length unchanged. The size test keeps an empty result from
        // being indexed.
        if (bytes.size() > 20)
            bytes[20] = char(bytes.at(20) ^ 0x01);
        return bytes;
    }
    case Kind::OtherPublisher:
        return pki.sign(payload, Signer::OtherPublisher, error);
    case Kind::UntrustedRoot:
        return pki.sign(payload, Signer::UntrustedRoot, error);
    case Kind::ExpiredSigner:
        return pki.sign(payload, Signer::Expired, error);
    case Kind::NotCodeSigning:
        return pki.sign(payload, Signer::NotCodeSigning, error);
    case Kind::Truncated: {
        const QByteArray bytes = pki.sign(payload, Signer::Publisher, error);
        // A signed file of 5000 bytes comes out with 4900; one of 100 bytes or fewer gives an
        // empty array, with nothing written to error here.
        return bytes.size() > 100 ? bytes.chopped(100) : QByteArray();
    }
    }
    return QByteArray();
}

} // namespace InstallerKinds
