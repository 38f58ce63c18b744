// The main road through the real main window, as a user lives it: sign in on the sign-in page,
// connect through Debian's OpenVPN (and stunnel), watch the tray, log out, change the VPN login,
// reconnect from the tray and exit; with the local service, the helper stand-in and its journal.
// Needs root and /dev/net/tun, like the engine's real-connection tests.
#include "support/HelperJournal.h"
#include "support/LocalPorts.h"
#include "support/LocalVpnService.h"
#include "support/MessageBoxSpy.h"
#include "support/ProcessTable.h"
#include "support/QuitRequest.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/ServerIdentif.h"
#include "core/SettingsKeys.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kAccount = QStringLiteral("account@example.com");
const QString kAccountPassword = QStringLiteral("acc0unt-Secret");
const int kConnectMs = 40000;

// The settings object is shared by the tests and the window under test, so a value written here
// before startWindow() is what the window starts from.
std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// Text form of the service's user and location, as kept under lastLocationId.
// signInConnectAndDisconnect() hands the same pair to the connect page as a ServerIdentif instead.
QString locationId()
{
    return serverIdentifToString(ServerIdentif(LocalVpnService::kUser, LocalVpnService::kLocation));
}

} // namespace

// One local service runs for the whole class, while init() and cleanup() give each test a new
// message box spy and end its window. The helper's journal grows over the run, so a test notes a
// mark and looks only at the calls after it. Qt Test runs the slots in the order of their
// declaration, which is what keeps the quitting test last.
class TestMainFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void signInConnectAndDisconnect_data();
    void signInConnectAndDisconnect();
    void automaticSignInWithKillSwitch_data();
    void automaticSignInWithKillSwitch();
    void logoutWhileConnected_data();
    void logoutWhileConnected();
    void logoutWhileConnecting();
    void changeOfVpnLoginWhileConnected();
    void trayReconnect();
    void exitAnsweredNoKeepsTheTunnel();
    void exitAnsweredYesLeavesNothingRunning(); // asks the program to quit: last

private:
    void startWindow();
    bool rememberAccount(bool killSwitch, bool autoConnect);
    void connectAndWait();
    // Needs a live window_. The page is built when the window is first asked for it, so this call
    // can itself create it.
    ConnectWindow* page() const { return window_->connectWindow(); }
    QString journal() const { return service_.helper().journal(); }
    // The mark is the journal's length in characters: callsSince() cuts the text there, which
    // works as long as the journal is only ever added to.
    int journalMark() const { return journal().size(); }
    // Gives one short text for each call in order, such as "5" then "1:dns1", so a single
    // comparison checks which calls came, how many and in what order.
    QStringList callsSince(int mark) const { return summary(parseJournal(journal().mid(mark))); }
    QList<ProcessEntry> openVpnProcesses() const;
    QList<ProcessEntry> stunnelClients() const;

    // Members are destroyed from the last to the first: window, spy, service, folder. The folder
    // must stay above service_, which is started inside it.
    QTemporaryDir dir_;
    LocalVpnService service_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<MainWindow> window_;
};

void TestMainFlow::initTestCase()
{
    // A skip in initTestCase() skips all the test functions, so they can take root, the tun device
    // and the running service for granted.
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    // The auth signal carries this enum. QSignalSpy keeps arguments as QVariant and can record the
    // type only once it is registered; rememberAccount() reads it back from there.
    qRegisterMetaType<NetworkManager::ApiError>();
    QVERIFY(dir_.isValid());
    QVERIFY2(service_.start(dir_.path(), &reason), qPrintable(reason));
    // Stunnel's local port of its own, so this test may run beside the others.
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
}

void TestMainFlow::cleanupTestCase()
{
    // The window goes before the service, so a page that still has a tunnel to take down finds the
    // service running.
    window_.reset();
    service_.stop();
}

// The settings and the network manager outlive each test. Without this reset, the account one test
// remembered would decide the start page of the next.
void TestMainFlow::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    store()->setDefaults();
    NetworkManager::instance()->clearData();
}

void TestMainFlow::cleanup()
{
    // The spy is dropped after the window, so a box raised while the window comes down still meets
    // it.
    window_.reset(); // the connect page's end takes the tunnel down
    boxes_.reset();
    // Runs after a failed test too. The processes end a while after the window, and waiting for
    // them here keeps a leftover out of the next test's count, which expects exactly one OpenVPN.
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(stunnelClients().isEmpty(), 5000);
}

// Fill the settings before calling this: showStartPage() picks the page from them. After init()
// alone that is the sign-in page, after rememberAccount() the connect page.
void TestMainFlow::startWindow()
{
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
}

// What an earlier session left: the account remembered, its VPN login and location chosen, and the
// service's data in the cache (without it the start has no location to keep).
bool TestMainFlow::rememberAccount(bool killSwitch, bool autoConnect)
{
    // The spy is made before the request, so the answer can't slip past it.
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(kAccount, kAccountPassword);
    // No answer in 20 seconds and an answer with an error end the same way: false, with no setting
    // written. Callers wrap the call in QVERIFY and stop there.
    if (!auth.wait(20000)
        || auth.first().at(0).value<NetworkManager::ApiError>() != NetworkManager::ApiError::NoError)
        return false;
    store()->setValue(settingsKeys::login, kAccount);
    store()->setValue(settingsKeys::password, kAccountPassword);
    store()->setValue(settingsKeys::rememberUser, true);
    store()->setValue(settingsKeys::vpnLogin, LocalVpnService::kUser);
    store()->setValue(settingsKeys::lastLocationId, locationId());
    // A test that wants another transport must set it after this function, as the stealth exit
    // test does, or "udp" overwrites its choice.
    store()->setValue(settingsKeys::advProtocol, QStringLiteral("udp"));
    store()->setValue(settingsKeys::killConnect, killSwitch);
    store()->setValue(settingsKeys::autoConnectOnStart, autoConnect);
    return true;
}

// For the tests that connect by hand. The account must be signed in and a location chosen before
// the click.
void TestMainFlow::connectAndWait()
{
    QTest::mouseClick(page()->ui.btnConnect, Qt::LeftButton);
    // A message box ends the wait as well, so a refused connection is reported at once and not
    // after the full 40 seconds. The journal is the message for the case where neither comes.
    QTRY_VERIFY2_WITH_TIMEOUT(page()->isConnected() || !boxes_->boxes().isEmpty(), qPrintable(journal()),
                              kConnectMs);
    // Tells the two ends of the wait apart. value(0) gives an empty entry when no box came up, so
    // the message can be built either way.
    QVERIFY2(page()->isConnected(), qPrintable(boxes_->boxes().value(0).text));
}

// Only children of the helper count, so an OpenVPN that some other process started doesn't disturb
// the numbers.
QList<ProcessEntry> TestMainFlow::openVpnProcesses() const
{
    return ProcessTable::childrenNamed(service_.helper().pid(), QStringLiteral("openvpn"));
}

// Looked up under the test's own process and not under the helper: the program in this process
// starts stunnel itself, while OpenVPN is started through the helper.
QList<ProcessEntry> TestMainFlow::stunnelClients() const
{
    return ProcessTable::stunnelClientsOf(getpid());
}

// The column holds the value stored under advProtocol, and the row name is only a label. "stealth"
// is the one row that expects a stunnel client beside OpenVPN.
void TestMainFlow::signInConnectAndDisconnect_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("OpenVPN UDP") << QStringLiteral("udp");
    QTest::newRow("OpenVPN TCP") << QStringLiteral("tcp");
    QTest::newRow("Imitation HTTPS") << QStringLiteral("stealth");
}

void TestMainFlow::signInConnectAndDisconnect()
{
    QFETCH(QString, protocol);
    startWindow();
    QVERIFY(window_->loginWindow()->isVisible());
    window_->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(kAccount);
    window_->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(kAccountPassword);
    // Made just before the click, so the answer waited for below is the one to this sign-in.
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window_->loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QVERIFY(auth.wait(20000));
    QTRY_VERIFY(page()->isVisible());
    QVERIFY(window_->tray()->connectAction()->isEnabled());
    // The test has chosen no VPN login so far: signing in stored the service's one and went on to
    // the connect page without a question.
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), LocalVpnService::kUser);

    // The location page's choice, and the transport from the settings page.
    page()->onServerChanged(ServerIdentif(LocalVpnService::kUser, LocalVpnService::kLocation));
    store()->setValue(settingsKeys::advProtocol, protocol);
    const int mark = journalMark();
    connectAndWait();
    QCOMPARE(window_->tray()->connectAction()->text(), QStringLiteral("Connected to Local"));
    QVERIFY(!window_->tray()->connectAction()->isEnabled());
    QVERIFY(window_->tray()->disconnectAction()->isEnabled());
    QCOMPARE(openVpnProcesses().size(), 1);
    // For "stealth" the count is 1 and for "udp" and "tcp" it is 0, so a stray stunnel on a plain
    // transport fails the test as surely as a missing one.
    QCOMPARE(stunnelClients().size(), protocol == QLatin1String("stealth") ? 1 : 0);
    // The whole list is compared: connecting makes this one helper call whatever the transport,
    // and a repeated or extra call fails.
    QCOMPARE(callsSince(mark), QStringList { QStringLiteral("0") });

    // Disconnected from the tray's menu.
    window_->tray()->disconnectAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    // Checked without a wait of its own: stunnel has to be gone by the time the page is idle and
    // OpenVPN has ended.
    QVERIFY(stunnelClients().isEmpty());
    QCOMPARE(window_->tray()->connectAction()->text(), QStringLiteral("Connect Local"));
    QVERIFY(window_->tray()->connectAction()->isEnabled());
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestMainFlow::automaticSignInWithKillSwitch_data()
{
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<QStringList>("expected");
    // An automatic connection to come leaves DNS open for it.
    QTest::newRow("without auto-connect")
        << false << QStringList { QStringLiteral("5"), QStringLiteral("1:dns1") };
    QTest::newRow("with auto-connect") << true
                                       << QStringList { QStringLiteral("5"), QStringLiteral("1:dns0"),
                                                        QStringLiteral("3:dns0"), QStringLiteral("0") };
}

void TestMainFlow::automaticSignInWithKillSwitch()
{
    QFETCH(bool, autoConnect);
    QFETCH(QStringList, expected);
    QVERIFY(rememberAccount(true, autoConnect));
    // Taken after the account is remembered and before the window starts, because the first helper
    // calls already come with the start.
    const int mark = journalMark();
    startWindow();
    QVERIFY(page()->isVisible());
    if (autoConnect) {
        QTRY_VERIFY_WITH_TIMEOUT(page()->isConnected(), kConnectMs);
        QCOMPARE(window_->tray()->connectAction()->text(), QStringLiteral("Connected to Local"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!NetworkManager::instance()->getServers().isEmpty(), 20000);
        // Nothing announces that no connection is coming. With the server list there, half a
        // second is left for an unwanted attempt to show itself before the page is checked to be
        // idle.
        QTest::qWait(500);
        QVERIFY(!page()->isBusy());
    }
    QCOMPARE_CALLS(callsSince(mark), expected);
    // Holds in both rows: the kill switch is on from the start, whether or not a tunnel follows.
    QVERIFY(page()->firewallOn());
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestMainFlow::logoutWhileConnected_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered yes") << true;
    QTest::newRow("answered no") << false;
}

void TestMainFlow::logoutWhileConnected()
{
    QFETCH(bool, yes);
    QVERIFY(rememberAccount(true, true));
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(page()->isConnected(), kConnectMs);
    // Taken once the tunnel is up, so the start's own helper calls stay out of the lists compared
    // below.
    const int mark = journalMark();
    window_->onAccount();
    // The answer has to be waiting before the click: the box opens inside click(), which returns
    // only when it has been answered. That is why the next line can count the box at once.
    boxes_->queueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    window_->accountWindow()->findChild<QPushButton*>(QStringLiteral("pbLogOut"))->click();
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text,
             QStringLiteral("VPN connection is active. \nDisconnect and logout?"));
    // "No" must change nothing: after half a second the tunnel, the account page and the single
    // OpenVPN are still there, and the helper has heard nothing new.
    if (!yes) {
        QTest::qWait(500);
        QVERIFY(page()->isConnected());
        QVERIFY(window_->accountWindow()->isVisible());
        QVERIFY(callsSince(mark).isEmpty());
        QCOMPARE(openVpnProcesses().size(), 1);
        return;
    }
    // The sign-in page is there as soon as the click returns, while the tunnel is still ending;
    // hence no wait here and two waits below.
    QVERIFY(window_->loginWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    // The firewall goes with the account; the tunnel's end comes after and asks nothing more of it.
    QCOMPARE_CALLS(callsSince(mark), (QStringList { QStringLiteral("5"), QStringLiteral("2") }));
    QVERIFY(!page()->firewallOn());
    QVERIFY(!window_->tray()->connectAction()->isEnabled());
    // Still the one box from the question: a tunnel ended by the logout isn't reported to the user
    // as a lost connection.
    QCOMPARE(boxes_->boxes().size(), 1);
}

void TestMainFlow::logoutWhileConnecting()
{
    // Kill switch and automatic connection are both off, so the click below makes the only attempt
    // and the only "0" in the journal.
    QVERIFY(rememberAccount(false, false));
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!NetworkManager::instance()->getServers().isEmpty(), 20000);
    const int mark = journalMark();
    // The servers are held, so the attempt is still connecting when the logout comes.
    service_.holdVpnServers(true);
    // A failed check returns from the function early. The guard lets the servers go on that path
    // too, or the tests after this one couldn't connect.
    const auto letGo = qScopeGuard([this] { service_.holdVpnServers(false); });
    QTest::mouseClick(page()->ui.btnConnect, Qt::LeftButton);
    // Waits until the attempt has reached the helper. A logout before that would call off an
    // attempt that had not started OpenVPN.
    QTRY_VERIFY_WITH_TIMEOUT(callsSince(mark).contains(QStringLiteral("0")), 15000);
    QVERIFY(!page()->isConnected());
    window_->onAccount();
    boxes_->queueAnswer(QMessageBox::Yes);
    window_->accountWindow()->findChild<QPushButton*>(QStringLiteral("pbLogOut"))->click();
    QCOMPARE(boxes_->boxes().size(), 1);
    QVERIFY(window_->loginWindow()->isVisible());
    // The attempt is called off: no tunnel comes up behind the sign-in page.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    // Time for a late tunnel or a second attempt to appear. The count of "0" below must still be
    // 1, so a retry fails the test even if it never connects.
    QTest::qWait(2000);
    QVERIFY(!page()->isConnected());
    QVERIFY(openVpnProcesses().isEmpty());
    QCOMPARE(callsSince(mark).count(QStringLiteral("0")), 1);
    QCOMPARE(boxes_->boxes().size(), 1);
    QVERIFY(!window_->tray()->connectAction()->isEnabled());
}

// Changing the VPN login takes the tunnel down as a logout does, with the same two helper calls,
// but it ends on the selection page and the account stays signed in.
void TestMainFlow::changeOfVpnLoginWhileConnected()
{
    QVERIFY(rememberAccount(true, true));
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(page()->isConnected(), kConnectMs);
    const int mark = journalMark();
    window_->onAccount();
    boxes_->queueAnswer(QMessageBox::Yes);
    window_->accountWindow()->findChild<QPushButton*>(QStringLiteral("btAccountChange"))->click();
    QCOMPARE(boxes_->boxes().size(), 1);
    QVERIFY(window_->selectionWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page()->isBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    QCOMPARE_CALLS(callsSince(mark), (QStringList { QStringLiteral("5"), QStringLiteral("2") }));
    // The same login chosen again: back on the connect page, signed in all along.
    const auto choices = window_->selectionWindow()->findChildren<QRadioButton*>();
    // The service's account has a single VPN login, so there is one radio button to choose.
    QCOMPARE(choices.size(), 1);
    choices.first()->setChecked(true);
    window_->selectionWindow()->findChild<QPushButton*>(QStringLiteral("btContinue"))->click();
    QVERIFY(page()->isVisible());
    // The account is still in the settings. A road through the sign-in start page would have put
    // them back to defaults.
    QCOMPARE(store()->value(settingsKeys::login).toString(), kAccount);
}

void TestMainFlow::trayReconnect()
{
    QVERIFY(rememberAccount(false, true));
    startWindow();
    // The page belongs to the window, so the spy can be made only after startWindow(). It still
    // comes before the first wait, so the automatic connection is counted.
    QSignalSpy connected(page(), &ConnectWindow::connected);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, kConnectMs);
    const qint64 firstPid = openVpnProcesses().value(0).pid;
    const int mark = journalMark();
    window_->tray()->reconnectAction()->trigger();
    QCOMPARE(window_->tray()->connectAction()->text(), QStringLiteral("Connecting to Local"));
    // Waits for a second signal and not for isConnected(), which might still answer for the first
    // tunnel just after the trigger.
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, kConnectMs);
    QVERIFY(page()->isConnected());
    QCOMPARE(window_->tray()->connectAction()->text(), QStringLiteral("Connected to Local"));
    QCOMPARE(callsSince(mark), QStringList { QStringLiteral("0") });
    QCOMPARE(openVpnProcesses().size(), 1);
    // A new process id shows that the first OpenVPN was really replaced; the count of 1 above
    // shows that it didn't stay beside the new one.
    QVERIFY(openVpnProcesses().first().pid != firstPid);
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestMainFlow::exitAnsweredNoKeepsTheTunnel()
{
    QVERIFY(rememberAccount(false, true));
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(page()->isConnected(), kConnectMs);
    boxes_->queueAnswer(QMessageBox::No);
    window_->tray()->quitAction()->trigger();
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text,
             QStringLiteral("VPN connection is active. \nDisconnect and exit?"));
    // An exit that went ahead in spite of the answer would need a moment to show, so the window
    // and tunnel are checked after half a second.
    QTest::qWait(500);
    QVERIFY(window_->isVisible());
    QVERIFY(page()->isConnected());
    QCOMPARE(openVpnProcesses().size(), 1);
}

void TestMainFlow::exitAnsweredYesLeavesNothingRunning()
{
    QVERIFY(rememberAccount(true, true));
    // Set after rememberAccount(), which writes "udp". With stunnel running too, the exit has two
    // processes to end.
    store()->setValue(settingsKeys::advProtocol, QStringLiteral("stealth"));
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(page()->isConnected(), kConnectMs);
    QCOMPARE(stunnelClients().size(), 1);
    const int mark = journalMark();
    boxes_->queueAnswer(QMessageBox::Yes);
    // The menu entry is triggered inside quitRequested(), so the request to quit is noticed while
    // the test goes on to look at what the exit left.
    QVERIFY(quitRequested([this] { window_->tray()->quitAction()->trigger(); }));
    QCOMPARE(boxes_->boxes().size(), 1);
    // The exit road has told OpenVPN to end and ended stunnel: both are gone while the window still
    // stands (OpenVPN ends on its own time after the request, so it is waited for).
    QVERIFY(stunnelClients().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 10000);
    // Just "2" here, where a logout with the same kill switch setting gives "5" and then "2".
    QCOMPARE_CALLS(callsSince(mark), QStringList { QStringLiteral("2") });
    window_.reset();
    // Same mark and same list as before the window was destroyed: its end must not repeat what the
    // exit has already asked of the helper.
    QCOMPARE_CALLS(callsSince(mark), QStringList { QStringLiteral("2") });
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestMainFlow)
#include "tst_MainFlow.moc"
