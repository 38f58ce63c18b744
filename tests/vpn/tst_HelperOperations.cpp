// The helper requests carried by the management client (firewall, time zone, launch with result),
// against a scripted helper and against the helper stand-in's own answers.

#include "support/HelperStandIn.h"
#include "support/ScriptedHelper.h"

#include "vpn/OpenVPNConnectorQt.h"

#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

// The requests block their thread until the helper answered; the scripted helper lives on this
// thread's event loop, so a request runs on a pool thread while the loop serves the helper.
template<typename F>
bool request(F f)
{
    QFuture<bool> future = QtConcurrent::run(f);
    // qWaitFor keeps this thread's event loop running, which the scripted helper needs to read the
    // request and answer it.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 15000)) {
        qWarning("a helper request did not end");
        // The callable may point at locals of the test, such as the value in runWithResult(), so
        // it must end before this function returns, even after a timeout. The loop stands still
        // here, so the request has to give up by itself.
        future.waitForFinished();
    }
    return future.result();
}

} // namespace

class TestHelperOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void replyByte_data();
    void replyByte();
    void payloads();
    void tooLongAddressListIsNotSent();
    void runWithResult();
    void helperMissing();
    void standInAnswersNotSupported();

private:
    std::unique_ptr<ScriptedHelper> helper_;
    // One connector serves all the tests, since QtTest runs every slot on the same object. Only
    // the helper is made anew, in init().
    OpenVPNConnectorQt connector_;
};

void TestHelperOperations::init()
{
    // The assignment destroys the previous helper before the new one listens, which matters
    // because both use the same socket path.
    helper_ = std::make_unique<ScriptedHelper>();
    const QString path = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/ops.sock");
    QVERIFY(helper_->listen(path));
    // Set again before each test, so the path that helperMissing() puts here does not reach the
    // next one.
    qputenv("VANTREL_HELPER_SOCKET", path.toLocal8Bit());
}

void TestHelperOperations::replyByte_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("expected");
    QTest::newRow("0 is no") << 0 << false;
    QTest::newRow("1 is yes") << 1 << true;
    // Any byte other than zero counts as a yes, not just 1.
    QTest::newRow("2 is yes") << 2 << true;
}

void TestHelperOperations::replyByte()
{
    QFETCH(int, result);
    QFETCH(bool, expected);
    helper_->setReply(static_cast<quint8>(result));
    FirewallOptions options;
    OpenVPNConnectorQt* c = &connector_;
    QCOMPARE(request([c] { return c->firewallSupported(); }), expected);
    QCOMPARE(request([c] { return c->timezonechangeSupported(); }), expected);
    // The options are captured by value, so the pointer passed on leads to the lambda's own copy,
    // which lives as long as the call on the pool thread.
    QCOMPARE(request([c, options] { return c->enableFirewall(QStringLiteral("127.0.0.1"), &options); }),
             expected);
    QCOMPARE(request([c, options] { return c->updateFirewall(QStringLiteral("127.0.0.1"), &options); }),
             expected);
    QCOMPARE(request([c] { return c->disableFirewall(); }), expected);
    QCOMPARE(request([c] { return c->changeTimezone(false, QStringLiteral("Europe/Berlin")); }), expected);
    QCOMPARE(request([c] { return c->helperCommand6(); }), expected);
    // Seven operations, seven requests: none of them answers from an earlier reply or asks twice.
    QCOMPARE(helper_->requests.size(), 7);
}

void TestHelperOperations::payloads()
{
    FirewallOptions options;
    options.killConnect = true;
    options.allowLocalDevices = true;
    options.blockDNS = true;
    OpenVPNConnectorQt* c = &connector_;
    // The results are not looked at here, only what the helper received. Each request() returns
    // after its call has ended, so the list holds the requests in the order of these lines, at
    // indexes 0 to 4.
    request([c, options] { return c->enableFirewall(QStringLiteral("127.0.0.1;10.0.0.1"), &options); });
    request([c, options] { return c->updateFirewall(QStringLiteral("127.0.0.1"), &options); });
    request([c] { return c->changeTimezone(true, QString()); });
    request([c] { return c->changeTimezone(false, QStringLiteral("America/Argentina/Buenos_Aires")); });
    request([c] { return c->disableFirewall(); });
    const QList<HelperRequest>& r = helper_->requests;
    QCOMPARE(r.size(), 5);
    QCOMPARE(r.at(0).command, HelperRequest::EnableFirewall);
    QCOMPARE(r.at(0).addresses, QStringLiteral("127.0.0.1;10.0.0.1"));
    // Compares the whole struct, so the flags left at their defaults must arrive unchanged as
    // well.
    QVERIFY(r.at(0).options == options);
    QCOMPARE(r.at(1).command, HelperRequest::UpdateFirewall);
    QCOMPARE(r.at(1).addresses, QStringLiteral("127.0.0.1"));
    QCOMPARE(r.at(2).command, HelperRequest::ChangeTimezone);
    QCOMPARE(r.at(2).restore, true);
    QCOMPARE(r.at(2).zone, QString());
    QCOMPARE(r.at(3).restore, false);
    QCOMPARE(r.at(3).zone, QStringLiteral("America/Argentina/Buenos_Aires"));
    QCOMPARE(r.at(4).command, HelperRequest::DisableFirewall);
}

void TestHelperOperations::tooLongAddressListIsNotSent()
{
    FirewallOptions options;
    OpenVPNConnectorQt* c = &connector_;
    // The longest list that fits: 4 command bytes, 2 * 15999 = 31998 bytes of text and a 2-byte
    // terminator make 32004, which is where the option bytes begin. One more unit would leave the
    // terminator no room.
    const QString fits(15999, QLatin1Char('1'));
    QVERIFY(request([c, options, fits] { return c->enableFirewall(fits, &options); }));
    QCOMPARE(helper_->requests.size(), 1);
    QCOMPARE(helper_->requests.first().addresses, fits);
    const QString tooLong(16000, QLatin1Char('1'));
    QVERIFY(!request([c, options, tooLong] { return c->enableFirewall(tooLong, &options); }));
    // The helper records requests on this thread's event loop, so a record sent by mistake needs
    // this time to show up in the count.
    QTest::qWait(100);
    QCOMPARE(helper_->requests.size(), 1);
}

void TestHelperOperations::runWithResult()
{
    // The four bytes of the value all differ, so a wrong byte order or a lost byte would show.
    helper_->setReply(1, 0xDEADBEEF);
    quint32 value = 0;
    OpenVPNConnectorQt* c = &connector_;
    QVERIFY(request([c, &value] { return c->runViaHelperWithResult(QStringLiteral("prog --x"), &value); }));
    QCOMPARE(value, 0xDEADBEEFu);
    QCOMPARE(helper_->requests.first().command, HelperRequest::StartProgram);
    QCOMPARE(helper_->requests.first().launchFlag, true);
    QCOMPARE(helper_->requests.first().commandLine, QStringLiteral("prog --x"));
}

void TestHelperOperations::helperMissing()
{
    // The scripted helper still listens on its own path, but the connector is now sent elsewhere.
    // A helper that cannot be reached must read as a no.
    qputenv("VANTREL_HELPER_SOCKET", QByteArray("/nonexistent/vantrel-helper.sock"));
    OpenVPNConnectorQt* c = &connector_;
    QVERIFY(!request([c] { return c->firewallSupported(); }));
    QVERIFY(!request([c] { return c->disableFirewall(); }));
}

// The stand-in changes neither firewall nor clock, so by default it says so.
void TestHelperOperations::standInAnswersNotSupported()
{
    QTemporaryDir dir;
    HelperStandIn standIn;
    QString error;
    if (!standIn.start(dir.path(), &error))
        QFAIL(qPrintable(error));
    OpenVPNConnectorQt* c = &connector_;
    QVERIFY(!request([c] { return c->firewallSupported(); }));
    QVERIFY(!request([c] { return c->timezonechangeSupported(); }));
    QTRY_VERIFY(standIn.journal().contains(QLatin1String("request")));
}

QTEST_GUILESS_MAIN(TestHelperOperations)
#include "tst_HelperOperations.moc"
