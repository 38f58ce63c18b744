/*
 * Sends one fixed-size request to the helper over a Unix stream socket and reads one fixed-size
 * reply, with a connection of its own for each exchange. exchange() tries to connect at once,
 * falls back to connectWhenFree() if the helper is busy, then runs sendAll() and receiveAll()
 * under a common deadline. The lower functions return an errno value through *error, and
 * exchange() turns it into a Result. An optional Interrupter is watched during the waits and shows
 * up as ECANCELED. The time limit is shared by the whole process.
 */
#include "platform/HelperChannel.h"

#include "platform/Interrupter.h"
#include "platform/linux/UniqueFd.h"

#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Atomic, so the limit may be set while another thread is in an exchange; exchange() reads it once
// and keeps that value to its end.
std::atomic<int> limitMs { HelperChannel::defaultTimeLimitMs };
// A busy helper is waited for in slices this long, so that an interrupter is heard in between.
constexpr int kBusySliceMs = 100;

// Fails for an empty path or one that leaves no room for the terminating zero, which the memset
// supplies. With Linux's 108-byte sun_path the longest path is 107 bytes.
bool makeAddress(sockaddr_un* address)
{
    const QByteArray path = QFile::encodeName(HelperChannel::socketPath());
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<int>(sizeof(address->sun_path)))
        return false;
    std::memcpy(address->sun_path, path.constData(), path.size());
    return true;
}

// Splits the time into seconds and microseconds: 1500 ms become 1 s and 500000 µs. Zero would mean
// no timeout at all, so callers must pass at least 1.
void setTimeout(int fd, int option, int milliseconds)
{
    timeval tv {};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof(tv));
}

// One connection attempt. With waitMs 0 it does not wait for a busy helper (EAGAIN at once);
// otherwise the kernel waits up to waitMs for room in the helper's backlog.
int connectOnce(const sockaddr_un& address, int waitMs, int* error)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (waitMs == 0 ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // On a Unix socket the send timeout also bounds a blocking connect(), which then fails with
    // EAGAIN.
    if (waitMs > 0)
        setTimeout(fd, SO_SNDTIMEO, waitMs);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Nobody is listening: no socket file, a file without a listener, or a path that runs through
// something other than a directory.
bool helperMissing(int error)
{
    return error == ENOENT || error == ECONNREFUSED || error == ENOTDIR;
}

// Waits until the socket is ready for the events; false with *error ETIMEDOUT at the deadline, or
// ECANCELED when the interrupter is raised first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline, const Interrupter* interrupter, int* error)
{
    for (;;) {
        // poll() skips a negative descriptor, so without an interrupter the second entry has no
        // effect.
        pollfd p[2] = { { fd, events, 0 }, { interrupter ? interrupter->fd() : -1, POLLIN, 0 } };
        const int rc = ::poll(p, 2, static_cast<int>(deadline.remainingTime()));
        // Checked before the socket, so an interruption wins when both are ready.
        if (rc > 0 && p[1].revents != 0) {
            *error = ECANCELED;
            return false;
        }
        // An error or hang-up on the socket also counts as ready; the caller's next send() or
        // recv() then reports it.
        if (rc > 0)
            return true;
        if (rc == 0) {
            *error = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR) {
            *error = errno;
            return false;
        }
    }
}

bool interrupted(const Interrupter* interrupter, int* error)
{
    if (!interrupter || !interrupter->isRaised())
        return false;
    *error = ECANCELED;
    return true;
}

// Waits for room in a busy helper's backlog until the limit: the kernel waits one slice at a time.
int connectWhenFree(const sockaddr_un& address, int limit, const Interrupter* interrupter, int* error)
{
    const QDeadlineTimer deadline(limit);
    for (;;) {
        if (interrupted(interrupter, error))
            return -1;
        // A limit of 250 ms gives slices of about 100, 100 and 50 ms. The lower bound of 1 matters
        // because connectOnce() takes 0 as "do not wait".
        const int slice
            = static_cast<int>(qMin<qint64>(kBusySliceMs, qMax<qint64>(1, deadline.remainingTime())));
        const int fd = connectOnce(address, slice, error);
        // Only EAGAIN is worth another round. Past the deadline it is returned as the error, and
        // exchange() reports it as WaitFailed.
        if (fd >= 0 || *error != EAGAIN || deadline.hasExpired())
            return fd;
    }
}

// Tries to send first and waits only when the socket buffer is full. A partial send advances the
// offset, and the next round continues from there.
bool sendAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline, const Interrupter* interrupter,
             int* error)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL: a helper that went away must not end this program with SIGPIPE.
        const ssize_t n
            = ::send(fd, data.constData() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline, interrupter, error))
                return false;
            continue;
        }
        *error = n < 0 ? errno : EPIPE;
        return false;
    }
    return true;
}

// Reads exactly size bytes; anything the helper sends beyond them is left unread. If the
// connection closes early, ECONNRESET means that no byte came and EPROTO that the reply was cut
// short.
bool receiveAll(int fd, QByteArray* data, int size, const QDeadlineTimer& deadline,
                const Interrupter* interrupter, int* error)
{
    data->resize(size);
    int received = 0;
    while (received < size) {
        const ssize_t n = ::recv(fd, data->data() + received, size - received, MSG_DONTWAIT);
        if (n > 0) {
            received += static_cast<int>(n);
            continue;
        }
        if (n == 0) {
            // The helper closed the connection before a whole reply arrived.
            *error = received == 0 ? ECONNRESET : EPROTO;
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline, interrupter, error))
                return false;
            continue;
        }
        *error = errno;
        return false;
    }
    return true;
}

} // namespace

QString HelperChannel::defaultSocketPath()
{
    return QStringLiteral("/run/vantrel/VantrelOpenVPNService.sock");
}

QString HelperChannel::socketPath()
{
    const QString overridden = qEnvironmentVariable("VANTREL_HELPER_SOCKET");
    return overridden.isEmpty() ? defaultSocketPath() : overridden;
}

void HelperChannel::setTimeLimit(int milliseconds)
{
    // Zero and negative limits become 1 ms, which keeps the deadlines finite.
    limitMs = qMax(1, milliseconds);
}

int HelperChannel::timeLimit()
{
    return limitMs;
}

HelperChannel::Result HelperChannel::exchange(const QByteArray& request, QByteArray* reply, int* systemError,
                                              const Interrupter* interrupter)
{
    int error = 0;
    // Captures error by reference, so the value reported is the one set by the step that has just
    // failed.
    auto fail = [&](Result result) {
        if (systemError)
            *systemError = error;
        return result;
    };
    if (systemError)
        *systemError = 0;
    if (reply)
        reply->clear();
    // A request of the wrong size is refused before any connection is made, and *systemError stays
    // 0.
    if (request.size() != HelperRequest::size)
        return Result::NotSent;

    sockaddr_un address;
    if (!makeAddress(&address)) {
        error = ENAMETOOLONG;
        return fail(Result::OpenFailed);
    }
    const int limit = timeLimit();
    // The first attempt does not wait, so a missing helper is reported immediately and not after
    // the limit.
    int fd = connectOnce(address, 0, &error);
    if (fd < 0) {
        if (helperMissing(error))
            return fail(Result::WaitFailed);
        if (error != EAGAIN)
            return fail(Result::OpenFailed);
        // Busy: the helper has not yet taken earlier connections. Wait for room, then this is the
        // one further try.
        fd = connectWhenFree(address, limit, interrupter, &error);
        if (fd < 0 && error == ECANCELED)
            return fail(Result::Interrupted);
        if (fd < 0)
            return fail(error == EAGAIN || helperMissing(error) ? Result::WaitFailed : Result::OpenFailed);
    }
    const UniqueFd socket(fd);
    // A socket from the waiting path is still in blocking mode; one from the first attempt is
    // already non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);

    // The limit starts anew here and covers sending and receiving together. With 3000 ms, a busy
    // helper can thus cost about 3 s to connect and 3 s more for the exchange.
    const QDeadlineTimer deadline(limit);
    if (!sendAll(fd, request, deadline, interrupter, &error))
        return fail(error == ECANCELED ? Result::Interrupted : Result::WriteFailed);
    // Received into a local array, so *reply stays empty unless the whole reply has arrived.
    QByteArray answer;
    if (!receiveAll(fd, &answer, HelperReply::size, deadline, interrupter, &error))
        return fail(error == ECANCELED ? Result::Interrupted : Result::ReadFailed);
    if (reply)
        *reply = answer;
    return Result::Ok;
}
