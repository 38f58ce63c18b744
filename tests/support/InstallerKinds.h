#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

class SignedInstaller;

// The installers an update download may bring: one the client must run, and the ways one can be
// wrong. Made from a payload with the test PKI of SignedInstaller.
namespace InstallerKinds {

enum class Kind {
    Good, // signed by the trusted publisher
    Unsigned, // the payload alone
    Tampered, // signed, then one byte of the payload changed
    OtherPublisher, // signed by another publisher under the trusted root
    UntrustedRoot, // the publisher's name, under a root the client does not trust
    ExpiredSigner, // the publisher's certificate has expired
    NotCodeSigning, // the publisher's certificate is not for code signing
    Truncated, // signed, then cut short
};

// The bytes of the installer file; empty on failure, with *error.
QByteArray make(const SignedInstaller& pki, const QByteArray& payload, Kind kind, QString* error);

} // namespace InstallerKinds

Q_DECLARE_METATYPE(InstallerKinds::Kind)
