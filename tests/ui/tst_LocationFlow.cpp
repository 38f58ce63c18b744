// The location page inside the real main window, against a local HTTPS service that plays the API:
// "Select VPN Location" opens it, a chosen server comes back to the connect page and starts the
// connection, back returns unchanged, and fresh server data refill the page in place.
#include "api/NetworkManager.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "support/MessageBoxSpy.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Differs from the "alice" typed into the sign-in form: the service's reply assigns this user, and
// location ids are built from it.
const QString kUser = QStringLiteral("vpn1");

// The API client sends the sign-in and the list request through one request manager: a sign-in
// sent while a list request is out loses its answer. The tests let every list request be answered
// first, and tell so from the client's diagnostic lines.
int listRequests = 0;
// Neither counter is reset between tests, so compare them with each other or with a value saved
// earlier, not with fixed numbers.
int listAnswers = 0;
QtMessageHandler previousHandler = nullptr;

// Matches the whole message text. If the client's wording changes, the counts stand still:
// listRequestsAnswered() could then be true too early, and a wait for a new answer would time out.
void countListRequests(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("NetworkManager::serverListRequest"))
        ++listRequests;
    else if (message == QLatin1String("NetworkManager::slotServerListFinished"))
        ++listAnswers;
    // Passes every message on, counted or not, so the test log stays complete.
    previousHandler(type, context, message);
}

// True before the first request, when both counts are 0; false with two requests and one answer.
bool listRequestsAnswered()
{
    return listAnswers >= listRequests;
}

std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// Every location has the loopback address, so a connection started by a test stays on this
// machine. The user is part of the id saved for a chosen location.
ServiceReply::Server location(const QString& name, const QString& flag, int group = 1)
{
    ServiceReply::Server s;
    s.name = name;
    s.ip = QStringLiteral("127.0.0.1");
    s.flag = flag;
    s.user = kUser;
    s.tcpPorts = QStringList { QStringLiteral("443") };
    s.udpPorts = QStringList { QStringLiteral("1194") };
    s.group = group;
    return s;
}

} // namespace

// The HTTPS service runs for the whole class and each test builds its own main window. The
// settings and the API client are shared objects that outlive a window, so init() resets both.
class TestLocationFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectVpnLocationOpensThePage();
    void choosingAServerConnectsToIt();
    void backReturnsWithoutChange();
    void freshServerDataRefillThePageInPlace();
    void signInFailureReplacesThePage();

private:
    // The default gives the three locations of the sign-in; with true, Sweden is added, which lets
    // a test tell a fresh list from the first one.
    QByteArray reply(bool withSweden = false) const;
    void signIn();
    // Gives an invalid index when the name is not listed. Look a row up again after a refill
    // rather than keeping its index.
    QModelIndex row(const QString& name) const;
    // Usable only after signIn() has created window_.
    ServerListWindow* page() const { return window_->serverListWindow(); }

    // Declared first, so it is destroyed last and still serves while the window goes away.
    TestHttpsServer api_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<MainWindow> window_;
};

void TestLocationFlow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<NetworkManager::ApiError>();
    // Installed before any request is sent, so no request or answer escapes the counters.
    previousHandler = qInstallMessageHandler(countListRequests);
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    // Set before init() first touches the API client, which is to talk to the local service and
    // accept its certificate.
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
}

void TestLocationFlow::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    store()->setDefaults();
    NetworkManager::instance()->clearData();
    // Without replies the service has no sign-in to offer; signIn() sets one again for each test.
    api_.clearReplies();
    api_.clearRequests();
    // signInFailureReplacesThePage leaves a server error switched on, which would make a following
    // sign-in fail.
    api_.setFault(TestHttpsServer::Fault::None);
}

void TestLocationFlow::cleanup()
{
    // Null when a test ended before signIn() built the window. Otherwise a connection that
    // choosing a location started has to come to rest before the window is destroyed.
    if (window_) {
        window_->connectWindow()->stopConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->connectWindow()->isBusy(), 20000);
    }
    // Some tests, such as backReturnsWithoutChange, end while the list request they caused is
    // still out. It is waited for here so that it cannot cost the next test its sign-in answer.
    QTRY_VERIFY_WITH_TIMEOUT(listRequestsAnswered(), 30000);
    window_.reset();
    boxes_.reset();
}

QByteArray TestLocationFlow::reply(bool withSweden) const
{
    ServiceReply service;
    // The expiry is counted from now, so the account is valid whenever the test runs.
    service.addLogin({ kUser, QStringLiteral("secret"), QDateTime::currentDateTimeUtc().addDays(30) });
    service.addServer(location(QStringLiteral("Germany"), QStringLiteral("DE")));
    service.addServer(location(QStringLiteral("Austria"), QStringLiteral("AT")));
    service.addServer(location(QStringLiteral("NL-DE"), QStringLiteral("NL"), 2));
    if (withSweden)
        service.addServer(location(QStringLiteral("Sweden"), QStringLiteral("SE")));
    service.setCertificate(kUser, "CERT", "KEY");
    service.setConfig("client\n");
    return service.signIn();
}

// Brings a new window from the start page to the connect page through the real form. Tests call it
// first, because window_ and page() depend on it.
void TestLocationFlow::signIn()
{
    // The same path and key also answer later list requests, which is why
    // freshServerDataRefillThePageInPlace can change the list by setting another reply.
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply());
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
    window_->loginWindow()
        ->findChild<QLineEdit*>(QStringLiteral("edLogin"))
        ->setText(QStringLiteral("alice"));
    window_->loginWindow()
        ->findChild<QLineEdit*>(QStringLiteral("edPassword"))
        ->setText(QStringLiteral("pw"));
    // Set up before the click, so the signal cannot slip by between sending the form and waiting.
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window_->loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QVERIFY(auth.wait(20000));
    QVERIFY(window_->connectWindow()->isVisible());
    QVERIFY(window_->connectWindow()->selectedServer().name.isEmpty()); // a first sign-in has no location
}

QModelIndex TestLocationFlow::row(const QString& name) const
{
    const QAbstractItemModel* model = page()->treeView()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() == name)
            return model->index(r, 0);
    }
    return {};
}

void TestLocationFlow::selectVpnLocationOpensThePage()
{
    signIn();
    // The sign-in used "/connect" too. Without clearing it, listAsked would be true before the
    // page had asked for anything.
    api_.clearRequests();
    QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    QVERIFY(page()->isVisible());
    QVERIFY(!window_->connectWindow()->isVisible());
    QCOMPARE(window_->size(), QSize(340, 500));
    QCOMPARE(page()->protocolId(), 5); // the sign-in's default transport, TCP
    QVERIFY(page()->findChild<QPushButton*>(QStringLiteral("pbStandart"))->isChecked());
    QVERIFY(row(QStringLiteral("Germany")).isValid());
    QVERIFY(row(QStringLiteral("Austria")).isValid());
    // Opening the page asks the service for a fresh list.
    // (The Double VPN delays may be asked for at the same time.)
    const auto listAsked = [this] {
        // Looks for the path among all requests, as the order of the list and delay requests is
        // not fixed. The lambda runs again on each poll.
        for (const auto& request : api_.requests()) {
            if (request.path == QLatin1String("/connect"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listAsked(), 20000);
}

void TestLocationFlow::choosingAServerConnectsToIt()
{
    signIn();
    QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    const QModelIndex austria = row(QStringLiteral("Austria"));
    QVERIFY(austria.isValid());
    const QRect rect = page()->treeView()->visualRect(austria);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. The height is taken from the row itself, so it hits Austria wherever the list places
    // it.
    QTest::mouseClick(page()->treeView()->viewport(), Qt::LeftButton, {}, QPoint(100, rect.center().y()));

    QVERIFY(window_->connectWindow()->isVisible());
    QVERIFY(!page()->isVisible());
    QCOMPARE(window_->size(), QSize(340, 500));
    QCOMPARE(window_->connectWindow()->selectedServer().name, QStringLiteral("Austria"));
    QCOMPARE(window_->connectWindow()->ui.lbLocation->text(), QStringLiteral("Austria"));
    // The id is the service's user, "::" and the name: "vpn1" and "Austria" give "vpn1::Austria".
    QCOMPARE(store()->value(settingsKeys::lastLocationId).toString(), QStringLiteral("vpn1::Austria"));
    // The choice started a connection at once.
    QVERIFY(window_->connectWindow()->connectAttempts() > 0);
    // Either state will do, since the attempt may already have ended with a message by now.
    QVERIFY(window_->connectWindow()->isBusy() || !boxes_->boxes().isEmpty());
}

void TestLocationFlow::backReturnsWithoutChange()
{
    signIn();
    // Starts from an empty stored location, so the check after going back shows that opening and
    // leaving the page stored nothing.
    store()->setValue(settingsKeys::lastLocationId, QString());
    QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    QVERIFY(page()->isVisible());
    // Emitted directly instead of clicking a button. The checks follow without a wait, so the
    // window has to switch pages within this call.
    emit page()->back();
    QVERIFY(window_->connectWindow()->isVisible());
    QVERIFY(!page()->isVisible());
    QCOMPARE(window_->size(), QSize(340, 500));
    QVERIFY(window_->connectWindow()->selectedServer().name.isEmpty());
    QVERIFY(store()->value(settingsKeys::lastLocationId).toString().isEmpty());
    QCOMPARE(window_->connectWindow()->state(), ConnectWindow::Idle);
    QCOMPARE(window_->connectWindow()->connectAttempts(), 0);
}

void TestLocationFlow::freshServerDataRefillThePageInPlace()
{
    signIn();
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(true));
    // Saved before the click that sends the request. With 2 answers so far, the wait below ends at
    // the third, which is the one carrying Sweden.
    const int answered = listAnswers;
    QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    // The page opens at once with the sign-in's list; the new answer needs the event loop, which
    // has not run for it yet.
    QVERIFY(!row(QStringLiteral("Sweden")).isValid());
    // The user moves on to the Double VPN list while the answer is on its way.
    QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("pbDouble")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(listAnswers > answered, 20000);
    QVERIFY(page()->isVisible());
    // The refill must leave the user's choice of list alone and not jump back to the standard one.
    QVERIFY(page()->findChild<QPushButton*>(QStringLiteral("pbDouble"))->isChecked());
    bool sweden = false;
    // servers() is checked because the view is on the Double VPN list, while Sweden belongs with
    // the standard locations.
    for (const ServerInfo& s : page()->servers())
        sweden |= s.name == QLatin1String("Sweden");
    QVERIFY(sweden);
    QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("pbStandart")), Qt::LeftButton);
    QVERIFY(row(QStringLiteral("Sweden")).isValid());
}

void TestLocationFlow::signInFailureReplacesThePage()
{
    signIn();
    QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    QVERIFY(page()->isVisible());
    // The page's list request must be answered before the new sign-in goes out, or the sign-in's
    // answer is lost and auth never comes.
    QTRY_VERIFY_WITH_TIMEOUT(listRequestsAnswered(), 30000);
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    // Switched on only now, so the first sign-in and the list request still succeed.
    api_.setFault(TestHttpsServer::Fault::ServerError);
    // Stays set for the rest of the run, as init() does not touch it; this is the last test slot,
    // and Qt Test runs slots in the order of declaration.
    qputenv("VANTREL_PROBE_HOST", "127.0.0.1:1");
    NetworkManager::instance()->authRequest(QStringLiteral("alice"), QStringLiteral("pw"));
    // The signal comes after a failed sign-in as well, so receiving it proves only an answer; the
    // visible page tells the outcome.
    QVERIFY(auth.wait(20000));
    QVERIFY(window_->loginWindow()->isVisible());
    QVERIFY(!page()->isVisible()); // one page at a time
}

QTEST_MAIN(TestLocationFlow)
#include "tst_LocationFlow.moc"
