#include "platform/ListeningSockets.h"

#include "platform/linux/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// TCP_LISTEN in the kernel's numbering of socket states.
const int kListenState = 10;

enum class Query { Answered, NoFamily, Failed };

struct DiagRequest
{
    nlmsghdr header;
    inet_diag_req_v2 request;
};

// Sends one socket-diagnostics request on the netlink socket.
bool sendRequest(int fd, const DiagRequest& request)
{
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    return fd >= 0
        && ::sendto(fd, &request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel))
        == static_cast<ssize_t>(sizeof(request));
}

// One answer from the kernel; its length, 0 or less when none came.
ssize_t receive(int fd, char* buffer, size_t size)
{
    ssize_t length;
    do {
        length = ::recv(fd, buffer, size, 0);
    } while (length < 0 && errno == EINTR);
    return length;
}

int diagnosticsSocket()
{
    return ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
}

DiagRequest tcpRequest(int family, int port, quint16 flags)
{
    DiagRequest message {};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | flags;
    message.request.sdiag_family = static_cast<quint8>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.id.idiag_sport = htons(static_cast<quint16>(port));
    return message;
}

// Asks the kernel for the TCP sockets of one family listening on the port. The kernel itself
// filters by the port, so the answer stays a handful of records however many sockets are open.
// NoFamily: the kernel knows no such family (IPv6 switched off).
Query askKernel(int family, int port, QList<ListeningSockets::Listener>* listeners)
{
    DiagRequest message = tcpRequest(family, port, NLM_F_DUMP);
    message.request.idiag_states = 1U << kListenState;
    const UniqueFd fd(diagnosticsSocket());
    if (!sendRequest(fd.get(), message))
        return Query::Failed;
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        const ssize_t length = receive(fd.get(), buffer, sizeof(buffer));
        if (length <= 0)
            return Query::Failed;
        auto* header = reinterpret_cast<nlmsghdr*>(buffer);
        for (int left = static_cast<int>(length); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_type == NLMSG_DONE)
                return Query::Answered;
            if (header->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
                if (error->error == 0)
                    continue;
                return error->error == -ENOENT || error->error == -EAFNOSUPPORT ? Query::NoFamily
                                                                                : Query::Failed;
            }
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY
                || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            // Checked here too: the port filter of a dump is the kernel's courtesy, not its promise.
            if (socket->idiag_state != kListenState || ntohs(socket->id.idiag_sport) != port)
                continue;
            ListeningSockets::Listener listener;
            listener.owner = socket->idiag_uid;
            listener.inode = socket->idiag_inode;
            listeners->append(listener);
        }
    }
}

const QByteArray kListenHex = QByteArrayLiteral("0A");

// One of /proc/net/tcp and /proc/net/tcp6, for a kernel built without socket diagnostics. False when
// it cannot be read.
bool readTable(const QString& table, int port, QList<ListeningSockets::Listener>* listeners)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
        if (fields.size() < 10 || fields.at(3) != kListenHex)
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

bool readTables(int port, QList<ListeningSockets::Listener>* listeners)
{
    if (!readTable(QStringLiteral("/proc/net/tcp"), port, listeners))
        return false;
    readTable(QStringLiteral("/proc/net/tcp6"), port, listeners); // absent without IPv6
    return true;
}

} // namespace

namespace ListeningSockets {

// Not a dump: the kernel looks the socket up as it would for a connection from nowhere
// (0.0.0.0:0) to 127.0.0.1:port, in its hash of listeners, instead of walking the whole table
// twice. A dual-stack IPv6 listener is found this way too.
bool forLoopback(int port, Listener* listener)
{
    // The states are not a filter here: the answer's state is checked below.
    DiagRequest message = tcpRequest(AF_INET, port, 0);
    message.request.id.idiag_src[0] = htonl(INADDR_LOOPBACK);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    const UniqueFd fd(diagnosticsSocket());
    if (!sendRequest(fd.get(), message))
        return false;
    alignas(nlmsghdr) char buffer[8192];
    const ssize_t length = receive(fd.get(), buffer, sizeof(buffer));
    if (length <= 0)
        return false;
    const auto* header = reinterpret_cast<const nlmsghdr*>(buffer);
    int left = static_cast<int>(length);
    if (!NLMSG_OK(header, left) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY
        || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return false; // an error record: no such listener
    const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    if (socket->idiag_state != kListenState || ntohs(socket->id.idiag_sport) != port)
        return false;
    listener->owner = socket->idiag_uid;
    listener->inode = socket->idiag_inode;
    return true;
}

bool onPort(int port, QList<Listener>* listeners)
{
    QList<Listener> found;
    const Query v4 = askKernel(AF_INET, port, &found);
    const Query v6 = v4 == Query::Answered ? askKernel(AF_INET6, port, &found) : Query::Failed;
    if (v4 != Query::Answered || v6 == Query::Failed) {
        found.clear();
        if (!readTables(port, &found))
            return false;
    }
    *listeners += found;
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
