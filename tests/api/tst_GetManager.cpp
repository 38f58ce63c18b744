#include "api/GetManager.h"
#include "support/TestHttpsServer.h"

#include <QSignalSpy>
#include <QtTest>

// The request engine against a real local HTTPS server: retries, time limits, certificate
// checks and the reachability probe.
class tst_GetManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void success();
    void newRequestReplacesOneUnderWay();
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
    // Waits for one finished(0), then a little longer to be sure no second one follows.
    static bool finishedOnce(QSignalSpy& spy, int timeoutMs = 20000);

    TestHttpsServer server_;
};

void tst_GetManager::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    qputenv("VANTREL_CA_FILE", server_.caFile().toLocal8Bit());
    server_.setReply(QStringLiteral("/connect"), QString(), "<root>body</root>");
}

void tst_GetManager::init()
{
    server_.setFault(TestHttpsServer::Fault::None);
    server_.clearRequests();
}

QUrl tst_GetManager::url(const QString& query) const
{
    QUrl result(QStringLiteral("https://%1/connect").arg(server_.hostAndPort()));
    if (!query.isEmpty())
        result.setQuery(query);
    return result;
}

bool tst_GetManager::finishedOnce(QSignalSpy& spy, int timeoutMs)
{
    if (spy.isEmpty() && !spy.wait(timeoutMs))
        return false;
    QTest::qWait(300);
    return spy.count() == 1 && spy.first().value(0).toInt() == 0;
}

void tst_GetManager::success()
{
    GetManager manager(10000);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy));
    QVERIFY(manager.success());
    QVERIFY(manager.errorString().isEmpty());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
    QCOMPARE(manager.retries(), 0);
    QCOMPARE(server_.requests().size(), 1);
    QCOMPARE(manager.request().sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
}

void tst_GetManager::newRequestReplacesOneUnderWay()
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("first"), "<root>first</root>");
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("second"), "<root>second</root>");
    GetManager manager(10000);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=first")), 0);
    manager.get(url(QStringLiteral("act=second")), 0);
    QVERIFY(finishedOnce(spy));
    QVERIFY(manager.success());
    QCOMPARE(manager.data(), QByteArray("<root>second</root>"));
}

void tst_GetManager::failureAfterSixAttempts_data()
{
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::addColumn<bool>("reachesServer"); // the request line gets through, so the server records it
    QTest::newRow("404") << TestHttpsServer::Fault::NotFound << true;
    QTest::newRow("500") << TestHttpsServer::Fault::ServerError << true;
    QTest::newRow("no answer") << TestHttpsServer::Fault::NoAnswer << true;
    QTest::newRow("untrusted certificate") << TestHttpsServer::Fault::UntrustedCertificate << false;
    QTest::newRow("closed at once") << TestHttpsServer::Fault::CloseAtOnce << false;
}

void tst_GetManager::failureAfterSixAttempts()
{
    QFETCH(TestHttpsServer::Fault, fault);
    QFETCH(bool, reachesServer);
    server_.setFault(fault);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 1);
    QVERIFY(finishedOnce(spy));
    QVERIFY(!manager.success());
    QVERIFY(!manager.errorString().isEmpty());
    QCOMPARE(manager.retries(), GetManager::kMaxRetries);
    if (reachesServer)
        QCOMPARE(server_.requests().size(), 6);
    else
        QVERIFY(server_.requests().isEmpty());
    if (fault == TestHttpsServer::Fault::UntrustedCertificate)
        QCOMPARE(server_.connectionCount(), 6);
    else
        QVERIFY(server_.connectionCount() >= 6);
}

void tst_GetManager::recoversAfterTwoFailures_data()
{
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::newRow("404") << TestHttpsServer::Fault::NotFound;
    QTest::newRow("500") << TestHttpsServer::Fault::ServerError;
    QTest::newRow("no answer") << TestHttpsServer::Fault::NoAnswer;
    QTest::newRow("untrusted certificate") << TestHttpsServer::Fault::UntrustedCertificate;
}

void tst_GetManager::recoversAfterTwoFailures()
{
    QFETCH(TestHttpsServer::Fault, fault);
    server_.setFault(fault, 2);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy));
    QVERIFY(manager.success());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
    QCOMPARE(manager.retries(), 2);
}

void tst_GetManager::failedRequestKeepsEarlierBody()
{
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy));
    spy.clear();
    server_.setFault(TestHttpsServer::Fault::ServerError);
    manager.get(url(QStringLiteral("act=y")), 0);
    QVERIFY(finishedOnce(spy));
    QVERIFY(!manager.success());
    QCOMPARE(manager.data(), QByteArray("<root>body</root>"));
}

void tst_GetManager::errorTextHoldsNoQuery()
{
    server_.setFault(TestHttpsServer::Fault::NotFound);
    GetManager manager(300);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("login=me&pass=S3cr%2Bt-value&act=x")), 0);
    QVERIFY(finishedOnce(spy));
    QVERIFY(!manager.success());
    const QString text = manager.errorString();
    QVERIFY2(text.contains(QLatin1String("404")) || text.contains(QLatin1String("Not Found")),
             qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("S3cr")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("pass=")), qPrintable(text));
}

void tst_GetManager::lateBodyIsNotCut()
{
    // The limit fires long after the answer: the finished reply is left alone, no second finished.
    GetManager manager(400);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(spy.wait(10000));
    QTest::qWait(800);
    QCOMPARE(spy.count(), 1);
    QVERIFY(manager.success());
    QCOMPARE(server_.requests().size(), 1);
}

void tst_GetManager::probeOnline()
{
    TestHttpsServer site;
    site.setPlainHttp(true);
    site.setReply(QStringLiteral("/"), QString(), "<html>public page</html>");
    QVERIFY2(site.start(), qPrintable(site.errorString()));
    qputenv("VANTREL_PROBE_HOST", site.hostAndPort().toLocal8Bit());

    GetManager manager(3000);
    QSignalSpy spy(&manager, &GetManager::finished);
    manager.get(url(QStringLiteral("act=x")), 0);
    QVERIFY(finishedOnce(spy));
    const QNetworkRequest stored = manager.request();

    QVERIFY(manager.isOnline());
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

void tst_GetManager::probeOffline()
{
    // A port nobody listens on, then a site that never answers.
    QTcpServer closed;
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
    QVERIFY(timer.elapsed() < 5000);

    // A site that answers with an empty page.
    TestHttpsServer empty;
    empty.setPlainHttp(true);
    empty.setReply(QStringLiteral("/"), QString(), QByteArray());
    QVERIFY(empty.start());
    qputenv("VANTREL_PROBE_HOST", empty.hostAndPort().toLocal8Bit());
    QVERIFY(!manager.isOnline());
    QCOMPARE(empty.requests().size(), 1);

    QCOMPARE(spy.count(), 0);
    QVERIFY(!manager.success());
    QCOMPARE(manager.retries(), 0);
}

QTEST_MAIN(tst_GetManager)
#include "tst_GetManager.moc"
