// The connect screen as a page: its form and idle look, the server map and the chosen location,
// the subscription line near the expiry, the renew button with the purchase link, and its texts
// after a language change. Against the local HTTPS service.

#include "support/MessageBoxSpy.h"
#include "support/ServiceReply.h"
#include "support/TestConnectHost.h"
#include "support/TestHttpsServer.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/UrlOpener.h"
#include "ui/ConnectWindow.h"
#include "ui/RotateWidget.h"
#include "ui/ShowLog.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {

// Translates just two texts of the page, so that a test can tell translated texts from those that
// keep their source wording.
class PageTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The context is the class name the page's texts are looked up under; other classes' texts
        // stay untouched.
        if (qstrcmp(context, "ConnectWindow") != 0)
            return {};
        if (qstrcmp(source, "Select VPN Location") == 0)
            return QStringLiteral("VPN-Standort wählen");
        if (qstrcmp(source, "Renew on site") == 0)
            return QStringLiteral("Auf der Website verlängern");
        // A null string means "no translation", and Qt then falls back to the source text.
        return {};
    }
    // The base class has no loaded data and would report empty, in which case installTranslator()
    // sends no language change event and the page would never update.
    bool isEmpty() const override { return false; }
};

// Noon of the day `days` from today, so that the day count does not depend on the hour.
QDateTime dayFromToday(int days)
{
    return QDateTime(QDate::currentDate().addDays(days), QTime(12, 0));
}

void setSetting(const QString& key, const QVariant& value)
{
    LocalSettings::instance()->setValue(key, value);
}

QVariant setting(const QString& key)
{
    return LocalSettings::instance()->value(key);
}

// Builds a location for the sign-in reply. Name, login and address vary; flag and ports are the
// same for each one.
ServiceReply::Server server(const QString& name, const QString& user,
                            const QString& ip = QStringLiteral("10.0.0.1"))
{
    ServiceReply::Server s;
    s.name = name;
    s.ip = ip;
    s.flag = QStringLiteral("de");
    s.user = user;
    s.tcpPorts = QStringList { QStringLiteral("443") };
    s.udpPorts = QStringList { QStringLiteral("1194") };
    s.sslPort = 8443;
    return s;
}

} // namespace

// One sign-in against the local service fills the NetworkManager singleton for the whole run, and
// the tests take their servers from there. Each test gets a new host and page from init(), while
// the settings and the service's replies are shared and carry over unless set again.
class TestConnectWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndIdleLook();
    void headerButtonsAskForPages();
    void selectLocationOpensListWhileIdle();
    void clickWithoutLocationOpensList();
    void missingConnectionData_data();
    void missingConnectionData();
    void restoresLastLocation();
    void missingLocationIsDroppedButKept();
    void laterServerWithSameKeyWins();
    void unknownChoiceIsIgnored();
    void saveSettingsStoresChoice();
    void subscriptionLine_data();
    void subscriptionLine();
    void subscriptionTimerRunsOnlyWhileShown();
    void renewOpensLinkOnVisiblePageOnly();
    void renewRefusesNonHttpsLink();
    void textsFollowLanguage();

private:
    void signIn();
    ConnectWindow* makePage();

    TestHttpsServer server_;
    // Owns the page's surroundings and records what the page asks of it, such as the tray state
    // and location.
    std::unique_ptr<TestConnectHost> host_;
    ConnectWindow* page_ = nullptr;
    // Links the page wanted to open, collected in place of starting a browser.
    QList<QUrl> opened_;
};

void TestConnectWindow::initTestCase()
{
    // The signal spy stores arguments as QVariant, and the error code can be read back only if its
    // type is registered.
    qRegisterMetaType<NetworkManager::ApiError>();
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    // Both variables are set before the first request, so that the client trusts the test
    // certificate and talks to the local port.
    qputenv("VANTREL_CA_FILE", server_.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", server_.hostAndPort().toLocal8Bit());
    // The function keeps a pointer to this object and reports success, so the page behaves as if a
    // browser had opened.
    UrlOpener::setFunction([this](const QUrl& url) {
        opened_ << url;
        return true;
    });
    // Comes last because it needs the running server and both variables. If it fails, Qt Test runs
    // none of the tests.
    signIn();
}

void TestConnectWindow::signIn()
{
    ServiceReply reply;
    // Expiry in days from today, chosen around the limit of the subscription line: 7 and -7 lie
    // just inside, 8 and -8 just outside.
    const QList<QPair<QString, int>> logins { { QStringLiteral("ahead7"), 7 },
                                              { QStringLiteral("past7"), -7 },
                                              { QStringLiteral("ahead8"), 8 },
                                              { QStringLiteral("past8"), -8 },
                                              { QStringLiteral("today"), 0 } };
    for (const auto& login : logins)
        reply.addLogin({ login.first, QStringLiteral("pw"), dayFromToday(login.second) });
    // An invalid date stands for a login without an expiry.
    reply.addLogin({ QStringLiteral("noexpiry"), QStringLiteral("pw"), QDateTime() });
    // Both locations belong to one login, so the page's map has two entries that differ only by
    // name.
    reply.addServer(server(QStringLiteral("DE-1"), QStringLiteral("ahead7")));
    reply.addServer(server(QStringLiteral("NL-1"), QStringLiteral("ahead7"), QStringLiteral("10.0.0.2")));
    reply.setConfig("client\n");
    reply.setCertificate(QStringLiteral("ahead7"), "CERT ahead7", "KEY ahead7");
    // The reply must be in place before the request below is sent.
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply.signIn());
    // The spy is created before the request, so the answer cannot slip past it.
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(QStringLiteral("account"), QStringLiteral("secret"));
    // Waiting runs the event loop, which both the client and the local server need to make
    // progress.
    QVERIFY(auth.wait(15000));
    QCOMPARE(auth.first().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
}

// The page is handed to the host as well as created with it, since the host has to know which page
// it shows.
ConnectWindow* TestConnectWindow::makePage()
{
    host_ = std::make_unique<TestConnectHost>();
    page_ = new ConnectWindow(host_.get());
    host_->setPage(page_);
    return page_;
}

void TestConnectWindow::init()
{
    opened_.clear();
    // The settings come before makePage(), so the new page already finds them. The empty location
    // means that nothing is restored, and the empty protocol is what
    // selectLocationOpensListWhileIdle() starts from.
    setSetting(settingsKeys::vpnLogin, QStringLiteral("ahead7"));
    setSetting(settingsKeys::lastLocationId, QString());
    setSetting(settingsKeys::advProtocol, QString());
    makePage();
}

void TestConnectWindow::cleanup()
{
    // The host goes first and the pointer to its page is cleared right after, so no test can reach
    // a page of an earlier one.
    host_.reset();
    page_ = nullptr;
}

// Checks the page as built, with no servers given and the host not shown.
void TestConnectWindow::formAndIdleLook()
{
    ConnectWindow& page = *page_;
    QCOMPARE(page.objectName(), QStringLiteral("ConnectWindow"));
    // Equal minimum and maximum make the size fixed.
    QCOMPARE(page.minimumSize(), QSize(340, 500));
    QCOMPARE(page.maximumSize(), QSize(340, 500));
    QCOMPARE(page.state(), ConnectWindow::Idle);
    QCOMPARE(page.ui.btnSettings->size(), QSize(50, 50));
    QCOMPARE(page.ui.btnAccount->size(), QSize(50, 50));
    // The pictures share one vertical axis: 84 + 133/2 and 76 + 149/2 both give 150.5. The disc
    // and the rings are also level, as 55 + 133/2 and 47 + 149/2 both give 121.5, while the button
    // sits 2 pixels lower.
    QCOMPARE(page.ui.btnConnect->geometry(), QRect(84, 57, 133, 133));
    QCOMPARE(page.ui.lbCircle->geometry(), QRect(84, 55, 133, 133));
    QCOMPARE(page.ui.lbRotatorGreen->geometry(), QRect(76, 47, 149, 149));
    QCOMPARE(page.ui.lbRotatorAnimation->geometry(), QRect(76, 47, 149, 149));
    // Bottom to top: shield, green ring, disc, turning ring, button.
    const QObjectList stack = page.ui.coonectWidget->children();
    // Siblings are painted in the order of the child list, so a higher index lies on top. The
    // button has to be last to be seen and to get the clicks.
    QCOMPARE(stack.indexOf(page.ui.lbShield), 0);
    QCOMPARE(stack.indexOf(page.ui.lbRotatorGreen), 1);
    QCOMPARE(stack.indexOf(page.ui.lbCircle), 2);
    QCOMPARE(stack.indexOf(page.ui.lbRotatorAnimation), 3);
    QCOMPARE(stack.indexOf(page.ui.btnConnect), 4);
    QCOMPARE(page.ui.lbLocation->text(), QStringLiteral("Location not selected"));
    QCOMPARE(page.ui.btnSelectLocation->text(), QStringLiteral("Select VPN Location"));
    QCOMPARE(page.ui.btRenew->text(), QStringLiteral("Renew on site"));
    QVERIFY(page.ui.btnConnect->text().isEmpty());
    QCOMPARE(page.ui.btnConnect->iconSize(), QSize(23, 25));
    QCOMPARE(page.ui.btnConnect->focusPolicy(), Qt::NoFocus);
    QCOMPARE(page.ui.btnSettings->contextMenuPolicy(), Qt::PreventContextMenu);
    QCOMPARE(page.ui.btnSettings->layoutDirection(), Qt::RightToLeft);
    // The idle look.
    QVERIFY(page.ui.btnSettings->isEnabled());
    QCOMPARE(page.ui.lbShield->styleSheet(), QStringLiteral("image: url(:/resources/shield-grey.svg);"));
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for all of
    // them here, as the window is not shown.
    QVERIFY(page.ui.lbRotatorGreen->isHidden());
    QVERIFY(!page.ui.lbRotatorAnimation->isHidden());
    QVERIFY(page.ui.lbRotatorAnimation->styleSheet().contains(QStringLiteral("rotator-orange.png")));
    QVERIFY(page.ui.lbLocation->styleSheet().contains(QStringLiteral("#4a4a4a")));
    QVERIFY(page.ui.btnSelectLocation->styleSheet().contains(QStringLiteral("#33a5db")));
    // The turning ring is present, but nothing drives it while idle.
    QVERIFY(!page.rotateWidget());
    QCOMPARE(host_->trayState, QStringLiteral("disconnected"));
    // The details window belongs to the page and is not shown.
    QCOMPARE(page.showLogWindow()->parentWidget(), &page);
    // A child window stays closed until it is shown explicitly.
    QVERIFY(!page.showLogWindow()->isVisible());
    // Every picture the page names is there.
    for (const char* path :
         { ":/resources/settings.svg", ":/resources/account.svg", ":/resources/shield-grey.svg",
           ":/resources/shield-green.svg", ":/resources/button.svg", ":/resources/connect-green.svg",
           ":/resources/connect-orange.svg", ":/resources/connect-red.svg", ":/resources/rotator-green.svg",
           ":/resources/rotator-orange.png", ":/resources/location-blue.svg",
           ":/resources/location-info.svg" })
        QVERIFY2(!QIcon(QString::fromLatin1(path)).pixmap(16, 16).isNull(), path);
}

void TestConnectWindow::headerButtonsAskForPages()
{
    QSignalSpy settings(page_, &ConnectWindow::settings);
    QSignalSpy account(page_, &ConnectWindow::account);
    page_->ui.btnSettings->click();
    QCOMPARE(settings.count(), 1);
    // Each button must raise its own signal only, so the other spy is checked as well.
    QCOMPARE(account.count(), 0);
    page_->ui.btnAccount->click();
    QCOMPARE(account.count(), 1);
}

void TestConnectWindow::selectLocationOpensListWhileIdle()
{
    QSignalSpy list(page_, &ConnectWindow::serverList);
    page_->ui.btnSelectLocation->click();
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.first().at(0).toInt(), 5); // an empty protocol setting is taken, and stored, as tcp
    QCOMPARE(setting(settingsKeys::advProtocol).toString(), QStringLiteral("tcp"));
    // The protocol is read anew at each click, so changing the setting is enough: tcp gives 5,
    // stealth 6 and pptp -1, without reloading the page.
    setSetting(settingsKeys::advProtocol, QStringLiteral("stealth"));
    page_->ui.btnSelectLocation->click();
    QCOMPARE(list.last().at(0).toInt(), 6);
    setSetting(settingsKeys::advProtocol, QStringLiteral("pptp"));
    page_->ui.btnSelectLocation->click();
    QCOMPARE(list.last().at(0).toInt(), -1);
}

void TestConnectWindow::clickWithoutLocationOpensList()
{
    QSignalSpy list(page_, &ConnectWindow::serverList);
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // With no location chosen, the connect button leads to the same list as the location button.
    QCOMPARE(list.count(), 1);
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    QCOMPARE(page_->connectAttempts(), 1); // it still counts
    // The started attempt is taken back through the host, so the page ends idle and not busy.
    QCOMPARE(host_->calls.count(QStringLiteral("onBack")), 1);
    QVERIFY(!page_->isBusy());
}

void TestConnectWindow::missingConnectionData_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("message");
    // The number picks what the host withholds: 0 the template, 1 the certificate, 2 the key.
    QTest::newRow("template") << 0 << QStringLiteral("Error of loading of the config.");
    QTest::newRow("certificate") << 1 << QStringLiteral("Error of loading of the certificate.");
    QTest::newRow("key") << 2 << QStringLiteral("Error of loading of the key.");
}

void TestConnectWindow::missingConnectionData()
{
    QFETCH(int, missing);
    QFETCH(QString, message);
    // Just one of the three flags is true in each row, so the message can only come from that
    // part. With 1, the template and the key are still handed out.
    host_->withholdConfig = missing == 0;
    host_->withholdCertificate = missing == 1;
    host_->withholdKey = missing == 2;
    // Uses the servers from the sign-in, whose login ahead7 has a certificate and a key, so
    // nothing else is missing.
    page_->setServers(NetworkManager::instance()->getServers());
    page_->onServerChanged(ServerIdentif(QStringLiteral("ahead7"), QStringLiteral("DE-1")));
    // Must exist before the click, because the message is raised while the click is being handled.
    MessageBoxSpy boxes;
    QTest::mouseClick(page_->ui.btnConnect, Qt::LeftButton);
    // No waiting here: the check for missing data fails before the click returns.
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text, message);
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("Vantrel"));
    QCOMPARE(boxes.boxes().first().parent, host_.get());
    QCOMPARE(page_->state(), ConnectWindow::Idle);
    // The failed attempt stays counted, as in clickWithoutLocationOpensList().
    QCOMPARE(page_->connectAttempts(), 1);
    QVERIFY(!page_->isBusy());
    QCOMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("Select VPN Location"));
}

void TestConnectWindow::restoresLastLocation()
{
    // The stored form is login, two colons, name. It is read when the servers arrive, so setting
    // it after the page was made is early enough.
    setSetting(settingsKeys::lastLocationId, QStringLiteral("ahead7::NL-1"));
    page_->setServers(NetworkManager::instance()->getServers());
    QCOMPARE(page_->servers().size(), 2);
    QCOMPARE(page_->selectedServer().name, QStringLiteral("NL-1"));
    // The address proves that the whole server entry was taken over and not just its name.
    QCOMPARE(page_->selectedServer().ip, QStringLiteral("10.0.0.2"));
    QCOMPARE(page_->ui.lbLocation->text(), QStringLiteral("NL-1"));
    // The tray learns the restored location too, without any click.
    QCOMPARE(host_->trayLocation, QStringLiteral("NL-1"));
}

void TestConnectWindow::missingLocationIsDroppedButKept()
{
    page_->setServers(NetworkManager::instance()->getServers());
    page_->onServerChanged(ServerIdentif(QStringLiteral("ahead7"), QStringLiteral("DE-1")));
    QCOMPARE(page_->ui.lbLocation->text(), QStringLiteral("DE-1"));
    // Names a location the list lacks, as when a server has been withdrawn since the last run.
    setSetting(settingsKeys::lastLocationId, QStringLiteral("ahead7::GONE-1"));
    page_->setServers(NetworkManager::instance()->getServers());
    // The label becomes empty here and does not return to the "Location not selected" of a new
    // page.
    QVERIFY(page_->ui.lbLocation->text().isEmpty());
    QVERIFY(page_->selectedServer().name.isEmpty());
    QVERIFY(page_->selectedServer().ip.isEmpty());
    // A list without the location must not erase the stored choice, so it can still be restored
    // from a later list.
    QCOMPARE(setting(settingsKeys::lastLocationId).toString(), QStringLiteral("ahead7::GONE-1"));
    // The next settings reload drops the stored choice too, as nothing is chosen.
    page_->reloadSettings();
    QCOMPARE(setting(settingsKeys::lastLocationId).toString(), QString());
}

// The map key is login plus name, so two entries that differ only in address collapse into one,
// and the one listed last stays.
void TestConnectWindow::laterServerWithSameKeyWins()
{
    ServerInfo first;
    first.name = QStringLiteral("DE-1");
    first.user = QStringLiteral("u");
    first.ip = QStringLiteral("10.0.0.1");
    first.flag = QStringLiteral("de");
    ServerInfo second = first;
    second.ip = QStringLiteral("10.0.0.9");
    page_->setServers({ first, second });
    // Two servers went in and one is left.
    QCOMPARE(page_->servers().size(), 1);
    QCOMPARE(page_->servers().first().ip, QStringLiteral("10.0.0.9"));
}

void TestConnectWindow::unknownChoiceIsIgnored()
{
    page_->setServers(NetworkManager::instance()->getServers());
    page_->onServerChanged(ServerIdentif(QStringLiteral("ahead7"), QStringLiteral("DE-1")));
    // The login is known but the name is not, and both must match.
    page_->onServerChanged(ServerIdentif(QStringLiteral("ahead7"), QStringLiteral("XX-9")));
    QCOMPARE(page_->selectedServer().name, QStringLiteral("DE-1"));
    // The setting keeps the earlier choice too, so the unknown one was neither shown nor stored.
    QCOMPARE(setting(settingsKeys::lastLocationId).toString(), QStringLiteral("ahead7::DE-1"));
}

void TestConnectWindow::saveSettingsStoresChoice()
{
    page_->saveSettings();
    // With nothing chosen, login and name are both empty and only the separator is left.
    QCOMPARE(setting(settingsKeys::lastLocationId).toString(), QStringLiteral("::"));
    page_->setServers(NetworkManager::instance()->getServers());
    QVERIFY(page_->selectedServer().name.isEmpty()); // "::" selects nothing
    page_->onServerChanged(ServerIdentif(QStringLiteral("ahead7"), QStringLiteral("NL-1")));
    // Choosing a location already stores it, so the setting is cleared first to show that
    // saveSettings() writes it by itself.
    setSetting(settingsKeys::lastLocationId, QString());
    page_->saveSettings();
    QCOMPARE(setting(settingsKeys::lastLocationId).toString(), QStringLiteral("ahead7::NL-1"));
}

// The line is shown from 7 days before the expiry to 7 days after it, both ends included. The day
// count matters only in rows that show the line.
void TestConnectWindow::subscriptionLine_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("shown");
    QTest::newRow("7 days ahead") << QStringLiteral("ahead7") << 7 << true;
    QTest::newRow("7 days past") << QStringLiteral("past7") << -7 << true;
    QTest::newRow("today") << QStringLiteral("today") << 0 << true;
    QTest::newRow("8 days ahead") << QStringLiteral("ahead8") << 8 << false;
    QTest::newRow("8 days past") << QStringLiteral("past8") << -8 << false;
    QTest::newRow("no expiry") << QStringLiteral("noexpiry") << 0 << false;
    // This login was not part of the sign-in, so the client knows no expiry for it.
    QTest::newRow("unknown login") << QStringLiteral("nobody") << 0 << false;
}

void TestConnectWindow::subscriptionLine()
{
    QFETCH(QString, login);
    QFETCH(int, days);
    QFETCH(bool, shown);
    // Set before the window is shown, because showing the page is what refreshes the line.
    setSetting(settingsKeys::vpnLogin, login);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    // The line, the renew button and the extra text appear and vanish together.
    QCOMPARE(!page_->ui.lbSubscribtionInfo->isHidden(), shown);
    QCOMPARE(!page_->ui.btRenew->isHidden(), shown);
    QCOMPARE(!page_->ui.lbSubscribtionAdditionalInfo->isHidden(), shown);
    // The text is compared only where the line is shown. The date is built by the same helper as
    // in signIn(), so 7 gives the date seven days from today.
    if (shown)
        QCOMPARE(page_->ui.lbSubscribtionInfo->text(),
                 QStringLiteral("VPN subscription expires: ")
                     + dayFromToday(days).toString(QStringLiteral("dd.MM.yyyy")));
}

void TestConnectWindow::subscriptionTimerRunsOnlyWhileShown()
{
    // Starts with a login outside the limit, so the line is hidden and its later appearance can
    // only come from the change of login.
    setSetting(settingsKeys::vpnLogin, QStringLiteral("ahead8"));
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    QVERIFY(page_->ui.lbSubscribtionInfo->isHidden());
    // Found by type, as the page gives no access to its timer.
    auto* timer = page_->findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // In milliseconds, so the line is refreshed every ten seconds while the page is shown.
    QCOMPARE(timer->interval(), 10000);
    page_->hide();
    // Hiding stops the timer, so a hidden page does no periodic work.
    QVERIFY(!timer->isActive());
    // While hidden, a refresh changes nothing visible.
    setSetting(settingsKeys::vpnLogin, QStringLiteral("ahead7"));
    // Called by name through the meta-object, in place of a timer tick. The login now has 7 days
    // left, so a visible page would show the line.
    QMetaObject::invokeMethod(page_, "doUpdateSubscriptionInfo");
    QVERIFY(page_->ui.lbSubscribtionInfo->isHidden());
    page_->show();
    QVERIFY(timer->isActive());
    // Showing refreshes at once; without that the line would come only with the next tick.
    QVERIFY(!page_->ui.lbSubscribtionInfo->isHidden());
}

void TestConnectWindow::renewOpensLinkOnVisiblePageOnly()
{
    setSetting(settingsKeys::vpnLogin, QStringLiteral("ahead7"));
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    const QString link = QStringLiteral("https://www.vantrel.net/buy?u=ahead7");
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"), ServiceReply::buyLink(link));
    // Drops the requests logged so far, so the count below covers the click alone.
    server_.clearRequests();
    QSignalSpy links(NetworkManager::instance(), &NetworkManager::gotBuyLink);
    QTest::mouseClick(page_->ui.btRenew, Qt::LeftButton);
    // Disabled as soon as it is clicked, so a second click cannot send another request while the
    // first is open.
    QVERIFY(!page_->ui.btRenew->isEnabled());
    QVERIFY(links.wait(15000));
    QVERIFY(page_->ui.btRenew->isEnabled());
    // The link is opened exactly as the service sent it, and once.
    QCOMPARE(opened_, QList<QUrl> { QUrl(link) });
    QCOMPARE(server_.requests().size(), 1);
    QCOMPARE(server_.requests().first().value(QStringLiteral("act")), QStringLiteral("buy"));
    // The request carries the login from the settings, for which the link is made.
    QCOMPARE(server_.requests().first().value(QStringLiteral("loginvpn")), QStringLiteral("ahead7"));

    // Hidden: the link re-enables the button but is not opened here.
    page_->hide();
    // Disabled by hand, so that the check below sees the page enable it again.
    page_->ui.btRenew->setEnabled(false);
    // Asked of the client directly: the answer goes out as a signal that the page receives even
    // when it did not ask.
    NetworkManager::instance()->getBuyLinkRequest(QStringLiteral("ahead7"));
    QVERIFY(links.wait(15000));
    QVERIFY(page_->ui.btRenew->isEnabled());
    // Still the one link from the visible part of the test.
    QCOMPARE(opened_.size(), 1);
}

void TestConnectWindow::renewRefusesNonHttpsLink()
{
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    // The service answers properly, but with a link of another scheme than https.
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"),
                     ServiceReply::buyLink(QStringLiteral("file:///etc/passwd")));
    QSignalSpy links(NetworkManager::instance(), &NetworkManager::gotBuyLink);
    page_->ui.btRenew->click();
    // The link does arrive, so the empty list below means that the page turned it down and not
    // that the answer was lost.
    QVERIFY(links.wait(15000));
    QVERIFY(opened_.isEmpty());
    // The button must work again after a refused link too, or the user could not retry.
    QVERIFY(page_->ui.btRenew->isEnabled());
}

void TestConnectWindow::textsFollowLanguage()
{
    PageTranslator translator;
    // Installing sends a language change event, upon which the page sets its texts again.
    QCoreApplication::installTranslator(&translator);
    // Polls, as the change may reach the page only once events are processed. The next two checks
    // need no waiting, since the texts are already updated then.
    QTRY_COMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("VPN-Standort wählen"));
    QCOMPARE(page_->ui.btRenew->text(), QStringLiteral("Auf der Website verlängern"));
    // The translator has no entry for this text, so it keeps its source wording.
    QCOMPARE(page_->ui.lbLocation->text(), QStringLiteral("Location not selected"));
    // Removing sends the same event, and the page returns to the source texts. If a check above
    // fails first, the translator's destructor removes it from the application.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(page_->ui.btnSelectLocation->text(), QStringLiteral("Select VPN Location"));
}

// Runs the tests with an application object, which the widgets need; the moc code for the class
// above follows, as it is defined in this .cpp file.
QTEST_MAIN(TestConnectWindow)
#include "tst_ConnectWindow.moc"
