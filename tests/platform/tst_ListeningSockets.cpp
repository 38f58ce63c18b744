// Which sockets listen on a loopback port and who holds them, as the kernel tells it: the owner
// check of the management port and the readiness check of the local stunnel rest on it.
#include "support/ForeignListener.h"

#include "platform/ListeningSockets.h"
#include "platform/ManagementSocket.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace {

const uid_t kNobody = 65534;

} // namespace

class TestListeningSockets : public QObject
{
    Q_OBJECT
private slots:
    void listenerAndItsOwner_data();
    void listenerAndItsOwner();
    void freePortHasNoListener();
    void connectionsAreNotListeners();
    void listenerElsewhereIsNotChosen_data();
    void listenerElsewhereIsNotChosen();
    void ownListenerIsHeldByThisProcess();
};

void TestListeningSockets::listenerAndItsOwner_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<bool>("otherUser");
    QTest::newRow("ours, IPv4") << false << false;
    QTest::newRow("ours, IPv6 dual stack") << true << false;
    QTest::newRow("another user's, IPv4") << false << true;
    QTest::newRow("another user's, IPv6 dual stack") << true << true;
}

// The listener of another process is found with its owner and inode; it is held by that process
// only, and a neighbouring port knows nothing of it.
void TestListeningSockets::listenerAndItsOwner()
{
    QFETCH(bool, ipv6);
    QFETCH(bool, otherUser);
    if (otherUser && ::geteuid() != 0)
        QSKIP("needs root to listen as another user");
    const uid_t owner = otherUser ? kNobody : ::geteuid();
    const int port = ManagementSocket::findFreePort();
    QVERIFY(port > 0);
    ForeignListener listener(owner, ipv6, port);
    if (ipv6 && !listener.listening())
        QSKIP("no IPv6 on this machine");
    QVERIFY(listener.listening());

    QList<ListeningSockets::Listener> found;
    QVERIFY(ListeningSockets::onPort(port, &found));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).owner, uint(owner));
    QVERIFY(found.at(0).inode != 0);

    // The kernel's own choice for a connection to 127.0.0.1 is the same socket.
    ListeningSockets::Listener chosen;
    QVERIFY(ListeningSockets::forLoopback(port, &chosen));
    QCOMPARE(chosen.owner, uint(owner));
    QCOMPARE(chosen.inode, found.at(0).inode);

    QVERIFY(ListeningSockets::heldBy(listener.pid(), port));
    QVERIFY(!ListeningSockets::heldBy(::getpid(), port));
    const int otherPort = port == 65535 ? port - 1 : port + 1;
    QVERIFY(!ListeningSockets::heldBy(listener.pid(), otherPort));
    QVERIFY(!ListeningSockets::forLoopback(otherPort, &chosen));
}

void TestListeningSockets::freePortHasNoListener()
{
    const int port = ManagementSocket::findFreePort();
    QVERIFY(port > 0);
    QList<ListeningSockets::Listener> found;
    QVERIFY(ListeningSockets::onPort(port, &found));
    QVERIFY(found.isEmpty());
    QVERIFY(!ListeningSockets::heldBy(::getpid(), port));
    ListeningSockets::Listener chosen;
    QVERIFY(!ListeningSockets::forLoopback(port, &chosen));
}

// Accepted and connecting sockets use the port too; only the listening one counts.
void TestListeningSockets::connectionsAreNotListeners()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(5000));
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* accepted = server.nextPendingConnection();
    QVERIFY(accepted);

    QList<ListeningSockets::Listener> found;
    QVERIFY(ListeningSockets::onPort(server.serverPort(), &found));
    QCOMPARE(found.size(), 1);

    // Once the listener closes, the open connection on the port is no listener.
    server.close();
    found.clear();
    QVERIFY(ListeningSockets::onPort(client.peerPort(), &found));
    QVERIFY(found.isEmpty());
    QVERIFY(!ListeningSockets::heldBy(::getpid(), client.peerPort()));
    ListeningSockets::Listener chosen;
    QVERIFY(!ListeningSockets::forLoopback(client.peerPort(), &chosen));
    delete accepted;
}

// A listener on another loopback address (IPv6 only, or 127.0.0.2) does not take connections to
// 127.0.0.1, and is not the one chosen for them.
void TestListeningSockets::listenerElsewhereIsNotChosen_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("::1") << QStringLiteral("::1");
    QTest::newRow("127.0.0.2") << QStringLiteral("127.0.0.2");
}

void TestListeningSockets::listenerElsewhereIsNotChosen()
{
    QFETCH(QString, address);
    QTcpServer elsewhere;
    if (!elsewhere.listen(QHostAddress(address)))
        QSKIP("cannot listen on that address here");
    ListeningSockets::Listener chosen;
    QVERIFY(!ListeningSockets::forLoopback(elsewhere.serverPort(), &chosen));

    QTcpServer loopback;
    QVERIFY(loopback.listen(QHostAddress::LocalHost, elsewhere.serverPort()));
    QVERIFY(ListeningSockets::forLoopback(elsewhere.serverPort(), &chosen));
    QList<ListeningSockets::Listener> found;
    QVERIFY(ListeningSockets::onPort(elsewhere.serverPort(), &found));
    QCOMPARE(found.size(), 2);
}

void TestListeningSockets::ownListenerIsHeldByThisProcess()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QVERIFY(ListeningSockets::heldBy(::getpid(), server.serverPort()));
    QVERIFY(!ListeningSockets::heldBy(0, server.serverPort()));
}

QTEST_GUILESS_MAIN(TestListeningSockets)
#include "tst_ListeningSockets.moc"
