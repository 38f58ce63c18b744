/*
 * Runs a GetManager against a local TestHttpsServer and compares what the manager reports with
 * what the server recorded. A test sets a reply, a fault or a hold on the server, attaches a
 * QSignalSpy to finished(), calls get() and reads the outcome from the manager once the signal has
 * come. The server lives for the whole run, so init() takes back the fault and the recorded
 * requests before each test. The probe tests start further servers of their own and point the
 * client at them through an environment variable.
 */
#include "api/GetManager.h"
#include "support/TestHttpsServer.h"

#include <QSignalSpy>
#include <QtTest>

// The request engine against a real local HTTPS server: retries, time limits, certificate
// checks and the reachability probe.
class TestGetManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test and init() before each one. A slot whose name
    // ends in _data supplies the rows for the test of the same name.
    void initTestCase();
    void init();
    void success();
    void requestsRunSideBySide();
    void cancelledRequestNeverFinishes_data();
    void cancelledRequestNeverFinishes();
    void failureAfterSixAttempts_data();
    void failureAfterSixAttempts();
    void recoversAfterTwoFailures_data();
    void recoversAfterTwoFailures();
    void failedRequestKeepsEarlierBody();
    void errorTextHoldsNoQuery();
    void lateBodyIsNotCut();
    void probeOnline();
    void probeOffline();

private:
    QUrl url(const QString& query = QString()) const;
    // Waits for one finished(id), then a little longer to be sure no second one follows.
    static bool finishedOnce(QSignalSpy& spy, int id, int timeoutMs = 20000);

    // Shared by all tests. The default reply is set once, in initTestCase(), and must outlive
    // init(), because later tests still expect its body.
    TestHttpsServer server_;
};

void TestGetManager::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    // The client has to accept the test server with certificate checks switched on, so it is given
    // the server's own authority. Without it, success() could not get a body while VerifyPeer is
    // in force.
    qputenv("VANTREL_CA_FILE", server_.caFile().toLocal8Bit());
    // With an empty second argument the reply serves queries that have none of their own: act=x
    // gets this body although no reply names x.
    server_.setReply(QStringLiteral("/connect"), QString(), "<root>body</root>");
}

// A fault left by one test would spoil the next, and counts such as requests().size() == 1 are
// right only if the record starts empty.
void TestGetManager::init()
{
    server_.setFault(TestHttpsServer::Fault::None);
    server_.clearRequests();
}

QUrl TestGetManager::url(const QString& query) const
{
    QUrl result(QStringLiteral("https://%1/connect").arg(server_.hostAndPort()));
    if (!query.isEmpty())
        result.setQuery(query);
    return result;
}

// QSignalSpy::wait() returns only on a new signal, so one that is already recorded must be looked
// for first. The count has to be exactly 1, so the spy must be attached before get() and must hold
// nothing from an earlier request.
bool TestGetManager::finishedOnce(QSignalSpy& spy, int id, int timeoutMs)
{
    if (spy.isEmpty() && !spy.wait(timeoutMs))
        return false;
    QTest::qWait(300);
    return spy.count() == 1 && spy.first().value(0).toInt() == id;
}

void TestGetManager::success()
{
    GetManager manager(10000);
    QSignalSpy spy(&manager, &GetManager::finished);
    const int id = manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy, id));
    QVERIFY(manager.success());
    QVERIFY(manager.errorString().isEmpty());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
    // retries() counts the attempts after the first, so a request answered at once gives 0 retries
    // and one recorded request.
    QCOMPARE(manager.retries(), 0);
    QCOMPARE(server_.requests().size(), 1);
    // A body that arrives says nothing about certificates unless the peer was really checked, so
    // the setting is read back from the request that was sent.
    QCOMPARE(manager.request().sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
}

// Makes two requests end in the reverse order of their start, to show that each finished() comes
// with the answer of its own request.
void TestGetManager::requestsRunSideBySide()
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("first"), "<root>first</root>");
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("second"), "<root>second</root>");
    server_.holdAnswers(QStringLiteral("/connect"), 1);
    GetManager manager(10000);
    // Each outcome is read in the handler of its finished(), as the callers do.
    QList<QPair<int, QByteArray>> ended;
    connect(&manager, &GetManager::finished, this, [&](int id) {
        ended << qMakePair(id, manager.success() ? manager.data() : QByteArray("failed"));
    });
    const int first = manager.get(url(QStringLiteral("act=first")), 0);
    // Only one answer is held. The second request may start only after the first has taken that
    // place, or the hold could catch the wrong one.
    QTRY_COMPARE_WITH_TIMEOUT(server_.heldCount(), 1, 20000);
    const int second = manager.get(url(QStringLiteral("act=second")), 1);
    QVERIFY(first != second && first != 0 && second != 0);
    // The later request ends first, with its own answer; the earlier one still waits for its own.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(ended.first(), qMakePair(second, QByteArray("<root>second</root>")));
    QVERIFY(manager.isPending(first));
    QVERIFY(!manager.isPending(second));
    QVERIFY(server_.releaseHeld());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 20000);
    QCOMPARE(ended.last(), qMakePair(first, QByteArray("<root>first</root>")));
    QVERIFY(!manager.isPending(first));
    QCOMPARE(server_.requests().size(), 2);
}

void TestGetManager::cancelledRequestNeverFinishes_data()
{
    QTest::addColumn<bool>("afterFailedAttempt");
    QTest::newRow("first attempt") << false;
    QTest::newRow("retry after a failed attempt") << true;
}

// The rows differ in what is under way when cancel() comes: the first attempt, or the retry after
// a 500 answer. In both cases the id must stay silent from then on.
void TestGetManager::cancelledRequestNeverFinishes()
{
    QFETCH(bool, afterFailedAttempt);
    if (afterFailedAttempt)
        server_.setFault(TestHttpsServer::Fault::ServerError, 1);
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("late"), "<root>late</root>");
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("next"), "<root>next</root>");
    GetManager manager(10000);
    QSignalSpy spy(&manager, &GetManager::finished);
    // Only the attempt to be dropped is held; a failed first attempt is answered at once.
    QMetaObject::Connection holdNext;
    if (afterFailedAttempt) {
        // A hold armed from the start would catch the first attempt, which has to fail. It is
        // therefore armed when that request arrives, and the handler removes itself so that the
        // later act=next request is not held.
        holdNext = connect(&server_, &TestHttpsServer::requestReceived, &manager, [&] {
            server_.holdAnswers(QStringLiteral("/connect"), 1);
            disconnect(holdNext);
        });
    } else {
        server_.holdAnswers(QStringLiteral("/connect"), 1);
    }
    const int late = manager.get(url(QStringLiteral("act=late")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server_.heldCount(), 1, 20000);
    // After a failed attempt the server has seen two requests, the one answered with an error and
    // the held retry; otherwise just the held one.
    QCOMPARE(server_.requests().size(), afterFailedAttempt ? 2 : 1);
    manager.cancel(late);
    QVERIFY(!manager.isPending(late));
    // The client gives the connection up, so the answer has nowhere to go.
    QTRY_COMPARE_WITH_TIMEOUT(server_.droppedCount(), 1, 20000);
    QVERIFY(!server_.releaseHeld());
    const int next = manager.get(url(QStringLiteral("act=next")), 0);
    // The spy has watched since before the first get(), so a finished() for the cancelled id would
    // fail this check by its id or by the count.
    QVERIFY(finishedOnce(spy, next));
    QCOMPARE(manager.data(), QByteArray("<root>next</root>"));
}

void TestGetManager::failureAfterSixAttempts_data()
{
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::addColumn<bool>("reachesServer"); // the request line gets through, so the server records it
    QTest::newRow("404") << TestHttpsServer::Fault::NotFound << true;
    QTest::newRow("500") << TestHttpsServer::Fault::ServerError << true;
    QTest::newRow("no answer") << TestHttpsServer::Fault::NoAnswer << true;
    // The client gives up during the TLS handshake, before it sends a request line. The attempts
    // then show only in connectionCount(), while requests() stays empty.
    QTest::newRow("untrusted certificate") << TestHttpsServer::Fault::UntrustedCertificate << false;
    QTest::newRow("closed at once") << TestHttpsServer::Fault::CloseAtOnce << false;
}

// Six attempts are the first one plus kMaxRetries retries. Without an answer each attempt lasts
// until its 300 ms limit, so that row takes at least 1.8 s, well inside the 20 s that
// finishedOnce() allows.
void TestGetManager::failureAfterSixAttempts()
{
    QFETCH(TestHttpsServer::Fault, fault);
    QFETCH(bool, reachesServer);
    server_.setFault(fault);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    const int id = manager.get(url(QStringLiteral("act=x")), 1);
    QVERIFY(finishedOnce(spy, id));
    QVERIFY(!manager.success());
    QVERIFY(!manager.errorString().isEmpty());
    QCOMPARE(manager.retries(), GetManager::kMaxRetries);
    if (reachesServer)
        QCOMPARE(server_.requests().size(), 6);
    else
        QVERIFY(server_.requests().isEmpty());
    // A refused certificate costs exactly one connection per attempt. For the other faults only
    // the lower bound is checked, since Qt's network layer may open more connections than there
    // are requests.
    if (fault == TestHttpsServer::Fault::UntrustedCertificate)
        QCOMPARE(server_.connectionCount(), 6);
    else
        QVERIFY(server_.connectionCount() >= 6);
}

void TestGetManager::recoversAfterTwoFailures_data()
{
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::newRow("404") << TestHttpsServer::Fault::NotFound;
    QTest::newRow("500") << TestHttpsServer::Fault::ServerError;
    QTest::newRow("no answer") << TestHttpsServer::Fault::NoAnswer;
    QTest::newRow("untrusted certificate") << TestHttpsServer::Fault::UntrustedCertificate;
}

void TestGetManager::recoversAfterTwoFailures()
{
    QFETCH(TestHttpsServer::Fault, fault);
    // The fault spoils two attempts and then ends: the third attempt brings the body, and
    // retries() is 2.
    server_.setFault(fault, 2);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    const int id = manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy, id));
    QVERIFY(manager.success());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
    QCOMPARE(manager.retries(), 2);
}

// A failure does not touch data(): the body of the first request is still there after the second
// has failed. Callers must therefore ask success() before they use the body.
void TestGetManager::failedRequestKeepsEarlierBody()
{
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    const int id = manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy, id));
    // finishedOnce() expects a single signal, so the one from the first request has to go.
    spy.clear();
    server_.setFault(TestHttpsServer::Fault::ServerError);
    const int second = manager.get(url(QStringLiteral("act=y")), 0);
    QVERIFY(finishedOnce(spy, second));
    QVERIFY(!manager.success());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
}

void TestGetManager::errorTextHoldsNoQuery()
{
    server_.setFault(TestHttpsServer::Fault::NotFound);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    // The value is written encoded. Its first four characters read the same encoded or decoded, so
    // the check below finds it in either form.
    const int id = manager.get(url(QStringLiteral("login=me&pass=S3cr%2Bt-value&act=x")), 0);
    QVERIFY(finishedOnce(spy, id));
    QVERIFY(!manager.success());
    const QString text = manager.errorString();
    // The text may name the failure by its status code or by its reason phrase; either is enough.
    QVERIFY2(text.contains(QLatin1String("404")) || text.contains(QLatin1String("Not Found")),
             qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("S3cr")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("pass=")), qPrintable(text));
}

void TestGetManager::lateBodyIsNotCut()
{
    // The limit fires long after the answer: the finished reply is left alone, no second finished.
    GetManager manager(400);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(spy.wait(10000));
    // 800 ms is twice the 400 ms limit, so a timer still running for the answered attempt would
    // have fired by now.
    QTest::qWait(800);
    QCOMPARE(spy.count(), 1);
    QVERIFY(manager.success());
    QCOMPARE(server_.requests().size(), 1);
}

// isOnline() must leave the last request untouched. The test finishes one request, probes, and
// then finds the same outcome, body, URL and signal count as before.
void TestGetManager::probeOnline()
{
    TestHttpsServer site;
    site.setPlainHttp(true);
    site.setReply(QStringLiteral("/"), QString(), "<html>public page</html>");
    QVERIFY2(site.start(), qPrintable(site.errorString()));
    qputenv("VANTREL_PROBE_HOST", site.hostAndPort().toLocal8Bit());

    GetManager manager(3000);
    QSignalSpy spy(&manager, &GetManager::finished);
    const int id = manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy, id));
    const QNetworkRequest stored = manager.request();

    QVERIFY(manager.isOnline());
    // The probe reaches the site over plain HTTP. The count of 1 on server_ further down shows
    // that the API server was not asked.
    QCOMPARE(site.requests().size(), 1);
    QCOMPARE(site.requests().first().path, QStringLiteral("/"));
    QTest::qWait(300);
    QCOMPARE(spy.count(), 1);
    QVERIFY(manager.success());
    QVERIFY(manager.errorString().isEmpty());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
    QCOMPARE(manager.retries(), 0);
    QCOMPARE(manager.request().url(), stored.url());
    QCOMPARE(server_.requests().size(), 1);
}

void TestGetManager::probeOffline()
{
    // A port nobody listens on, then a site that never answers.
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    qputenv("VANTREL_PROBE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));
    GetManager manager(500);
    QSignalSpy spy(&manager, &GetManager::finished);
    QVERIFY(!manager.isOnline());

    TestHttpsServer silent;
    silent.setPlainHttp(true);
    silent.setFault(TestHttpsServer::Fault::NoAnswer);
    QVERIFY(silent.start());
    qputenv("VANTREL_PROBE_HOST", silent.hostAndPort().toLocal8Bit());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!manager.isOnline());
    // The bound is ten times the manager's 500 ms limit: wide enough for a slow machine, yet it
    // shows that a silent site cannot block the probe for long.
    QVERIFY(timer.elapsed() < 5000);

    // A site that answers with an empty page.
    TestHttpsServer empty;
    empty.setPlainHttp(true);
    empty.setReply(QStringLiteral("/"), QString(), QByteArray());
    QVERIFY(empty.start());
    qputenv("VANTREL_PROBE_HOST", empty.hostAndPort().toLocal8Bit());
    // An answer alone is not enough: a page with an empty body counts as offline. The recorded
    // request proves that the site was asked, and that the variable is read at the probe, after
    // the manager was built.
    QVERIFY(!manager.isOnline());
    QCOMPARE(empty.requests().size(), 1);

    // Three probes have run and no request was ever made, so the manager still shows its initial
    // state.
    QCOMPARE(spy.count(), 0);
    QVERIFY(!manager.success());
    QCOMPARE(manager.retries(), 0);
}

// Supplies main() with an application object, without which no event loop would run. The .moc file
// below holds the meta-object code of a Q_OBJECT class defined in a source file.
QTEST_MAIN(TestGetManager)
#include "tst_GetManager.moc"
