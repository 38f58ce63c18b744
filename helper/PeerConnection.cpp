#include "helper/PeerConnection.h"

#include "vpn/HelperRequest.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

PeerConnection::PeerConnection(int fd, uid_t peerUid,
                               std::function<QByteArray(const QByteArray&, uid_t)> handler, int timeLimitMs,
                               QObject* parent)
    : QObject(parent)
    , fd_(fd)
    , peerUid_(peerUid)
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
    notifier_->setEnabled(false);
    ::close(fd_);
}

void PeerConnection::onReadable()
{
    if (done_)
        return;
    char buffer[8192];
    const int wanted = qMin<int>(sizeof(buffer), HelperRequest::size - record_.size());
    const ssize_t n = ::recv(fd_, buffer, wanted, MSG_DONTWAIT);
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
    const QByteArray reply = handler_(record_, peerUid_);
    ::send(fd_, reply.constData(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    emit finished();
}
