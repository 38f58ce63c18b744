#pragma once

#include <sys/types.h>

// A TCP listener on a loopback port held by a child process running as the given user (root may
// pick any; others only themselves). ipv6 listens dual stack on the IPv6 wildcard address, which
// also takes connections to 127.0.0.1. The child ends with the object.
class ForeignListener
{
public:
    ForeignListener(uid_t user, bool ipv6, int port);
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool listening() const { return listening_; }
    pid_t pid() const { return pid_; }

private:
    static bool listenAs(uid_t user, bool ipv6, int port);

    pid_t pid_ = -1;
    bool listening_ = false;
};
