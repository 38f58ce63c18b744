/*
 * Checks a detached CMS signature appended to an installer and tells the caller whether the file
 * may be accepted, with the reason if not. verify() and verifyDescriptor() lead to checkFile(),
 * which loads the roots and then has verifySigned() run its steps in order: trailer, CMS
 * structure, signer, content digest, certificate chain, key usage, publisher name. The first step
 * that refuses decides the result, and its detail goes to *why. Reads are made by position on one
 * open descriptor, so all steps look at the same file. OpenSSL's per-thread error queue is shared
 * state here, cleared on entry and exit.
 */
#include "platform/InstallerSignature.h"

#include "platform/linux/UniqueFd.h"

#include <QFile>
#include <QtEndian>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The build settings, in a source that CMake writes from its cache (see the top CMakeLists.txt).
namespace InstallerSignature::BuildSettings {
extern const unsigned char caPem[];
extern const unsigned long caPemSize;
extern const unsigned char publisher[];
extern const unsigned long publisherSize;
} // namespace InstallerSignature::BuildSettings

namespace InstallerSignature {

namespace {

constexpr unsigned char kFormatDetachedCms = 1;
constexpr char kMagic[] = "~Vantrel installer signature~\n";
// Without the terminating zero that sizeof counts; the file holds the 30 visible bytes and line
// end alone.
constexpr qint64 kMagicSize = sizeof(kMagic) - 1;
// The trailer is the last 38 bytes: a format byte, three zero bytes, the signature length as 4
// big-endian bytes, then the magic. The signature stands directly before it, and the signed
// payload before that.
constexpr qint64 kTrailerSize = 8 + kMagicSize;
// A signature holds the signer's certificate and perhaps a few more; anything larger is not one.
constexpr quint32 kMaxSignatureSize = 1024 * 1024;

struct CmsFree
{
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct StoreFree
{
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreCtxFree
{
    void operator()(X509_STORE_CTX* ctx) const { X509_STORE_CTX_free(ctx); }
};
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CertsFree
{
    // Frees the stack and drops a reference to each certificate in it, which matches what
    // CMS_get1_certs hands out.
    void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, StoreCtxFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CertsPtr = std::unique_ptr<STACK_OF(X509), CertsFree>;

// Carries the detail of a refusal to the caller's *why.
class Report
{
public:
    explicit Report(QString* why)
        : why_(why)
    { }
    // Gives the result back unchanged, so that a refusal and its detail fit in one return
    // statement. The caller may pass a null pointer if it wants no detail.
    Result operator()(Result result, const QString& detail) const
    {
        if (why_)
            *why_ = detail;
        return result;
    }

private:
    QString* why_;
};

// The first error OpenSSL queued for the failed call.
QString openSslError()
{
    // Peeking leaves the queue as it is. The oldest entry is taken, so errors left from an earlier
    // step would hide the real cause; this is why the queue must be emptied in between.
    const unsigned long code = ERR_peek_error();
    if (code == 0)
        return QStringLiteral("no detail");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

// Leaves OpenSSL's per-thread error queue empty, so that no later user of the library (Qt's TLS
// among them) finds our errors in it.
struct ErrorQueueGuard
{
    // Clearing on entry as well keeps errors left by other code on this thread out of the details
    // reported here.
    ErrorQueueGuard() { ERR_clear_error(); }
    ~ErrorQueueGuard() { ERR_clear_error(); }
};

// Reads exactly size bytes or fails; reaching the end of the file early is a failure. pread()
// leaves the descriptor's own position alone.
bool readAt(int fd, char* out, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= n;
        offset += n;
    }
    return true;
}

// A read-only BIO over a range of a file, read by position: the signed bytes reach the digest
// straight from the descriptor, however large the installer.
struct Range
{
    // offset and left move together as bytes are consumed. failed lets checkContent() tell a read
    // error from a digest that does not match, since CMS_verify fails in both cases.
    int fd;
    qint64 offset;
    qint64 left;
    bool failed;
};

int rangeRead(BIO* bio, char* out, int size)
{
    auto* range = static_cast<Range*>(BIO_get_data(bio));
    if (size <= 0 || range->left == 0)
        return 0;
    // Capped at what is left of the range, so the signature and trailer behind the payload never
    // enter the digest.
    const qint64 want = std::min<qint64>(size, range->left);
    ssize_t n;
    do {
        n = ::pread(range->fd, out, static_cast<size_t>(want), static_cast<off_t>(range->offset));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) { // an error, or the file became shorter than it was
        range->failed = true;
        return -1;
    }
    range->offset += n;
    range->left -= n;
    return static_cast<int>(n);
}

// Answers the end-of-data query from the range and accepts a flush, which has nothing to do here;
// other commands get 0, meaning unsupported.
long rangeCtrl(BIO* bio, int command, long, void*)
{
    if (command == BIO_CTRL_EOF)
        return static_cast<Range*>(BIO_get_data(bio))->left == 0;
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int rangeCreate(BIO* bio)
{
    // OpenSSL refuses to read from a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    return 1;
}

// Made once and kept for the life of the process, like OpenSSL's own methods.
const BIO_METHOD* rangeMethod()
{
    // A static local is initialised once even when several threads arrive together. If creation
    // fails, the null is kept too, and rangeBio() then returns an empty pointer on each call.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "installer range");
        if (m) {
            BIO_meth_set_read(m, rangeRead);
            BIO_meth_set_ctrl(m, rangeCtrl);
            BIO_meth_set_create(m, rangeCreate);
        }
        return m;
    }();
    return method;
}

BioPtr rangeBio(Range* range)
{
    const BIO_METHOD* method = rangeMethod();
    BioPtr bio(method ? BIO_new(method) : nullptr);
    // The BIO only borrows the range, which must outlive it; no destroy callback is registered to
    // free it.
    if (bio)
        BIO_set_data(bio.get(), range);
    return bio;
}

// The roots of the trust in a store of their own: the system's certificates are never looked at.
StorePtr loadRoots(const Trust& trust, QString* detail)
{
    // Embedded PEM text takes precedence, and the file is read only when that text is empty.
    // configuredTrust() relies on this when it clears caPem.
    QByteArray pem = trust.caPem;
    if (pem.isEmpty() && !trust.caFile.isEmpty()) {
        QFile file(trust.caFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *detail = QStringLiteral("cannot read the trusted roots in %1").arg(trust.caFile);
            return nullptr;
        }
        pem = file.readAll();
    }
    if (pem.isEmpty()) {
        *detail = QStringLiteral("no trusted root configured");
        return nullptr;
    }
    BioPtr in(BIO_new_mem_buf(pem.constData(), pem.size()));
    StorePtr store(X509_STORE_new());
    if (!in || !store) {
        *detail = openSslError();
        return nullptr;
    }
    int count = 0;
    while (X509* cert = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        const bool added = X509_STORE_add_cert(store.get(), cert) == 1;
        // The store holds its own reference after a successful add, so this one is released in
        // either case.
        X509_free(cert);
        if (!added) {
            *detail = openSslError();
            return nullptr;
        }
        ++count;
    }
    // The reader ends on "no start line" at the end of the text; any other error is a damaged block.
    const unsigned long end = ERR_peek_last_error();
    if (ERR_GET_LIB(end) != ERR_LIB_PEM || ERR_GET_REASON(end) != PEM_R_NO_START_LINE) {
        *detail = QStringLiteral("damaged trusted roots: %1").arg(openSslError());
        return nullptr;
    }
    // Removes the expected "no start line" entry, which openSslError() would otherwise report as
    // the cause of a later failure.
    ERR_clear_error();
    // Text without any PEM block ends on the same "no start line" as a good list, so only the
    // count tells them apart.
    if (count == 0) {
        *detail = QStringLiteral("no certificate among the trusted roots");
        return nullptr;
    }
    return store;
}

struct Layout
{
    // Number of bytes from the start of the file that the signature covers.
    qint64 payloadSize = 0;
    QByteArray signature;
};

// Finds the trailer at the end of the file and reads the signature it announces.
Result readLayout(int fd, qint64 fileSize, Layout* layout, const Report& report)
{
    if (fileSize < kTrailerSize)
        return report(Result::Unsigned,
                      QStringLiteral("%1 bytes, shorter than a signature trailer").arg(fileSize));
    unsigned char trailer[kTrailerSize];
    if (!readAt(fd, reinterpret_cast<char*>(trailer), kTrailerSize, fileSize - kTrailerSize))
        return report(Result::Unreadable, QStringLiteral("cannot read the trailer"));
    // The magic separates the two kinds of refusal: without it the file is Unsigned, while
    // anything wrong after it has matched is Malformed.
    if (std::memcmp(trailer + 8, kMagic, kMagicSize) != 0)
        return report(Result::Unsigned, QStringLiteral("no signature trailer at the end of the file"));
    if (trailer[0] != kFormatDetachedCms || trailer[1] != 0 || trailer[2] != 0 || trailer[3] != 0) {
        const QByteArray head(reinterpret_cast<const char*>(trailer), 4);
        return report(Result::Malformed,
                      QStringLiteral("unknown trailer format %1").arg(QLatin1String(head.toHex(' '))));
    }
    // Bytes 00 00 07 D0 mean 2000. The bounds are checked before the length is used for an
    // allocation or an offset.
    const quint32 size = qFromBigEndian<quint32>(trailer + 4);
    if (size == 0 || size > kMaxSignatureSize)
        return report(Result::Malformed, QStringLiteral("signature length %1 out of bounds").arg(size));
    // Keeps payloadSize from going negative in the subtraction below.
    if (size > fileSize - kTrailerSize)
        return report(Result::Malformed,
                      QStringLiteral("signature length %1 beyond the start of the file").arg(size));
    // A file of 10000 bytes with a 2000-byte signature has 10000 - 38 - 2000 = 7962 signed bytes,
    // and the signature starts at offset 7962.
    layout->payloadSize = fileSize - kTrailerSize - size;
    layout->signature.resize(static_cast<int>(size));
    if (!readAt(fd, layout->signature.data(), size, layout->payloadSize))
        return report(Result::Unreadable, QStringLiteral("cannot read the signature"));
    // Here and in the other steps, Verified means just that this step found nothing to refuse;
    // verifySigned() then goes on to the next.
    return Result::Verified;
}

// One DER SignedData that fills the signature exactly, without the content, with one signer.
Result parseSignature(const QByteArray& der, CmsPtr* cms, const Report& report)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(der.constData());
    const unsigned char* end = begin;
    // The parser moves end past what it consumed. Comparing it with the end of the buffer below
    // catches extra bytes behind a valid structure.
    cms->reset(d2i_CMS_ContentInfo(nullptr, &end, der.size()));
    if (!*cms)
        return report(Result::Malformed, QStringLiteral("not a DER CMS structure: %1").arg(openSslError()));
    if (end != begin + der.size())
        return report(Result::Malformed, QStringLiteral("bytes after the CMS structure"));
    if (OBJ_obj2nid(CMS_get0_type(cms->get())) != NID_pkcs7_signed)
        return report(Result::Malformed, QStringLiteral("the CMS structure is not SignedData"));
    if (CMS_is_detached(cms->get()) != 1)
        return report(Result::Malformed, QStringLiteral("the signature carries content of its own"));
    // With exactly one signer, the certificate examined later belongs to the same signer info
    // whose signature CMS_verify checks. findSigner() depends on this when it takes entry 0.
    const STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms->get());
    if (!signers || sk_CMS_SignerInfo_num(signers) != 1)
        return report(Result::Malformed, QStringLiteral("not exactly one signer"));
    return Result::Verified;
}

// The certificate among those in the signature that the one signer info names.
X509* findSigner(CMS_ContentInfo* cms, const CertsPtr& certs)
{
    CMS_SignerInfo* info = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
    // certs is null when the structure carries no certificates; the loop is then skipped and the
    // caller reports the missing signer.
    for (int i = 0; certs && i < sk_X509_num(certs.get()); ++i) {
        X509* cert = sk_X509_value(certs.get(), i);
        // Zero means a match with the issuer and serial number, or the key identifier, by which
        // the signer info names its certificate.
        if (CMS_SignerInfo_cert_cmp(info, cert) == 0) {
            CMS_SignerInfo_set1_signer_cert(info, cert);
            // Borrowed from certs, which must stay alive as long as the signer is in use.
            return cert;
        }
    }
    return nullptr;
}

// The signature over every byte before it; the chain is checked on its own afterwards, since
// CMS_verify would judge it by the S/MIME purpose.
Result checkContent(CMS_ContentInfo* cms, int fd, qint64 payloadSize, const Report& report)
{
    Range range { fd, 0, payloadSize, false };
    BioPtr content = rangeBio(&range);
    if (!content)
        return report(Result::Unreadable, openSslError());
    // CMS_BINARY hashes the bytes as they are; without it OpenSSL would treat the content as text
    // and convert line endings.
    const unsigned int flags = CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY;
    const bool matches = CMS_verify(cms, nullptr, nullptr, content.get(), nullptr, flags) == 1;
    // Looked at before the verdict, because a failed read also makes CMS_verify fail and would
    // otherwise be reported as BadSignature.
    if (range.failed)
        return report(Result::Unreadable, QStringLiteral("cannot read the installer to its end"));
    if (!matches)
        return report(Result::BadSignature, openSslError());
    return Result::Verified;
}

// The certificates from the signature can serve as intermediates, but the chain has to end at a
// certificate in roots. The validity periods are compared with the current time.
Result checkChain(X509_STORE* roots, X509* signer, STACK_OF(X509) * untrusted, const Report& report)
{
    StoreCtxPtr ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), roots, signer, untrusted) != 1)
        return report(Result::Untrusted, openSslError());
    if (X509_verify_cert(ctx.get()) == 1)
        return Result::Verified;
    const int error = X509_STORE_CTX_get_error(ctx.get());
    // The depth counts from the signer: 0 is its own certificate, 1 the one that issued it.
    const QString detail = QStringLiteral("%1 (certificate %2 of the chain)")
                               .arg(QString::fromLatin1(X509_verify_cert_error_string(error)))
                               .arg(X509_STORE_CTX_get_error_depth(ctx.get()));
    // Expired and not yet valid get a result of their own, since a wrong system clock can cause
    // them too.
    const bool time = error == X509_V_ERR_CERT_HAS_EXPIRED || error == X509_V_ERR_CERT_NOT_YET_VALID;
    return report(time ? Result::NotValidNow : Result::Untrusted, detail);
}

Result checkUsage(X509* signer, const Report& report)
{
    // Without the extension OpenSSL reports every usage as allowed: it must be there.
    const bool present = (X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) != 0;
    // The code-signing bit itself is required. A certificate that lists just the "any usage"
    // purpose sets a different bit and is refused.
    if (!present || (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0)
        return report(Result::NotCodeSigning, QStringLiteral("no code-signing extended key usage"));
    return Result::Verified;
}

Result checkPublisher(X509* signer, const QString& publisher, const Report& report)
{
    X509_NAME* subject = X509_get_subject_name(signer);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    // The second search starts behind the first hit, so it succeeds only if there is another
    // common name. Two names would leave open which one to compare.
    if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
        return report(Result::WrongPublisher, QStringLiteral("the signer has not exactly one common name"));
    unsigned char* utf8 = nullptr;
    // Converting to UTF-8 makes names comparable whatever ASN.1 string type the certificate uses.
    // OpenSSL allocates the buffer, so it is copied into name and then released with OPENSSL_free.
    const int size
        = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (size < 0)
        return report(Result::WrongPublisher, openSslError());
    const QByteArray name(reinterpret_cast<const char*>(utf8), size);
    OPENSSL_free(utf8);
    // The match is exact, including case and spaces: "Example Ltd" and "Example ltd" differ. An
    // empty configured publisher matches nothing, so a missing setting refuses the installer.
    if (publisher.isEmpty() || name != publisher.toUtf8())
        return report(
            Result::WrongPublisher,
            QStringLiteral("signed by \"%1\", expected \"%2\"").arg(QString::fromUtf8(name), publisher));
    return Result::Verified;
}

Result verifySigned(int fd, X509_STORE* roots, const Trust& trust, const Report& report)
{
    struct stat info;
    // Asks the descriptor and not a path, so the size belongs to the very file that is read
    // afterwards. Pipes, devices and directories are refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return report(Result::Unreadable, QStringLiteral("not a regular file"));
    Layout layout;
    Result result = readLayout(fd, info.st_size, &layout, report);
    if (result != Result::Verified)
        return result;
    CmsPtr cms;
    if ((result = parseSignature(layout.signature, &cms, report)) != Result::Verified)
        return result;
    // Declared before signer is looked up and kept to the end of the function, because signer
    // points into it.
    const CertsPtr certs(CMS_get1_certs(cms.get()));
    X509* signer = findSigner(cms.get(), certs);
    if (!signer)
        return report(Result::Malformed, QStringLiteral("the signer's certificate is not in the signature"));
    // Runs before the chain check, so an altered installer is reported as BadSignature whoever
    // signed it.
    if ((result = checkContent(cms.get(), fd, layout.payloadSize, report)) != Result::Verified)
        return result;
    if ((result = checkChain(roots, signer, certs.get(), report)) != Result::Verified)
        return result;
    if ((result = checkUsage(signer, report)) != Result::Verified)
        return result;
    return checkPublisher(signer, trust.publisher, report);
}

// The trust comes first: without a root every installer is refused, a missing one too.
Result checkFile(int fd, int openError, const Trust& trust, QString* why)
{
    // Declared first and so destroyed last: errors queued while the roots are being released are
    // cleared as well.
    const ErrorQueueGuard guard;
    const Report report(why);
    QString detail;
    const StorePtr roots = loadRoots(trust, &detail);
    if (!roots)
        return report(Result::NoTrustedRoot, detail);
    if (fd < 0)
        return report(Result::Unreadable, QString::fromLocal8Bit(std::strerror(openError)));
    const Result result = verifySigned(fd, roots.get(), trust, report);
    // Empties *why on success, so no text from an earlier call remains there.
    if (result == Result::Verified)
        report(result, QString());
    return result;
}

} // namespace

Trust buildTrust()
{
    Trust trust;
    // The length comes from the separate size value, so the embedded data needs no terminating
    // zero.
    trust.caPem = QByteArray(reinterpret_cast<const char*>(BuildSettings::caPem),
                             static_cast<int>(BuildSettings::caPemSize));
    trust.publisher = QString::fromUtf8(reinterpret_cast<const char*>(BuildSettings::publisher),
                                        static_cast<int>(BuildSettings::publisherSize));
    return trust;
}

// Starts from the build settings and lets each environment variable replace its own part. An empty
// variable counts as unset; with only the CA file given, the publisher from the build still
// applies.
Trust configuredTrust()
{
    Trust trust = buildTrust();
    const QString caFile = qEnvironmentVariable("VANTREL_UPDATE_CA_FILE");
    if (!caFile.isEmpty()) {
        trust.caFile = caFile;
        trust.caPem.clear();
    }
    const QString publisher = qEnvironmentVariable("VANTREL_UPDATE_PUBLISHER");
    if (!publisher.isEmpty())
        trust.publisher = publisher;
    return trust;
}

Result verifyDescriptor(int fd, const Trust& trust, QString* why)
{
    // EBADF is used only when fd is negative. The descriptor stays open and keeps its position,
    // since the reads go by offset.
    return checkFile(fd, EBADF, trust, why);
}

Result verify(const QString& path, const Trust& trust, QString* why)
{
    // Not blocking: a FIFO in the installer's place must not hang the check (it is refused).
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // errno matters only when open() failed, and checkFile() looks at it only for a negative
    // descriptor.
    return checkFile(fd.get(), errno, trust, why);
}

QString describe(Result result)
{
    // There is no default case, so a compiler can warn when a new Result value is not handled; the
    // return after the switch catches values outside the enumeration.
    switch (result) {
    case Result::Verified:
        return QStringLiteral("signature verified");
    case Result::Unreadable:
        return QStringLiteral("the installer cannot be read");
    case Result::Unsigned:
        return QStringLiteral("the installer carries no signature");
    case Result::Malformed:
        return QStringLiteral("the installer's signature is malformed");
    case Result::BadSignature:
        return QStringLiteral("the signature does not match the installer");
    case Result::Untrusted:
        return QStringLiteral("the signer does not chain to a trusted root");
    case Result::NotCodeSigning:
        return QStringLiteral("the signer's certificate is not for code signing");
    case Result::NotValidNow:
        return QStringLiteral("a certificate of the signature is not valid now");
    case Result::WrongPublisher:
        return QStringLiteral("the signer is not the configured publisher");
    case Result::NoTrustedRoot:
        return QStringLiteral("no trusted root is configured for updates");
    }
    return QStringLiteral("unknown result");
}

} // namespace InstallerSignature
