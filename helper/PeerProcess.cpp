#include "helper/PeerProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// SO_PEERPIDFD (Linux 6.5), not yet in this system's headers.
constexpr int soPeerPidfd = 77;

int peerPidfd(int socket)
{
    int pidfd = -1;
    socklen_t length = sizeof(pidfd);
    if (::getsockopt(socket, SOL_SOCKET, soPeerPidfd, &pidfd, &length) != 0)
        return -1;
    return pidfd;
}

} // namespace

PeerProcess* PeerProcess::watch(int socket, pid_t pid, bool* gone, QString* why, QObject* parent)
{
    *gone = false;
    int pidfd = peerPidfd(socket);
    // An older kernel does not know the option: the pid, taken while the client waits for the answer.
    if (pidfd < 0 && (errno == ENOPROTOOPT || errno == EINVAL))
        pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        *gone = errno == ESRCH;
        *why = *gone ? QStringLiteral("the client process has gone")
                     : QStringLiteral("cannot watch the client process: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    return new PeerProcess(pidfd, pid, parent);
}

PeerProcess::PeerProcess(int pidfd, pid_t pid, QObject* parent)
    : QObject(parent)
    , pidfd_(pidfd)
    , pid_(pid)
    , notifier_(new QSocketNotifier(pidfd, QSocketNotifier::Read, this))
{
    // A pidfd becomes readable when its process has ended.
    connect(notifier_, &QSocketNotifier::activated, this, &PeerProcess::onReadable);
}

PeerProcess::~PeerProcess()
{
    notifier_->setEnabled(false);
    ::close(pidfd_);
}

bool PeerProcess::alive() const
{
    pollfd p { pidfd_, POLLIN, 0 };
    return ::poll(&p, 1, 0) == 0;
}

void PeerProcess::onReadable()
{
    // It stays readable: report once.
    notifier_->setEnabled(false);
    emit gone();
}
