// The sign-in flow as a user lives it: the real main window and pages against a local HTTPS
// service that plays the API. The system language here is not one of the client's, so the texts
// are the English catalogue's wording.
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "pages/SettingsWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "platform/Autostart.h"
#include "support/MessageBoxSpy.h"
#include "support/QuitRequest.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Each test makes its own MainWindow, but the settings store and the NetworkManager are shared
// instances that outlive it. That is what lets a second window in one test stand for the next
// start of the program, and why init() has to reset both. The usual course is to set the API's
// reply, start a window, sign in, wait for the auth signal and then check which page is visible.
class TestSignInFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartShowsTheSignInPage();
    void emptyFieldsAreRefused();
    void manualSignInReachesTheConnectPage();
    void nextStartSignsInAutomatically();
    void wrongPassword();
    void noSubscriptionShowsThePurchasePage();
    void noSubscriptionDuringAutomaticSignInReplacesTheConnectPage();
    void activationSignsInAgainFromThePurchasePageOnce();
    void requestFailed_data();
    void requestFailed();
    void requestFailedDuringAutomaticSignInStartsOffline();
    void liteAccount();
    void fullAccount();
    void severalLoginsLeadToTheSelectionPage();
    void rememberedUserSkipsTheSelectionPage();
    void logout_data();
    void logout();
    void changeOfVpnLogin();
    void minimiseWithoutTrayKeepsTheWindow();
    void closeWhileDisconnectedQuitsWithoutQuestion();

private:
    QByteArray reply(int logins, bool lite = false) const;
    std::unique_ptr<MainWindow> startWindow();
    void typeAndSignIn(MainWindow& window, const QString& login, const QString& password);
    bool waitForAuth();
    std::shared_ptr<LocalSettings> store() { return LocalSettings::instance(); }

    // Plays the API over HTTPS and records the requests that the tests inspect.
    TestHttpsServer api_;
    // Stands for a public site: when sign-in fails, whether this answers decides which message the
    // user gets.
    TestHttpsServer probe_;
    // Made anew for each test, so the box counts start at zero.
    std::unique_ptr<MessageBoxSpy> boxes_;
};

void TestSignInFlow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    // The probe is asked over plain HTTP, so it needs no counterpart to the CA file that is set
    // for the API below.
    probe_.setPlainHttp(true);
    QVERIFY2(probe_.start(), qPrintable(probe_.errorString()));
    probe_.setReply(QStringLiteral("/"), QString(), "<html>reachable</html>");
    // The addresses are known only at run time, so the client gets them through the environment,
    // before a test makes its first window.
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
    qputenv("VANTREL_PROBE_HOST", probe_.hostAndPort().toUtf8());
}

void TestSignInFlow::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    // A remembered user or cached servers from the test before would make the next window sign in
    // by itself or list servers it never received.
    store()->setDefaults();
    NetworkManager::instance()->clearData();
    api_.clearReplies();
    api_.clearRequests();
    // The failure tests leave the API in its fault state, which would otherwise spoil the sign-ins
    // of later tests.
    api_.setFault(TestHttpsServer::Fault::None);
    // requestFailed() points the probe at a dead port in one of its rows; this puts the working
    // address back before every test and row.
    qputenv("VANTREL_PROBE_HOST", probe_.hostAndPort().toUtf8());
}

void TestSignInFlow::cleanup()
{
    boxes_.reset();
    // Override cursors form a stack, so one restore would not be enough if several were set; the
    // loop ends when none is left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Builds a successful sign-in answer with logins vpn1 up to the given number and two servers for
// each, so reply(1) carries 2 servers and reply(3) carries 6. With lite set, the answer describes
// a lite account.
QByteArray TestSignInFlow::reply(int logins, bool lite) const
{
    ServiceReply service;
    for (int i = 1; i <= logins; ++i) {
        const QString user = QStringLiteral("vpn%1").arg(i);
        // The expiry is counted from now, so the logins are still valid whenever the test runs.
        service.addLogin(
            { user, QStringLiteral("secret%1").arg(i), QDateTime::currentDateTimeUtc().addDays(30) });
        service.addServer({ QStringLiteral("Germany"),
                            QStringLiteral("127.0.0.1"),
                            QStringLiteral("DE"),
                            user,
                            { QStringLiteral("443") },
                            { QStringLiteral("1194") },
                            0,
                            QString(),
                            1 });
        // Differs from the first server on purpose: one port list is empty, and it has port 8443
        // and a host name where the other has 0 and an empty string. Together the two cover the
        // three transports that fullAccount() expects.
        service.addServer({ QStringLiteral("Austria"),
                            QStringLiteral("127.0.0.1"),
                            QStringLiteral("AT"),
                            user,
                            {},
                            { QStringLiteral("1194") },
                            8443,
                            QStringLiteral("cdn.example"),
                            1 });
        service.setCertificate(user, "CERT", "KEY");
    }
    service.setConfig("client\n");
    return service.signIn(lite);
}

// Brings up a window as a program start does: first the start page is chosen, then the window is
// shown. The caller owns the window; destroying it ends that run, while the shared settings and
// cached service data stay.
std::unique_ptr<MainWindow> TestSignInFlow::startWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->showStartPage();
    window->onShow();
    return window;
}

// Signs in through the page's own widgets, found by object name, so renaming one of them in the
// page breaks the tests here. click() runs the connected slots before it returns, but the answer
// from the API needs the event loop.
void TestSignInFlow::typeAndSignIn(MainWindow& window, const QString& login, const QString& password)
{
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(login);
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(password);
    window.loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
}

// Waits up to 20 seconds for the next auth signal and returns false if none comes. The spy exists
// only from this call on, so an earlier signal is missed: do not run the event loop between
// starting a sign-in and calling this.
bool TestSignInFlow::waitForAuth()
{
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    return auth.wait(20000);
}

void TestSignInFlow::firstStartShowsTheSignInPage()
{
    auto window = startWindow();
    QVERIFY(window->loginWindow()->isVisible());
    QVERIFY(!window->connectWindow()->isVisible());
    QVERIFY(!window->settingsWindow()->isVisible());
    // There is nothing to connect to before a sign-in, so the tray's action is off.
    QVERIFY(!window->tray()->connectAction()->isEnabled());
    QCOMPARE(window->size(), QSize(340, 500));
}

void TestSignInFlow::emptyFieldsAreRefused()
{
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QString());
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Enter Username and Password to sign in"));
    // A request sent by mistake would reach the server only through the event loop; without this
    // pause the check below would pass even then.
    QTest::qWait(100);
    QVERIFY(api_.requests().isEmpty());
}

void TestSignInFlow::manualSignInReachesTheConnectPage()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1));
    auto window = startWindow();
    // An entry left from before: the sign-in's reset of "launchOnStart" takes it away too.
    QVERIFY(Autostart::enable(QStringLiteral("/usr/bin/true")));
    // The plus sign, space and percent sign have a meaning of their own in URL-encoded data. The
    // password must come out unchanged both in the store and in the request the server received.
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("p+ss %word"));
    QVERIFY(waitForAuth());
    QVERIFY(!Autostart::isEnabled());
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->loginWindow()->isVisible());
    QVERIFY(store()->value(settingsKeys::rememberUser).toBool());
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), QStringLiteral("vpn1"));
    QCOMPARE(store()->value(settingsKeys::login).toString(), QStringLiteral("alice"));
    QCOMPARE(store()->value(settingsKeys::password).toString(), QStringLiteral("p+ss %word"));
    QCOMPARE(window->connectWindow()->servers().size(), 2);
    QVERIFY(window->tray()->connectAction()->isEnabled()); // the tray's Connect is usable again
    // A wait cursor set for the sign-in must be gone once it is over.
    QVERIFY(!QGuiApplication::overrideCursor());

    const TestHttpsServer::Request request = api_.requests().first();
    QCOMPARE(request.path, QStringLiteral("/connect"));
    // Compares the whole list, so an added, missing or reordered parameter fails the test.
    QCOMPARE(request.keys(),
             (QStringList { QStringLiteral("ver"), QStringLiteral("login"), QStringLiteral("pass"),
                            QStringLiteral("act"), QStringLiteral("os") }));
    QCOMPARE(request.value(QStringLiteral("pass")), QStringLiteral("p+ss %word"));
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestSignInFlow::nextStartSignsInAutomatically()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1));
    {
        // The inner block destroys the first window, which ends the first run. Its stored
        // credentials and cached servers remain for the second one.
        auto window = startWindow();
        typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
        QVERIFY(waitForAuth());
    }
    // Drops the manual sign-in's request, so that first() below is the automatic one.
    api_.clearRequests();
    auto window = startWindow();
    // The connect page comes at once, from the cache; the sign-in runs behind it.
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->loginWindow()->isVisible());
    QCOMPARE(window->connectWindow()->servers().size(), 2);
    QVERIFY(waitForAuth());
    QCOMPARE(api_.requests().first().value(QStringLiteral("login")), QStringLiteral("alice"));
    QCOMPARE(api_.requests().first().value(QStringLiteral("pass")), QStringLiteral("pw"));
    QVERIFY(window->connectWindow()->isVisible());
}

void TestSignInFlow::wrongPassword()
{
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-authfailed.xml"));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("wrong"));
    QVERIFY(waitForAuth());
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().title, QStringLiteral("Vantrel"));
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Wrong Username or Password"));
    QVERIFY(window->loginWindow()->isVisible());
    // A refused user must not be remembered, or the next start would sign in by itself with the
    // wrong password.
    QVERIFY(!store()->value(settingsKeys::rememberUser).toBool());
}

void TestSignInFlow::noSubscriptionShowsThePurchasePage()
{
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->purchaseWindow()->isVisible());
    QVERIFY(!window->loginWindow()->isVisible());
    QVERIFY(boxes_->boxes().isEmpty());

    // A sign-in that succeeds later replaces the purchase page with the connect page.
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1));
    // Signs in without the login page, which is hidden by now; the window has to react to the
    // result however the request began.
    NetworkManager::instance()->authRequest(QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->purchaseWindow()->isVisible());
}

void TestSignInFlow::noSubscriptionDuringAutomaticSignInReplacesTheConnectPage()
{
    // Writes what an earlier successful sign-in would have stored, so the window starts with the
    // automatic sign-in. No servers are cached, as init() cleared them, and the connect page still
    // comes first.
    store()->setValue(settingsKeys::login, QStringLiteral("alice"));
    store()->setValue(settingsKeys::password, QStringLiteral("pw"));
    store()->setValue(settingsKeys::rememberUser, true);
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    auto window = startWindow();
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(waitForAuth());
    QVERIFY(window->purchaseWindow()->isVisible());
    QVERIFY(!window->connectWindow()->isVisible()); // one page at a time
}

void TestSignInFlow::activationSignsInAgainFromThePurchasePageOnce()
{
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->purchaseWindow()->isVisible());

    // Coming back to the window signs in again with the stored credentials.
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-authfailed.xml"));
    // From here on the request count covers only what the activation causes.
    api_.clearRequests();
    // Qt ignores a call that names the window already active, so activation is taken away first to
    // make the next call a real change.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window.get());
    QVERIFY(waitForAuth());
    QCOMPARE(api_.requests().size(), 1);
    QCOMPARE(boxes_->boxes().size(), 1);

    // The activation that follows the box does not sign in again, so the box does not come back
    // after each answer.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window.get());
    // Leaves time for an unwanted second sign-in to reach the server and open its box; both counts
    // must still be 1.
    QTest::qWait(500);
    QCOMPARE(api_.requests().size(), 1);
    QCOMPARE(boxes_->boxes().size(), 1);
}

void TestSignInFlow::requestFailed_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("message");
    // The two rows fail in the same way at the API and differ only in whether the probe answers.
    QTest::newRow("public site reachable") << true << "No access to Lumorra for data exchange";
    QTest::newRow("nothing reachable") << false << "No access to the Internet. Check your connection";
}

void TestSignInFlow::requestFailed()
{
    QFETCH(bool, reachable);
    if (!reachable)
        qputenv("VANTREL_PROBE_HOST", "127.0.0.1:1"); // refused at once
    // The fault is set on the API alone, so the probe still answers in the reachable row.
    api_.setFault(TestHttpsServer::Fault::ServerError);
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->loginWindow()->isVisible());
    // The page has to be usable again after the failure, so that the user can retry.
    QVERIFY(window->loginWindow()->isEnabled());
    QCOMPARE(boxes_->boxes().size(), 1);
    QTEST(boxes_->boxes().first().text, "message");
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestSignInFlow::requestFailedDuringAutomaticSignInStartsOffline()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1));
    {
        // This run succeeds and fills the cache that the offline start below lives on.
        auto window = startWindow();
        typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
        QVERIFY(waitForAuth());
    }
    api_.setFault(TestHttpsServer::Fault::ServerError);
    auto window = startWindow();
    QVERIFY(waitForAuth());
    QVERIFY(window->connectWindow()->isVisible());
    QCOMPARE(window->connectWindow()->servers().size(), 2); // the cached ones
    // Unlike a failed manual sign-in, this one stays silent, because the user can go on with the
    // cached servers.
    QVERIFY(boxes_->boxes().isEmpty());
}

void TestSignInFlow::liteAccount()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1, true));
    auto window = startWindow();
    // Switched on before the sign-in, so the false found afterwards can only come from handling
    // the lite account.
    store()->setValue(settingsKeys::killConnect, true);
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->isLite());
    QVERIFY(store()->flagBit0());
    QCOMPARE(store()->value(settingsKeys::killConnect).toBool(), false);
    // isVisible() is false for any widget on a hidden page, so the settings page must be open for
    // the kill switch check to mean anything.
    window->onSettings();
    QVERIFY(window->settingsWindow()->isVisible());
    QVERIFY(!window->connectWindow()->isVisible());
    QVERIFY(!window->settingsWindow()->findChild<QCheckBox*>(QStringLiteral("cbKillSwitch"))->isVisible());
}

void TestSignInFlow::fullAccount()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1, false));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(!window->isLite());
    QVERIFY(!store()->flagBit0());
    window->onSettings();
    QVERIFY(window->settingsWindow()->findChild<QCheckBox*>(QStringLiteral("cbKillSwitch"))->isVisible());
    // The transports the servers offer: TCP and UDP ports, and a stealth port.
    const QComboBox* protocols = window->settingsWindow()->findChild<QComboBox*>(QStringLiteral("cbProto"));
    // The codes are read from the item data and not from the visible text, which may be
    // translated.
    QStringList codes;
    for (int i = 0; i < protocols->count(); ++i)
        codes << protocols->itemData(i).toString();
    QCOMPARE(codes,
             (QStringList { QStringLiteral("tcp"), QStringLiteral("udp"), QStringLiteral("stealth") }));
    window->onBack();
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->settingsWindow()->isVisible());
}

void TestSignInFlow::severalLoginsLeadToTheSelectionPage()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(3));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    QVERIFY(window->selectionWindow()->isVisible());
    QVERIFY(!window->loginWindow()->isVisible());
    const auto choices = window->selectionWindow()->findChildren<QRadioButton*>();
    QCOMPARE(choices.size(), 3);
    // With several logins the sign-in is complete only after the choice; until then the user is
    // not remembered.
    QVERIFY(!store()->value(settingsKeys::rememberUser).toBool());
    choices.at(1)->setChecked(true);
    window->selectionWindow()->findChild<QPushButton*>(QStringLiteral("btContinue"))->click();
    // Compares with the chosen button's own label, so the test does not depend on the order of the
    // buttons.
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), choices.at(1)->text());
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->selectionWindow()->isVisible());
    QVERIFY(store()->value(settingsKeys::rememberUser).toBool());
}

void TestSignInFlow::rememberedUserSkipsTheSelectionPage()
{
    store()->setValue(settingsKeys::login, QStringLiteral("alice"));
    store()->setValue(settingsKeys::password, QStringLiteral("pw"));
    store()->setValue(settingsKeys::rememberUser, true);
    // This login is not among vpn1 to vpn3 in the reply. For a remembered user the client falls
    // back to the first one instead of asking.
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("gone"));
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(3));
    auto window = startWindow();
    QVERIFY(waitForAuth());
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), QStringLiteral("vpn1"));
    QVERIFY(window->connectWindow()->isVisible());
    QVERIFY(!window->selectionWindow()->isVisible());
}

void TestSignInFlow::logout_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered yes") << true;
    QTest::newRow("answered no") << false;
}

void TestSignInFlow::logout()
{
    QFETCH(bool, yes);
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(1));
    auto window = startWindow();
    typeAndSignIn(*window, QStringLiteral("alice"), QStringLiteral("pw"));
    QVERIFY(waitForAuth());
    window->onAccount();
    QVERIFY(window->accountWindow()->isVisible());
    // Queued before the click, since the question is asked and answered while click() is still
    // running.
    boxes_->queueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    window->accountWindow()->findChild<QPushButton*>(QStringLiteral("pbLogOut"))->click();
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().title, QStringLiteral("Log out"));
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Do you want to log out?"));
    // After No nothing may have changed: the page stays open and the user stays remembered.
    if (!yes) {
        QVERIFY(window->accountWindow()->isVisible());
        QVERIFY(store()->value(settingsKeys::rememberUser).toBool());
        return;
    }
    QVERIFY(window->loginWindow()->isVisible());
    QVERIFY(!window->accountWindow()->isVisible());
    QVERIFY(!store()->value(settingsKeys::rememberUser).toBool());
    // Logging out clears the stored login, the field on the sign-in page and the servers in
    // memory, so nothing of the account is left for the next user.
    QCOMPARE(store()->value(settingsKeys::login).toString(), QString());
    QVERIFY(window->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->text().isEmpty());
    QVERIFY(NetworkManager::instance()->getServers().isEmpty());
    QVERIFY(!window->tray()->connectAction()->isEnabled());
}

void TestSignInFlow::changeOfVpnLogin()
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(2));
    store()->setValue(settingsKeys::login, QStringLiteral("alice"));
    store()->setValue(settingsKeys::password, QStringLiteral("pw"));
    store()->setValue(settingsKeys::rememberUser, true);
    auto window = startWindow();
    QVERIFY(waitForAuth());
    // With a remembered user the first of the two logins is taken without asking, which gives the
    // change below a known starting point.
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), QStringLiteral("vpn1"));
    window->onAccount();
    window->accountWindow()->findChild<QPushButton*>(QStringLiteral("btAccountChange"))->click();
    QVERIFY(boxes_->boxes().isEmpty()); // nothing to disconnect
    QVERIFY(window->selectionWindow()->isVisible());
    const auto choices = window->selectionWindow()->findChildren<QRadioButton*>();
    QCOMPARE(choices.size(), 2);
    choices.at(1)->setChecked(true);
    window->selectionWindow()->findChild<QPushButton*>(QStringLiteral("btContinue"))->click();
    // The second choice replaces vpn1, while the account login checked below stays as it was.
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), QStringLiteral("vpn2"));
    QVERIFY(window->connectWindow()->isVisible());
    QCOMPARE(store()->value(settingsKeys::login).toString(), QStringLiteral("alice")); // nothing signed out
}

void TestSignInFlow::minimiseWithoutTrayKeepsTheWindow()
{
    // Set before the window is made, so it starts without a tray. The override is static and
    // outlasts the window, so the last line hands the decision back with nullopt.
    SystemTray::overrideAvailable(false);
    auto window = startWindow();
    window->setWindowState(Qt::WindowMinimized);
    // Lets the window handle its change of state before the check.
    QTest::qWait(50);
    QVERIFY(window->isVisible()); // nothing else would be left to click
    window->onShow();
    // Showing the window again must also take it out of the minimised state.
    QVERIFY(!(window->windowState() & Qt::WindowMinimized));
    SystemTray::overrideAvailable(std::nullopt);
}

void TestSignInFlow::closeWhileDisconnectedQuitsWithoutQuestion()
{
    auto window = startWindow();
    // The close happens inside the callable, so that the quit request it causes falls within the
    // helper's watch.
    QVERIFY(quitRequested([&] { window->close(); }));
    QVERIFY(boxes_->boxes().isEmpty());
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestSignInFlow)
#include "tst_SignInFlow.moc"
