#include "platform/ListeningSockets.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <climits>

#include <unistd.h>

namespace {

const QByteArray kListen = QByteArrayLiteral("0A");

// One of /proc/net/tcp and /proc/net/tcp6. False when it cannot be read.
bool readTable(const QString& table, int port, QList<ListeningSockets::Listener>* listeners)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
        if (fields.size() < 10 || fields.at(3) != kListen)
            continue;
        const QByteArray& local = fields.at(1);
        bool ok = false;
        const int localPort = local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16);
        if (!ok || localPort != port)
            continue;
        ListeningSockets::Listener listener;
        listener.owner = fields.at(7).toUInt();
        listener.inode = fields.at(9).toULongLong();
        listeners->append(listener);
    }
    return true;
}

} // namespace

namespace ListeningSockets {

bool onPort(int port, QList<Listener>* listeners)
{
    if (!readTable(QStringLiteral("/proc/net/tcp"), port, listeners))
        return false;
    readTable(QStringLiteral("/proc/net/tcp6"), port, listeners); // absent without IPv6
    return true;
}

bool heldBy(qint64 pid, int port)
{
    QList<Listener> listeners;
    if (pid <= 0 || !onPort(port, &listeners) || listeners.isEmpty())
        return false;
    QSet<QByteArray> wanted;
    for (const Listener& listener : qAsConst(listeners))
        wanted.insert("socket:[" + QByteArray::number(listener.inode) + ']');
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList descriptors
        = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& descriptor : descriptors) {
        char target[PATH_MAX];
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + descriptor);
        const ssize_t length = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (length > 0 && wanted.contains(QByteArray(target, static_cast<int>(length))))
            return true;
    }
    return false;
}

} // namespace ListeningSockets
