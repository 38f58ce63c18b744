// Packets through a real tunnel: the OpenVPN servers (UDP, TCP, and TCP behind stunnel for
// "Imitation HTTPS") run in a network namespace of the test's own, reached over a veth pair; the
// client's OpenVPN, started by the helper stand-in, makes a tun device on this host, takes the
// pushed address and the route to the VPN network only, and a ping to the server's tunnel address
// answers through it. The host's default route stays as it was. Needs root and network namespaces.

#include "support/HelperStandIn.h"
#include "support/LocalClientConfig.h"
#include "support/LocalPorts.h"
#include "support/NetworkNamespace.h"
#include "support/OpenVpnTestServer.h"
#include "support/StunnelTestServer.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"

#include "core/ServerInfo.h"
#include "vpn/Connection.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/StunnelManager.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("alice");
// The blank and the double quotes have to survive every step from the client to the server's
// check, or the login fails.
const QString kPassword = QStringLiteral("tunnel \"pw\"");
// Fixed ports are free inside the test's own namespace.
constexpr int kUdpPort = 1194;
// The same number as for UDP does not clash, since the two protocols have separate port ranges.
constexpr int kTcpPort = 1194;
// Where the server's stunnel listens; it passes the traffic on to kTcpPort.
constexpr int kTlsPort = 443;
constexpr int kPings = 4;
constexpr int kPingPayload = 56;
// 56 + 8 + 20 = 84 bytes for each packet, so four pings carry 336 bytes each way.
constexpr int kIcmpPacketBytes = kPingPayload + 8 + 20; // ICMP and IPv4 headers

// Returns standard output and error output together, so a failed check can show the program's
// complaint as well. It blocks for up to 60 seconds without running the event loop.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A program ended by a crash has no exit code of its own and gives -1.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// The final line break is trimmed, so a single route splits into exactly one line, which the route
// count in pingThroughTunnel() depends on.
QString route(const QStringList& arguments)
{
    return run(QStringLiteral("/usr/sbin/ip"),
               QStringList { QStringLiteral("-4"), QStringLiteral("route") } + arguments)
        .trimmed();
}

} // namespace

// The network namespace, keys, helper and servers are made once and serve all the rows; each row
// brings its own client side: configuration, stunnel and connection.
class TestTunnelTraffic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pingThroughTunnel_data();
    void pingThroughTunnel();

private:
    bool writeConfig(const QString& proto, MakeOVPNFile* writer, StunnelManager* stunnel);
    ServerInfo server() const;

    // Declared first and so destroyed last: the keys and the working folders of the helper and
    // servers lie inside it.
    QTemporaryDir dir_;
    NetworkNamespace namespace_;
    TestPki pki_;
    HelperStandIn helper_;
    OpenVpnTestServer udpServer_;
    OpenVpnTestServer tcpServer_;
    StunnelTestServer stunnelServer_;
};

void TestTunnelTraffic::initTestCase()
{
    // Missing rights or a missing tun device say nothing about the client, so these cases skip the
    // tests instead of failing them.
    if (geteuid() != 0)
        QSKIP("needs root: network namespaces and tun devices");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    NetworkNamespace::removeLeftovers();
    if (!namespace_.create(&reason))
        QSKIP(qPrintable(QStringLiteral("cannot make a network namespace here: ") + reason));
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(pki_.generate(dir_.path() + QStringLiteral("/pki"), &error), qPrintable(error));
    QVERIFY2(helper_.start(dir_.path() + QStringLiteral("/helper"), &error), qPrintable(error));
    // An empty result means that no free network was found. Two are needed, as both servers run at
    // the same time; the "stealth" row uses the TCP one.
    const QString udpNetwork = NetworkNamespace::freeNetwork24();
    const QString tcpNetwork = NetworkNamespace::freeNetwork24();
    QVERIFY(!udpNetwork.isEmpty() && !tcpNetwork.isEmpty());
    // Comes before the servers are started, so that they start inside the namespace and not on the
    // host.
    udpServer_.placeIn(namespace_, udpNetwork);
    tcpServer_.placeIn(namespace_, tcpNetwork);
    stunnelServer_.placeIn(namespace_);
    QVERIFY2(udpServer_.start(pki_, dir_.path() + QStringLiteral("/udp"), QStringLiteral("udp"), kUdpPort,
                              kUser, kPassword, &error),
             qPrintable(error));
    QVERIFY2(tcpServer_.start(pki_, dir_.path() + QStringLiteral("/tcp"), QStringLiteral("tcp"), kTcpPort,
                              kUser, kPassword, &error),
             qPrintable(error));
    // The client's stunnel listens on the host, where a fixed port may be taken, so a free one is
    // looked up. StunnelManager picks it up from the environment when it starts.
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
    QVERIFY2(stunnelServer_.start(pki_, dir_.path() + QStringLiteral("/tls"), kTlsPort, kTcpPort, &error),
             qPrintable(error));
}

void TestTunnelTraffic::cleanupTestCase()
{
    stunnelServer_.stop();
    tcpServer_.stop();
    udpServer_.stop();
    helper_.stop();
    // Read before remove(), while the namespace still has its name. QtTest also calls this method
    // after initTestCase() has skipped; the name may then be empty, and as every text contains the
    // empty string, the check below would fail without its condition.
    const QString name = namespace_.name();
    namespace_.remove();
    if (!name.isEmpty())
        QVERIFY(!run(QStringLiteral("/usr/sbin/ip"), { QStringLiteral("netns"), QStringLiteral("list") })
                     .contains(name));
}

// One location with the ports of all three ways in; the protocol is chosen in writeConfig(). The
// address comes from the namespace, so this is of use only once that has been created.
ServerInfo TestTunnelTraffic::server() const
{
    return LocalClientConfig::location(QStringLiteral("Namespace"), namespace_.innerAddress(), kUdpPort,
                                       kTcpPort, kTlsPort, kUser, kPassword);
}

bool TestTunnelTraffic::writeConfig(const QString& proto, MakeOVPNFile* writer, StunnelManager* stunnel)
{
    return LocalClientConfig::write(proto, server(), pki_, VpnClientTemplate::Device::Tunnel, writer,
                                    stunnel);
}

void TestTunnelTraffic::pingThroughTunnel_data()
{
    // "stealth" is TCP through stunnel, so it ends at the same OpenVPN server as "tcp".
    QTest::addColumn<QString>("proto");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("stealth") << QStringLiteral("stealth");
}

void TestTunnelTraffic::pingThroughTunnel()
{
    QFETCH(QString, proto);
    const QString target = (proto == QLatin1String("udp") ? udpServer_ : tcpServer_).tunnelAddress();
    // Compared again while the tunnel is up and after it has gone, so a default route that was
    // changed and not restored is noticed as well.
    const QString defaultBefore = route({ QStringLiteral("show"), QStringLiteral("default") });
    // Nothing on this host leads to the VPN network before the tunnel is up.
    QVERIFY2(!route({ QStringLiteral("get"), target }).contains(QLatin1String(" dev tun")),
             qPrintable(route({ QStringLiteral("get"), target })));

    MakeOVPNFile writer;
    StunnelManager stunnel;
    QVERIFY(writeConfig(proto, &writer, &stunnel));
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy statistics(&connection, &Connection::statisticsChanged);
    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    // Stops at the first error too, so a failed connection is reported at once with the helper's
    // journal and does not use up the whole minute.
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() == 1 || !errors.isEmpty(), 60000);
    QVERIFY2(errors.isEmpty(),
             qPrintable(errors.value(0).value(0).toString() + QLatin1Char('\n') + helper_.journal()));

    // The pushed address's network, and only it, goes through the tunnel device.
    const QString viaTunnel = route({ QStringLiteral("get"), target });
    const QRegularExpression tunDevice(QStringLiteral(" dev (tun\\d+) "));
    // Empty when the route does not lead through a tun device. The name is taken from the route
    // because the number is not known beforehand.
    const QString device = tunDevice.match(viaTunnel).captured(1);
    QVERIFY2(!device.isEmpty(), qPrintable(viaTunnel + QLatin1Char('\n') + helper_.journal()));
    const QString tunnelRoutes = route({ QStringLiteral("show"), QStringLiteral("dev"), device });
    QCOMPARE(tunnelRoutes.split(QLatin1Char('\n')).size(), 1);
    QVERIFY2(tunnelRoutes.startsWith(target.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".0/24 ")),
             qPrintable(tunnelRoutes));
    QCOMPARE(route({ QStringLiteral("show"), QStringLiteral("default") }), defaultBefore);

    // Totals before the ping: the figure of a report that came after the connection.
    QTRY_VERIFY_WITH_TIMEOUT(!statistics.isEmpty(), 15000);
    // Drops the reports gathered so far, so that the wait ends with a fresh one.
    statistics.clear();
    QVERIFY(statistics.wait(15000));
    // Argument 2 of the signal is the total received, argument 3 the total sent.
    const double downBefore = statistics.last().at(2).toDouble();
    const double upBefore = statistics.last().at(3).toDouble();

    int exitCode = -1;
    // "-I" binds ping to the tunnel device, so no answer can come by another way. "-n" avoids name
    // lookups, and "-W" allows ten seconds for an answer.
    const QString output = run(QStringLiteral("/usr/bin/ping"),
                               { QStringLiteral("-n"), QStringLiteral("-c"), QString::number(kPings),
                                 QStringLiteral("-W"), QStringLiteral("10"), QStringLiteral("-s"),
                                 QString::number(kPingPayload), QStringLiteral("-I"), device, target },
                               &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    const auto counts
        = QRegularExpression(QStringLiteral("(\\d+) packets transmitted, (\\d+) received")).match(output);
    QVERIFY2(counts.hasMatch() && counts.captured(2).toInt() > 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("from %1:").arg(target)), qPrintable(output));
    // Counts what ping reports, not kPings, so a lost answer is allowed for: with 4 sent and 3
    // received, the totals must grow by at least 336 up and 252 down.
    const double sent = counts.captured(1).toDouble() * kIcmpPacketBytes;
    const double answered = counts.captured(2).toDouble() * kIcmpPacketBytes;

    // The client's byte counts grow by at least what the ping sent and got back (OpenVPN counts
    // the packets with its own framing, so more).
    QTRY_VERIFY2_WITH_TIMEOUT(statistics.last().at(3).toDouble() >= upBefore + sent
                                  && statistics.last().at(2).toDouble() >= downBefore + answered,
                              qPrintable(QStringLiteral("up %1 -> %2, down %3 -> %4")
                                             .arg(upBefore)
                                             .arg(statistics.last().at(3).toDouble())
                                             .arg(downBefore)
                                             .arg(statistics.last().at(2).toDouble())),
                              15000);

    connection.disconnectFromServer(true);
    // The end is reported through the event loop, and the count has to be exactly one.
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 15000);
    // The device and its route go with OpenVPN.
    QTRY_VERIFY_WITH_TIMEOUT(!route({ QStringLiteral("get"), target }).contains(QLatin1String(" dev tun")),
                             15000);
    QCOMPARE(route({ QStringLiteral("show"), QStringLiteral("default") }), defaultBefore);
    // Comes after OpenVPN has ended, because in the "stealth" row its connection runs through this
    // stunnel. In the other rows the call does no harm.
    stunnel.stop();
}

// Makes a QCoreApplication, so the test runs without a display yet has the event loop that the
// waits and signals need.
QTEST_GUILESS_MAIN(TestTunnelTraffic)
#include "tst_TunnelTraffic.moc"
