/*
 * Collects a request over as many readable events as it takes, then answers it once. onReadable()
 * appends to record_ until the record is full, the peer stops or recv fails; the timer is the
 * other way into answer(). Both check done_, so whichever comes first wins.
 */
#include "helper/PeerConnection.h"

#include "vpn/HelperRequest.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

PeerConnection::PeerConnection(int fd, uid_t peerUid, pid_t peerPid, Handler handler, int timeLimitMs,
                               QObject* parent)
    : QObject(parent)
    , peer_ { peerUid, peerPid, fd }
    , handler_(std::move(handler))
    , notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    , timer_(new QTimer(this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &PeerConnection::onReadable);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &PeerConnection::answer);
    timer_->start(timeLimitMs);
}

PeerConnection::~PeerConnection()
{
    // The notifier is a child and is deleted after this body, so it must stop watching before the
    // descriptor is closed.
    notifier_->setEnabled(false);
    ::close(peer_.socket);
}

void PeerConnection::onReadable()
{
    if (done_)
        return;
    char buffer[8192];
    // Asks just for what is missing, so record_ cannot exceed HelperRequest::size.
    const int wanted = qMin<int>(sizeof(buffer), HelperRequest::size - record_.size());
    const ssize_t n = ::recv(peer_.socket, buffer, wanted, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n > 0)
        record_.append(buffer, int(n));
    // One request per connection: a whole record, an end of file or an error ends the reading.
    if (n <= 0 || record_.size() == HelperRequest::size)
        answer();
}

void PeerConnection::answer()
{
    if (done_)
        return;
    done_ = true;
    notifier_->setEnabled(false);
    timer_->stop();
    const QByteArray reply = handler_(record_, peer_);
    ::send(peer_.socket, reply.constData(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    emit finished();
}
