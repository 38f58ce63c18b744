#include "helper/PeerFile.h"

#include "platform/linux/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A handle on the file itself that opens nothing: no link is followed anywhere in the path (a
// client could otherwise point a folder of its own at root's files).
int openPath(const QString& path)
{
    open_how how {};
    how.flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const QByteArray native = QFile::encodeName(path);
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, native.constData(), &how, sizeof(how)));
}

QString problem(const struct stat& info, uid_t owner, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (info.st_uid != owner)
        return QStringLiteral("not owned by the client (owner %1)").arg(info.st_uid);
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("open to group or others (mode %1)")
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (info.st_size > maxBytes)
        return QStringLiteral("too large");
    return {};
}

} // namespace

namespace PeerFile {

QByteArray read(const QString& path, uid_t owner, qint64 maxBytes, QString* why)
{
    why->clear();
    const UniqueFd handle(openPath(path));
    if (handle.get() < 0) {
        *why = QStringLiteral("cannot open: %1").arg(systemError());
        return {};
    }
    struct stat checked
    {
    };
    if (::fstat(handle.get(), &checked) != 0) {
        *why = QStringLiteral("cannot examine: %1").arg(systemError());
        return {};
    }
    *why = problem(checked, owner, maxBytes);
    if (!why->isEmpty())
        return {};
    // Only now opened for reading, through the handle: the very file that was checked.
    const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(handle.get());
    const UniqueFd fd(::open(reopen.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0) {
        *why = QStringLiteral("cannot open: %1").arg(systemError());
        return {};
    }
    if (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino) {
        *why = QStringLiteral("the file changed while it was opened");
        return {};
    }
    // The owner may still change its mode: the opened file must pass as well.
    *why = problem(opened, owner, maxBytes);
    if (!why->isEmpty())
        return {};
    QFile file;
    QByteArray data;
    if (file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        data = file.read(maxBytes + 1);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("cannot read: %1").arg(file.errorString());
        return {};
    }
    if (data.size() > maxBytes) {
        *why = QStringLiteral("too large");
        return {};
    }
    return data;
}

} // namespace PeerFile
