// Management throughput: a million notification lines (log and byte-count lines, as OpenVPN sends
// them) through the management client's line handling to signals received on the GUI thread, next
// to a plain read of the same bytes over loopback that only finds the line ends. On both sides the
// same sender thread writes the bytes with blocking sends; the pairs alternate, medians are shown.

#include "support/ScriptedHelper.h"

#include "vpn/OpenVPNConnectorQt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kLines = 1000000;
const int kPairs = 7;
const double kGoal = 0.5;

using Clock = std::chrono::steady_clock;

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

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int listenOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int boundPort(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Reads until `count` line ends have come; false when the connection ends first. *extra (when
// given) receives how many line ends came beyond them in the last read.
bool readLines(int fd, int count, int* extra = nullptr)
{
    char chunk[4096];
    if (extra)
        *extra = 0;
    while (count > 0) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i)
            count -= chunk[i] == '\n';
    }
    if (extra)
        *extra = -count;
    return true;
}

// The sender of both sides: accepts one connection, optionally plays OpenVPN's password exchange
// and waits for the three notification commands, then (when told) writes the bytes at once and
// keeps the connection until the peer closes it.
class Sender
{
public:
    Sender(int listenFd, const QByteArray& bytes, bool handshake)
        : thread_([=] { run(listenFd, bytes, handshake); })
    { }
    ~Sender() { thread_.join(); }
    bool ready() const { return ready_; }
    void go() { go_ = true; }
    Clock::time_point started() const { return started_; }

private:
    void run(int listenFd, const QByteArray& bytes, bool handshake)
    {
        // The port stays open while the client is served, as OpenVPN's does: the client checks
        // who listens there once it is connected.
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            ::close(listenFd);
            return;
        }
        if (handshake) {
            static const char prompt[] = "ENTER PASSWORD:";
            static const char taken[] = "SUCCESS: password is correct\r\n";
            // The password, then the three notification commands (in the same write or after
            // the answer).
            int early = 0;
            if (!sendAll(fd, prompt, sizeof(prompt) - 1) || !readLines(fd, 1, &early)
                || !sendAll(fd, taken, sizeof(taken) - 1) || (early < 3 && !readLines(fd, 3 - early))) {
                ::close(fd);
                ::close(listenFd);
                return;
            }
        }
        ready_ = true;
        while (!go_)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        started_ = Clock::now();
        sendAll(fd, bytes.constData(), bytes.size());
        // Like OpenVPN, it closes on "signal SIGTERM" (or when the peer closes first).
        char rest[256];
        ssize_t n;
        while ((n = ::recv(fd, rest, sizeof(rest), 0)) > 0 && !QByteArray(rest, int(n)).contains("SIGTERM")) {
        }
        ::close(fd);
        ::close(listenFd);
    }

    std::atomic<bool> ready_ { false };
    std::atomic<bool> go_ { false };
    Clock::time_point started_;
    std::thread thread_;
};

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Lines per second from the first byte sent to the last line's signal handled on this (GUI) thread.
double throughHandler(const QByteArray& bytes, ScriptedHelper* helper)
{
    std::unique_ptr<Sender> sender;
    const QMetaObject::Connection launched
        = QObject::connect(helper, &ScriptedHelper::launched, [&](const ScriptedHelper::Launch& launch) {
              const int fd = listenOn(launch.port);
              if (fd >= 0)
                  sender = std::make_unique<Sender>(fd, bytes, true);
          });
    QTemporaryFile config;
    config.open();
    OpenVPNConnectorQt connector;
    QObject receiver; // lives on the GUI thread: the signals arrive queued, as Connection gets them
    int handled = 0;
    Clock::time_point last;
    QEventLoop loop;
    const auto count = [&] {
        if (++handled == kLines) {
            last = Clock::now();
            loop.quit();
        }
    };
    QObject::connect(&connector, &OpenVPNConnectorQt::log, &receiver, count);
    QObject::connect(&connector, &OpenVPNConnectorQt::statisticsUpdated, &receiver, count);
    // A login as the service issues them: a password of a single common letter would be masked in
    // nearly every line, which no real login is.
    connector.start(config.fileName(), QStringLiteral("vpnuser4821"), QStringLiteral("Xq7vR2mK9pLw"));
    double rate = -1;
    if (waitFor([&] { return sender && sender->ready(); }, 10000)) {
        sender->go();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        if (handled == kLines)
            rate = kLines / std::chrono::duration<double>(last - sender->started()).count();
    }
    connector.stop();
    waitFor([&] { return connector.isFinished(); }, 15000);
    connector.wait();
    QObject::disconnect(launched);
    return rate;
}

// Lines per second of a thread that only reads the bytes and finds the line ends.
double plainRead(const QByteArray& bytes)
{
    const int listenFd = listenOn(0);
    const int port = boundPort(listenFd);
    Sender sender(listenFd, bytes, false);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    while (!sender.ready())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    sender.go();
    const bool done = readLines(fd, kLines);
    const Clock::time_point last = Clock::now();
    ::close(fd);
    return done ? kLines / std::chrono::duration<double>(last - sender.started()).count() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    QTemporaryDir runtime;
    const QString socketPath = runtime.path() + QStringLiteral("/bench-helper.sock");
    qputenv("VANTREL_HELPER_SOCKET", socketPath.toLocal8Bit());
    ScriptedHelper helper;
    if (!helper.listen(socketPath)) {
        std::fprintf(stderr, "the scripted helper cannot listen\n");
        return 1;
    }
    const QByteArray bytes = makeLines();
    QList<double> handler;
    QList<double> plain;
    for (int pair = 0; pair < kPairs; ++pair) {
        if (pair % 2 == 0) {
            handler << throughHandler(bytes, &helper);
            plain << plainRead(bytes);
        } else {
            plain << plainRead(bytes);
            handler << throughHandler(bytes, &helper);
        }
    }
    if (handler.contains(-1) || plain.contains(-1)) {
        std::fprintf(stderr, "a run did not complete (handler %d, plain read %d failed)\n",
                     int(handler.count(-1)), int(plain.count(-1)));
        return 1;
    }
    const double h = median(handler);
    const double p = median(plain);
    std::printf("%d lines, %d bytes over loopback; medians of %d alternating pairs\n", kLines,
                static_cast<int>(bytes.size()), kPairs);
    std::printf("%-34s %14.0f lines/s\n", "management handler to GUI thread", h);
    std::printf("%-34s %14.0f lines/s\n", "plain read", p);
    std::printf("ratio management_lines_vs_plain_read = %.3f (goal >= %.2f)\n", h / p, kGoal);
    return 0;
}
