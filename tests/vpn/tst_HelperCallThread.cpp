// Helper exchanges made on one long-lived thread for the threads that ask: each caller gets its
// own answer, a stop cuts the wait short, and the thread stays usable.
#include "support/ScriptedHelper.h"

#include "platform/HelperChannel.h"
#include "platform/Interrupter.h"
#include "vpn/HelperCallThread.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QtConcurrent>
#include <QtTest>

#include <cerrno>
#include <memory>

class TestHelperCallThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void callersTakeTurns();
    void resultsOfAFailedExchange();
    void stopEndsTheWait();

private:
    std::unique_ptr<ScriptedHelper> helper_;
};

void TestHelperCallThread::init()
{
    helper_ = std::make_unique<ScriptedHelper>();
    const QString path = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/calls.sock");
    QVERIFY(helper_->listen(path));
    qputenv("VANTREL_HELPER_SOCKET", path.toLocal8Bit());
}

// Four threads at once, each with its own requests: every one is answered, each caller's reply
// lands in its own buffer, and the helper sees every request once.
void TestHelperCallThread::callersTakeTurns()
{
    helper_->setReply(1, 77);
    HelperCallThread calls;
    const int kCallers = 4;
    const int kEach = 10;
    QList<QFuture<int>> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers << QtConcurrent::run([&calls, c] {
            int answered = 0;
            for (int i = 0; i < kEach; ++i) {
                const QString line = QStringLiteral("caller %1 request %2").arg(c).arg(i);
                QByteArray reply;
                int error = -1;
                if (calls.exchange(HelperRequest::startProgram(line, true), &reply, &error)
                        == HelperChannel::Result::Ok
                    && error == 0) {
                    const std::optional<HelperReply> decoded = HelperReply::decode(reply);
                    answered += decoded && decoded->result == 1 && decoded->value == 77;
                }
            }
            return answered;
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(callers.cbegin(), callers.cend(), [](const QFuture<int>& f) { return f.isFinished(); }),
        20000);
    for (const QFuture<int>& caller : qAsConst(callers))
        QCOMPARE(caller.result(), kEach);
    QCOMPARE(helper_->requests.size(), kCallers * kEach);
    QSet<QString> lines;
    for (const HelperRequest& request : qAsConst(helper_->requests))
        lines.insert(request.commandLine);
    QCOMPARE(lines.size(), kCallers * kEach);
}

// A helper that is not there: the channel's result and error number reach the caller unchanged.
void TestHelperCallThread::resultsOfAFailedExchange()
{
    qputenv("VANTREL_HELPER_SOCKET", QByteArray("/nonexistent/vantrel-helper.sock"));
    HelperCallThread calls;
    QByteArray reply("untouched");
    int error = 0;
    QCOMPARE(calls.exchange(HelperRequest::bare(HelperRequest::FirewallSupported), &reply, &error),
             HelperChannel::Result::WaitFailed);
    QCOMPARE(error, ENOENT);
    QCOMPARE(calls.exchange(QByteArray("short"), &reply, &error), HelperChannel::Result::NotSent);
}

// A helper that takes a launch and never answers: raising the interrupter ends the caller's wait
// (and the exchange), and the next caller is served.
void TestHelperCallThread::stopEndsTheWait()
{
    helper_->setMuteOnLaunch(true);
    HelperCallThread calls;
    Interrupter stop;
    const QByteArray launch = HelperRequest::startProgram(
        QStringLiteral("openvpn --config \"/tmp/x.ovpn\" --management 127.0.0.1 20000 \"/tmp/pw\" "
                       "--management-query-passwords"),
        false);
    QFuture<HelperChannel::Result> waiting = QtConcurrent::run([&] {
        QByteArray reply;
        int error = 0;
        return calls.exchange(launch, &reply, &error, &stop);
    });
    QTRY_COMPARE(helper_->requests.size(), 1);
    QVERIFY(!waiting.isFinished());
    stop.raise();
    QTRY_VERIFY_WITH_TIMEOUT(waiting.isFinished(), 5000);
    QCOMPARE(waiting.result(), HelperChannel::Result::Interrupted);

    helper_->setMuteOnLaunch(false);
    QFuture<HelperChannel::Result> next = QtConcurrent::run([&] {
        QByteArray reply;
        return calls.exchange(HelperRequest::bare(HelperRequest::FirewallSupported), &reply);
    });
    QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), 5000);
    QCOMPARE(next.result(), HelperChannel::Result::Ok);
}

QTEST_GUILESS_MAIN(TestHelperCallThread)
#include "tst_HelperCallThread.moc"
