// The signature check of a 100 MiB installer, next to openssl's own check of the same signature
// over the same bytes (`openssl cms -verify` of the detached signature, a separate process started
// per run). Both read warm files from the page cache; the first run of each is not counted.

#include "BenchmarkSupport.h"
#include "platform/InstallerSignature.h"
#include "support/SignedInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

using benchmark::median;

namespace {

// A whole multiple of the 1 MiB block that writePayload() repeats, so 100 writes give exactly this
// size. Any other value would be rounded up to the next full block.
constexpr qint64 kPayloadSize = 100 * 1024 * 1024;
constexpr int kRuns = 7;
// Only printed beside the measured ratio: a slower result still exits with 0.
constexpr double kGoal = 1.5;

// Writes one block after another, each refilled with fresh random numbers, until kPayloadSize is
// reached. A failed open or a short write gives false. The file closes on return, so the signing
// step that follows opens a finished file.
bool writePayload(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // 1048576 / 4 = 262144 numbers, which is 1 MiB per write.
    QVector<quint32> block(1024 * 1024 / sizeof(quint32));
    for (qint64 written = 0; written < kPayloadSize; written += block.size() * sizeof(quint32)) {
        QRandomGenerator::global()->fillRange(block.data(), block.size());
        const qint64 size = block.size() * sizeof(quint32);
        if (file.write(reinterpret_cast<const char*>(block.constData()), size) != size)
            return false;
    }
    return true;
}

// The signature alone, cut out of the signed file by its trailer, for openssl.
bool extractSignature(const QString& signedPath, const QString& signaturePath)
{
    QFile in(signedPath);
    QFile out(signaturePath);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // The trailer is the last kTrailerSize bytes of the file, and the signature ends where it
    // begins.
    const qint64 trailerAt = in.size() - SignedInstaller::kTrailerSize;
    if (!in.seek(trailerAt))
        return false;
    const QByteArray trailer = in.read(SignedInstaller::kTrailerSize);
    // The signature's length is a big-endian 32-bit number at byte 4 of the trailer: 00 00 08 00
    // means 2048, so the signature starts 2048 bytes before the trailer.
    const quint32 size = qFromBigEndian<quint32>(trailer.constData() + 4);
    // Comparing the written count with the length from the trailer also catches a short read,
    // since fewer bytes read means fewer written.
    return in.seek(trailerAt - size) && out.write(in.read(size)) == size;
}

// Blocks until the process ends, so the caller's timer covers process start as well as the check.
bool opensslVerify(const QStringList& arguments)
{
    QProcess process;
    // Both output streams are collected here instead of mixing with the benchmark's own report.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // False if openssl cannot be started, runs beyond two minutes, crashes or exits with a
    // non-zero code. The exit code means something only after a normal exit, so that is tested
    // first.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SignedInstaller pki;
    QString error;
    if (!dir.isValid() || !pki.generate(dir.filePath(QStringLiteral("pki")), &error)) {
        std::fprintf(stderr, "test PKI: %s\n", qPrintable(error));
        return 1;
    }
    const QString payload = dir.filePath(QStringLiteral("installer"));
    const QString signedPath = dir.filePath(QStringLiteral("vantrel_update.run"));
    const QString signature = dir.filePath(QStringLiteral("installer.p7s"));
    // Each step reads the file the one before it wrote, so the order is fixed and the first
    // failure stops the chain.
    if (!writePayload(payload)
        || !pki.signFile(payload, signedPath, SignedInstaller::Signer::Publisher, &error)
        || !extractSignature(signedPath, signature)) {
        std::fprintf(stderr, "signed installer: %s\n", qPrintable(error));
        return 1;
    }
    // -purpose any: openssl would otherwise ask the signer for the S/MIME usage.
    const QStringList openssl { QStringLiteral("cms"),
                                QStringLiteral("-verify"),
                                QStringLiteral("-binary"),
                                QStringLiteral("-inform"),
                                QStringLiteral("DER"),
                                QStringLiteral("-in"),
                                signature,
                                QStringLiteral("-content"),
                                payload,
                                QStringLiteral("-CAfile"),
                                pki.rootCert(),
                                QStringLiteral("-purpose"),
                                QStringLiteral("any"),
                                QStringLiteral("-out"),
                                QStringLiteral("/dev/null") };
    // Fetched once before the loop, so its cost is in no timing.
    const InstallerSignature::Trust trust = pki.trust();

    QVector<double> ours;
    QVector<double> theirs;
    QElapsedTimer timer;
    // Counts from 0 to kRuns inclusive: eight runs, of which seven are kept.
    for (int run = 0; run <= kRuns; ++run) {
        timer.start();
        QString why;
        // Any other result ends the benchmark, so an early rejection cannot pass for a fast run.
        if (InstallerSignature::verify(signedPath, trust, &why) != InstallerSignature::Result::Verified) {
            std::fprintf(stderr, "verify: %s\n", qPrintable(why));
            return 1;
        }
        const double oursMs = timer.nsecsElapsed() / 1e6;
        timer.start();
        if (!opensslVerify(openssl)) {
            std::fprintf(stderr, "openssl cms -verify failed\n");
            return 1;
        }
        const double theirsMs = timer.nsecsElapsed() / 1e6;
        if (run > 0) { // the first run fills the page cache
            ours << oursMs;
            theirs << theirsMs;
        }
    }

    // Medians of 300 ms and 200 ms give 1.50, which just meets the goal; below 1 the in-process
    // check is the faster one.
    const double ratio = median(ours) / median(theirs);
    std::printf(
        "installer: %lld MiB of random bytes, signed with an EC P-256 key through an intermediate CA; "
        "medians of %d runs\n",
        kPayloadSize / (1024 * 1024), kRuns);
    std::printf("  InstallerSignature::verify:  %8.1f ms\n", median(ours));
    std::printf("  openssl cms -verify:         %8.1f ms\n", median(theirs));
    std::printf("ratio verify/openssl = %.2f (goal <= %.1f)\n", ratio, kGoal);
    return 0;
}
