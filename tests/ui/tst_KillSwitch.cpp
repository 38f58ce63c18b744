// The connect screen's kill-switch requests at settings reloads and network changes, as the helper
// stand-in's journal records them, and the allowed-address list they carry.

#include "support/HelperStandIn.h"
#include "support/MessageBoxSpy.h"
#include "support/TestConnectHost.h"

#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "ui/ConnectWindow.h"
#include "ui/MainWindow.h"
#include "vpn/HelperRequest.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Writes to the settings object that the page under test shares, so a value outlives the test that
// set it. Tests follow a change with reloadSettings() to make the page take it up.
void setSetting(const QString& key, const QVariant& value)
{
    LocalSettings::instance()->setValue(key, value);
}

// Fills TCP and UDP ports but no TLS port; the "stealth" row of locationWithoutTransportIsDropped
// depends on that gap. The user "alice" is the first half of the stored id "alice::A".
ServerInfo server(const QString& name, const QString& ip)
{
    ServerInfo info;
    info.name = name;
    info.ip = ip;
    info.flag = QStringLiteral("de");
    info.user = QStringLiteral("alice");
    info.tcpPorts = QStringList { QStringLiteral("443") };
    info.udpPorts = QStringList { QStringLiteral("1194") };
    return info;
}

} // namespace

// One helper serves the whole run and its journal only grows, while the host, page and message box
// spy are new for each test. A test therefore takes mark() just before the step it checks and
// reads the journal from there.
class TestKillSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allowedAddresses();
    void offWhileNeverOnSendsNothing();
    void exitBeforeSignInLiftsTheKillSwitch();
    void allowLocalDevicesUpdatesRunningFirewall();
    void unreachableHelperIsAskedAgain();
    void wirelessNetworkUpdatesRules();
    void locationWithoutTransportIsDropped_data();
    void locationWithoutTransportIsDropped();
    void noLocationIsNotStoredAgain();

private:
    // Requests since the mark, as "command" or "command:dnsN".
    QStringList requestsSince(int mark) const;
    // A character offset into the journal text, not a line count; it is passed to mid() later.
    int mark() const { return helper_.journal().size(); }

    // Declared before helper_, so it is destroyed after it: the directory the helper was started
    // in outlasts the helper.
    QTemporaryDir dir_;
    HelperStandIn helper_;
    std::unique_ptr<TestConnectHost> host_;
    // Not deleted by the tests. It is good only until cleanup() resets host_, and init() points it
    // at a new page.
    ConnectWindow* page_ = nullptr;
    std::unique_ptr<MessageBoxSpy> boxes_;
};

void TestKillSwitch::initTestCase()
{
    QString error;
    // A skip here skips every test in the class, since none can do without the helper.
    if (!helper_.start(dir_.path() + QStringLiteral("/helper"), &error, true))
        QSKIP(qPrintable(error));
}

void TestKillSwitch::init()
{
    // Settings persist between tests, so the switches that earlier tests turned on go back to off
    // before the new page is built. Other keys, such as lastLocationId, keep their last value, and
    // a test that depends on one sets it itself.
    for (const QString& key : { settingsKeys::killConnect, settingsKeys::allowLocalDevices,
                                settingsKeys::autoConnectOnStart, settingsKeys::changeTimezone })
        setSetting(key, false);
    setSetting(settingsKeys::advProtocol, QStringLiteral("tcp"));
    // Created before the host and page and released after them in cleanup(), so the spy covers
    // their whole life.
    boxes_ = std::make_unique<MessageBoxSpy>();
    host_ = std::make_unique<TestConnectHost>();
    page_ = new ConnectWindow(host_.get());
    host_->setPage(page_);
}

void TestKillSwitch::cleanup()
{
    host_.reset();
    boxes_.reset();
}

// Works line by line: a line that is no request is skipped, and the blockDNS digit is added only
// where the line has one. A request line with command=3 and blockDNS=1 gives "3:dns1"; one with
// command=5 and no blockDNS gives "5".
QStringList TestKillSwitch::requestsSince(int from) const
{
    static const QRegularExpression command(QStringLiteral(" request .*command=(\\d+)"));
    static const QRegularExpression dns(QStringLiteral("blockDNS=(\\d)"));
    QStringList out;
    // A journal ending in a newline yields an empty last piece, which the command pattern rejects.
    for (const QString& line : helper_.journal().mid(from).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = command.match(line);
        if (!match.hasMatch())
            continue;
        QString item = match.captured(1);
        const QRegularExpressionMatch flag = dns.match(line);
        if (flag.hasMatch())
            item += QStringLiteral(":dns") + flag.captured(1);
        out << item;
    }
    return out;
}

void TestKillSwitch::allowedAddresses()
{
    // Five servers cover the cases: A and C share an address, which is listed once at A's place; D
    // has none and adds nothing; E repeats the loopback address that already heads the list.
    page_->setServers({ server(QStringLiteral("A"), QStringLiteral("10.0.0.2")),
                        server(QStringLiteral("B"), QStringLiteral("10.0.0.1")),
                        server(QStringLiteral("C"), QStringLiteral("10.0.0.2")),
                        server(QStringLiteral("D"), QString()),
                        server(QStringLiteral("E"), QStringLiteral("127.0.0.1")) });
    // Loopback first, each server address once in the map's order, then the API host's address.
    QCOMPARE(page_->firewallIps(),
             (QStringList { QStringLiteral("127.0.0.1"), QStringLiteral("10.0.0.2"),
                            QStringLiteral("10.0.0.1"), QStringLiteral("127.0.0.1") }));
    // Turning the switch on makes the reload send a request, whose addresses field must hold the
    // same list in the same order, joined by semicolons.
    setSetting(settingsKeys::killConnect, true);
    const int from = mark();
    page_->reloadSettings();
    QVERIFY(helper_.journal().mid(from).contains(
        QStringLiteral("addresses=\"127.0.0.1;10.0.0.2;10.0.0.1;127.0.0.1\"")));
}

// init() left the switch off, so neither the reload nor the explicit disable has a firewall to
// lift, and the helper must hear of neither.
void TestKillSwitch::offWhileNeverOnSendsNothing()
{
    const int from = mark();
    page_->reloadSettings();
    page_->disableFirewall();
    QVERIFY(requestsSince(from).isEmpty());
    QVERIFY(!page_->firewallOn());
}

// A user who never signed in has no connect screen; the exit still asks the helper to lift the kill
// switch (a run that ended unasked may have left it), and builds no connect screen for it.
void TestKillSwitch::exitBeforeSignInLiftsTheKillSwitch()
{
    // With no remembered user the window stays without a connect screen, which the last check
    // relies on.
    setSetting(settingsKeys::rememberUser, false);
    MainWindow window;
    window.showStartPage();
    // Taken after the window is up, so only requests caused by the termination count.
    const int from = mark();
    window.onTerminationRequested();
    QCOMPARE(requestsSince(from), QStringList { QString::number(HelperRequest::DisableFirewall) });
    QVERIFY(!window.findChild<ConnectWindow*>());
}

void TestKillSwitch::allowLocalDevicesUpdatesRunningFirewall()
{
    // The firewall has to be running before the option changes; the mark comes later, so the
    // requests that turned it on stay out of the comparison.
    setSetting(settingsKeys::killConnect, true);
    page_->reloadSettings();
    QVERIFY(page_->firewallOn());
    setSetting(settingsKeys::allowLocalDevices, true);
    const int from = mark();
    page_->reloadSettings();
    QCOMPARE(requestsSince(from), QStringList { QStringLiteral("3:dns1") });
    QVERIFY(helper_.journal().mid(from).contains(QStringLiteral("allowLocalDevices=1")));
    // Nothing changed: nothing sent.
    const int again = mark();
    page_->reloadSettings();
    QVERIFY(requestsSince(again).isEmpty());
}

void TestKillSwitch::unreachableHelperIsAskedAgain()
{
    // A helper that cannot be reached reads as "not supported": a message, and no change.
    const QByteArray socket = qgetenv("VANTREL_HELPER_SOCKET");
    // The real helper keeps running; only the path points to a socket nobody serves. This works on
    // an existing page because the variable still takes effect after the page is built.
    qputenv("VANTREL_HELPER_SOCKET", QByteArray(dir_.path().toLocal8Bit() + "/nobody.sock"));
    setSetting(settingsKeys::killConnect, true);
    page_->reloadSettings();
    // Put back before the first check, because a failing QVERIFY leaves the function at once and
    // would leave later tests with the dead path.
    qputenv("VANTREL_HELPER_SOCKET", socket);
    QVERIFY(!page_->firewallOn());
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text, QStringLiteral("Firewall does not support on your system."));
    const int from = mark();
    // The setting is still on while firewallOn() is false, so a plain reload tries again. Turning
    // on takes two requests in this order, unlike the single "3:dns1" sent when the firewall
    // already runs.
    page_->reloadSettings();
    QVERIFY(page_->firewallOn());
    QCOMPARE(requestsSince(from), (QStringList { QStringLiteral("5"), QStringLiteral("1:dns1") }));
}

void TestKillSwitch::wirelessNetworkUpdatesRules()
{
    setSetting(settingsKeys::killConnect, true);
    page_->reloadSettings();
    const int from = mark();
    // Leaving and joining a network are two changes in quick succession, yet one rules update is
    // expected for both.
    page_->onWirelessConnectionChanged(false, QStringLiteral("cafe"));
    page_->onWirelessConnectionChanged(true, QStringLiteral("cafe"));
    QTest::qWait(500);
    QVERIFY(requestsSince(from).isEmpty()); // two seconds later, not at once
    QTRY_COMPARE_WITH_TIMEOUT(requestsSince(from), QStringList { QStringLiteral("3:dns1") }, 5000);
}

// Each row is a transport to switch to after the location was chosen under TCP. Only a known
// transport without a matching port drops the location; an unknown code keeps it.
void TestKillSwitch::locationWithoutTransportIsDropped_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("stealth without TLS port") << QStringLiteral("stealth") << true;
    QTest::newRow("udp with UDP ports") << QStringLiteral("udp") << false;
    QTest::newRow("unknown code") << QStringLiteral("pptp") << false;
}

void TestKillSwitch::locationWithoutTransportIsDropped()
{
    QFETCH(QString, protocol);
    QFETCH(bool, dropped);
    page_->setServers({ server(QStringLiteral("A"), QStringLiteral("10.0.0.2")) });
    // The user and name must match a server set just above, or there is nothing to choose.
    page_->onServerChanged(ServerIdentif(QStringLiteral("alice"), QStringLiteral("A")));
    setSetting(settingsKeys::advProtocol, protocol);
    page_->reloadSettings();
    // The selection, the label and the stored id must agree: all empty for "stealth", and all
    // naming A for "udp".
    QCOMPARE(page_->selectedServer().name.isEmpty(), dropped);
    QCOMPARE(page_->ui.lbLocation->text().isEmpty(), dropped);
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::lastLocationId).toString(),
             dropped ? QString() : QStringLiteral("alice::A"));
}

// With no location chosen, the empty location is not stored again at each reload (every store
// rewrites the settings file, which is replaced by a new one).
void TestKillSwitch::noLocationIsNotStoredAgain()
{
    // Needed because the previous test leaves "alice::A" stored.
    setSetting(settingsKeys::lastLocationId, QString());
    setSetting(settingsKeys::advProtocol, QStringLiteral("udp"));
    // Gives 0 when the file cannot be read. The check that the first value is not 0 keeps two
    // failed lookups from passing as an unchanged file.
    const auto inode = [] {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(LocalSettings::instance()->fileName()).constData(), &status) == 0
            ? status.st_ino
            : ino_t(0);
    };
    const ino_t before = inode();
    QVERIFY(before != 0);
    page_->reloadSettings();
    QVERIFY(page_->selectedServer().name.isEmpty());
    QCOMPARE(inode(), before);
    // A stored location that cannot be used is still dropped.
    setSetting(settingsKeys::lastLocationId, QStringLiteral("alice::A"));
    // This test sets no servers, so the id names a location the page does not know and the reload
    // empties it.
    page_->reloadSettings();
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::lastLocationId).toString(), QString());
}

QTEST_MAIN(TestKillSwitch)
#include "tst_KillSwitch.moc"
