/*
 * Forks a child that occupies a TCP port under a chosen user id, and reports back whether it
 * managed to. The child sends one character through a pipe after its attempt to listen, so the
 * port is already held when the constructor returns with listening() true. It then sleeps until
 * the destructor kills it.
 */
#include "support/ForeignListener.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

ForeignListener::ForeignListener(uid_t user, bool ipv6, int port)
{
    // If no pipe can be made there is no fork either: pid_ stays -1, listening() is false and the
    // destructor has nothing to end.
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        char ok = listenAs(user, ipv6, port) ? '1' : '0';
        (void)::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = '0';
    // The parent has closed its own write end, so a child that dies without a word makes read
    // return 0 instead of blocking.
    listening_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
}

ForeignListener::~ForeignListener()
{
    // A child that failed to listen is sleeping too, so this depends on pid_ and not on
    // listening_. waitpid collects it, so no zombie is left.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// In the child: only system calls from here on.
bool ForeignListener::listenAs(uid_t user, bool ipv6, int port)
{
    // The group goes first, because after setuid to an ordinary user the process may no longer
    // change it. The user id serves as the group id too.
    if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
        return false;
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    if (ipv6) {
        // Set explicitly because the default comes from a system setting.
        int off = 0; // dual stack: it also takes connections to 127.0.0.1
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(fd, 4) == 0;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 4) == 0;
}
