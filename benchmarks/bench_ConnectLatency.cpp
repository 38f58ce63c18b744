// Connect latency of the engine (Connection::connectToServer to connected(), through the helper
// stand-in) for UDP and TCP, next to the floor: the same OpenVPN client configuration started
// directly and driven to CONNECTED by a minimal management script. Needs root and /dev/net/tun.

#include "support/HelperStandIn.h"
#include "support/LocalPorts.h"
#include "support/OpenVpnTestServer.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"

#include "vpn/Connection.h"
#include "vpn/MakeOVPNFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const int kRuns = 5;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-password");

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Engine: milliseconds from connectToServer to connected(), -1 on failure.
double engineRun(const ServerInfo& server, const QString& configPath)
{
    Connection connection;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&connection, &Connection::connected, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&connection, &Connection::error, &loop, [&] { loop.quit(); });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    connection.connectToServer(server, kUser, kPassword, configPath);
    loop.exec();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QEventLoop end;
    QObject::connect(&connection, &Connection::disconnected, &end, &QEventLoop::quit);
    QTimer::singleShot(15000, &end, &QEventLoop::quit);
    connection.disconnectFromServer(true);
    end.exec();
    return ok ? elapsed : -1;
}

// Floor: OpenVPN started directly with the same file and a minimal management script.
double directRun(const QString& configPath, const QString& folder)
{
    const int port = LocalPorts::freePort();
    QFile passwordFile(folder + QStringLiteral("/direct-management"));
    passwordFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    passwordFile.write("direct\n");
    passwordFile.close();
    QProcess openvpn;
    openvpn.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    openvpn.start(QStringLiteral("/usr/sbin/openvpn"),
                  { QStringLiteral("--config"), configPath, QStringLiteral("--management"),
                    QStringLiteral("127.0.0.1"), QString::number(port), passwordFile.fileName(),
                    QStringLiteral("--management-query-passwords") });
    QTcpSocket socket;
    while (timer.elapsed() < 10000) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
        if (socket.waitForConnected(1000))
            break;
        socket.abort();
        QThread::msleep(1);
    }
    double elapsed = -1;
    QByteArray pending;
    bool passwordSent = false;
    while (timer.elapsed() < 30000 && socket.waitForReadyRead(30000)) {
        pending += socket.readAll();
        if (!passwordSent && pending.contains("ENTER PASSWORD:")) {
            socket.write("direct\nstate on\n");
            pending.clear();
            passwordSent = true;
        }
        int end;
        bool done = false;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith(">PASSWORD:Need 'Auth'"))
                socket.write("username \"Auth\" " + kUser.toUtf8() + "\npassword \"Auth\" "
                             + kPassword.toUtf8() + "\n");
            if (line.startsWith(">STATE:") && line.contains(",CONNECTED,SUCCESS"))
                done = true;
        }
        socket.flush();
        if (done) {
            elapsed = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    socket.write("signal SIGTERM\n");
    socket.flush();
    if (!openvpn.waitForFinished(10000)) {
        openvpn.kill();
        openvpn.waitForFinished(5000);
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QString error;
    if (geteuid() != 0 || !OpenVpnTestServer::ensureTunDevice(&error)) {
        std::printf("skipped: needs root and /dev/net/tun\n");
        return 0;
    }
    QTemporaryDir dir;
    TestPki pki;
    HelperStandIn helper;
    OpenVpnTestServer udp;
    OpenVpnTestServer tcp;
    const int udpPort = LocalPorts::freePort();
    const int tcpPort = LocalPorts::freePort();
    if (!pki.generate(dir.path() + QStringLiteral("/pki"), &error)
        || !helper.start(dir.path() + QStringLiteral("/helper"), &error)
        || !udp.start(pki, dir.path() + QStringLiteral("/udp"), QStringLiteral("udp"), udpPort, kUser,
                      kPassword, &error)
        || !tcp.start(pki, dir.path() + QStringLiteral("/tcp"), QStringLiteral("tcp"), tcpPort, kUser,
                      kPassword, &error)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%-5s %14s %14s %8s   (median of %d runs)\n", "proto", "engine ms", "direct ms", "ratio",
                kRuns);
    for (const QString& proto : { QStringLiteral("udp"), QStringLiteral("tcp") }) {
        ServerInfo server;
        server.ip = QStringLiteral("127.0.0.1");
        server.udpPorts = QStringList { QString::number(udpPort) };
        server.tcpPorts = QStringList { QString::number(tcpPort) };
        MakeOVPNFile writer;
        ConfigServer config;
        config.proto = proto;
        config.host = server.ip;
        config.ports = proto == QLatin1String("udp") ? server.udpPorts : server.tcpPorts;
        config.cert = TestPki::read(pki.clientCert());
        config.key = TestPki::read(pki.clientKey());
        config.config = VpnClientTemplate::make(TestPki::read(pki.caCert()));
        writer.makeOvpn(config);
        QList<double> engine;
        QList<double> direct;
        for (int i = 0; i < kRuns; ++i) {
            engine << engineRun(server, writer.fileName);
            direct << directRun(writer.fileName, dir.path());
        }
        if (engine.contains(-1) || direct.contains(-1)) {
            std::fprintf(stderr, "%s: a run did not connect\n", qPrintable(proto));
            return 1;
        }
        const double e = median(engine);
        const double d = median(direct);
        std::printf("%-5s %14.1f %14.1f %8.2f\n", qPrintable(proto), e, d, d > 0 ? e / d : 0);
    }
    return 0;
}
