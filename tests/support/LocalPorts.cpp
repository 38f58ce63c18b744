/*
 * Picks ports by letting the kernel choose one for TCP and trying the same number for UDP, and
 * tests a port by connecting to it.
 */
#include "support/LocalPorts.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace LocalPorts {

int freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress::LocalHost, 0))
            continue;
        QUdpSocket udp;
        // Both sockets close on return, so the number is not reserved and should be used soon.
        if (udp.bind(QHostAddress::LocalHost, tcp.serverPort()))
            return tcp.serverPort();
    }
    return 0;
}

bool isListening(int port, const QString& address)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(address), static_cast<quint16>(port));
    return socket.waitForConnected(1000);
}

} // namespace LocalPorts
