// Connect latency of the engine (Connection::connectToServer to connected(), through the helper
// stand-in) for UDP, TCP and "Imitation HTTPS", next to the floor: the same configuration started
// through the same helper and driven to CONNECTED by a minimal management client that never waits
// for an acknowledgement (no Nagle, quick ACK) and retries the port every 0.1 ms. Runs alternate so
// that load on the machine hits both sides alike. Needs root and /dev/net/tun.

#include "BenchmarkSupport.h"
#include "support/HelperStandIn.h"
#include "support/LocalPorts.h"
#include "support/OpenVpnTestServer.h"
#include "support/StunnelTestServer.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"

#include "platform/HelperChannel.h"
#include "vpn/Connection.h"
#include "vpn/HelperRequest.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/StunnelManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using benchmark::median;

namespace {

const int kRounds = 101;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-password");
const double kGoal = 1.05;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

// Lets what the previous run left for the event loop be handled before the next run is timed: the
// local stunnel's lines about a floor's connection (read only once the loop runs again) would
// otherwise be handled by the GUI thread in the engine's time, beside its worker.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// Engine: milliseconds from connectToServer to connected(), -1 on failure (why goes to *failure:
// the error or the silence, and OpenVPN's last lines). The program keeps one Connection for all its
// connects, and so does the benchmark.
double engineRun(Connection& connection, const ServerInfo& server, const QString& configPath,
                 QString* failure)
{
    QEventLoop loop;
    bool ok = false;
    QStringList lines;
    QObject::connect(&connection, &Connection::connected, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&connection, &Connection::logUpdate, &loop, [&](const QString& line) { lines << line; });
    *failure = QStringLiteral("no answer within 30 s");
    QObject::connect(&connection, &Connection::error, &loop, [&](const QString& text) {
        *failure = QStringLiteral("error \"%1\"").arg(text);
        loop.quit();
    });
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
    if (ok)
        return elapsed;
    *failure
        += QStringLiteral("; OpenVPN's last lines:\n") + lines.mid(lines.size() - 15).join(QLatin1Char('\n'));
    return -1;
}

// The floor's management client: plain blocking calls, every option that avoids a wait.
class MinimalClient
{
public:
    ~MinimalClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool connectTo(int port, const QElapsedTimer& timer)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<quint16>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        while (timer.elapsed() < 10000) {
            fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                const int on = 1;
                ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
                return true;
            }
            ::close(fd_);
            fd_ = -1;
            ::usleep(100);
        }
        return false;
    }

    bool send(const QByteArray& bytes)
    {
        return ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL)
            == bytes.size();
    }

    // Appends what arrives to pending; false when the connection ends or nothing comes in time.
    bool receive(QByteArray* pending)
    {
        // Quick acknowledgement does not stick in Linux: asked for before the wait as well, so
        // that OpenVPN's next small write is never held for an acknowledgement.
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
        pollfd p { fd_, POLLIN, 0 };
        if (::poll(&p, 1, 30000) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
        if (n <= 0)
            return false;
        pending->append(chunk, static_cast<int>(n));
        return true;
    }

    void waitForClose()
    {
        QByteArray rest;
        while (receive(&rest))
            rest.clear();
    }

private:
    int fd_ = -1;
};

bool helperCommand(const QByteArray& request)
{
    QByteArray reply;
    return HelperChannel::exchange(request, &reply) == HelperChannel::Result::Ok;
}

// Floor: the same configuration through the same helper, driven by MinimalClient. The work that the
// engine does too is timed as well: choosing the port, writing the management password file, the
// launch request. -1 on failure, with the last lines that came in *failure.
double floorRun(const QString& configPath, const QString& folder, QString* failure)
{
    QElapsedTimer timer;
    timer.start();
    const int port = LocalPorts::freePort();
    const QString passwordPath = folder + QStringLiteral("/floor-management");
    QFile passwordFile(passwordPath);
    passwordFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    passwordFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    passwordFile.write("floor\n");
    passwordFile.close();
    const QString commandLine = QStringLiteral("openvpn --config \"%1\" --management 127.0.0.1 %2 \"%3\" "
                                               "--management-query-passwords")
                                    .arg(configPath)
                                    .arg(port)
                                    .arg(passwordPath);
    double elapsed = -1;
    MinimalClient client;
    *failure = QStringLiteral("OpenVPN did not start or its management port did not open");
    if (helperCommand(HelperRequest::startProgram(commandLine, false)) && client.connectTo(port, timer)) {
        QByteArray pending;
        QByteArray seen;
        bool done = false;
        bool greeted = false;
        while (!done && client.receive(&pending)) {
            if (!greeted && pending.contains("ENTER PASSWORD:")) {
                greeted = true;
                pending.clear();
                client.send("floor\nstate on all\nlog on\nbytecount 1\n");
            }
            int end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                seen += line + '\n';
                if (line.startsWith(">PASSWORD:Need 'Auth'"))
                    client.send("username \"Auth\" " + kUser.toUtf8() + '\n');
                else if (line.startsWith("SUCCESS: 'Auth' username entered"))
                    client.send("password \"Auth\" " + kPassword.toUtf8() + '\n');
                else if (line.startsWith(">STATE:") && line.contains(",CONNECTED,SUCCESS"))
                    done = true;
            }
        }
        if (done)
            elapsed = timer.nsecsElapsed() / 1e6;
        else
            *failure
                = QStringLiteral("no CONNECTED; the last lines:\n") + QString::fromUtf8(seen.right(3000));
        client.send("signal SIGTERM\n");
        client.waitForClose();
    }
    helperCommand(HelperRequest::bare(HelperRequest::Command6));
    QFile::remove(passwordPath);
    return elapsed;
}

struct Setup
{
    QTemporaryDir dir;
    TestPki pki;
    HelperStandIn helper;
    OpenVpnTestServer udp;
    OpenVpnTestServer tcp;
    StunnelTestServer tls;
    StunnelManager stunnel;
    ServerInfo server;

    bool start(QString* error)
    {
        server.ip = QStringLiteral("127.0.0.1");
        server.sni = QStringLiteral("vpn.example.com");
        server.udpPorts = QStringList { QString::number(LocalPorts::freePort()) };
        server.tcpPorts = QStringList { QString::number(LocalPorts::freePort()) };
        server.sslPort = LocalPorts::freePort();
        server.protocol = 4;
        if (!pki.generate(dir.path() + QStringLiteral("/pki"), error)
            || !helper.start(dir.path() + QStringLiteral("/helper"), error)
            || !udp.start(pki, dir.path() + QStringLiteral("/udp"), QStringLiteral("udp"),
                          server.udpPorts.at(0).toInt(), kUser, kPassword, error)
            || !tcp.start(pki, dir.path() + QStringLiteral("/tcp"), QStringLiteral("tcp"),
                          server.tcpPorts.at(0).toInt(), kUser, kPassword, error)
            || !tls.start(pki, dir.path() + QStringLiteral("/tls"), server.sslPort,
                          server.tcpPorts.at(0).toInt(), error))
            return false;
        // The local stunnel of "Imitation HTTPS" runs before either side connects, as the connect
        // screen has it ready before it starts the engine.
        QSignalSpy ready(&stunnel, &StunnelManager::ready);
        stunnel.start(server.ip, server.sslPort, server.sni);
        if (!ready.wait(15000)) {
            *error = QStringLiteral("the local stunnel did not get ready");
            return false;
        }
        return true;
    }

    QString serverLog(const QString& proto) const
    {
        return (proto == QLatin1String("udp") ? udp : tcp).logText();
    }

    // A fresh configuration for one run: the engine removes its file once the helper has it.
    bool write(const QString& proto, MakeOVPNFile* writer) const
    {
        ConfigServer config;
        config.proto = proto == QLatin1String("stealth") ? QStringLiteral("tcp") : proto;
        config.host = server.ip;
        config.cert = TestPki::read(pki.clientCert());
        config.key = TestPki::read(pki.clientKey());
        config.config = VpnClientTemplate::make(TestPki::read(pki.caCert()));
        if (proto == QLatin1String("stealth")) {
            config.localPort = stunnel.localPort();
            return writer->makeStealthOvpn(config);
        }
        config.ports = proto == QLatin1String("udp") ? server.udpPorts : server.tcpPorts;
        return writer->makeOvpn(config);
    }
};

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
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
    Setup setup;
    if (!setup.start(&error)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%-8s %10s %10s %8s %10s\n", "proto", "engine ms", "floor ms", "ratio", "control");
    QList<QPair<QString, double>> ratios;
    Connection connection;
    for (const QString& proto : { QStringLiteral("udp"), QStringLiteral("tcp"), QStringLiteral("stealth") }) {
        // Each round runs the engine, the floor and the floor once more (the control), in an order
        // that turns with every round so that each side takes each place alike. The control against
        // the floor shows how far this run's noise alone moves a ratio.
        QList<double> times[3];
        for (int i = 0; i < 3 * kRounds; ++i) {
            MakeOVPNFile writer;
            if (!setup.write(proto, &writer)) {
                std::fprintf(stderr, "%s: cannot write the configuration\n", qPrintable(proto));
                return 1;
            }
            const int side = (i + i / 3) % 3; // 0 engine, 1 floor, 2 control
            settle();
            QString failure;
            const double ms = side == 0 ? engineRun(connection, setup.server, writer.fileName, &failure)
                                        : floorRun(writer.fileName, setup.dir.path(), &failure);
            if (ms < 0) {
                std::fprintf(stderr,
                             "%s: a run of the %s did not connect: %s\n\nThe server's last lines:\n%s\n",
                             qPrintable(proto), side == 0 ? "engine" : "floor", qPrintable(failure),
                             qPrintable(setup.serverLog(proto).right(4000)));
                return 1;
            }
            times[side] << ms;
        }
        const double e = median(times[0]);
        const double f = median(times[1]);
        std::printf("%-8s %10.1f %10.1f %8.3f %10.3f\n", qPrintable(proto), e, f, e / f,
                    median(times[2]) / f);
        ratios << qMakePair(proto, e / f);
    }
    std::printf("(medians of %d rounds; control: the floor run again, against the floor)\n", kRounds);
    double worst = 0;
    for (const auto& ratio : qAsConst(ratios)) {
        std::printf("ratio connect_%s = %.3f (goal <= %.2f)\n", qPrintable(ratio.first), ratio.second, kGoal);
        worst = qMax(worst, ratio.second);
    }
    std::printf("ratio connect_worst = %.3f (goal <= %.2f)\n", worst, kGoal);
    return 0;
}
