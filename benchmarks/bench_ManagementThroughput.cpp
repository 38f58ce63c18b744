// Management throughput: 100,000 notification lines (log and byte-count lines) through the
// management client's line handling over loopback, next to a plain read of the same bytes.

#include "support/ScriptedHelper.h"
#include "support/ScriptedManagementServer.h"

#include "vpn/OpenVPNConnectorQt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const int kLines = 100000;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

QByteArray makeLines()
{
    QByteArray bytes;
    for (int i = 0; i < kLines; ++i) {
        if (i % 2)
            bytes += ">BYTECOUNT:" + QByteArray::number(1000000 + i) + ',' + QByteArray::number(2000000 + i)
                + "\r\n";
        else
            bytes += ">LOG:1797508942,,Data Channel: cipher 'AES-256-GCM', peer-id: " + QByteArray::number(i)
                + "\r\n";
    }
    return bytes;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

double throughHandler(const QByteArray& bytes, const QString& runtime)
{
    const QString socketPath = runtime + QStringLiteral("/bench-helper.sock");
    qputenv("VANTREL_HELPER_SOCKET", socketPath.toLocal8Bit());
    ScriptedHelper helper;
    ScriptedManagementServer management;
    helper.listen(socketPath);
    QObject::connect(&helper, &ScriptedHelper::launched, [&](const ScriptedHelper::Launch& launch) {
        management.setPassword(launch.password);
        management.listen(launch.port);
    });
    QTemporaryFile config;
    config.open();
    OpenVPNConnectorQt connector;
    std::atomic<int> handled { 0 };
    QObject::connect(
        &connector, &OpenVPNConnectorQt::log, &connector, [&] { ++handled; }, Qt::DirectConnection);
    QObject::connect(
        &connector, &OpenVPNConnectorQt::statisticsUpdated, &connector, [&] { ++handled; },
        Qt::DirectConnection);
    connector.start(config.fileName(), QStringLiteral("u"), QStringLiteral("p"));
    if (!waitFor([&] { return management.received.size() >= 3; }, 10000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    management.send(bytes);
    if (!waitFor([&] { return handled.load() >= kLines; }, 120000))
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    connector.stop();
    management.closeClient();
    waitFor([&] { return connector.isFinished(); }, 10000);
    connector.wait();
    return kLines / seconds;
}

// The same bytes over loopback, read in 4 KiB chunks by a thread that only counts line ends.
double plainRead(const QByteArray& bytes)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    std::atomic<int> lines { 0 };
    std::atomic<bool> connected { false };
    std::thread reader([&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return;
        }
        connected = true;
        char chunk[4096];
        ssize_t n;
        while (lines.load() < kLines && (n = recv(fd, chunk, sizeof(chunk), 0)) > 0) {
            int found = 0;
            for (ssize_t i = 0; i < n; ++i)
                found += chunk[i] == '\n';
            lines += found;
        }
        ::close(fd);
    });
    waitFor([&] { return server.hasPendingConnections(); }, 10000);
    QTcpSocket* peer = server.nextPendingConnection();
    QElapsedTimer timer;
    timer.start();
    peer->write(bytes);
    const bool done = waitFor([&] { return lines.load() >= kLines; }, 120000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    reader.join();
    return done ? kLines / seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir runtime;
    const QByteArray bytes = makeLines();
    const double handler = throughHandler(bytes, runtime.path());
    const double plain = plainRead(bytes);
    std::printf("%d lines, %d bytes over loopback\n", kLines, static_cast<int>(bytes.size()));
    std::printf("%-22s %14.0f lines/s\n", "management handler", handler);
    std::printf("%-22s %14.0f lines/s\n", "plain read", plain);
    if (handler > 0 && plain > 0)
        std::printf("%-22s %14.2f\n", "handler / plain", handler / plain);
    return handler > 0 && plain > 0 ? 0 : 1;
}
