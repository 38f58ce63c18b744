/*
 * Clicks through three pages built as children of host_ and checks what reaches the two recorders:
 * requests logged by server_ and URLs collected in opened_. A typical case signs in, stores the
 * chosen login in LocalSettings, gives the server a reply, shows the page, clicks a button found
 * by its object name, waits for a NetworkManager signal and then compares. init() renews the
 * server state, the settings, the recorder and the host before each case, while the NetworkManager
 * and LocalSettings singletons live on from one case to the next. Replies are handled in the event
 * loop, so what a test checks straight after a click is the state before the answer.
 */
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/UrlOpener.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "support/TestHttpsServer.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Base64 output is plain ASCII, so Latin-1 is enough to turn it back into a string; "true" becomes
// "dHJ1ZQ==". None of its characters needs escaping in XML, so names and links can go into the
// replies below as they are.
QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// One VPN login as the service would list it. The name is sent exactly as given, so tests can put
// blanks around it to see what the pages do with them.
struct Login
{
    QString name;
    // Sent as whole seconds since the epoch, so milliseconds are lost on the way to the page.
    QDateTime expire;
};

// A sign-in reply of a full account with the given VPN logins.
QByteArray signInReply(const QList<Login>& logins)
{
    // The single argument fills both places marked %1, so the ver element and the auth element
    // carry the same encoded "true".
    QString xml = QStringLiteral("<reply><ver type=\"full\">%1</ver><auth>%1</auth>")
                      .arg(b64(QStringLiteral("true")));
    // An empty list adds no file element and gives a reply for an account without VPN logins.
    for (const Login& login : logins) {
        // The three values go through one arg() call, which replaces the markers in a single pass,
        // so text already inserted is not searched for markers again. The logins share one
        // password.
        xml += QStringLiteral("<file user=\"%1\" pass=\"%2\" exp=\"%3\"/>")
                   .arg(b64(login.name), b64(QStringLiteral("secret")),
                        b64(QString::number(login.expire.toSecsSinceEpoch())));
    }
    xml += QStringLiteral("</reply>");
    return xml.toUtf8();
}

// Encoding the link lets a test send any text as the target, including a query such as "?l=2" or a
// scheme that must be refused.
QByteArray linkReply(const QString& link)
{
    return QStringLiteral("<reply><link>%1</link></reply>").arg(b64(link)).toUtf8();
}

// Noon keeps the moment well away from midnight. The date goes out as seconds and is shown again
// as a day, so 5 March 2024 has to come back as 05.03.2024 in whatever time zone the test runs.
QDateTime localNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::LocalTime);
}

// Stands in for a catalogue of the account and selection pages.
class PageTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no entry, and the lookup then falls back to
    // the source text. Texts missing from the list therefore stay in English, which the tests rely
    // on when they compare labels that have no entry here.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The context is part of the key, so a text is translated only for the page class named in
        // front of the bar.
        const QByteArray key = QByteArray(context) + '|' + source;
        if (key == "AccountWindow|Login VPN:")
            return QStringLiteral("Username VPN:");
        if (key == "AccountWindow|VPN subscription expires: %1")
            return QStringLiteral("Abo endet: %1");
        if (key == "AccountWindow|Change" || key == "SelectionAccountWindow|Continue")
            return QStringLiteral("Weiter");
        if (key == "SelectionAccountWindow|Select VPN login to connect")
            return QStringLiteral("Select Username VPN");
        if (key == "SubscriptionPurchaseWindow|Buy VPN subscription on the site")
            return QStringLiteral("Buy VPN subscription");
        if (key == "SubscriptionPurchaseWindow|Log out")
            return QStringLiteral("Abmelden");
        return {};
    }
    // The base class reports a translator without a loaded file as empty, and installing an empty
    // one sends no language change event. Without this override the pages would not be told to
    // retranslate.
    bool isEmpty() const override { return false; }
};

} // namespace

// The account, VPN-login selection and purchase pages through their widgets, with the API client
// talking to a local HTTPS service and the desktop's URL opener replaced by a recorder.
class TestAccountPages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once and init() and cleanup() around each test, or around each
    // row where a function ending in _data supplies rows.
    void initTestCase();
    void init();
    void cleanup();

    void accountShowsLoginAndExpiry_data();
    void accountShowsLoginAndExpiry();
    void accountChangeOnlyWithSeveralLogins();
    void accountSignals();
    void accountRenewSendsShownLogin();
    void accountBuyOpensOnceWhileVisible();
    void accountLinkAfterLeavingIsNotOpened();
    void accountRetranslatedWhileHidden();

    void purchaseBuyRequestsAndReenables();
    void purchaseHiddenDoesNotOpen();
    void purchaseLogOutOnlySignals();
    void purchaseRetranslated();
    void broadcastOnlyVisiblePageOpens();
    void nonHttpsLinkDropped_data();
    void nonHttpsLinkDropped();

    void selectionButtons();
    void selectionContinue_data();
    void selectionContinue();
    void selectionRetranslated();

private:
    // Signs in through the real client and returns when the answer has arrived. Call it before
    // showing a page that depends on the logins.
    void signIn(const QList<Login>& logins);
    void waitForLink();
    QList<TestHttpsServer::Request> buyRequests() const;
    // Looks a widget up by object name and type anywhere below the page. The names are those used
    // by the pages, so renaming a widget there breaks the lookup here, and a debug build then
    // stops at the assert.
    template<typename T>
    static T* child(QWidget* page, const char* name)
    {
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(widget);
        return widget;
    }

    TestHttpsServer server_;
    // Filled by the function that init() hands to UrlOpener, in the order in which links are
    // opened.
    QList<QUrl> opened_;
    // Owns the pages: the tests create them with new and this widget as parent, and they are
    // deleted along with it.
    std::unique_ptr<QWidget> host_;
};

void TestAccountPages::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, so it needs the type registered before
    // signIn() can read the ApiError back.
    qRegisterMetaType<NetworkManager::ApiError>();
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    // Both variables are set before this class first calls NetworkManager::instance(), and after
    // start(), since they take the CA file and the address from the running server.
    qputenv("VANTREL_CA_FILE", server_.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", server_.hostAndPort().toLocal8Bit());
    NetworkManager::instance()->setRequestTimeout(5000);
}

// Clears what one case could leave for the next. Nothing on NetworkManager is reset here, so a
// test whose result depends on the logins has to call signIn() itself.
void TestAccountPages::init()
{
    server_.clearReplies();
    server_.clearRequests();
    server_.setFault(TestHttpsServer::Fault::None);
    LocalSettings::instance()->setDefaults();
    opened_.clear();
    // Returning true reports the link as opened, so the caller goes on as it would after a
    // success, yet no browser starts.
    UrlOpener::setFunction([this](const QUrl& url) {
        opened_ << url;
        return true;
    });
    // A child widget counts as visible only while its parents are, so the host has to be shown for
    // the isVisible() checks and for pages that act on being visible.
    host_ = std::make_unique<QWidget>();
    host_->setLayout(new QVBoxLayout);
    host_->show();
}

void TestAccountPages::cleanup()
{
    // The pages go first, while the recorder is still in place. After that the lambda, which holds
    // a pointer to this object, is dropped.
    host_.reset();
    UrlOpener::setFunction({});
}

void TestAccountPages::signIn(const QList<Login>& logins)
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply(logins));
    // The spy has to exist before the request is made, because it records only emissions that
    // follow its creation.
    QSignalSpy spy(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(QStringLiteral("user@example.com"), QStringLiteral("pw"));
    QVERIFY(spy.wait(20000));
    // The signal carries the outcome as its first argument, so its arrival alone does not show
    // that signing in worked.
    QCOMPARE(spy.first().first().value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
}

// Waits for the purchase link that a page asked for.
void TestAccountPages::waitForLink()
{
    // The spy misses anything emitted before this line, so call this right after the click,
    // without processing events in between. When wait() returns, slots connected directly to the
    // signal have run too, and the caller can check buttons and opened links at once.
    QSignalSpy spy(NetworkManager::instance(), &NetworkManager::gotBuyLink);
    QVERIFY(spy.wait(20000));
}

// Picks the purchase requests out of the server's log by their act field, so the sign-in requests
// made by signIn() do not disturb the counts.
QList<TestHttpsServer::Request> TestAccountPages::buyRequests() const
{
    QList<TestHttpsServer::Request> result;
    for (const TestHttpsServer::Request& request : server_.requests()) {
        if (request.value(QStringLiteral("act")) == QLatin1String("buy"))
            result << request;
    }
    return result;
}

// The rows give the stored login, the login label and the expiry label. "  vpn 2 " must match the
// service's entry with the same blanks but be shown as "vpn 2". "gone" is not among the logins, so
// the name is empty and the expiry line ends after its colon and space.
void TestAccountPages::accountShowsLoginAndExpiry_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expiry");
    QTest::newRow("first") << QStringLiteral("vpn1") << QStringLiteral("vpn1")
                           << QStringLiteral("VPN subscription expires: 05.03.2024");
    QTest::newRow("blanks around") << QStringLiteral("  vpn 2 ") << QStringLiteral("vpn 2")
                                   << QStringLiteral("VPN subscription expires: 31.12.2030");
    QTest::newRow("unknown login") << QStringLiteral("gone") << QString()
                                   << QStringLiteral("VPN subscription expires: ");
}

void TestAccountPages::accountShowsLoginAndExpiry()
{
    QFETCH(QString, stored);
    QFETCH(QString, login);
    QFETCH(QString, expiry);
    signIn({ { QStringLiteral("vpn1"), localNoon(2024, 3, 5) },
             { QStringLiteral("  vpn 2 "), localNoon(2030, 12, 31) } });
    // Stored after signing in, so the row's value is what the page meets, whatever signing in did
    // to the settings.
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, stored);
    auto* page = new AccountWindow(host_.get());
    page->hide();
    // The labels are read right after this call with no event processing in between, so the page
    // must have filled them by the time show() returns.
    page->show();
    QCOMPARE(child<QLabel>(page, "lbLogin")->text(), login);
    QCOMPARE(child<QLabel>(page, "lbExpiresDate")->text(), expiry);
}

// One page object is shown twice with a new sign-in in between. The button is hidden for one login
// and appears for two, so the page has to look at the logins anew when it is shown, not just when
// it is built.
void TestAccountPages::accountChangeOnlyWithSeveralLogins()
{
    signIn({ { QStringLiteral("vpn1"), localNoon(2024, 3, 5) } });
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    auto* page = new AccountWindow(host_.get());
    page->show();
    QVERIFY(!child<QPushButton>(page, "btAccountChange")->isVisible());
    page->hide();

    signIn({ { QStringLiteral("vpn1"), localNoon(2024, 3, 5) },
             { QStringLiteral("vpn2"), localNoon(2025, 1, 1) } });
    page->show();
    QVERIFY(child<QPushButton>(page, "btAccountChange")->isVisible());
}

void TestAccountPages::accountSignals()
{
    auto* page = new AccountWindow(host_.get());
    page->show();
    QSignalSpy back(page, &AccountWindow::back);
    QSignalSpy logout(page, &AccountWindow::returnToSignUp);
    QSignalSpy change(page, &AccountWindow::accountChanged);
    // Forced visible because this test does not sign in with several logins, and the click needs a
    // shown target.
    child<QPushButton>(page, "btAccountChange")->setVisible(true);
    QTest::mouseClick(child<QPushButton>(page, "pbBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QTest::mouseClick(child<QPushButton>(page, "pbLogOut"), Qt::LeftButton);
    QCOMPARE(logout.count(), 1);
    QTest::mouseClick(child<QPushButton>(page, "btAccountChange"), Qt::LeftButton);
    QCOMPARE(change.count(), 1);
    // The sum is still 2 after the third click, so the change button emitted neither of the other
    // two signals.
    QCOMPARE(back.count() + logout.count(), 2);
    QVERIFY(buyRequests().isEmpty());
    QCOMPARE(child<QPushButton>(page, "pbLogOut")->toolTip(), QStringLiteral("Log out"));
}

// The login is stored as " vpn 2 " while the request must carry "vpn 2", the trimmed form the page
// displays.
void TestAccountPages::accountRenewSendsShownLogin()
{
    signIn({ { QStringLiteral(" vpn 2 "), localNoon(2030, 1, 1) } });
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, QStringLiteral(" vpn 2 "));
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/renew?l=2")));
    auto* page = new AccountWindow(host_.get());
    page->show();
    auto* renew = child<QPushButton>(page, "btRenew");
    QTest::mouseClick(renew, Qt::LeftButton);
    // Checked before the event loop can deliver the answer: the button is locked while the request
    // is under way and is free again after waitForLink().
    QVERIFY(!renew->isEnabled());
    waitForLink();
    QCOMPARE(buyRequests().size(), 1);
    QCOMPARE(buyRequests().first().value(QStringLiteral("loginvpn")), QStringLiteral("vpn 2"));
    QVERIFY(renew->isEnabled());
    QCOMPARE(opened_, QList<QUrl> { QUrl(QStringLiteral("https://shop.example/renew?l=2")) });
}

// Buying a new subscription names no login, so loginvpn is empty, in contrast to renewing, where
// it holds the shown one. No sign-in or stored login is needed for it.
void TestAccountPages::accountBuyOpensOnceWhileVisible()
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/new")));
    auto* page = new AccountWindow(host_.get());
    page->show();
    auto* buy = child<QPushButton>(page, "btBuy");
    QTest::mouseClick(buy, Qt::LeftButton);
    QVERIFY(!buy->isEnabled());
    waitForLink();
    QCOMPARE(buyRequests().size(), 1);
    QCOMPARE(buyRequests().first().value(QStringLiteral("loginvpn")), QString());
    QVERIFY(buy->isEnabled());
    QCOMPARE(opened_.size(), 1);
}

// The user leaves the page while the request is under way. The link that arrives later must not
// open a browser, yet it must still release the buttons, or they would be locked when the page is
// shown again.
void TestAccountPages::accountLinkAfterLeavingIsNotOpened()
{
    signIn({ { QStringLiteral("vpn1"), localNoon(2030, 1, 1) } });
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/r")));
    auto* page = new AccountWindow(host_.get());
    page->show();
    QTest::mouseClick(child<QPushButton>(page, "btRenew"), Qt::LeftButton);
    page->hide();
    waitForLink();
    QVERIFY(opened_.isEmpty());
    QVERIFY(child<QPushButton>(page, "btRenew")->isEnabled());
    QVERIFY(child<QPushButton>(page, "btBuy")->isEnabled());
}

// Splits the texts into two kinds. Fixed labels must change while the page is hidden, but the
// expiry line combines a translated pattern with a date and is checked after the next show(): "Abo
// endet: %1" gives "Abo endet: 05.03.2024".
void TestAccountPages::accountRetranslatedWhileHidden()
{
    signIn({ { QStringLiteral("vpn1"), localNoon(2024, 3, 5) } });
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    auto* page = new AccountWindow(host_.get());
    page->show();
    page->hide();
    PageTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Qt posts the language change to the top-level windows, so the widgets see it only once
    // events are processed. The same holds after the translator is removed.
    QCoreApplication::processEvents();
    QCOMPARE(child<QLabel>(page, "lbAccountIcon")->text(), QStringLiteral("Username VPN:"));
    QCOMPARE(child<QPushButton>(page, "btAccountChange")->text(), QStringLiteral("Weiter"));
    QCOMPARE(child<QLabel>(page, "lbLogin")->text(), QStringLiteral("vpn1")); // kept until shown
    page->show();
    QCOMPARE(child<QLabel>(page, "lbExpiresDate")->text(), QStringLiteral("Abo endet: 05.03.2024"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(child<QLabel>(page, "lbAccountIcon")->text(), QStringLiteral("Login VPN:"));
}

void TestAccountPages::purchaseBuyRequestsAndReenables()
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/buy")));
    auto* page = new SubscriptionPurchaseWindow(host_.get());
    page->show();
    auto* buy = child<QPushButton>(page, "btBuy");
    QTest::mouseClick(buy, Qt::LeftButton);
    QVERIFY(!buy->isEnabled());
    waitForLink();
    // Taken once, as the checks below look at the same single request several times.
    const auto requests = buyRequests();
    QCOMPARE(requests.size(), 1);
    // Comparing lists fixes the order of the fields as well as their names; an added, missing or
    // moved field fails here.
    QCOMPARE(requests.first().keys(),
             (QStringList { QStringLiteral("ver"), QStringLiteral("login"), QStringLiteral("pass"),
                            QStringLiteral("loginvpn"), QStringLiteral("act"), QStringLiteral("os") }));
    QCOMPARE(requests.first().value(QStringLiteral("loginvpn")), QString());
    QVERIFY(buy->isEnabled());
    QCOMPARE(opened_, QList<QUrl> { QUrl(QStringLiteral("https://shop.example/buy")) });
}

// The counterpart of accountLinkAfterLeavingIsNotOpened() for the purchase page: hidden before the
// answer, it opens nothing but frees its button.
void TestAccountPages::purchaseHiddenDoesNotOpen()
{
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/buy")));
    auto* page = new SubscriptionPurchaseWindow(host_.get());
    page->show();
    QTest::mouseClick(child<QPushButton>(page, "btBuy"), Qt::LeftButton);
    page->hide();
    waitForLink();
    QVERIFY(opened_.isEmpty());
    QVERIFY(child<QPushButton>(page, "btBuy")->isEnabled());
}

void TestAccountPages::purchaseLogOutOnlySignals()
{
    auto* page = new SubscriptionPurchaseWindow(host_.get());
    page->show();
    QSignalSpy logout(page, &SubscriptionPurchaseWindow::returnToSignUp);
    QSignalSpy activated(page, &SubscriptionPurchaseWindow::buyLinkActivated);
    QTest::mouseClick(child<QPushButton>(page, "pbLogOut"), Qt::LeftButton);
    QCOMPARE(logout.count(), 1);
    QCOMPARE(activated.count(), 0);
    // Looks at the whole log, not just at buy requests: init() emptied it and this test does not
    // sign in, so logging out must have contacted nobody.
    QVERIFY(server_.requests().isEmpty());
    QVERIFY(child<QPushButton>(page, "btBuy")->isEnabled());
}

void TestAccountPages::purchaseRetranslated()
{
    auto* page = new SubscriptionPurchaseWindow(host_.get());
    page->show();
    PageTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(child<QPushButton>(page, "btBuy")->text(), QStringLiteral("Buy VPN subscription"));
    QCOMPARE(child<QPushButton>(page, "pbLogOut")->toolTip(), QStringLiteral("Abmelden"));
    // This button has an empty caption, so retranslating must change its tooltip and leave the
    // text empty.
    QVERIFY(child<QPushButton>(page, "pbLogOut")->text().isEmpty());
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(child<QPushButton>(page, "btBuy")->text(), QStringLiteral("Buy VPN subscription on the site"));
}

// gotBuyLink reaches both pages, whichever of them asked. Visibility decides which one opens the
// link, so it is opened once, while the buttons are released on both.
void TestAccountPages::broadcastOnlyVisiblePageOpens()
{
    signIn({ { QStringLiteral("vpn1"), localNoon(2030, 1, 1) } });
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/one")));
    auto* account = new AccountWindow(host_.get());
    auto* purchase = new SubscriptionPurchaseWindow(host_.get());
    host_->layout()->addWidget(account);
    host_->layout()->addWidget(purchase);
    QSignalSpy links(NetworkManager::instance(), &NetworkManager::gotBuyLink);

    // The purchase page asks while it is shown: it alone opens the link.
    account->hide();
    purchase->show();
    QTest::mouseClick(child<QPushButton>(purchase, "btBuy"), Qt::LeftButton);
    QVERIFY(links.wait(20000));
    QCOMPARE(opened_, QList<QUrl> { QUrl(QStringLiteral("https://shop.example/one")) });
    // Both records are emptied so that the later checks count from zero and see only the second
    // link.
    opened_.clear();
    links.clear();

    // Its next request fails, so its button stays disabled...
    server_.setFault(TestHttpsServer::Fault::ServerError, 6);
    // Drops the successful request made above, so that the count awaited below covers the failing
    // click alone.
    server_.clearRequests();
    QTest::mouseClick(child<QPushButton>(purchase, "btBuy"), Qt::LeftButton);
    // A single click must lead to six buy requests, because the client repeats a failed one. The 6
    // matches the count given to setFault() above, so the two have to change together.
    QTRY_COMPARE_WITH_TIMEOUT(buyRequests().size(), 6, 30000);
    // The sixth request is logged before the client has dealt with its answer. The pause gives a
    // wrongly sent signal time to show up before the count is checked.
    QTest::qWait(200);
    QCOMPARE(links.count(), 0);
    QVERIFY(!child<QPushButton>(purchase, "btBuy")->isEnabled());

    // ...until the account page, now shown in its place, receives a link.
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     linkReply(QStringLiteral("https://shop.example/two")));
    purchase->hide();
    account->show();
    QTest::mouseClick(child<QPushButton>(account, "btRenew"), Qt::LeftButton);
    QVERIFY(!child<QPushButton>(account, "btRenew")->isEnabled());
    QVERIFY(links.wait(20000));
    QCOMPARE(opened_, QList<QUrl> { QUrl(QStringLiteral("https://shop.example/two")) });
    // The purchase page is hidden and did not ask for this link, but the signal unlocks its button
    // too.
    QVERIFY(child<QPushButton>(purchase, "btBuy")->isEnabled());
    QVERIFY(child<QPushButton>(account, "btRenew")->isEnabled());
    QVERIFY(child<QPushButton>(account, "btBuy")->isEnabled());
}

// Schemes that must never reach the opener. The last row has the same host as the links accepted
// elsewhere, so the scheme alone makes the difference.
void TestAccountPages::nonHttpsLinkDropped_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(document.cookie)");
    QTest::newRow("http") << QStringLiteral("http://shop.example/buy");
}

void TestAccountPages::nonHttpsLinkDropped()
{
    QFETCH(QString, link);
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"), linkReply(link));
    auto* account = new AccountWindow(host_.get());
    auto* purchase = new SubscriptionPurchaseWindow(host_.get());
    account->hide();
    purchase->show();
    // Has to be announced before the click. Qt Test also fails the test if the expected warning
    // never comes, so this checks that the refusal is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Link not opened")));
    QTest::mouseClick(child<QPushButton>(purchase, "btBuy"), Qt::LeftButton);
    waitForLink();
    // The signal still arrives for a refused link, so the button is freed as usual while the
    // recorder is not called.
    QVERIFY(opened_.isEmpty());
    QVERIFY(child<QPushButton>(purchase, "btBuy")->isEnabled());
}

void TestAccountPages::selectionButtons()
{
    auto* page = new SelectionAccountWindow(host_.get());
    page->show();
    auto* area = child<QWidget>(page, "centralWidget");
    page->setUsers({ QStringLiteral("vpn1"), QStringLiteral("vpn2"), QStringLiteral("vpn3") });
    QList<QRadioButton*> buttons = area->findChildren<QRadioButton*>();
    QCOMPARE(buttons.size(), 3);
    QCoreApplication::processEvents(); // the layout shows buttons added to a shown page
    // The buttons are taken from the layout because its order is what the user sees; index 0 must
    // be "vpn1". None may be selected in advance.
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<QRadioButton*>(area->layout()->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("vpn%1").arg(i + 1));
        QVERIFY(!button->isChecked());
        QVERIFY(button->isVisible());
    }
    page->setUsers({ QStringLiteral("a"), QStringLiteral("b") });
    // Deletions requested with deleteLater() are not carried out by a plain processEvents() here,
    // so they are delivered explicitly. The counts below then see just the two new buttons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area->findChildren<QRadioButton*>().size(), 2);
    QCOMPARE(area->layout()->count(), 2);
    // No pending deletions are delivered after this call, so the old buttons must be gone as soon
    // as setUsers() returns.
    page->setUsers({});
    QCOMPARE(area->findChildren<QRadioButton*>().size(), 0);
}

// The clicks are positions in the list of users. "changed mind" clicks 0 and then 2 and expects
// only the third login. The second login keeps its blanks when emitted, unlike on the account
// page, which trims it for display.
void TestAccountPages::selectionContinue_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("emitted");
    const QStringList three = { QStringLiteral("vpn1"), QStringLiteral(" vpn 2 "), QStringLiteral("vpn3") };
    QTest::newRow("none chosen") << three << QList<int> {} << QStringList {};
    QTest::newRow("second") << three << QList<int> { 1 } << QStringList { three.at(1) };
    QTest::newRow("changed mind") << three << QList<int> { 0, 2 } << QStringList { three.at(2) };
    QTest::newRow("no logins") << QStringList {} << QList<int> {} << QStringList {};
}

void TestAccountPages::selectionContinue()
{
    QFETCH(QStringList, users);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, emitted);
    auto* page = new SelectionAccountWindow(host_.get());
    page->show();
    page->setUsers(users);
    const QList<QRadioButton*> buttons = child<QWidget>(page, "centralWidget")->findChildren<QRadioButton*>();
    // The click lands 5 pixels from the left edge, on the round mark. A radio button reacts only
    // over its mark and text, so the middle of a wide button with a short name could miss. The
    // positions rely on the buttons being created in the order of the users.
    for (int index : clicks)
        QTest::mouseClick(buttons.at(index), Qt::LeftButton, {}, QPoint(5, buttons.at(index)->height() / 2));
    // Counting the checked buttons shows that they exclude one another: after clicks on 0 and 2
    // one is left, and without clicks none.
    int checked = 0;
    for (const QRadioButton* button : buttons)
        checked += button->isChecked() ? 1 : 0;
    QCOMPARE(checked, clicks.isEmpty() ? 0 : 1);
    // Created after the radio buttons were clicked, so it records what btContinue emits.
    QSignalSpy spy(page, &SelectionAccountWindow::continueAuth);
    QTest::mouseClick(child<QPushButton>(page, "btContinue"), Qt::LeftButton);
    // Comparing the collected names checks number and content together; an empty list means that
    // the signal was not sent.
    QStringList got;
    for (const QList<QVariant>& args : spy)
        got << args.first().toString();
    QCOMPARE(got, emitted);
}

// Title and button change on a page that stays visible, with no users set, and return to the
// source text when the translator is removed.
void TestAccountPages::selectionRetranslated()
{
    auto* page = new SelectionAccountWindow(host_.get());
    page->show();
    PageTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(child<QLabel>(page, "lbTitle")->text(), QStringLiteral("Select Username VPN"));
    QCOMPARE(child<QPushButton>(page, "btContinue")->text(), QStringLiteral("Weiter"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(child<QLabel>(page, "lbTitle")->text(), QStringLiteral("Select VPN login to connect"));
}

int main(int argc, char* argv[])
{
    // Widgets need the application object, and the organization and application names are set
    // before any test touches the settings.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    TestAccountPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AccountPages.moc"
