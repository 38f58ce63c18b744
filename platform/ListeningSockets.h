#pragma once

#include <QList>
#include <QtGlobal>

// The TCP sockets that listen on a local port, as the kernel lists them (IPv4 and IPv6), and which
// process holds them.
namespace ListeningSockets {
struct Listener
{
    uint owner = 0; // user id
    quint64 inode = 0;
};

// The listeners on the port (any local address); false when the kernel's table cannot be read.
bool onPort(int port, QList<Listener>* listeners);
// The listener that takes a TCP connection to 127.0.0.1 on the port, as the kernel picks it (an
// IPv4 one, or a dual-stack IPv6 one); false when there is none or the kernel cannot tell.
bool forLoopback(int port, Listener* listener);
// True when one of the sockets listening on the port is among the process's own descriptors.
bool heldBy(qint64 pid, int port);
} // namespace ListeningSockets
