/*
 * Creates a small PKI once, signs a payload with it, and feeds altered copies to
 * InstallerSignature, each with the one Result it must give. A signed file consists of the
 * payload, a DER signature and a trailer of fixed size that states the signature's length, and
 * most rows damage one of these parts. initTestCase fills pki_, payload_, good_ and
 * signatureSize_, which the data functions then use to work out their offsets. The later tests
 * cover the trust settings, unreadable paths, the descriptor variant and the texts for users.
 */
#include "platform/InstallerSignature.h"
#include "support/SignedInstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using InstallerSignature::Result;
using InstallerSignature::Trust;
using Signer = SignedInstaller::Signer;

// Lets Result be used as a data column: QTest::addColumn and QFETCH need the type to be known to
// Qt's meta type system.
Q_DECLARE_METATYPE(InstallerSignature::Result)

// The installer's appended signature checked against a PKI made with the openssl command line,
// files signed the way a service signs them: good files of each key type pass; every damage, every
// wrong signer, chain and time, and a missing trust are refused with their own result.
class TestInstallerSignature : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void verify_data();
    void verify();
    void trust_data();
    void trust();
    void unreadable_data();
    void unreadable();
    void descriptorKeepsTheCheckedFile();
    void buildTrustIsEmbedded();
    void configuredTrust_data();
    void configuredTrust();
    void describeNamesEachResult();

private:
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray signedBy(Signer signer, SignedInstaller::Chain chain = SignedInstaller::Chain::Included);
    QByteArray cms(const QStringList& options, QString* error) const;
    static QByteArray read(const QString& path);
    static QByteArray flipped(QByteArray bytes, int index);
    static QByteArray withLength(QByteArray file, quint32 length);

    // Holds the keys, certificates and test files, and deletes them with the object. It is
    // declared before pki_ and so outlives it.
    QTemporaryDir dir_;
    SignedInstaller pki_;
    QByteArray payload_;
    QByteArray good_;
    // Length in bytes of the signature inside good_, found by subtraction. The rows use it for
    // offsets and for false lengths.
    int signatureSize_ = 0;
};

// Runs once before the data functions, which need the finished PKI and good_. If a check fails
// here, Qt Test skips the other tests.
void TestInstallerSignature::initTestCase()
{
    // Values from the caller's environment would otherwise change what configuredTrust returns.
    qunsetenv("VANTREL_UPDATE_CA_FILE");
    qunsetenv("VANTREL_UPDATE_PUBLISHER");
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(pki_.generate(dir_.filePath(QStringLiteral("pki")), &error), qPrintable(error));
    // A script that says it ran and ends before the signature, with some binary bytes behind it.
    payload_ = QByteArrayLiteral("#!/bin/sh\necho installed \"$@\"\nexit 0\n");
    // The step of 7 has no common factor with 256, so the bytes 3, 10, 17 and so on run through
    // all 256 values, 16 times over. The payload thus holds null bytes and line breaks that a
    // text-based reader would trip over.
    for (int i = 0; i < 4096; ++i)
        payload_ += char(i * 7 + 3);
    good_ = signedBy(Signer::Publisher);
    QVERIFY(good_.startsWith(payload_));
    // What is left of the file after taking off the payload and the trailer is the signature.
    signatureSize_ = good_.size() - payload_.size() - SignedInstaller::kTrailerSize;
    QVERIFY(signatureSize_ > 0);
}

// Returns the full path, or an empty string if the file could not be written completely. An
// existing file is truncated, so a shorter row that reuses the name leaves no tail of the one
// before.
QString TestInstallerSignature::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Signs payload_ and returns the whole file, not just the signature. On failure it logs the reason
// and returns an empty array. As an empty file is judged Unsigned, which no row built from this
// expects, such a row fails rather than passing by accident.
QByteArray TestInstallerSignature::signedBy(Signer signer, SignedInstaller::Chain chain)
{
    QString error;
    const QByteArray bytes = pki_.sign(payload_, signer, &error, chain);
    if (bytes.isEmpty())
        qWarning() << error;
    return bytes;
}

// A signature of the payload made with other openssl cms options, in DER.
QByteArray TestInstallerSignature::cms(const QStringList& options, QString* error) const
{
    // The in and out names are fixed, so each call overwrites the files of the one before. The
    // result is read into memory before returning.
    const QString in = write(QStringLiteral("cms-in"), payload_);
    const QString out = dir_.filePath(QStringLiteral("cms-out"));
    // The -binary option matters because openssl otherwise converts line ends, and the signature
    // would then cover other bytes than the payload. The intermediate certificate is added for the
    // chain, and the caller's options come last. Unless they say -nodetach, the content stays out
    // of the result.
    if (!pki_.openssl(QStringList { QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"),
                                    QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-in"),
                                    in, QStringLiteral("-out"), out, QStringLiteral("-certfile"),
                                    pki_.intermediateCert() }
                          + options,
                      error))
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestInstallerSignature::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestInstallerSignature::flipped(QByteArray bytes, int index)
{
    // A negative index counts from the end, so -1 means the last byte.
    if (index < 0)
        index += bytes.size();
    // Flipping one bit always gives a different byte, which writing a fixed value would not. The
    // array was passed by value, so good_ stays as it is.
    bytes[index] = char(bytes.at(index) ^ 0x01);
    return bytes;
}

// Swaps the trailer for one that states another length and leaves all bytes before it alone. The
// file must already end in a trailer, since that many bytes at the end are replaced.
QByteArray TestInstallerSignature::withLength(QByteArray file, quint32 length)
{
    const QByteArray trailer = SignedInstaller::trailer(length);
    return file.replace(file.size() - trailer.size(), trailer.size(), trailer);
}

void TestInstallerSignature::verify_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Result>("expected");
    // Offset of the first signature byte, as offsets start at 0. One less is the last byte of the
    // payload.
    const int payloadEnd = payload_.size();
    const int trailerStart = good_.size() - SignedInstaller::kTrailerSize;
    const QByteArray signature = good_.mid(payloadEnd, signatureSize_);
    QString error;

    QTest::newRow("good") << good_ << Result::Verified;
    QTest::newRow("good, RSA key") << signedBy(Signer::RsaPublisher) << Result::Verified;
    // With -noattr the signature covers the content directly instead of a set of attributes
    // holding its digest. Both forms have to be accepted.
    const QByteArray noAttributes
        = cms({ QStringLiteral("-noattr"), QStringLiteral("-signer"), pki_.certificate(Signer::Publisher),
                QStringLiteral("-inkey"), pki_.key(Signer::Publisher) },
              &error);
    QVERIFY2(!noAttributes.isEmpty(), qPrintable(error));
    QTest::newRow("good, no signed attributes")
        << payload_ + noAttributes + SignedInstaller::trailer(noAttributes.size()) << Result::Verified;

    // The next rows draw the line between two results: without a recognised marker at the very end
    // the file is Unsigned, and with the marker present but the rest not fitting it is Malformed.
    QTest::newRow("unsigned") << payload_ << Result::Unsigned;
    QTest::newRow("empty") << QByteArray() << Result::Unsigned;
    QTest::newRow("only a trailer") << SignedInstaller::trailer(0) << Result::Malformed;
    // The trailer is looked for only at the very end, so a single newline behind it is enough to
    // hide it.
    QTest::newRow("bytes after the trailer") << good_ + '\n' << Result::Unsigned;

    // Changes in the payload leave the signature readable, so they show up only when it is
    // compared with the content.
    QTest::newRow("payload: first byte changed") << flipped(good_, 0) << Result::BadSignature;
    QTest::newRow("payload: a middle byte changed") << flipped(good_, payloadEnd / 2) << Result::BadSignature;
    QTest::newRow("payload: last byte changed") << flipped(good_, payloadEnd - 1) << Result::BadSignature;
    // The last byte can change without disturbing the DER structure, so this ends as BadSignature.
    // The first byte is the tag of the outermost element, and changing it makes the whole
    // structure unreadable.
    QTest::newRow("signature: last byte changed") << flipped(good_, trailerStart - 1) << Result::BadSignature;
    QTest::newRow("signature: first byte changed") << flipped(good_, payloadEnd) << Result::Malformed;
    // The offsets in these rows count from the start of the trailer. Damage to the marker makes
    // the file look unsigned, while damage to the other fields is reported as a broken trailer.
    QTest::newRow("trailer: format changed") << flipped(good_, trailerStart) << Result::Malformed;
    QTest::newRow("trailer: reserved byte set") << flipped(good_, trailerStart + 2) << Result::Malformed;
    QTest::newRow("trailer: length changed") << flipped(good_, trailerStart + 7) << Result::Malformed;
    QTest::newRow("trailer: marker changed") << flipped(good_, trailerStart + 20) << Result::Unsigned;
    QTest::newRow("trailer: last byte changed") << flipped(good_, -1) << Result::Unsigned;

    // Any cut at the end takes the marker away with it, whatever else is still there.
    QTest::newRow("cut: one byte off the end") << good_.left(good_.size() - 1) << Result::Unsigned;
    QTest::newRow("cut: trailer gone") << good_.left(trailerStart) << Result::Unsigned;
    QTest::newRow("cut: in the signature") << good_.left(payloadEnd + signatureSize_ / 2) << Result::Unsigned;
    QTest::newRow("cut: in the payload") << good_.left(payloadEnd / 2) << Result::Unsigned;
    QTest::newRow("cut: shorter than a trailer")
        << good_.left(SignedInstaller::kTrailerSize - 1) << Result::Unsigned;
    // The signature is found by counting back from the end of the file. Removing a payload byte
    // therefore leaves it in place, and only the content no longer matches.
    QTest::newRow("cut: payload byte taken out, trailer kept")
        << QByteArray(good_).remove(payloadEnd / 2, 1) << Result::BadSignature;
    // The stated length is lowered together with the real one, so the trailer is consistent and
    // the fault has to be found in the DER itself.
    QTest::newRow("cut: signature byte taken out, trailer kept")
        << withLength(QByteArray(good_).remove(payloadEnd + 10, 1), signatureSize_ - 1) << Result::Malformed;

    QTest::newRow("length: zero") << withLength(good_, 0) << Result::Malformed;
    // One more makes the signature start at the last payload byte, and one less makes it start at
    // the second byte of the DER. Neither can be read as the structure.
    QTest::newRow("length: one more") << withLength(good_, signatureSize_ + 1) << Result::Malformed;
    QTest::newRow("length: one less") << withLength(good_, signatureSize_ - 1) << Result::Malformed;
    // This length just fits and leaves an empty payload. The next row asks for one byte more than
    // there is, which would put the start at -1.
    QTest::newRow("length: the whole file before the trailer")
        << withLength(good_, trailerStart) << Result::Malformed;
    QTest::newRow("length: one past the start of the file")
        << withLength(good_, trailerStart + 1) << Result::Malformed;
    // In a signed 32-bit integer this value would be -1, and the 2^31 of the next row would be the
    // lowest negative number. Both would pass a simple upper limit if the length were held in such
    // a type.
    QTest::newRow("length: 2^32 - 1") << withLength(good_, 0xffffffffu) << Result::Malformed;
    QTest::newRow("length: 2^31") << withLength(good_, 0x80000000u) << Result::Malformed;
    // Larger than any signature may be, though the file holds that many bytes.
    const QByteArray padding(1024 * 1024 + 16, 'x');
    QTest::newRow("length: above the bound")
        << padding + signature + SignedInstaller::trailer(padding.size() + signature.size())
        << Result::Malformed;
    // 0x30 is the DER tag of a sequence, so the garbage begins like a real signature and the
    // reader has to look further to refuse it.
    QTest::newRow("signature: garbage of the right length") << payload_ + QByteArray(signatureSize_, '\x30')
            + SignedInstaller::trailer(signatureSize_) << Result::Malformed;
    // The extra byte is counted in the trailer, so the lengths agree. Reading one complete
    // structure is not enough, as it must also use up all the stated bytes.
    QTest::newRow("signature: DER followed by a byte")
        << payload_ + signature + 'x' + SignedInstaller::trailer(signatureSize_ + 1) << Result::Malformed;

    // With -nodetach the signature brings its own copy of the payload. It is refused even though
    // that copy is properly signed, so the bytes in front of it are the only content that can
    // count.
    const QByteArray embedded
        = cms({ QStringLiteral("-nodetach"), QStringLiteral("-signer"), pki_.certificate(Signer::Publisher),
                QStringLiteral("-inkey"), pki_.key(Signer::Publisher) },
              &error);
    QVERIFY2(!embedded.isEmpty(), qPrintable(error));
    QTest::newRow("signature carries the content")
        << payload_ + embedded + SignedInstaller::trailer(embedded.size()) << Result::Malformed;
    // Both signers come from this PKI and one of them is the right publisher. The file is refused
    // as a whole, with no choice made between them.
    const QByteArray twoSigners = cms({ QStringLiteral("-signer"), pki_.certificate(Signer::Publisher),
                                        QStringLiteral("-inkey"), pki_.key(Signer::Publisher),
                                        QStringLiteral("-signer"), pki_.certificate(Signer::OtherPublisher),
                                        QStringLiteral("-inkey"), pki_.key(Signer::OtherPublisher) },
                                      &error);
    QVERIFY2(!twoSigners.isEmpty(), qPrintable(error));
    QTest::newRow("two signers") << payload_ + twoSigners + SignedInstaller::trailer(twoSigners.size())
                                 << Result::Malformed;
    // Without its certificate the signer cannot be checked against the chain or the publisher, so
    // this counts as a broken signature and not as an untrusted one.
    const QByteArray noCerts
        = cms({ QStringLiteral("-nocerts"), QStringLiteral("-signer"), pki_.certificate(Signer::Publisher),
                QStringLiteral("-inkey"), pki_.key(Signer::Publisher) },
              &error);
    QVERIFY2(!noCerts.isEmpty(), qPrintable(error));
    QTest::newRow("signer certificate left out")
        << payload_ + noCerts + SignedInstaller::trailer(noCerts.size()) << Result::Malformed;
    // The bytes of another file's valid signature over other bytes.
    QTest::newRow("signature of another payload")
        << QByteArrayLiteral("#!/bin/sh\nexit 1\n") + signature + SignedInstaller::trailer(signatureSize_)
        << Result::BadSignature;

    // The signature and chain are in order here, and only the name differs, so this row reaches
    // the publisher comparison.
    QTest::newRow("other publisher") << signedBy(Signer::OtherPublisher) << Result::WrongPublisher;
    // A root with the same names but another key must not pass, which shows that names alone do
    // not make a chain.
    QTest::newRow("untrusted root, same names") << signedBy(Signer::UntrustedRoot) << Result::Untrusted;
    // The trust holds only the root, so the file has to bring the intermediate along. Without it
    // no chain can be built.
    QTest::newRow("intermediate left out")
        << signedBy(Signer::Publisher, SignedInstaller::Chain::LeftOut) << Result::Untrusted;
    QTest::newRow("server authentication only") << signedBy(Signer::NotCodeSigning) << Result::NotCodeSigning;
    // A certificate that says nothing about its usage is treated like one made for another
    // purpose, not as one allowed for everything.
    QTest::newRow("no extended key usage") << signedBy(Signer::NoUsage) << Result::NotCodeSigning;
    QTest::newRow("expired signer") << signedBy(Signer::Expired) << Result::NotValidNow;
    QTest::newRow("signer not yet valid") << signedBy(Signer::NotYetValid) << Result::NotValidNow;
}

void TestInstallerSignature::verify()
{
    QFETCH(QByteArray, file);
    QFETCH(Result, expected);
    const QString path = write(QStringLiteral("installer.run"), file);
    QVERIFY(!path.isEmpty());
    // The old text shows that verify sets the reason in both cases: it must be empty after success
    // and replaced after a refusal.
    QString why = QStringLiteral("left from before");
    const Result result = InstallerSignature::verify(path, pki_.trust(), &why);
    QCOMPARE(result, expected);
    if (expected == Result::Verified)
        QVERIFY2(why.isEmpty(), qPrintable(why));
    else
        QVERIFY(!why.isEmpty() && why != QLatin1String("left from before"));
}

void TestInstallerSignature::trust_data()
{
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QByteArray>("caPem");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<Result>("expected");
    // The result for the unsigned payload under the same trust. Together the two columns show the
    // order of the checks: a trust without a usable root gives NoTrustedRoot for both files, while
    // a wrong publisher shows only once the file has a signature.
    QTest::addColumn<Result>("expectedUnsigned");
    const QString publisher = SignedInstaller::publisher();
    const QByteArray root = read(pki_.rootCert());
    const QByteArray other = read(pki_.untrustedRootCert());

    QTest::newRow("root file") << pki_.rootCert() << QByteArray() << publisher << Result::Verified
                               << Result::Unsigned;
    QTest::newRow("root in memory") << QString() << root << publisher << Result::Verified << Result::Unsigned;
    // The file holds the other root, which alone would give Untrusted, so Verified proves that the
    // certificates in memory take precedence.
    QTest::newRow("memory before file") << write(QStringLiteral("other.pem"), other) << root << publisher
                                        << Result::Verified << Result::Unsigned;
    // All certificates in the PEM text have to be read. A reader that stops after the first would
    // find only the other root.
    QTest::newRow("two roots, ours second")
        << QString() << other + root << publisher << Result::Verified << Result::Unsigned;
    QTest::newRow("the other root only")
        << QString() << other << publisher << Result::Untrusted << Result::Unsigned;
    // Only a root ends a chain: an intermediate in the trust is not enough.
    QTest::newRow("intermediate only")
        << pki_.intermediateCert() << QByteArray() << publisher << Result::Untrusted << Result::Unsigned;
    QTest::newRow("no trust") << QString() << QByteArray() << publisher << Result::NoTrustedRoot
                              << Result::NoTrustedRoot;
    QTest::newRow("no trust, no publisher")
        << QString() << QByteArray() << QString() << Result::NoTrustedRoot << Result::NoTrustedRoot;
    QTest::newRow("missing root file") << dir_.filePath(QStringLiteral("missing.pem")) << QByteArray()
                                       << publisher << Result::NoTrustedRoot << Result::NoTrustedRoot;
    // The file can be read but yields no root, which is handled like a missing file.
    QTest::newRow("root file without a certificate")
        << write(QStringLiteral("text.pem"), "no certificate here\n") << QByteArray() << publisher
        << Result::NoTrustedRoot << Result::NoTrustedRoot;
    QByteArray damaged = root;
    // The first newline ends the BEGIN line, so ten further is the tenth character of the encoded
    // data. An asterisk is not a base64 character, so the block is recognised but cannot be
    // decoded.
    damaged[damaged.indexOf('\n') + 10] = '*';
    QTest::newRow("damaged root") << QString() << damaged << publisher << Result::NoTrustedRoot
                                  << Result::NoTrustedRoot;
    // An empty publisher must match nobody. Treating it as a wildcard would accept any signer
    // under the root.
    QTest::newRow("no publisher") << pki_.rootCert() << QByteArray() << QString() << Result::WrongPublisher
                                  << Result::Unsigned;
    // This row and the next two show that the name is compared exactly: another case, only the
    // first word, or an added blank each count as a different publisher.
    QTest::newRow("publisher in other case") << pki_.rootCert() << QByteArray() << publisher.toLower()
                                             << Result::WrongPublisher << Result::Unsigned;
    QTest::newRow("publisher's first word")
        << pki_.rootCert() << QByteArray() << publisher.section(QLatin1Char(' '), 0, 0)
        << Result::WrongPublisher << Result::Unsigned;
    QTest::newRow("publisher with a trailing blank")
        << pki_.rootCert() << QByteArray() << publisher + QLatin1Char(' ') << Result::WrongPublisher
        << Result::Unsigned;
}

void TestInstallerSignature::trust()
{
    QFETCH(QString, caFile);
    QFETCH(QByteArray, caPem);
    QFETCH(QString, publisher);
    QFETCH(Result, expected);
    QFETCH(Result, expectedUnsigned);
    // The members are filled by position, and caFile and publisher are both strings, so swapping
    // them would compile without a complaint.
    const Trust trust { caFile, publisher, caPem };
    QCOMPARE(InstallerSignature::verify(write(QStringLiteral("good.run"), good_), trust), expected);
    QCOMPARE(InstallerSignature::verify(write(QStringLiteral("unsigned.run"), payload_), trust),
             expectedUnsigned);
}

void TestInstallerSignature::unreadable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Result>("expected");
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("nothing-here")) << Result::Unreadable;
    // Opening a folder for reading succeeds on Linux, so a check that relies on open alone to fail
    // would not catch this.
    QTest::newRow("folder") << dir_.path() << Result::Unreadable;
    const QString fifo = dir_.filePath(QStringLiteral("fifo"));
    // A FIFO that is already there from an earlier call serves just as well, so EEXIST is
    // accepted.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || errno == EEXIST);
    // Opening a FIFO without a writer must not block the check.
    QTest::newRow("FIFO") << fifo << Result::Unreadable;
}

void TestInstallerSignature::unreadable()
{
    QFETCH(QString, path);
    QFETCH(Result, expected);
    QString why;
    QCOMPARE(InstallerSignature::verify(path, pki_.trust(), &why), expected);
    QVERIFY(!why.isEmpty());
    // Without a trust the answer is the same for every file.
    QCOMPARE(InstallerSignature::verify(path, Trust {}), Result::NoTrustedRoot);
}

// The check through a descriptor judges the file the descriptor holds, not what its name comes to
// name later, and leaves the descriptor's offset where it was.
void TestInstallerSignature::descriptorKeepsTheCheckedFile()
{
    const QString path = write(QStringLiteral("held.run"), good_);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // An offset other than 0 tests two things: the check must still cover the file from its first
    // byte, and it must not leave the position at the start or the end.
    QCOMPARE(::lseek(fd, 5, SEEK_SET), off_t(5));
    QCOMPARE(InstallerSignature::verifyDescriptor(fd, pki_.trust()), Result::Verified);
    QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(5));

    const QString unsignedPath = write(QStringLiteral("swap.run"), payload_);
    // The rename puts the unsigned file under the old name. The descriptor still refers to the
    // signed file, which exists as long as it is open, so the two checks below give different
    // answers.
    QVERIFY(::rename(QFile::encodeName(unsignedPath).constData(), QFile::encodeName(path).constData()) == 0);
    QCOMPARE(InstallerSignature::verify(path, pki_.trust()), Result::Unsigned);
    QCOMPARE(InstallerSignature::verifyDescriptor(fd, pki_.trust()), Result::Verified);

    ::close(fd);
    // An invalid descriptor is answered with a result like any other unreadable file.
    QCOMPARE(InstallerSignature::verifyDescriptor(-1, pki_.trust()), Result::Unreadable);
}

// The roots are the content of the file the build was given, taken into the program.
void TestInstallerSignature::buildTrustIsEmbedded()
{
    // The macro carries the path that was set for the build, and it may be empty.
    const QString setting = QStringLiteral(VANTREL_UPDATE_CA_FILE_SETTING);
    const Trust trust = InstallerSignature::buildTrust();
    // No path is kept in the trust, so the program does not depend on that file when it runs.
    QVERIFY(trust.caFile.isEmpty());
    if (setting.isEmpty()) {
        QVERIFY(trust.caPem.isEmpty());
        // Without embedded roots even a correctly signed file is refused, so such a build accepts
        // no installer by default.
        QCOMPARE(InstallerSignature::verify(write(QStringLiteral("good.run"), good_), trust),
                 Result::NoTrustedRoot);
    } else {
        // The comparison is byte for byte with the file as it is now, so it must still exist
        // unchanged when the test runs.
        QCOMPARE(trust.caPem, read(setting));
    }
}

void TestInstallerSignature::configuredTrust_data()
{
    // The first two columns are only markers. A null array means the variable is unset, an empty
    // one means it is set to nothing, and any other text is replaced by the real path or name in
    // the test.
    QTest::addColumn<QByteArray>("caFile");
    QTest::addColumn<QByteArray>("publisher");
    QTest::addColumn<bool>("fileFromEnvironment");
    QTest::addColumn<bool>("publisherFromEnvironment");
    QTest::newRow("unset") << QByteArray() << QByteArray() << false << false;
    QTest::newRow("root only") << QByteArray("root") << QByteArray() << true << false;
    QTest::newRow("publisher only") << QByteArray() << QByteArray("publisher") << false << true;
    QTest::newRow("both") << QByteArray("root") << QByteArray("publisher") << true << true;
    // A variable that is set but empty counts as unset, so the values of the build stay in force.
    QTest::newRow("both set empty") << QByteArray("") << QByteArray("") << false << false;
}

void TestInstallerSignature::configuredTrust()
{
    QFETCH(QByteArray, caFile);
    QFETCH(QByteArray, publisher);
    QFETCH(bool, fileFromEnvironment);
    QFETCH(bool, publisherFromEnvironment);
    const QByteArray rootPath = QFile::encodeName(pki_.rootCert());
    const QByteArray name = SignedInstaller::publisher().toUtf8();
    auto set = [](const char* variable, const QByteArray& value, const QByteArray& real) {
        // isNull must be asked before isEmpty, because a null array is empty too and the unset
        // case would be lost.
        if (value.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, value.isEmpty() ? QByteArray("") : real);
    };
    set("VANTREL_UPDATE_CA_FILE", caFile, rootPath);
    set("VANTREL_UPDATE_PUBLISHER", publisher, name);
    const Trust build = InstallerSignature::buildTrust();
    const Trust trust = InstallerSignature::configuredTrust();
    // Both variables are cleared before the first check, so a failing row cannot pass its settings
    // on to the next test.
    qunsetenv("VANTREL_UPDATE_CA_FILE");
    qunsetenv("VANTREL_UPDATE_PUBLISHER");

    QCOMPARE(trust.caFile, fileFromEnvironment ? pki_.rootCert() : QString());
    // A root file from the environment has to empty caPem as well. Certificates in memory go
    // before the file, so leaving the embedded ones in place would make the setting useless.
    QCOMPARE(trust.caPem, fileFromEnvironment ? QByteArray() : build.caPem);
    // The publisher falls back on its own: a row that sets only the root keeps the publisher of
    // the build, and the other way round.
    QCOMPARE(trust.publisher, publisherFromEnvironment ? SignedInstaller::publisher() : build.publisher);
    // With both given, the client takes the test root and publisher for its own.
    if (fileFromEnvironment && publisherFromEnvironment) {
        QCOMPARE(InstallerSignature::verify(write(QStringLiteral("good.run"), good_), trust),
                 Result::Verified);
        QCOMPARE(InstallerSignature::verify(
                     write(QStringLiteral("other.run"), signedBy(Signer::OtherPublisher)), trust),
                 Result::WrongPublisher);
    }
}

void TestInstallerSignature::describeNamesEachResult()
{
    // This list is kept by hand, so a new Result is covered only after it has been added here.
    const Result all[]
        = { Result::Verified,       Result::Unreadable,   Result::Unsigned,       Result::Malformed,
            Result::BadSignature,   Result::Untrusted,    Result::NotCodeSigning, Result::NotValidNow,
            Result::WrongPublisher, Result::NoTrustedRoot };
    QSet<QString> texts;
    for (Result result : all) {
        const QString text = InstallerSignature::describe(result);
        QVERIFY(!text.isEmpty());
        texts.insert(text);
    }
    // Equal texts collapse into one entry of the set. With ten results, two sharing a description
    // would leave nine and fail.
    QCOMPARE(texts.size(), int(sizeof all / sizeof all[0]));
}

QTEST_GUILESS_MAIN(TestInstallerSignature)
#include "tst_InstallerSignature.moc"
