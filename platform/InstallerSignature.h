#pragma once

#include <QByteArray>
#include <QString>

// The signature of a downloaded installer. The file holds the installer's bytes, then a detached
// CMS (PKCS#7) SignedData over exactly those bytes in DER, then a fixed 38-byte trailer:
//
//   offset 0   1 byte    format, 1 (detached CMS SignedData, DER)
//   offset 1   3 bytes   zero
//   offset 4   4 bytes   length of the signature in bytes, big-endian (1 to 1 MiB)
//   offset 8   30 bytes  "~Vantrel installer signature~\n"
//
// The signature is appended, so the installer runs with it in place: an executable must end
// before it (an ELF program ignores what follows its sections, a script must exit explicitly).
//
// A file passes when the signature covers every byte before it, its one signer chains to a root of
// the trust (only those roots, never the system's store, and with no online revocation look-up),
// every certificate of that chain is valid now, the signer carries the code-signing extended key
// usage, and the common name (CN) of its subject is exactly the configured publisher.
namespace InstallerSignature {

enum class Result {
    Verified,
    Unreadable, // not a regular file that can be read to its end
    Unsigned, // no trailer at the end of the file
    Malformed, // the trailer or the CMS structure is not of the form above
    BadSignature, // the signature does not match the bytes before it
    Untrusted, // the signer does not chain to a root of the trust
    NotCodeSigning, // the signer lacks the code-signing extended key usage
    NotValidNow, // a certificate of the chain has expired or is not yet valid
    WrongPublisher, // the signer's common name is not the configured publisher
    NoTrustedRoot, // the trust holds no root: every installer is refused
};

// Who may sign an update. The roots are PEM certificates: caPem when it is set, else the content
// of caFile read at each check. A trust without either refuses every installer.
struct Trust
{
    QString caFile;
    QString publisher; // the signer's subject common name, compared exactly
    QByteArray caPem;
};

// The build's own trust (the roots are embedded in the program when it is built).
Trust buildTrust();
// The build's trust, with VANTREL_UPDATE_CA_FILE and VANTREL_UPDATE_PUBLISHER taking the place of
// its roots and its publisher when they are set and not empty.
Trust configuredTrust();

// Checks the file at path, read through one descriptor opened for the check. *why, when given,
// receives a detail for the diagnostic log.
Result verify(const QString& path, const Trust& trust, QString* why = nullptr);
// Checks the regular file an open descriptor refers to, by positioned reads (the descriptor's offset
// does not move). A caller that keeps the descriptor open checks the very file it goes on to use,
// whatever happens to its path meanwhile.
Result verifyDescriptor(int fd, const Trust& trust, QString* why = nullptr);

// A short English text for the diagnostic log.
QString describe(Result result);

} // namespace InstallerSignature
