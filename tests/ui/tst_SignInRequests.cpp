// The sign-in's requests under misuse, through the real main window and its pages against a local
// HTTPS service that can hold an answer back: answers that come after logout, a server list asked
// for while the sign-in is still under way, the tray after each sign-in result, and a Login
// clicked again before the answer.
#include "api/NetworkManager.h"
#include "chooser/ServerListWindow.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/AccountWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "support/MessageBoxSpy.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using ApiError = NetworkManager::ApiError;

namespace {

std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// One account of the service: its VPN login, one server and that login's certificate.
QByteArray accountReply(const QString& vpnLogin, const QString& server)
{
    ServiceReply service;
    service.addLogin({ vpnLogin, QStringLiteral("secret"), QDateTime::currentDateTimeUtc().addDays(30) });
    service.addServer({ server,
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DE"),
                        vpnLogin,
                        { QStringLiteral("443") },
                        { QStringLiteral("1194") },
                        0,
                        QString(),
                        1 });
    service.setCertificate(vpnLogin, "CERT-" + vpnLogin.toUtf8(), "KEY-" + vpnLogin.toUtf8());
    service.setConfig("client\n");
    return service.signIn();
}

template<typename Servers>
QStringList serverNames(const Servers& servers)
{
    QStringList names;
    for (const ServerInfo& server : servers)
        names << server.name;
    return names;
}

QStringList cachedCertificateLogins()
{
    return NetworkManager::deserializeMap(store()->value(settingsKeys::cachedCertif).toByteArray()).keys();
}

bool hasResult(const QSignalSpy& spy, ApiError error)
{
    for (const auto& signal : spy) {
        if (signal.value(0).value<ApiError>() == error)
            return true;
    }
    return false;
}

} // namespace

class TestSignInRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lateAnswerAfterLogoutIsIgnored_data();
    void lateAnswerAfterLogoutIsIgnored();
    void serverListDuringSignIn();
    void signInResults_data();
    void signInResults();
    void purchasePageKeepsTheTrayShut();

private:
    void startWindow();
    void typeCredentials(const QString& login, const QString& password);
    void clickLogin();
    void logout();
    int connectRequests() const;
    LoginWindow* loginPage() const { return window_->loginWindow(); }
    ConnectWindow* connectPage() const { return window_->connectWindow(); }
    bool trayOffersConnect() const { return window_->tray()->connectAction()->isEnabled(); }

    TestHttpsServer api_;
    TestHttpsServer probe_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<MainWindow> window_;
};

void TestSignInRequests::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<ApiError>();
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    probe_.setPlainHttp(true);
    QVERIFY2(probe_.start(), qPrintable(probe_.errorString()));
    probe_.setReply(QStringLiteral("/"), QString(), "<html>reachable</html>");
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
    qputenv("VANTREL_PROBE_HOST", probe_.hostAndPort().toUtf8());
}

void TestSignInRequests::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    store()->setDefaults();
    NetworkManager::instance()->clearData();
    api_.clearReplies();
    api_.clearRequests();
    api_.setFault(TestHttpsServer::Fault::None);
    // The answers of the first account; the second account's are set when it signs in.
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  accountReply(QStringLiteral("alpha1"), QStringLiteral("Alpha")));
}

void TestSignInRequests::cleanup()
{
    NetworkManager::instance()->setRequestTimeout(NetworkManager::kRequestTimeoutMs);
    window_.reset();
    boxes_.reset();
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestSignInRequests::startWindow()
{
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
}

void TestSignInRequests::typeCredentials(const QString& login, const QString& password)
{
    loginPage()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(login);
    loginPage()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(password);
}

void TestSignInRequests::clickLogin()
{
    QTest::mouseClick(loginPage()->findChild<QPushButton*>(QStringLiteral("pbSignIn")), Qt::LeftButton);
}

// From the connect page: the account page, its Log out, answered Yes.
void TestSignInRequests::logout()
{
    QVERIFY(connectPage()->isVisible());
    QTest::mouseClick(connectPage()->ui.btnAccount, Qt::LeftButton);
    QVERIFY(window_->accountWindow()->isVisible());
    boxes_->queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(window_->accountWindow()->findChild<QPushButton*>(QStringLiteral("pbLogOut")),
                      Qt::LeftButton);
    QVERIFY(loginPage()->isVisible());
}

int TestSignInRequests::connectRequests() const
{
    int count = 0;
    for (const auto& request : api_.requests())
        count += request.path == QLatin1String("/connect");
    return count;
}

void TestSignInRequests::lateAnswerAfterLogoutIsIgnored_data()
{
    QTest::addColumn<bool>("automaticSignIn"); // else: the location page's server list
    QTest::newRow("automatic sign-in at start") << true;
    QTest::newRow("server list") << false;
}

// The first account's answer comes after logout; then another account signs in. Nothing of the
// first account may come back: not its servers, not its certificate in the store, no sign-in.
void TestSignInRequests::lateAnswerAfterLogoutIsIgnored()
{
    QFETCH(bool, automaticSignIn);
    // No attempt ends by its time limit here: only logout can end the held request.
    NetworkManager::instance()->setRequestTimeout(3600 * 1000);
    if (automaticSignIn) {
        store()->setValue(settingsKeys::login, QStringLiteral("alice"));
        store()->setValue(settingsKeys::password, QStringLiteral("pw"));
        store()->setValue(settingsKeys::rememberUser, true);
        api_.holdAnswers(QStringLiteral("/connect"), 1);
        startWindow();
    } else {
        startWindow();
        typeCredentials(QStringLiteral("alice"), QStringLiteral("pw"));
        QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
        clickLogin();
        QVERIFY(auth.wait(20000));
        api_.holdAnswers(QStringLiteral("/connect"), 1);
        QTest::mouseClick(connectPage()->ui.btnSelectLocation, Qt::LeftButton);
        QVERIFY(window_->serverListWindow()->isVisible());
    }
    QTRY_COMPARE_WITH_TIMEOUT(api_.heldCount(), 1, 20000);
    if (!automaticSignIn)
        emit window_->serverListWindow()->back();

    logout();
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    QSignalSpy listed(NetworkManager::instance(), &NetworkManager::serverUpdated);
    QVERIFY(!trayOffersConnect());
    QVERIFY(cachedCertificateLogins().isEmpty());

    // The request is given up at once, so its answer has no way back.
    QTRY_COMPARE_WITH_TIMEOUT(api_.droppedCount(), 1, 20000);
    QVERIFY(!api_.releaseHeld());
    QCOMPARE(connectRequests(), automaticSignIn ? 1 : 2); // and it is not sent again

    // Another account signs in: nothing of the first one may come back with it.
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  accountReply(QStringLiteral("beta1"), QStringLiteral("Beta")));
    typeCredentials(QStringLiteral("bob"), QStringLiteral("pw2"));
    clickLogin();
    QVERIFY(auth.wait(20000));
    QCOMPARE(auth.size(), 1);
    QCOMPARE(auth.first().value(0).value<ApiError>(), ApiError::NoError);
    QVERIFY(!hasResult(listed, ApiError::RequestFailed));

    QVERIFY(connectPage()->isVisible());
    QCOMPARE(serverNames(connectPage()->servers()), QStringList { QStringLiteral("Beta") });
    QCOMPARE(NetworkManager::instance()->getVpnLogins(), QStringList { QStringLiteral("beta1") });
    QCOMPARE(cachedCertificateLogins(), QStringList { QStringLiteral("beta1") });
    QVERIFY(NetworkManager::instance()->getCertificate(QStringLiteral("alpha1")).isEmpty());
    QCOMPARE(store()->value(settingsKeys::login).toString(), QStringLiteral("bob"));
    QCOMPARE(store()->value(settingsKeys::vpnLogin).toString(), QStringLiteral("beta1"));
    QVERIFY(trayOffersConnect());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The location page opened while the automatic sign-in waits for its answer: the list's own
// handler reads the list's answer (a failure, retried later), and the sign-in still ends.
void TestSignInRequests::serverListDuringSignIn()
{
    store()->setValue(settingsKeys::login, QStringLiteral("alice"));
    store()->setValue(settingsKeys::password, QStringLiteral("pw"));
    store()->setValue(settingsKeys::rememberUser, true);
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    QSignalSpy listed(NetworkManager::instance(), &NetworkManager::serverUpdated);
    api_.holdAnswers(QStringLiteral("/connect"), 1);
    startWindow();
    QTRY_COMPARE_WITH_TIMEOUT(api_.heldCount(), 1, 20000);

    api_.setFault(TestHttpsServer::Fault::ServerError);
    QTest::mouseClick(connectPage()->ui.btnSelectLocation, Qt::LeftButton);
    QVERIFY(window_->serverListWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(hasResult(listed, ApiError::RequestFailed), 30000);
    QVERIFY(auth.isEmpty());
    const int afterFailedList = connectRequests();
    QCOMPARE(afterFailedList, 1 + 1 + 5); // the held sign-in, the list and its retries

    api_.setFault(TestHttpsServer::Fault::None);
    QVERIFY(api_.releaseHeld());
    QVERIFY(auth.wait(20000));
    QCOMPARE(auth.size(), 1);
    QCOMPARE(auth.first().value(0).value<ApiError>(), ApiError::NoError);
    QVERIFY(store()->value(settingsKeys::rememberUser).toBool());
    QVERIFY(window_->serverListWindow()->isVisible());
    QCOMPARE(serverNames(window_->serverListWindow()->servers()), QStringList { QStringLiteral("Alpha") });
    QVERIFY(trayOffersConnect());

    // The failed list is asked for again, and this time its answer arrives.
    listed.clear();
    QTRY_VERIFY_WITH_TIMEOUT(connectRequests() > afterFailedList, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(hasResult(listed, ApiError::NoError), 20000);
    QVERIFY(!hasResult(listed, ApiError::RequestFailed));
    QCOMPARE(auth.size(), 1);
}

void TestSignInRequests::signInResults_data()
{
    QTest::addColumn<QString>("replyFile"); // empty: every attempt fails
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("accepted") << QString() << "connect" << QString() << true;
    QTest::newRow("wrong password") << "signin-authfailed.xml"
                                    << "login"
                                    << "Wrong Username or Password" << false;
    QTest::newRow("no subscription") << "signin-nosub.xml"
                                     << "purchase" << QString() << false;
    QTest::newRow("error from the service") << "signin-error.xml"
                                            << "login"
                                            << "No access to Lumorra for data exchange" << false;
    QTest::newRow("request failed") << "-"
                                    << "login"
                                    << "No access to Lumorra for data exchange" << false;
}

// Login clicked twice and Return pressed before the answer: one request, one wait cursor, gone
// with the answer. The tray's Connect afterwards only for a signed-in user.
void TestSignInRequests::signInResults()
{
    QFETCH(QString, replyFile);
    QFETCH(QString, page);
    QFETCH(QString, message);
    QFETCH(bool, signedIn);
    startWindow();
    QVERIFY(!trayOffersConnect());
    QSignalSpy requested(loginPage(), &LoginWindow::signedIn);
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    api_.holdAnswers(QStringLiteral("/connect"), 1);
    typeCredentials(QStringLiteral("alice"), QStringLiteral("pw"));
    clickLogin();
    clickLogin();
    QTest::keyClick(loginPage()->findChild<QLineEdit*>(QStringLiteral("edPassword")), Qt::Key_Return);
    QCOMPARE(requested.size(), 1);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QTRY_COMPARE_WITH_TIMEOUT(api_.heldCount(), 1, 20000);
    QVERIFY(!trayOffersConnect());

    if (replyFile == QLatin1String("-"))
        api_.setFault(TestHttpsServer::Fault::ServerError);
    else if (!replyFile.isEmpty())
        api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                          QStringLiteral(VANTREL_TEST_DATA "/api/") + replyFile);
    QVERIFY(api_.releaseHeld());
    QVERIFY(auth.wait(30000));
    QCOMPARE(auth.size(), 1);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(connectRequests(), replyFile == QLatin1String("-") ? 6 : 1);

    const QMap<QString, QWidget*> pages { { QStringLiteral("connect"), connectPage() },
                                          { QStringLiteral("login"), loginPage() },
                                          { QStringLiteral("purchase"), window_->purchaseWindow() } };
    QVERIFY(pages.value(page)->isVisible());
    QCOMPARE(boxes_->boxes().isEmpty() ? QString() : boxes_->boxes().first().text, message);
    QCOMPARE(trayOffersConnect(), signedIn);
    QVERIFY(!window_->tray()->reconnectAction()->isEnabled());
    QVERIFY(!window_->tray()->disconnectAction()->isEnabled());
    QCOMPARE(window_->isSignedIn(), signedIn);

    // Back on the sign-in page, it takes the next request.
    if (page == QLatin1String("login")) {
        api_.setFault(TestHttpsServer::Fault::None);
        clickLogin();
        QCOMPARE(requested.size(), 2);
        QVERIFY(auth.wait(30000));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
}

// The automatic sign-in finds no subscription; coming back to the window signs in again, and that
// fails too. The user is never signed in on the way, so the tray never offers Connect.
void TestSignInRequests::purchasePageKeepsTheTrayShut()
{
    store()->setValue(settingsKeys::login, QStringLiteral("alice"));
    store()->setValue(settingsKeys::password, QStringLiteral("pw"));
    store()->setValue(settingsKeys::rememberUser, true);
    api_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                      QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    startWindow();
    QVERIFY(auth.wait(20000));
    QVERIFY(window_->purchaseWindow()->isVisible());
    QVERIFY(!trayOffersConnect());

    api_.setFault(TestHttpsServer::Fault::ServerError);
    auth.clear();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window_.get());
    QVERIFY(auth.wait(30000));
    QCOMPARE(auth.first().value(0).value<ApiError>(), ApiError::RequestFailed);
    QVERIFY(!trayOffersConnect());
    QVERIFY(loginPage()->isVisible()); // a failed sign-in, as from the sign-in page
    QVERIFY(!window_->isSignedIn());
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestSignInRequests)
#include "tst_SignInRequests.moc"
