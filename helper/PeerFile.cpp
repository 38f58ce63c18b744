#include "helper/PeerFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PeerFile {

QByteArray read(const QString& path, uid_t owner, qint64 maxBytes, QString* why)
{
    why->clear();
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("cannot open: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    QByteArray data;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        *why = QStringLiteral("not a regular file");
    else if (info.st_uid != owner)
        *why = QStringLiteral("not owned by the client (owner %1)").arg(info.st_uid);
    else if (info.st_mode & (S_IRWXG | S_IRWXO))
        *why = QStringLiteral("open to group or others (mode %1)")
                   .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    else if (info.st_size > maxBytes)
        *why = QStringLiteral("too large");
    if (why->isEmpty()) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly))
            data = file.read(maxBytes + 1);
        if (data.size() > maxBytes) {
            *why = QStringLiteral("too large");
            data.clear();
        }
    }
    ::close(fd);
    return data;
}

} // namespace PeerFile
