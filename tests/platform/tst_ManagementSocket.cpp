// Whom the management connection talks to: a listener on the chosen loopback port that belongs to
// root or to this user, never one that another user put there first.
#include "support/ForeignListener.h"

#include "platform/Interrupter.h"
#include "platform/ManagementSocket.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent>
#include <QtTest>

#include <unistd.h>

namespace {

// Has to differ from both root and the user running the tests, since a listener of either would be
// accepted.
const uid_t kNobody = 65534;

} // namespace

class TestManagementSocket : public QObject
{
    Q_OBJECT
private slots:
    void ownListenerIsTalkedTo_data();
    void ownListenerIsTalkedTo();
    void anotherUsersListenerIsRefused_data();
    void anotherUsersListenerIsRefused();
    void closedPortIsRefused();
    void silentPeer_data();
    void silentPeer();
};

void TestManagementSocket::ownListenerIsTalkedTo_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::newRow("IPv4 loopback") << false;
    QTest::newRow("IPv6 dual stack") << true;
}

void TestManagementSocket::ownListenerIsTalkedTo()
{
    QFETCH(bool, ipv6);
    const int port = ManagementSocket::findFreePort();
    QVERIFY(port > 0);
    // Takes the port before connectTo is called, under our own user id, so the owner check has a
    // listener it must accept.
    ForeignListener listener(::geteuid(), ipv6, port);
    // A failed listen counts as missing IPv6 only in the IPv6 row; in the IPv4 row it fails the
    // test at the next check.
    if (ipv6 && !listener.listening())
        QSKIP("no IPv6 on this machine");
    QVERIFY(listener.listening());
    ManagementSocket socket;
    QCOMPARE(socket.connectTo(port), ManagementSocket::ConnectResult::Connected);
    QVERIFY(socket.isOpen());
}

void TestManagementSocket::anotherUsersListenerIsRefused_data()
{
    // Both tests read the same ipv6 column, so a row added there runs against our own listener and
    // against another user's.
    ownListenerIsTalkedTo_data();
}

void TestManagementSocket::anotherUsersListenerIsRefused()
{
    QFETCH(bool, ipv6);
    if (::geteuid() != 0)
        QSKIP("needs root to listen as another user");
    const int port = ManagementSocket::findFreePort();
    QVERIFY(port > 0);
    ForeignListener listener(kNobody, ipv6, port);
    if (ipv6 && !listener.listening())
        QSKIP("no IPv6 on this machine");
    QVERIFY(listener.listening());
    ManagementSocket socket;
    // Something does listen here, so the result must be ForeignListener and not Refused, and the
    // socket must be left closed.
    QCOMPARE(socket.connectTo(port), ManagementSocket::ConnectResult::ForeignListener);
    QVERIFY(!socket.isOpen());
}

void TestManagementSocket::closedPortIsRefused()
{
    const int port = ManagementSocket::findFreePort();
    QVERIFY(port > 0);
    ManagementSocket socket;
    // With no listener at all there is no owner to object to, hence Refused.
    QCOMPARE(socket.connectTo(port), ManagementSocket::ConnectResult::Refused);
}

// A peer that accepts and never speaks: a read ends at its deadline, or at once when another
// thread raises the interrupter.
void TestManagementSocket::silentPeer_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("line, deadline") << false << false;
    QTest::newRow("line, interrupted") << true << false;
    QTest::newRow("prompt, deadline") << false << true;
    QTest::newRow("prompt, interrupted") << true << true;
}

void TestManagementSocket::silentPeer()
{
    QFETCH(bool, interrupt);
    QFETCH(bool, prompt);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    ManagementSocket socket;
    // Connects before the server has accepted anything: the kernel completes the handshake for a
    // listening socket by itself. The server belongs to this process, so the owner check passes.
    QCOMPARE(socket.connectTo(server.serverPort()), ManagementSocket::ConnectResult::Connected);
    QVERIFY(server.waitForNewConnection(5000));
    Interrupter interrupter;
    // Without the interrupter the deadline is short; with it, far beyond the wait below.
    const QDeadlineTimer deadline(interrupt ? 600000 : 200);
    // Runs on a pool thread and captures locals by reference, so this function must not return
    // before the read has ended. The result is cast to int because the two calls return different
    // enums.
    QFuture<int> read = QtConcurrent::run([&] {
        if (prompt)
            return int(socket.waitForPrompt("ENTER PASSWORD:", deadline, &interrupter));
        QByteArray line;
        return int(socket.readLine(&line, 100, deadline, &interrupter));
    });
    // May come before the worker has entered the read or in the middle of it; Interrupted is
    // expected in both cases.
    if (interrupt)
        interrupter.raise();
    // The 15 s limit lies between the two deadlines: a 200 ms read has long timed out by then,
    // while an interrupted one that waited for its 600 s deadline fails.
    const bool ended = QTest::qWaitFor([&] { return read.isFinished(); }, 15000);
    if (!ended) {
        server.close(); // ends the read, which uses this function's locals
        QTcpSocket* peer = server.nextPendingConnection();
        delete peer;
    }
    read.waitForFinished();
    // Checked only after waitForFinished, because a failing QVERIFY returns at once and would
    // destroy locals the read still uses.
    QVERIFY(ended);
    if (prompt)
        QCOMPARE(read.result(),
                 int(interrupt ? ManagementSocket::PromptResult::Interrupted
                               : ManagementSocket::PromptResult::TimedOut));
    else
        QCOMPARE(read.result(),
                 int(interrupt ? ManagementSocket::ReadResult::Interrupted
                               : ManagementSocket::ReadResult::TimedOut));
}

QTEST_GUILESS_MAIN(TestManagementSocket)
#include "tst_ManagementSocket.moc"
