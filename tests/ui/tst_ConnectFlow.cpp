// The connect screen end to end: its real widgets, the API client against the local HTTPS service,
// the helper stand-in (with its journal) starting Debian's OpenVPN, and local OpenVPN and stunnel
// servers. Needs root and /dev/net/tun, like the engine's real-connection tests.

#include "support/HelperJournal.h"
#include "support/LocalVpnService.h"
#include "support/MessageBoxSpy.h"
#include "support/ProcessTable.h"
#include "support/ServiceReply.h"
#include "support/TestConnectHost.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/Log.h"
#include "core/SettingsKeys.h"
#include "ui/ConnectWindow.h"
#include "ui/RotateWidget.h"
#include "ui/ShowLog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kAccount = QStringLiteral("account@example.com");
const QString kAccountPassword = QStringLiteral("acc0unt-Secret");
const QString& kPassword = LocalVpnService::kPassword;
const QString& kZone = LocalVpnService::kZone;
const int kConnectMs = 40000;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setSetting(const QString& key, const QVariant& value)
{
    LocalSettings::instance()->setValue(key, value);
}

} // namespace

class TestConnectFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectsAndDisconnects_data();
    void connectsAndDisconnects();
    void failingAttemptsRetryTwiceThenTell();
    void busyStunnelPortIsNeverUsed();
    void stunnelEndingWhileConnectedIsAnError();
    void cancelDuringConfigurationJob();
    void clickDuringTheWaitCancels();
    void exitWhileConnected();
    void exitRestoresAppliedZone();
    void exitDuringConfigurationJob();
    void exitDuringTheWait();
    void reconnectWaitsForTheOldConnection();
    void stopConnectionWhileConnecting();
    void stopConnectionDropsWaitingRetry();
    void autoConnectLeavesARunningAttemptAlone();
    void killSwitchAtSignIn_data();
    void killSwitchAtSignIn();
    void killSwitchAndZoneThroughAConnection();
    void finalErrorLeavesSameRulesAsDisconnect();
    void lateZoneAnswerIsNotApplied();
    void zoneWithoutData();
    void notSupportedAnswers();
    void detailsWindowFollowsEachAttempt();
    void noSecretInEitherLog();

private:
    ConnectWindow* makePage(const ServerInfo& server);
    ServerInfo localServer() const;
    QString journal() const { return service_.helper().journal(); }
    QList<HelperCall> callsSince(int mark) const { return parseJournal(journal().mid(mark)); }
    int journalMark() const { return journal().size(); }
    QList<ProcessEntry> openVpnProcesses() const;
    QList<ProcessEntry> stunnelClients() const;
    void connectAndWait();
    void disconnectAndWait();
    void verifyIdleLook();

    QTemporaryDir dir_;
    LocalVpnService service_; // its helper answers "supported": the kill-switch and time-zone roads
    HelperStandIn plainHelper_; // answers "not supported", as by default
    QByteArray helperSocket_;
    std::unique_ptr<TestConnectHost> host_;
    ConnectWindow* page_ = nullptr;
    std::unique_ptr<MessageBoxSpy> boxes_;
};

void TestConnectFlow::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    qRegisterMetaType<NetworkManager::ApiError>();
    qInstallMessageHandler(messageHandler);
    QFile::remove(connectionLogPath());
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(plainHelper_.start(dir_.path() + QStringLiteral("/plain-helper"), &error), qPrintable(error));
    QVERIFY2(service_.start(dir_.path(), &error), qPrintable(error));
    helperSocket_ = qgetenv("VANTREL_HELPER_SOCKET");
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(kAccount, kAccountPassword);
    QVERIFY(auth.wait(15000));
    QCOMPARE(auth.first().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
    setSetting(settingsKeys::vpnLogin, LocalVpnService::kUser);
    QCOMPARE(NetworkManager::instance()->getServers().size(), 1);
}

void TestConnectFlow::cleanupTestCase()
{
    service_.stop();
    plainHelper_.stop();
    qInstallMessageHandler(nullptr);
}

void TestConnectFlow::init()
{
    qputenv("VANTREL_HELPER_SOCKET", helperSocket_);
    for (const QString& key :
         { settingsKeys::killConnect, settingsKeys::changeTimezone, settingsKeys::autoConnectOnStart,
           settingsKeys::allowLocalDevices, settingsKeys::iPv6LeakProtect })
        setSetting(key, false);
    setSetting(settingsKeys::advProtocol, QStringLiteral("udp"));
    setSetting(settingsKeys::lastLocationId, QString());
    boxes_ = std::make_unique<MessageBoxSpy>();
}

void TestConnectFlow::cleanup()
{
    host_.reset(); // the page's destructor takes everything down
    page_ = nullptr;
    boxes_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(stunnelClients().isEmpty(), 5000);
}

ServerInfo TestConnectFlow::localServer() const
{
    return NetworkManager::instance()->getServers().value(0);
}

ConnectWindow* TestConnectFlow::makePage(const ServerInfo& server)
{
    host_ = std::make_unique<TestConnectHost>();
    page_ = new ConnectWindow(host_.get());
    host_->setPage(page_);
    page_->setServers({ server });
    page_->onServerChanged(ServerIdentif(server.user, server.name));
    host_->show();
    return page_;
}

QList<ProcessEntry> TestConnectFlow::openVpnProcesses() const
{
    return ProcessTable::childrenNamed(service_.helper().pid(), QStringLiteral("openvpn"))
        + ProcessTable::childrenNamed(plainHelper_.pid(), QStringLiteral("openvpn"));
}

QList<ProcessEntry> TestConnectFlow::stunnelClients() const
{
    return ProcessTable::stunnelClientsOf(getpid());
}

void TestConnectFlow::connectAndWait()
{
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(page_->isConnected() || !boxes_->boxes().isEmpty(), qPrintable(journal()),
                              kConnectMs);
    QVERIFY2(page_->isConnected(), qPrintable(boxes_->boxes().value(0).text));
}

void TestConnectFlow::disconnectAndWait()
{
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
}

void TestConnectFlow::verifyIdleLook()
{
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    QVERIFY(page_->ui.btnConnect->isEnabled());
    QVERIFY(page_->ui.btnSettings->isEnabled());
    QCOMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("Select VPN Location"));
    QCOMPARE(page_->ui.lbShield->styleSheet(), QStringLiteral("image: url(:/resources/shield-grey.svg);"));
    QVERIFY(page_->ui.lbRotatorGreen->isHidden());
    QVERIFY(!page_->rotateWidget());
    QCOMPARE(host_->trayState, QStringLiteral("disconnected"));
}

void TestConnectFlow::connectsAndDisconnects_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("OpenVPN UDP") << QStringLiteral("udp");
    QTest::newRow("OpenVPN TCP") << QStringLiteral("tcp");
    QTest::newRow("Imitation HTTPS") << QStringLiteral("stealth");
}

void TestConnectFlow::connectsAndDisconnects()
{
    QFETCH(QString, protocol);
    setSetting(settingsKeys::advProtocol, protocol);
    makePage(localServer());
    QSignalSpy connected(page_, &ConnectWindow::connected);
    const int mark = journalMark();

    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // The connecting look, while the engine works.
    QCOMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("Show connection"));
    QVERIFY(!page_->ui.btnSettings->isEnabled());
    QTRY_VERIFY2_WITH_TIMEOUT(page_->isConnected() || !boxes_->boxes().isEmpty(), qPrintable(journal()),
                              kConnectMs);
    QVERIFY2(page_->isConnected(), qPrintable(boxes_->boxes().value(0).text));
    QCOMPARE(connected.count(), 1);
    QCOMPARE(page_->connectAttempts(), 0);

    // The connected look and tray.
    QCOMPARE(page_->ui.lbShield->styleSheet(), QStringLiteral("image: url(:/resources/shield-green.svg);"));
    QVERIFY(!page_->ui.lbRotatorGreen->isHidden());
    QVERIFY(page_->ui.lbRotatorAnimation->isHidden());
    QVERIFY(!page_->rotateWidget());
    QVERIFY(page_->ui.lbLocation->styleSheet().contains(QStringLiteral("#7ed321")));
    QCOMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("Show connection"));
    QVERIFY(!page_->ui.btnSettings->isEnabled());
    QCOMPARE(host_->trayState, QStringLiteral("connected"));
    QCOMPARE(host_->trayLocation, QStringLiteral("Local"));
    QCOMPARE(openVpnProcesses().size(), 1);
    QCOMPARE(stunnelClients().size(), protocol == QLatin1String("stealth") ? 1 : 0);
    const QList<HelperCall> started = callsSince(mark);
    QCOMPARE(summary(started), QStringList { QStringLiteral("0") });
    // The configuration handed to OpenVPN is the one for the chosen transport (the helper's copy:
    // the client removed its own file once the helper had it).
    QVERIFY(!QFile::exists(started.first().field(QStringLiteral("config"))));
    const QByteArray config
        = readFile(argumentAfter(lastOpenVpnArguments(journal()), QStringLiteral("--config")));
    if (protocol == QLatin1String("stealth"))
        QVERIFY(config.startsWith("proto tcp\r\nremote 127.0.0.1 1194\r\n"));
    else
        QVERIFY(config.startsWith(
            QStringLiteral("remote 127.0.0.1 %1 %2\r\n")
                .arg(protocol == QLatin1String("udp") ? service_.udpPort() : service_.tcpPort())
                .arg(protocol)
                .toLatin1()));

    // While connected the location button shows the details window.
    page_->ui.btnSelectLocation->click();
    QVERIFY(page_->showLogWindow()->isVisible());
    page_->showLogWindow()->hide();

    disconnectAndWait();
    verifyIdleLook();
    QVERIFY(stunnelClients().isEmpty());
    QCOMPARE(connected.count(), 1);
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestConnectFlow::failingAttemptsRetryTwiceThenTell()
{
    ServerInfo server = localServer();
    server.password = QStringLiteral("wrong");
    makePage(server);
    const int mark = journalMark();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 1, 3 * kConnectMs);
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Invalid username or password"));
    QCOMPARE(boxes_->boxes().first().title, QStringLiteral("Vantrel"));
    QCOMPARE(boxes_->boxes().first().parent, host_.get());
    QCOMPARE(host_->calls.count(QStringLiteral("onBack")), 3);
    QCOMPARE(host_->calls.count(QStringLiteral("onShow")), 1);
    QCOMPARE(summary(callsSince(mark)).count(QStringLiteral("0")), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    QCOMPARE(page_->connectAttempts(), 0);
    verifyIdleLook();
    // No further attempt follows the message.
    QTest::qWait(1500);
    QCOMPARE(summary(callsSince(mark)).count(QStringLiteral("0")), 3);
    QCOMPARE(boxes_->boxes().size(), 1);
    // The connection log holds only the last attempt, ended by the failure line.
    const QByteArray log = readFile(connectionLogPath());
    QCOMPARE(log.count("Do connect to OpenVPN"), 1);
    QVERIFY(log.contains("onConnectionError()"));
}

void TestConnectFlow::busyStunnelPortIsNeverUsed()
{
    // Someone else listens on the local port (a stunnel left by another run, another user's
    // program): OpenVPN must never be pointed at it, and each attempt fails as an engine error.
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::LocalHost));
    const QByteArray oldPort = qgetenv("VANTREL_STUNNEL_PORT");
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(squatter.serverPort()));
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    const int mark = journalMark();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 1, 3 * kConnectMs);
    qputenv("VANTREL_STUNNEL_PORT", oldPort);
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Can not start stunnel"));
    QCOMPARE(host_->calls.count(QStringLiteral("onBack")), 3); // two retries, then the message
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    verifyIdleLook();
    QCOMPARE(summary(callsSince(mark)).count(QStringLiteral("0")), 0); // OpenVPN never started
    QVERIFY(!squatter.hasPendingConnections());
    QVERIFY(stunnelClients().isEmpty());
}

void TestConnectFlow::stunnelEndingWhileConnectedIsAnError()
{
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    connectAndWait();
    const QList<ProcessEntry> first = stunnelClients();
    QCOMPARE(first.size(), 1);
    const int mark = journalMark();
    QSignalSpy connected(page_, &ConnectWindow::connected);
    QCOMPARE(::kill(pid_t(first.first().pid), SIGKILL), 0);
    // The road of an engine error: the page leaves its connected state, the attempt's OpenVPN is
    // ended and, the counter being at 0, a new attempt connects with a new stunnel; no message.
    QVERIFY(connected.wait(kConnectMs));
    QVERIFY(page_->isConnected());
    const QList<ProcessEntry> second = stunnelClients();
    QCOMPARE(second.size(), 1);
    QVERIFY(second.first().pid != first.first().pid);
    QVERIFY(boxes_->boxes().isEmpty());
    const QList<HelperCall> calls = callsSince(mark);
    QCOMPARE(summary(calls).count(QStringLiteral("0")), 1);
    QVERIFY2(journal().mid(mark).contains(QStringLiteral("openvpn-exited")), qPrintable(journal().mid(mark)));
    QCOMPARE(openVpnProcesses().size(), 1);
    disconnectAndWait();
}

void TestConnectFlow::cancelDuringConfigurationJob()
{
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    const int mark = journalMark();
    // The click returns once the configuration job has been started; its end is an event.
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // The attempt's stunnel runs; waited for without serving events, so the job's end stays queued.
    QDeadlineTimer deadline(5000);
    while (stunnelClients().isEmpty() && !deadline.hasExpired())
        QThread::msleep(10);
    QCOMPARE(stunnelClients().size(), 1);
    QCOMPARE(page_->state(), ConnectWindow::WritingConfig);
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QCOMPARE(page_->state(), ConnectWindow::WritingConfig);
    QTRY_COMPARE_WITH_TIMEOUT(page_->state(), ConnectWindow::Idle, 10000);
    verifyIdleLook();
    QTRY_VERIFY_WITH_TIMEOUT(stunnelClients().isEmpty(), 5000);
    QTest::qWait(500);
    QVERIFY(callsSince(mark).isEmpty()); // the engine was never started
    QVERIFY(openVpnProcesses().isEmpty());
    QVERIFY(!page_->isBusy());
}

void TestConnectFlow::clickDuringTheWaitCancels()
{
    setSetting(settingsKeys::killConnect, true);
    makePage(localServer());
    page_->reloadSettings();
    QVERIFY(page_->firewallOn());
    const int mark = journalMark();
    QTimer::singleShot(300, page_->ui.btnConnect,
                       [this] { QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton); });
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    verifyIdleLook();
    QTest::qWait(1000);
    // DNS blocking lifted for the attempt and put back when it was called off; OpenVPN never ran.
    QCOMPARE_CALLS(summary(callsSince(mark)),
                   (QStringList { QStringLiteral("3:dns0"), QStringLiteral("3:dns1") }));
    QVERIFY(openVpnProcesses().isEmpty());
    QVERIFY(!page_->isBusy());
}

void TestConnectFlow::exitWhileConnected()
{
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    setSetting(settingsKeys::killConnect, true);
    makePage(localServer());
    page_->reloadSettings();
    connectAndWait();
    QCOMPARE(stunnelClients().size(), 1);
    const int mark = journalMark();
    page_->shutdownOnce();
    page_->shutdownOnce(); // runs once
    QVERIFY(stunnelClients().isEmpty());
    host_.reset();
    page_ = nullptr;
    QVERIFY(openVpnProcesses().isEmpty());
    QVERIFY(stunnelClients().isEmpty());
    QCOMPARE_CALLS(summary(callsSince(mark)), QStringList { QStringLiteral("2") });
}

void TestConnectFlow::exitRestoresAppliedZone()
{
    setSetting(settingsKeys::changeTimezone, true);
    makePage(localServer());
    connectAndWait();
    QTRY_VERIFY_WITH_TIMEOUT(summary(parseJournal(journal())).contains(QStringLiteral("8:restore0:") + kZone),
                             15000);
    const int mark = journalMark();
    // The tunnel goes with the program, and so does the zone that came with it.
    host_.reset();
    page_ = nullptr;
    QCOMPARE_CALLS(summary(callsSince(mark)),
                   (QStringList { QStringLiteral("2"), QStringLiteral("8:restore1:") }));
    QVERIFY(openVpnProcesses().isEmpty());
}

void TestConnectFlow::exitDuringConfigurationJob()
{
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    const int mark = journalMark();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QCOMPARE(page_->state(), ConnectWindow::WritingConfig);
    page_->shutdownOnce();
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    QVERIFY(stunnelClients().isEmpty());
    QTest::qWait(500);
    host_.reset();
    page_ = nullptr;
    QTest::qWait(500);
    QCOMPARE_CALLS(summary(callsSince(mark)), QStringList { QStringLiteral("2") }); // no OpenVPN started
    QVERIFY(openVpnProcesses().isEmpty());
    QVERIFY(stunnelClients().isEmpty());
}

void TestConnectFlow::exitDuringTheWait()
{
    // The exit road runs inside the one-second wait (as a termination signal or the tray's Exit
    // would): nothing of the attempt may start after it, and the page can go at once.
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    const int mark = journalMark();
    QTimer::singleShot(300, page_, [this] { page_->shutdownOnce(); });
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QCOMPARE(page_->state(), ConnectWindow::Connecting); // the job never started
    QVERIFY(stunnelClients().isEmpty());
    host_.reset();
    page_ = nullptr;
    QTest::qWait(500);
    QCOMPARE_CALLS(summary(callsSince(mark)), QStringList { QStringLiteral("2") }); // no OpenVPN started
    QVERIFY(openVpnProcesses().isEmpty());
    QVERIFY(stunnelClients().isEmpty());
}

void TestConnectFlow::reconnectWaitsForTheOldConnection()
{
    setSetting(settingsKeys::killConnect, true);
    setSetting(settingsKeys::changeTimezone, true);
    makePage(localServer());
    page_->reloadSettings();
    QSignalSpy connected(page_, &ConnectWindow::connected);
    connectAndWait();
    QTRY_VERIFY_WITH_TIMEOUT(summary(parseJournal(journal())).contains(QStringLiteral("8:restore0:") + kZone),
                             15000);
    const int mark = journalMark();
    page_->reconnect();
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, kConnectMs);
    QTRY_VERIFY_WITH_TIMEOUT(summary(callsSince(mark)).count(QStringLiteral("8:restore0:") + kZone) == 1,
                             15000);
    // The old connection's end (DNS blocked, zone restored) comes before the new attempt, never in it.
    QCOMPARE_CALLS(
        summary(callsSince(mark)),
        (QStringList { QStringLiteral("3:dns1"), QStringLiteral("8:restore1:"), QStringLiteral("3:dns0"),
                       QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("8:restore0:") + kZone }));
    QVERIFY(page_->isConnected());
    QCOMPARE(openVpnProcesses().size(), 1);
    QVERIFY(boxes_->boxes().isEmpty());
    disconnectAndWait();
}

void TestConnectFlow::stopConnectionWhileConnecting()
{
    makePage(localServer());
    const int mark = journalMark();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // Once the engine has been asked to start, the main window's stop (logout, change of login).
    QTRY_VERIFY_WITH_TIMEOUT(summary(callsSince(mark)).contains(QStringLiteral("0")), 15000);
    page_->stopConnection();
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    verifyIdleLook();
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    QTest::qWait(1000);
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestConnectFlow::stopConnectionDropsWaitingRetry()
{
    setSetting(settingsKeys::killConnect, true);
    ServerInfo server = localServer();
    server.password = QStringLiteral("wrong");
    makePage(server);
    page_->reloadSettings();
    const int mark = journalMark();
    // Right after the screen has taken the first failure, before its retry starts.
    bool stopped = false;
    connect(Connection::instance(), &Connection::error, page_, [this, &stopped] {
        if (!stopped) {
            stopped = true;
            QVERIFY(page_->isBusy());
            page_->stopConnection();
        }
    });
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stopped, kConnectMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    QTest::qWait(2000);
    verifyIdleLook();
    QVERIFY(boxes_->boxes().isEmpty());
    QCOMPARE_CALLS(summary(callsSince(mark)),
                   (QStringList { QStringLiteral("3:dns0"), QStringLiteral("0"), QStringLiteral("3:dns1") }));
}

void TestConnectFlow::autoConnectLeavesARunningAttemptAlone()
{
    setSetting(settingsKeys::autoConnectOnStart, true);
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    makePage(localServer());
    const int mark = journalMark();
    page_->autoConnect();
    // The start step re-read the settings, which want an automatic connection again; a server-list
    // update now asks once more while the configuration job runs.
    QCOMPARE(page_->state(), ConnectWindow::WritingConfig);
    page_->autoConnect();
    QTRY_VERIFY_WITH_TIMEOUT(page_->isConnected() || !page_->isBusy(), kConnectMs);
    QVERIFY(page_->isConnected());
    page_->autoConnect(); // and once connected
    QTest::qWait(500);
    QVERIFY(page_->isConnected());
    QCOMPARE_CALLS(summary(callsSince(mark)), QStringList { QStringLiteral("0") });
    disconnectAndWait();
}

void TestConnectFlow::killSwitchAtSignIn_data()
{
    QTest::addColumn<bool>("autoConnect");
    QTest::newRow("without auto-connect") << false;
    QTest::newRow("with auto-connect") << true;
}

void TestConnectFlow::killSwitchAtSignIn()
{
    QFETCH(bool, autoConnect);
    setSetting(settingsKeys::killConnect, true);
    setSetting(settingsKeys::autoConnectOnStart, autoConnect);
    const int mark = journalMark();
    makePage(localServer());
    page_->reloadSettings(); // as the main window does at sign-in
    QVERIFY(page_->firewallOn());
    const QList<HelperCall> calls = callsSince(mark);
    QCOMPARE(summary(calls),
             (QStringList { QStringLiteral("5"),
                            autoConnect ? QStringLiteral("1:dns0") : QStringLiteral("1:dns1") }));
    const HelperCall& enable = calls.last();
    QCOMPARE(enable.field(QStringLiteral("killConnect")), QStringLiteral("1"));
    QVERIFY(enable.field(QStringLiteral("addresses")).startsWith(QStringLiteral("127.0.0.1;")));
    // The API host's address is appended even when a server has it already.
    QCOMPARE(enable.field(QStringLiteral("addresses")), QStringLiteral("127.0.0.1;127.0.0.1"));

    // The main window's automatic connection after sign-in.
    const int before = journalMark();
    page_->autoConnect();
    if (!autoConnect) {
        QTest::qWait(200);
        QVERIFY(callsSince(before).isEmpty());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(page_->isConnected(), kConnectMs);
    QCOMPARE_CALLS(summary(callsSince(before)),
                   (QStringList { QStringLiteral("3:dns0"), QStringLiteral("0") }));
    disconnectAndWait();
    // Turned off: the next reload switches the kill switch off.
    setSetting(settingsKeys::killConnect, false);
    const int off = journalMark();
    page_->reloadSettings();
    QVERIFY(!page_->firewallOn());
    QCOMPARE_CALLS(summary(callsSince(off)),
                   (QStringList { QStringLiteral("3:dns1"), QStringLiteral("5"), QStringLiteral("2") }));
}

void TestConnectFlow::killSwitchAndZoneThroughAConnection()
{
    setSetting(settingsKeys::killConnect, true);
    setSetting(settingsKeys::changeTimezone, true);
    makePage(localServer());
    page_->reloadSettings();
    const int mark = journalMark();
    connectAndWait();
    QTRY_VERIFY_WITH_TIMEOUT(summary(callsSince(mark)).contains(QStringLiteral("8:restore0:") + kZone),
                             15000);
    QCOMPARE_CALLS(summary(callsSince(mark)),
                   (QStringList { QStringLiteral("3:dns0"), QStringLiteral("0"), QStringLiteral("7"),
                                  QStringLiteral("8:restore0:") + kZone }));
    const int down = journalMark();
    disconnectAndWait();
    QCOMPARE_CALLS(summary(callsSince(down)),
                   (QStringList { QStringLiteral("3:dns1"), QStringLiteral("8:restore1:") }));
    // Logout or a change of VPN login.
    const int logout = journalMark();
    page_->disableFirewall();
    QVERIFY(!page_->firewallOn());
    QCOMPARE_CALLS(summary(callsSince(logout)), (QStringList { QStringLiteral("5"), QStringLiteral("2") }));
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestConnectFlow::finalErrorLeavesSameRulesAsDisconnect()
{
    setSetting(settingsKeys::killConnect, true);
    setSetting(settingsKeys::changeTimezone, true);
    ServerInfo server = localServer();
    server.password = QStringLiteral("wrong");
    makePage(server);
    page_->reloadSettings();
    const int mark = journalMark();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 1, 3 * kConnectMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
    // Retried attempts send nothing on their own; idle ends with DNS blocked and the zone restored.
    QCOMPARE_CALLS(summary(callsSince(mark)),
                   (QStringList { QStringLiteral("3:dns0"), QStringLiteral("0"), QStringLiteral("3:dns0"),
                                  QStringLiteral("0"), QStringLiteral("3:dns0"), QStringLiteral("0"),
                                  QStringLiteral("3:dns1"), QStringLiteral("8:restore1:") }));
}

void TestConnectFlow::lateZoneAnswerIsNotApplied()
{
    setSetting(settingsKeys::changeTimezone, true);
    makePage(localServer());
    const int mark = journalMark();
    QVERIFY(QMetaObject::invokeMethod(page_, "onChangeTimezone", Q_ARG(QString, kZone), Q_ARG(bool, true)));
    QVERIFY(callsSince(mark).isEmpty());
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestConnectFlow::zoneWithoutData()
{
    setSetting(settingsKeys::changeTimezone, true);
    service_.api().setReply(QStringLiteral("/connect"), QStringLiteral("time"),
                            ServiceReply::timezone(QString()));
    makePage(localServer());
    const int mark = journalMark();
    connectAndWait();
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 1, 15000);
    service_.api().setReply(QStringLiteral("/connect"), QStringLiteral("time"),
                            ServiceReply::timezone(kZone));
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Timezone is not changed because of no data."));
    QCOMPARE_CALLS(summary(callsSince(mark)), (QStringList { QStringLiteral("0"), QStringLiteral("7") }));
    QVERIFY(LocalSettings::instance()->value(settingsKeys::changeTimezone).toBool());
    disconnectAndWait();
}

void TestConnectFlow::notSupportedAnswers()
{
    qputenv("VANTREL_HELPER_SOCKET", plainHelper_.socketPath().toLocal8Bit());
    setSetting(settingsKeys::killConnect, true);
    setSetting(settingsKeys::changeTimezone, true);
    makePage(localServer());
    page_->reloadSettings();
    QVERIFY(!page_->firewallOn());
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Firewall does not support on your system."));
    QCOMPARE(boxes_->boxes().first().title, QStringLiteral("Vantrel"));
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->isConnected(), kConnectMs);
    // The start's reload asked again, and the time-zone change was refused after connecting.
    QCOMPARE(boxes_->boxes().size(), 3);
    QCOMPARE(boxes_->boxes().at(1).text, QStringLiteral("Firewall does not support on your system."));
    QCOMPARE(boxes_->boxes().at(2).text, QStringLiteral("Timezone changes does not support on your system."));
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::changeTimezone).toBool(), false);
    QVERIFY(!page_->firewallOptions().changeTimezone);
    disconnectAndWait();
    QCOMPARE(boxes_->boxes().size(), 3); // disconnecting asks nothing
}

void TestConnectFlow::detailsWindowFollowsEachAttempt()
{
    makePage(localServer());
    page_->showLogWindow()->onUpdateLog(QStringLiteral("line of an earlier attempt"));
    writeLog(QStringLiteral("line of an earlier attempt"));
    connectAndWait();
    const QStringList lines = page_->showLogWindow()->lines();
    QVERIFY(!lines.contains(QStringLiteral("line of an earlier attempt")));
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Initialization Sequence Completed")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!readFile(connectionLogPath()).contains("line of an earlier attempt"));
    // Live: lines keep arriving while the window is open.
    page_->ui.btnSelectLocation->click();
    QVERIFY(page_->showLogWindow()->isVisible());
    const int shown = page_->showLogWindow()->lines().size();
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->showLogWindow()->lines().size() > shown, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!page_->isBusy(), 15000);
}

void TestConnectFlow::noSecretInEitherLog()
{
    // Runs last: both logs hold everything the connections above wrote.
    const QByteArray logs = readFile(connectionLogPath()) + readFile(diagnosticLogPath());
    QVERIFY(!logs.isEmpty());
    QVERIFY(!logs.contains(kPassword.toUtf8()));
    QVERIFY(!logs.contains(kAccountPassword.toUtf8()));
    QByteArray keyBody = TestPki::read(service_.pki().clientKey());
    keyBody.replace("-----BEGIN PRIVATE KEY-----", "").replace("-----END PRIVATE KEY-----", "");
    for (const QByteArray& line : keyBody.split('\n')) {
        if (line.trimmed().size() > 16)
            QVERIFY2(!logs.contains(line.trimmed()), line.constData());
    }
    QVERIFY(!logs.contains("PRIVATE KEY"));
}

QTEST_MAIN(TestConnectFlow)
#include "tst_ConnectFlow.moc"
