/*
 * Creates files, or narrows existing ones, so that only their owner can read and write them (mode
 * 0600), and reports failure through a bool.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

bool ensure(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The mode passed to open applies just to a file it creates; one that already existed is
    // narrowed here.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

bool restrict(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

bool openForAppend(QFile& file)
{
    const QByteArray native = QFile::encodeName(file.fileName());
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600); // a file made by an earlier version, or by another program
    // On success the QFile takes over the descriptor and closes it; otherwise it is closed by
    // hand.
    if (!file.open(fd, QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace PrivateFile
