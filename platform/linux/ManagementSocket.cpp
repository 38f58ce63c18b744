#include "platform/ManagementSocket.h"

#include "platform/Interrupter.h"
#include "platform/ListeningSockets.h"

#include <QByteArray>
#include <QDebug>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kLoopback[] = "127.0.0.1";
const int kPromptLimit = 4096;
// Notifications can come by the thousand: large reads keep the calls per line few.
const int kReadChunk = 65536;

struct AddrInfoList
{
    addrinfo* head = nullptr;
    ~AddrInfoList()
    {
        if (head)
            freeaddrinfo(head);
    }
};

// The port is chosen before OpenVPN binds it, so another local user could listen there first and
// be handed the management password and then the VPN credentials. Only a listener of root (the
// helper's OpenVPN) or of this user is talked to.
bool ownerTrusted(uint owner)
{
    if (owner != 0 && owner != ::geteuid()) {
        qWarning() << "The management port is held by another user:" << owner;
        return false;
    }
    return true;
}

// The listener that took the connection to 127.0.0.1 is asked for first (one lookup in the kernel);
// only when the kernel cannot name it are all the port's listeners looked at.
bool listenerTrusted(int port)
{
    ListeningSockets::Listener chosen;
    if (ListeningSockets::forLoopback(port, &chosen))
        return ownerTrusted(chosen.owner);
    QList<ListeningSockets::Listener> listeners;
    if (!ListeningSockets::onPort(port, &listeners)) {
        qWarning() << "Cannot read the owners of the management port";
        return false;
    }
    if (listeners.isEmpty())
        return false;
    for (const ListeningSockets::Listener& listener : qAsConst(listeners)) {
        if (!ownerTrusted(listener.owner))
            return false;
    }
    return true;
}

// The interface is a dialogue of short lines: OpenVPN holds back part of an answer until our side
// acknowledges the previous one (Nagle's rule on its socket), and a delayed acknowledgement would
// add tens of milliseconds to each exchange. Quick acknowledgement is not sticky in Linux (the
// kernel drops it again once it sees us answer right after receiving), so it is asked for again
// before every wait for data as well as after every receive.
void acknowledgeAtOnce(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
}

void sendAtOnce(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

} // namespace

ManagementSocket::~ManagementSocket()
{
    close();
}

int ManagementSocket::findFreePort()
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    AddrInfoList list;
    if (getaddrinfo(kLoopback, nullptr, &hints, &list.head) != 0 || !list.head)
        return -1;
    const int fd
        = socket(list.head->ai_family, list.head->ai_socktype | SOCK_CLOEXEC, list.head->ai_protocol);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr = reinterpret_cast<sockaddr_in*>(list.head->ai_addr)->sin_addr;
    int port = -1;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

ManagementSocket::ConnectResult ManagementSocket::connectTo(int port)
{
    close();
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    AddrInfoList list;
    const QByteArray service = QByteArray::number(port);
    const int status = getaddrinfo(kLoopback, service.constData(), &hints, &list.head);
    if (status != 0) {
        qWarning() << "getaddrinfo failed with error" << status;
        return ConnectResult::ResolveFailed;
    }
    for (addrinfo* entry = list.head; entry; entry = entry->ai_next) {
        const int fd = socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
        if (fd < 0)
            return ConnectResult::SocketFailed;
        int rc;
        do {
            rc = ::connect(fd, entry->ai_addr, entry->ai_addrlen);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            if (!listenerTrusted(port)) {
                ::close(fd);
                return ConnectResult::ForeignListener;
            }
            sendAtOnce(fd);
            acknowledgeAtOnce(fd);
            fd_ = fd;
            buffer_.clear();
            bufferPos_ = 0;
            knownLineEnd_ = -1;
            return ConnectResult::Connected;
        }
        ::close(fd);
    }
    return ConnectResult::Refused;
}

void ManagementSocket::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    bufferPos_ = 0;
    knownLineEnd_ = -1;
}

bool ManagementSocket::sendAll(const QByteArray& data)
{
    if (fd_ < 0)
        return false;
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t sent = ::send(fd_, next, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        next += sent;
        left -= sent;
    }
    return true;
}

// Appends what the next receive brings to the buffer, waiting at most until the deadline.
ManagementSocket::ReadResult ManagementSocket::fill(const QDeadlineTimer& deadline,
                                                    const Interrupter* interrupter)
{
    if (fd_ < 0)
        return ReadResult::Failed;
    if (bufferPos_ > 0) {
        buffer_.remove(0, bufferPos_);
        bufferPos_ = 0;
    }
    knownLineEnd_ = -1;
    acknowledgeAtOnce(fd_);
    for (;;) {
        pollfd p[2] = { { fd_, POLLIN, 0 }, { interrupter ? interrupter->fd() : -1, POLLIN, 0 } };
        const int rc = ::poll(p, 2, deadline.isForever() ? -1 : static_cast<int>(deadline.remainingTime()));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return ReadResult::Failed;
        if (p[1].revents != 0)
            return ReadResult::Interrupted;
        if (rc == 0)
            return ReadResult::TimedOut;
        break;
    }
    // Received straight into the buffer's end.
    const int kept = buffer_.size();
    buffer_.resize(kept + kReadChunk);
    ssize_t received;
    do {
        received = ::recv(fd_, buffer_.data() + kept, kReadChunk, 0);
    } while (received < 0 && errno == EINTR);
    buffer_.resize(kept + int(qMax<ssize_t>(received, 0)));
    if (received <= 0)
        return ReadResult::Failed;
    acknowledgeAtOnce(fd_);
    return ReadResult::Ok;
}

ManagementSocket::PromptResult ManagementSocket::waitForPrompt(const QByteArray& prompt,
                                                               const QDeadlineTimer& deadline,
                                                               const Interrupter* interrupter)
{
    for (;;) {
        const QByteArray pending
            = QByteArray::fromRawData(buffer_.constData() + bufferPos_, buffer_.size() - bufferPos_);
        const int at = pending.indexOf(prompt);
        const int lineEnd = pending.indexOf('\n');
        if (at >= 0 && (lineEnd < 0 || lineEnd > at)) {
            bufferPos_ += at + prompt.size();
            return PromptResult::Answered;
        }
        // A line, or more text than any prompt, came first: no prompt is coming.
        if (lineEnd >= 0 || pending.size() > kPromptLimit)
            return PromptResult::NoPrompt;
        switch (fill(deadline, interrupter)) {
        case ReadResult::Ok:
            break;
        case ReadResult::Failed:
            return PromptResult::Failed;
        case ReadResult::TimedOut:
            return PromptResult::TimedOut;
        case ReadResult::Interrupted:
            return PromptResult::Interrupted;
        }
    }
}

ManagementSocket::ReadResult ManagementSocket::readLine(QByteArray* line, int maxLength,
                                                        const QDeadlineTimer& deadline,
                                                        const Interrupter* interrupter)
{
    line->resize(0); // keeps a capacity the caller reserved
    for (;;) {
        const int end = lineEndAt(bufferPos_);
        const int available = (end < 0 ? buffer_.size() : end) - bufferPos_;
        const int room = maxLength - line->size();
        if (room > 0)
            line->append(buffer_.constData() + bufferPos_, qMin(room, available));
        if (end >= 0) {
            bufferPos_ = end + 1;
            return ReadResult::Ok;
        }
        bufferPos_ = buffer_.size();
        const ReadResult filled = fill(deadline, interrupter);
        if (filled != ReadResult::Ok)
            return filled;
    }
}

int ManagementSocket::lineEndAt(int from) const
{
    if (knownLineEnd_ >= from)
        return knownLineEnd_;
    const void* lf = std::memchr(buffer_.constData() + from, '\n', size_t(buffer_.size() - from));
    knownLineEnd_ = lf ? int(static_cast<const char*>(lf) - buffer_.constData()) : -1;
    return knownLineEnd_;
}

bool ManagementSocket::hasBufferedLine() const
{
    return lineEndAt(bufferPos_) >= 0;
}

bool ManagementSocket::takeBufferedLine(std::string_view* line, int maxLength)
{
    const int end = lineEndAt(bufferPos_);
    if (end < 0)
        return false;
    *line = std::string_view(buffer_.constData() + bufferPos_, size_t(qMin(maxLength, end - bufferPos_)));
    bufferPos_ = end + 1;
    return true;
}
