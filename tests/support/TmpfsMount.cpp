/*
 * Mounts, remounts and fills a tmpfs through the Linux mount calls. mount() refuses to work until
 * enterPrivateNamespace() has succeeded, which privateNamespace records for the whole program;
 * folder_ then tells the other methods which mount is theirs.
 */
#include "support/TmpfsMount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {
bool privateNamespace = false;

// Reads errno, so call it before anything else can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

bool TmpfsMount::enterPrivateNamespace()
{
    // Mount events must not travel back to the namespace we came from.
    privateNamespace
        = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return privateNamespace;
}

bool TmpfsMount::inPrivateNamespace()
{
    return privateNamespace;
}

bool TmpfsMount::mount(const QString& folder, qint64 bytes, QString* error)
{
    if (!privateNamespace) {
        *error = QStringLiteral("no mount namespace of our own");
        return false;
    }
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        *error = QStringLiteral("mount tmpfs on %1: %2").arg(folder, systemError());
        return false;
    }
    folder_ = folder;
    bytes_ = bytes;
    return true;
}

bool TmpfsMount::remountReadOnly(QString* error)
{
    // The size is passed again so that the remount asks for the same limit.
    const QByteArray options = "size=" + QByteArray::number(bytes_);
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                options.constData())
        != 0) {
        *error = QStringLiteral("remount %1 read-only: %2").arg(folder_, systemError());
        return false;
    }
    return true;
}

QString TmpfsMount::fill()
{
    const QString path = folder_ + QStringLiteral("/filler");
    QFile filler(path);
    if (!filler.open(QIODevice::Append))
        return path;
    const QByteArray block(512, 'x');
    // flush() hands each 512-byte block to the kernel, so a full disk ends the loop at that block
    // instead of staying unnoticed in QFile's buffer.
    while (filler.write(block) == block.size() && filler.flush()) { }
    return path;
}

void TmpfsMount::unmount()
{
    // folder_ is cleared below, so a second call, or the destructor after it, does nothing.
    if (folder_.isEmpty())
        return;
    ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    folder_.clear();
}
