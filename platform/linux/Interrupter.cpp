#include "platform/Interrupter.h"

#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// An eventfd: its counter stays above zero, and the descriptor readable, from raise() to clear().

Interrupter::Interrupter()
    : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{ }

Interrupter::~Interrupter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Interrupter::raise()
{
    const std::uint64_t one = 1;
    if (fd_ >= 0)
        (void)::write(fd_, &one, sizeof(one));
}

void Interrupter::clear()
{
    std::uint64_t count = 0;
    if (fd_ >= 0)
        (void)::read(fd_, &count, sizeof(count));
}

bool Interrupter::isRaised() const
{
    pollfd p { fd_, POLLIN, 0 };
    return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
}
