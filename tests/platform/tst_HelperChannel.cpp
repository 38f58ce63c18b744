/*
 * Runs HelperChannel::exchange against a small server on a Unix socket and checks the result, the
 * errno value, the reply bytes and the time taken. The socket path is handed to the channel
 * through an environment variable, and the time limit is a setting shared by the whole process, so
 * a test that changes either one puts it back. A StandIn is created before the exchange, plays one
 * Behaviour on its own thread, and is joined when the test function ends. Only then does cleanup
 * remove the socket file, which clears the path for the next bind.
 */
#include "platform/HelperChannel.h"
#include "platform/Interrupter.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the stand-in server does with one connection.
enum class Behaviour {
    Reply, // reads the whole record, sends the reply bytes
    NeverAnswer, // reads the record, then keeps the connection open without a word
    CloseAfterRead, // reads the record, closes
    CloseAtOnce, // closes before reading anything
    NotAccepting, // never accepts (backlog 0): the channel sees a busy helper
};

// Returns a listening descriptor that the caller must close, or -1. The bind creates the socket
// file and fails if the path already exists. A backlog of 0 leaves room for one waiting connection
// on Linux.
int listenOn(const QString& path, int backlog)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed structure supplies the terminating null byte, as the copy below takes the path's
    // bytes alone.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens a client connection and leaves it idle, so that it takes up the place in the server's
// queue. The socket is non-blocking: with the queue already full, connect fails and the function
// returns -1 instead of hanging.
int connectTo(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readRecord(int fd)
{
    QByteArray data;
    char buffer[4096];
    // A stream socket may deliver the record in several pieces, so reading goes on until the full
    // size has arrived. If the peer closes or an error occurs first, the shorter data is returned.
    while (data.size() < HelperRequest::size) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        data.append(buffer, int(n));
    }
    return data;
}

// A one-connection server on its own thread.
class StandIn
{
public:
    // The thread is started in the body, when all members have been initialised, because serve
    // uses stop_ and others declared after thread_. NotAccepting without a delay needs no thread
    // at all: the socket just listens and connections stay in the queue.
    StandIn(const QString& path, Behaviour behaviour, QByteArray reply = {}, int acceptAfterMs = 0)
        : behaviour_(behaviour)
        , reply_(reply)
    {
        fd_ = listenOn(path, 0);
        if (behaviour == Behaviour::NotAccepting && acceptAfterMs == 0)
            return;
        thread_ = std::thread([this, acceptAfterMs] { serve(acceptAfterMs); });
    }
    // The order matters: stop_ ends the waiting loops, the join makes sure the thread is done with
    // fd_, and only then is the descriptor closed. The loops look at stop_ every 50 or 20 ms, so
    // these waits end quickly.
    ~StandIn()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    QByteArray received() const { return received_; }
    // Turns true once the server has finished reading, which lets a test act at the moment the
    // channel is waiting for its answer.
    bool recordRead() const { return recordRead_; }

private:
    // Runs on the server thread and handles one connection. With a delayed NotAccepting it takes
    // two: the filler, which is dropped, and then the channel's.
    void serve(int acceptAfterMs)
    {
        if (acceptAfterMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(acceptAfterMs));
        const int client = acceptOne();
        if (client < 0)
            return;
        if (acceptAfterMs > 0 && behaviour_ == Behaviour::NotAccepting) {
            // The connection that filled the backlog: take it and make room for the channel's.
            ::close(client);
            // From here on handle must answer like a normal server, so the behaviour is switched.
            // After construction only this thread uses the field, so it needs no lock.
            behaviour_ = Behaviour::Reply;
            const int next = acceptOne();
            if (next < 0)
                return;
            handle(next);
            return;
        }
        handle(client);
    }
    // Waits in slices of 50 ms so that a stop request is noticed even if nobody connects. It gives
    // -1 when stopped or when the accept itself fails.
    int acceptOne()
    {
        while (!stop_) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 50) > 0)
                return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }
    void handle(int client)
    {
        if (behaviour_ != Behaviour::CloseAtOnce) {
            received_ = readRecord(client);
            recordRead_ = true;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error. Without it SIGPIPE
        // would end the whole test program.
        if (behaviour_ == Behaviour::Reply && !reply_.isEmpty())
            ::send(client, reply_.constData(), reply_.size(), MSG_NOSIGNAL);
        // Keeps the connection open, since closing it would give the channel an end of file
        // instead of silence.
        while (behaviour_ == Behaviour::NeverAnswer && !stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(client);
    }

    Behaviour behaviour_;
    QByteArray reply_;
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> recordRead_ { false };
    QByteArray received_;
};

} // namespace

class TestHelperChannel : public QObject
{
    Q_OBJECT

    QString path_;

private slots:
    // Runs once before the tests. The limit of 1000 ms keeps the cases that time out short, and
    // the time checks below are chosen to fit it.
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
        path_ = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("channel.sock"));
        qputenv("VANTREL_HELPER_SOCKET", QFile::encodeName(path_));
        HelperChannel::setTimeLimit(1000);
    }
    // Closing a Unix socket does not delete its file, and the next bind on the same path would
    // fail, so the file is removed after each test and each data row.
    void cleanup() { QFile::remove(path_); }

    void socketPath()
    {
        QCOMPARE(HelperChannel::socketPath(), path_);
        // The override is taken away to see the built-in path and then put back, as the remaining
        // tests connect through it.
        const QByteArray saved = qgetenv("VANTREL_HELPER_SOCKET");
        qunsetenv("VANTREL_HELPER_SOCKET");
        QCOMPARE(HelperChannel::socketPath(), QStringLiteral("/run/vantrel/VantrelOpenVPNService.sock"));
        QVERIFY(HelperChannel::socketPath().contains(QLatin1String("VantrelOpenVPNService")));
        qputenv("VANTREL_HELPER_SOCKET", saved);
    }

    void reply_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The lengths are given explicitly because the answers contain zero bytes: taken as a
        // plain C string, this one would end after two bytes. All three rows expect Result::Ok, so
        // the channel passes an answer on without judging its content.
        QTest::newRow("yes with value") << QByteArray("\x01\x2a\x00\x00\x00", 5);
        QTest::newRow("no") << QByteArray(5, '\0');
        QTest::newRow("result 2") << QByteArray("\x02\x00\x00\x00\x00", 5);
    }
    void reply()
    {
        QFETCH(QByteArray, answer);
        StandIn server(path_, Behaviour::Reply, answer);
        QVERIFY(server.listening());
        const QByteArray request
            = HelperRequest::firewall(HelperRequest::EnableFirewall, QStringLiteral("127.0.0.1"), {});
        QByteArray reply;
        // Starts at -1 so that the check for 0 proves that a successful exchange sets it.
        int error = -1;
        QCOMPARE(HelperChannel::exchange(request, &reply, &error), HelperChannel::Result::Ok);
        QCOMPARE(error, 0);
        QCOMPARE(reply, answer);
        QTRY_COMPARE(server.received(), request);
    }

    void notARecordIsNotSent()
    {
        StandIn server(path_, Behaviour::Reply, QByteArray(5, '\1'));
        // The old content shows that the reply is cleared even if nothing is sent.
        QByteArray reply("junk");
        QCOMPARE(HelperChannel::exchange(QByteArray(), &reply), HelperChannel::Result::NotSent);
        // A block of 32008 zero bytes is turned down in the same way as an empty one.
        QCOMPARE(HelperChannel::exchange(QByteArray(32008, '\0'), &reply), HelperChannel::Result::NotSent);
        QVERIFY(reply.isEmpty());
    }

    void noHelperFailsAtOnce_data()
    {
        QTest::addColumn<bool>("staleFile");
        QTest::addColumn<int>("expectedErrno");
        // The two kinds of absence differ in errno: connect gives ENOENT without a file, and
        // ECONNREFUSED when the file is there but no process listens on it.
        QTest::newRow("no socket file") << false << ENOENT;
        QTest::newRow("socket file nobody listens on") << true << ECONNREFUSED;
    }
    void noHelperFailsAtOnce()
    {
        QFETCH(bool, staleFile);
        QFETCH(int, expectedErrno);
        if (staleFile) {
            const int fd = listenOn(path_, 1);
            QVERIFY(fd >= 0);
            ::close(fd); // the file stays, nobody listens
        }
        QElapsedTimer timer;
        timer.start();
        int error = 0;
        // The reply pointer is null here, so exchange has to cope with a caller that only wants
        // the result.
        QCOMPARE(
            HelperChannel::exchange(HelperRequest::bare(HelperRequest::FirewallSupported), nullptr, &error),
            HelperChannel::Result::WaitFailed);
        QCOMPARE(error, expectedErrno);
        QVERIFY2(timer.elapsed() < 5000, "a missing helper must not be waited for (a busy one is, 10 s)");
    }

    void failures_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("answer");
        // Holds the expected Result as a number, or -1 where both WriteFailed and ReadFailed are
        // accepted.
        QTest::addColumn<int>("result");
        QTest::newRow("never answers")
            << int(Behaviour::NeverAnswer) << QByteArray() << int(HelperChannel::Result::ReadFailed);
        // Three of the five reply bytes arrive and then the connection closes. The channel must
        // report a failed read, and the check on reply shows that the partial bytes are not handed
        // out.
        QTest::newRow("short reply") << int(Behaviour::Reply) << QByteArray("\x01\x00\x00", 3)
                                     << int(HelperChannel::Result::ReadFailed);
        QTest::newRow("closes after reading")
            << int(Behaviour::CloseAfterRead) << QByteArray() << int(HelperChannel::Result::ReadFailed);
        // The record may already sit in the socket buffer when the helper closes: either step fails.
        QTest::newRow("closes before reading") << int(Behaviour::CloseAtOnce) << QByteArray() << -1;
    }
    void failures()
    {
        QFETCH(int, behaviour);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        StandIn server(path_, static_cast<Behaviour>(behaviour), answer);
        QVERIFY(server.listening());
        QElapsedTimer timer;
        timer.start();
        QByteArray reply;
        int error = 0;
        const auto outcome = HelperChannel::exchange(
            HelperRequest::startProgram(QStringLiteral("openvpn --config \"x\""), false), &reply, &error);
        if (result == -1)
            QVERIFY(outcome == HelperChannel::Result::WriteFailed
                    || outcome == HelperChannel::Result::ReadFailed);
        else
            QCOMPARE(int(outcome), result);
        // An end of file sets no errno of its own, yet the caller must still get a non-zero error
        // for it.
        QVERIFY(error != 0);
        QVERIFY(reply.isEmpty());
        // Bounded by the (test) time limit of one second, with room for a slow machine.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    // A raised interrupter ends the wait for a helper at once, whatever its time limit.
    void interrupterEndsTheWait_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("helper never answers") << int(Behaviour::NeverAnswer);
        QTest::newRow("helper stays busy") << int(Behaviour::NotAccepting);
    }
    void interrupterEndsTheWait()
    {
        QFETCH(int, behaviour);
        StandIn server(path_, static_cast<Behaviour>(behaviour));
        QVERIFY(server.listening());
        // In the busy case this connection fills the queue, so the channel's own connect finds no
        // room. In the other case nothing has to be blocked.
        const int filler = behaviour == int(Behaviour::NotAccepting) ? connectTo(path_) : -1;
        // Far beyond the wait below: only the interrupter can end the exchange in time.
        HelperChannel::setTimeLimit(60000);
        Interrupter interrupter;
        int error = 0;
        // The exchange runs on a pool thread so that this one can raise the interrupter. The
        // lambda refers to local variables, which therefore have to outlive it.
        QFuture<HelperChannel::Result> exchange = QtConcurrent::run([&] {
            QByteArray reply;
            return HelperChannel::exchange(HelperRequest::bare(HelperRequest::Command6), &reply, &error,
                                           &interrupter);
        });
        // Makes sure the record has been delivered, so the raise falls into the wait for the
        // reply. A busy server gives no such sign, so there the raise may come before or during
        // the wait, with the same result expected.
        if (behaviour == int(Behaviour::NeverAnswer))
            QTRY_VERIFY(server.recordRead());
        interrupter.raise();
        // The 15 s allowed here are well below the 60 s limit, so an exchange that ignores the
        // interrupter is seen as not ended.
        const bool ended = QTest::qWaitFor([&] { return exchange.isFinished(); }, 15000);
        exchange.waitForFinished(); // it uses this function's locals
        // Put back before the checks, because a failed check leaves the function and later tests
        // count on the short limit.
        HelperChannel::setTimeLimit(1000);
        if (filler >= 0)
            ::close(filler);
        QVERIFY(ended);
        QCOMPARE(int(exchange.result()), int(HelperChannel::Result::Interrupted));
        QCOMPARE(error, ECANCELED);
    }

    void busyHelperIsWaitedForOnce_data()
    {
        QTest::addColumn<int>("acceptAfterMs");
        QTest::addColumn<int>("result");
        QTest::newRow("stays busy") << 0 << int(HelperChannel::Result::WaitFailed);
        // The server sleeps 300 ms, drops the filler and accepts the channel's connection. That is
        // within the 1000 ms limit, so the exchange succeeds on its single wait.
        QTest::newRow("frees up during the wait") << 300 << int(HelperChannel::Result::Ok);
    }
    void busyHelperIsWaitedForOnce()
    {
        QFETCH(int, acceptAfterMs);
        QFETCH(int, result);
        StandIn server(path_, Behaviour::NotAccepting, QByteArray(5, '\1'), acceptAfterMs);
        QVERIFY(server.listening());
        // Backlog 0: one pending connection fills it.
        const int filler = connectTo(path_);
        QVERIFY(filler >= 0);
        QElapsedTimer timer;
        timer.start();
        QByteArray reply;
        int error = 0;
        const auto outcome = HelperChannel::exchange(
            HelperRequest::bare(HelperRequest::TimezoneChangeSupported), &reply, &error);
        const qint64 elapsed = timer.elapsed();
        ::close(filler);
        QCOMPARE(int(outcome), result);
        if (outcome == HelperChannel::Result::WaitFailed) {
            // EAGAIN is what a non-blocking Unix connect reports for a full queue, which tells a
            // busy helper from a missing one.
            QCOMPARE(error, EAGAIN);
            // The bound sits 100 ms under the limit to allow for timer rounding, and still shows
            // that the channel did not give up at once.
            QVERIFY2(elapsed >= 900, "a busy helper is waited for");
        } else {
            QCOMPARE(reply, QByteArray(5, '\1'));
        }
        QVERIFY(elapsed < 5000);
    }
};

QTEST_GUILESS_MAIN(TestHelperChannel)
#include "tst_HelperChannel.moc"
