// A PPTP/L2TP location through the real connect screen, dialled through a mock NetworkManager on a
// private system bus: the connected state, the retries of a refused login, and a held dial.

#include "support/MessageBoxSpy.h"
#include "support/SystemBusMock.h"
#include "support/TestConnectHost.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/Log.h"
#include "core/SettingsKeys.h"
#include "ui/ConnectWindow.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Serves twice: as the bus name the calls go to, and in lastActive() as the interface whose
// property is read.
const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kLogin = QStringLiteral("vpn12345");
// Upper bound for the polling checks, which go on as soon as their condition holds.
const int kWaitMs = 30000;

// Writes to the one shared LocalSettings instance, so a value outlives the test that set it until
// something overwrites it.
void setSetting(const QString& key, const QVariant& value)
{
    LocalSettings::instance()->setValue(key, value);
}

} // namespace

// initTestCase() prepares the cached credentials and plugin files once. Around each test or data
// row, init() and cleanup() build and drop a private bus with the mock on it. A test then plays
// both sides: it clicks the page like a user and reports VPN states like NetworkManager, reading
// the mock's call log to see what was dialled.
class TestConnectRasFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectsAndDisconnects_data();
    void connectsAndDisconnects();
    void refusedLoginRetriesTwiceThenTells();
    void heldDialRefusesANewAttempt();

private:
    ServerInfo rasServer(int protocol) const;
    ConnectWindow* makePage(const ServerInfo& server);
    int activations();
    QString lastActive();
    void setVpnState(const QString& path, uint state, uint reason = 0);

    // Has to live as long as the test object, because the plugin directory variable points into
    // it.
    QTemporaryDir dir_;
    std::unique_ptr<SystemBusMock> bus_;
    std::unique_ptr<TestConnectHost> host_;
    // Not owning: it belongs to the current host_, so the two are set and cleared together.
    ConnectWindow* page_ = nullptr;
    std::unique_ptr<MessageBoxSpy> boxes_;
};

// The API client's cache holds a template, certificate and key, as after a sign-in: the start
// step loads them whatever the protocol.
void TestConnectRasFlow::initTestCase()
{
    QVERIFY(dir_.isValid());
    setSetting(settingsKeys::cachedConfig, QByteArray("client\n"));
    // The maps are keyed by VPN login, so this key must equal the user that rasServer() puts into
    // the server.
    setSetting(settingsKeys::cachedCertif, NetworkManager::serializeMap({ { kLogin, QByteArray("cert") } }));
    setSetting(settingsKeys::cachedKeys, NetworkManager::serializeMap({ { kLogin, QByteArray("key") } }));
    // Reads the three settings written above, so it has to come after them.
    NetworkManager::instance()->loadCache();
    QFile plugins(dir_.filePath(QStringLiteral("nm-pptp-service.name")));
    QVERIFY(plugins.open(QIODevice::WriteOnly));
    plugins.write("[VPN Connection]\nname=pptp\nservice=org.freedesktop.NetworkManager.pptp\n");
    // Closing flushes the text, so that a later reader finds the whole file.
    plugins.close();
    QFile l2tp(dir_.filePath(QStringLiteral("nm-l2tp-service.name")));
    QVERIFY(l2tp.open(QIODevice::WriteOnly));
    l2tp.write("[VPN Connection]\nname=l2tp\nservice=org.freedesktop.NetworkManager.l2tp\n");
    l2tp.close();
    qputenv("VANTREL_NM_VPN_PLUGIN_DIRS", dir_.path().toUtf8());
}

void TestConnectRasFlow::init()
{
    // Settings are shared between tests, so the ones this flow depends on go back to known values
    // before each page is made.
    for (const QString& key :
         { settingsKeys::killConnect, settingsKeys::changeTimezone, settingsKeys::autoConnectOnStart })
        setSetting(key, false);
    setSetting(settingsKeys::advProtocol, QStringLiteral("tcp"));
    // A new bus for each test means an empty call log, so activations() counts from zero.
    bus_ = std::make_unique<SystemBusMock>();
    // A failed check here marks the test as failed, and Qt Test then skips its body but still runs
    // cleanup().
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorString()));
    QVERIFY2(
        bus_->startTemplate(QStringLiteral(VANTREL_SOURCE_DIR "/tests/support/networkmanager_vpn.py"), kNm),
        qPrintable(bus_->errorString()));
    boxes_ = std::make_unique<MessageBoxSpy>();
}

// Also works after an init() that stopped halfway, as resetting an empty pointer does nothing.
void TestConnectRasFlow::cleanup()
{
    // The page goes first, while the bus it talks to and the message box spy are still there.
    host_.reset();
    page_ = nullptr;
    boxes_.reset();
    bus_.reset();
}

// Only the protocol number varies: 0 is the PPTP row and 1 the L2TP row of the data table.
ServerInfo TestConnectRasFlow::rasServer(int protocol) const
{
    ServerInfo server;
    server.name = QStringLiteral("nl-1");
    server.flag = QStringLiteral("nl");
    server.title = QStringLiteral("Netherlands");
    server.ip = QStringLiteral("vpn1.example.net");
    server.user = kLogin;
    server.password = QStringLiteral("Pa55-word");
    server.tcpPorts = QStringList { QStringLiteral("443") };
    server.protocol = protocol;
    return server;
}

ConnectWindow* TestConnectRasFlow::makePage(const ServerInfo& server)
{
    host_ = std::make_unique<TestConnectHost>();
    page_ = new ConnectWindow(host_.get());
    host_->setPage(page_);
    // The list comes before the choice, because the page looks the chosen login and name up among
    // the servers it already has.
    page_->setServers({ server });
    page_->onServerChanged(ServerIdentif(server.user, server.name));
    host_->show();
    return page_;
}

int TestConnectRasFlow::activations()
{
    // Counts the calls logged since init() started the mock, so the result only grows within a
    // test.
    return bus_->methodCalls(kNm, kManager, QStringLiteral("ActivateConnection")).size();
}

// Path of the newest connection, taken as the last entry of the manager's ActiveConnections; empty
// when the list is empty.
QString TestConnectRasFlow::lastActive()
{
    // Get belongs to the standard properties interface, hence the extra argument naming it.
    const QDBusMessage reply
        = bus_->call(kNm, kManager, QStringLiteral("Get"), { kNm, QStringLiteral("ActiveConnections") },
                     QStringLiteral("org.freedesktop.DBus.Properties"));
    // The value is wrapped twice: the reply holds a D-Bus variant, and in it the array is still a
    // packed QDBusArgument, which qdbus_cast unpacks into object paths.
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(
        reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>());
    return paths.isEmpty() ? QString() : paths.last().path();
}

void TestConnectRasFlow::setVpnState(const QString& path, uint state, uint reason)
{
    const QDBusMessage reply = bus_->call(kNm, QStringLiteral("/org/freedesktop"),
                                          QStringLiteral("SetVpnState"), { path, state, reason });
    // A failure here is recorded but leaves only this helper, so the calling test runs on to its
    // next check.
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void TestConnectRasFlow::connectsAndDisconnects_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("PPTP") << 0;
    QTest::newRow("L2TP") << 1;
}

void TestConnectRasFlow::connectsAndDisconnects()
{
    QFETCH(int, protocol);
    makePage(rasServer(protocol));
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // The click only starts the dial; the active path exists once the mock has logged the
    // activation.
    QTRY_COMPARE_WITH_TIMEOUT(activations(), 1, kWaitMs);
    const QString active = lastActive();
    setVpnState(active, 1);
    // State 5 is what makes the page count as connected; state 1 before it is an intermediate
    // step.
    setVpnState(active, 5);
    QTRY_VERIFY_WITH_TIMEOUT(page_->isConnected(), kWaitMs);
    QCOMPARE(host_->trayState, QStringLiteral("connected"));
    QVERIFY(boxes_->boxes().isEmpty());

    // The same button hangs up when the page is connected.
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page_->state(), ConnectWindow::Idle, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(host_->trayState, QStringLiteral("disconnected"), kWaitMs);
    // Checked after the page is idle again, so a second hang-up sent on the way would show as 2.
    QCOMPARE(bus_->methodCalls(kNm, kManager, QStringLiteral("DeactivateConnection")).size(), 1);
    QVERIFY(!page_->connection().isConnected());
}

// Each attempt dials anew; the third refusal is shown with NetworkManager's reason.
void TestConnectRasFlow::refusedLoginRetriesTwiceThenTells()
{
    makePage(rasServer(0));
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Waiting for the count to reach 1, 2 and then 3 proves that each refusal led to a new
        // dial. It also has to come before lastActive(), which would otherwise still give the path
        // of the refused attempt.
        QTRY_COMPARE_WITH_TIMEOUT(activations(), attempt, kWaitMs);
        const QString active = lastActive();
        setVpnState(active, 1);
        // State 6 with reason 10 is the refusal; the reason selects the text expected below.
        setVpnState(active, 6, 10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 1, kWaitMs);
    QCOMPARE(boxes_->boxes().first().text,
             QStringLiteral("Authenticate: Authentication to the VPN server failed"));
    QTRY_COMPARE_WITH_TIMEOUT(page_->state(), ConnectWindow::Idle, kWaitMs);
    // The counter starts over once the failure has been told.
    QCOMPARE(page_->connectAttempts(), 0);
    // Still three after the page went idle, so no fourth dial followed the message.
    QCOMPARE(activations(), 3);
    QVERIFY(!page_->connection().isConnected());
}

// While the engine still holds a dial, the page starts no new attempt.
void TestConnectRasFlow::heldDialRefusesANewAttempt()
{
    makePage(rasServer(0));
    // Dials on the page's connection object directly, so the engine is busy while the page itself
    // is still idle.
    page_->connection().connectToServer(rasServer(0), kLogin, QStringLiteral("Pa55-word"), QString());
    // True although no VPN state was reported: a dial under way already counts here.
    QVERIFY(page_->connection().isConnected());
    // With the old log gone, whatever is read below was written by the click.
    QFile::remove(connectionLogPath());
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    QFile log(connectionLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log names the condition that refused the attempt, which tells this refusal from another
    // one.
    QVERIFY(log.readAll().contains("connection_.isConnected()"));
    // The single activation is the direct dial above; the click added none.
    QCOMPARE(activations(), 1);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here.
QTEST_MAIN(TestConnectRasFlow)
#include "tst_ConnectRasFlow.moc"
