/*
 * Seals small values for storage and opens them again with OpenSSL, using one key file in the
 * user's configuration directory. protect() obtains the key through userKey(), which creates the
 * file on first use, and returns a self-contained byte string; unprotect() takes that string apart
 * at the same offsets and never creates a key. Both report failure as nullopt, without saying
 * which step failed. The key file is the only lasting state: once it is lost, values sealed under
 * it cannot be opened again.
 */
#include "platform/DataProtection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Values are sealed with AES-256-GCM under a random per-user key kept in a file that only the user
// can read. Layout of a sealed value: version byte, 12-byte nonce, cipher text, 16-byte tag.

namespace {

constexpr char kVersion = 1;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Authenticated with each value but not stored in it. Both directions must pass the same bytes, so
// changing this text makes existing values fail to open.
const QByteArray kAssociatedData = QByteArrayLiteral("Drovik/Vantrel protected value");

QString keyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Drovik/Vantrel.key");
}

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more than a key exposes a file that is too long: 33 bytes or more yield
    // 33 here and are refused, as is a short file.
    const QByteArray key = file.read(kKeySize + 1);
    return key.size() == kKeySize ? key : QByteArray();
}

// Creates the key file atomically with mode 0600; a concurrent creator wins and its key is used.
QByteArray createKey(const QString& path)
{
    unsigned char raw[kKeySize];
    if (RAND_bytes(raw, kKeySize) != 1)
        return {};
    const QByteArray key(reinterpret_cast<const char*>(raw), kKeySize);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".new");
    const QByteArray nativeTemp = QFile::encodeName(temp);
    ::unlink(nativeTemp.constData());
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    // The key is flushed to disk before the file gets its final name, so that a crash cannot leave
    // that name on an incomplete key.
    const bool written = ::write(fd, raw, kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    // link() fails if another process created the key meanwhile; then that key is the one in use.
    const bool linked = written && ::link(nativeTemp.constData(), QFile::encodeName(path).constData()) == 0;
    ::unlink(nativeTemp.constData());
    if (linked)
        return key;
    // Also reached when writing failed; the result is then empty unless a valid key file exists by
    // now.
    return readKey(path);
}

// Returns the key, or an empty array if there is none to use. unprotect() passes false for create,
// since a fresh key could not open a value sealed earlier.
QByteArray userKey(bool create)
{
    const QString path = keyPath();
    QByteArray key = readKey(path);
    if (!key.isEmpty() || !create)
        return key;
    const QFileInfo info(path);
    if (info.exists()) {
        // A key that merely cannot be read now (access, a passing error) still seals every stored
        // secret: replacing it would lose them all. Only a file of the wrong size is beyond use.
        if (info.size() == kKeySize) {
            qWarning() << "Protection key file cannot be read";
            return {};
        }
        qWarning() << "Protection key file is damaged, replacing it";
        QFile::remove(path);
    }
    return createKey(path);
}

} // namespace

namespace DataProtection {

std::optional<QByteArray> protect(const QByteArray& plain)
{
    const QByteArray key = userKey(true);
    if (key.isEmpty())
        return std::nullopt;
    // The buffer gets its final size at once, so the pointers into it stay valid. A plain text of
    // 5 bytes gives 1 + 12 + 5 + 16 = 34 bytes.
    QByteArray out(1 + kNonceSize + plain.size() + kTagSize, '\0');
    out[0] = kVersion;
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + 1);
    auto* cipher = nonce + kNonceSize;
    // Each value needs a fresh nonce: repeating one under the same key breaks both the secrecy and
    // the authentication of GCM.
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return std::nullopt;

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The order matters: cipher, nonce length, then key and nonce; the associated data (null
    // output) before the plain text; the tag only after the final step. The && chain stops at the
    // first failure, a null context included.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              nonce)
            == 1
        && EVP_EncryptUpdate(ctx, nullptr, &len,
                             reinterpret_cast<const unsigned char*>(kAssociatedData.constData()),
                             kAssociatedData.size())
            == 1
        && EVP_EncryptUpdate(ctx, cipher, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                             plain.size())
            == 1
        && EVP_EncryptFinal_ex(ctx, cipher + len, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> unprotect(const QByteArray& sealed)
{
    // The shortest valid value is 29 bytes, an empty plain text. The check also keeps cipherSize
    // below from going negative.
    if (sealed.size() < 1 + kNonceSize + kTagSize || sealed.at(0) != kVersion)
        return std::nullopt;
    const QByteArray key = userKey(false);
    if (key.isEmpty())
        return std::nullopt;
    const int cipherSize = sealed.size() - 1 - kNonceSize - kTagSize;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData() + 1);
    const auto* cipher = nonce + kNonceSize;
    // A copy, because the control call takes a non-const pointer.
    QByteArray tag = sealed.right(kTagSize);
    QByteArray plain(cipherSize, '\0');

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // Mirrors the sequence in protect(). Decrypted bytes are unverified until EVP_DecryptFinal_ex
    // has compared the tag, which must therefore be set before it. A wrong key, altered bytes or
    // different associated data fail there, and plain is dropped.
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              nonce)
            == 1
        && EVP_DecryptUpdate(ctx, nullptr, &len,
                             reinterpret_cast<const unsigned char*>(kAssociatedData.constData()),
                             kAssociatedData.size())
            == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, cipherSize)
            == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return plain;
}

} // namespace DataProtection
