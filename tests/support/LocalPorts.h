#pragma once

#include <QString>

// Loopback ports for the servers of one test, so that tests can run side by side.
namespace LocalPorts {
// A port free for both TCP and UDP on 127.0.0.1 at the time of the call (0 when none was found).
int freePort();
// True while something accepts TCP connections at the address (127.0.0.1 by default) and port.
bool isListening(int port, const QString& address = QStringLiteral("127.0.0.1"));
} // namespace LocalPorts
