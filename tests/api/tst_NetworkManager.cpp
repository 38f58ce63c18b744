/*
 * Drives NetworkManager against a local HTTPS server that plays the service, and checks the
 * requests it sends, the signals it emits and the data it keeps. A test sets a reply by path and
 * act, sends a request and waits for the signal that belongs to it; the helpers signIn(),
 * serverListReply() and waitFor() wrap these steps. The settings store is shared by the tests and
 * all managers, and a new manager loads its cache from it, so building a second one plays a
 * restart. init() empties the server and the store, and must run before a manager is made.
 * Accepted servers are pinged, and the measured times are merged later.
 */
#include "api/GetManager.h"
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/Log.h"
#include "core/SettingsKeys.h"
#include "support/TestHttpsServer.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using ApiError = NetworkManager::ApiError;

namespace {

// The plus and the at sign have to travel encoded; passwordsNeverLogged() looks for this login in
// its encoded form.
const QString kLogin = QStringLiteral("user+1@example.com");
// Characters that a query changes unless encoded in full.
const QString kPassword = QStringLiteral("S3cr+t %41&pass=x#;\u00e9");

QString fixture(const QString& name)
{
    // VANTREL_TEST_DATA must be a string literal set by the build, as it is joined to the literal
    // after it at compile time.
    return QStringLiteral(VANTREL_TEST_DATA "/api/") + name;
}

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList L(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The cached server records with their passwords unprotected: the protected form differs per save.
QStringList cachedServerRecords()
{
    QStringList records;
    for (const QString& record :
         LocalSettings::toStringList(LocalSettings::instance()->value(settingsKeys::cachedServers))) {
        // The record is taken apart, its password unprotected and the whole put together again, so
        // two lists can be compared as plain text.
        ServerInfo server(record);
        server.password = LocalSettings::unprotectPassword(server.password);
        records << server.toString();
    }
    return records;
}

// Midnight on 1 January in UTC. QDateTime compares moments, not clock readings, so this equals a
// local-time value for the same instant.
QDateTime utc(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
}

// The same object the managers read and write: what a test puts here before makeManager() is what
// the new manager loads.
std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// The pointer leads into the given vector. For a temporary such as manager->getServers() it holds
// only until the end of the full expression, so callers read ping in the same statement or keep
// the vector in a variable.
const ServerInfo* findServer(const QVector<ServerInfo>& servers, const QString& name)
{
    for (const ServerInfo& server : servers) {
        if (server.name == name)
            return &server;
    }
    return nullptr;
}

} // namespace

// The API client against a real local HTTPS service: the requests it sends, how it reads each
// reply, its cache in the settings store, and the merge of measured round-trip times.
class TestNetworkManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void requestUrls_data();
    void requestUrls();
    void passwordsNeverLogged();
    void instanceIsOne();

    void signIn_data();
    void signIn();
    void signInLite();
    void signInFull();
    void signInStoppedKeepsCache();
    void signInRequestFailed();

    void serverList();
    void serverListWithoutServers();
    void signInAndServerListSideBySide_data();
    void signInAndServerListSideBySide();
    void signInForAnotherAccountDropsTheList();
    void clearDataDropsRequestsUnderWay();
    void serverListFailures_data();
    void serverListFailures();

    void update_data();
    void update();
    void timezone_data();
    void timezone();
    void doublePings();
    void mergeLeavesTheStoreAlone();
    void buyLink_data();
    void buyLink();

    void cacheRoundTrip();
    void cacheLoadStartsPings();
    void cacheMapFormat();
    void cacheTruncatedKeys();
    void cachePlainPasswords();
    void cacheOldExpiryIsLocalTime();
    void cacheResetStoreLoadsNothing();
    void clearData();
    void accessors();

    void mergePingResults();
    void measuredPingsReachServerList();
    void failedPingsLeaveDoubleVpnTimesAlone();
    void probeLeavesRequestsAlone();

private:
    std::unique_ptr<NetworkManager> makeManager();
    bool signInAndSave();
    // Shares its name with the test slot signIn(). Qt Test runs only private slots without
    // parameters, so this helper is not taken for a test.
    QList<QVariant> signIn(NetworkManager& manager, const QString& fixtureName);
    QList<QVariant> serverListReply(NetworkManager& manager);
    static QList<QVariant> waitFor(QSignalSpy& spy);

    TestHttpsServer server_;
};

void TestNetworkManager::initTestCase()
{
    // The port is known once the server listens, so the variables that carry the address are set
    // after start() and before any manager is made.
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    qputenv("VANTREL_CA_FILE", server_.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", server_.hostAndPort().toLocal8Bit());
    // Every sign-in starts pings; a stand-in that finds no time keeps them quick. The end-to-end
    // latency test runs the real ping.
    qputenv("VANTREL_PING_PROGRAM", "true");
}

void TestNetworkManager::init()
{
    // Replies, records and faults go first, then the store. The managers of the previous test are
    // already destroyed, so nothing can write to the store after it has been emptied.
    server_.clearReplies();
    server_.clearRequests();
    server_.setFault(TestHttpsServer::Fault::None);
    store()->setDefaults();
    store()->setValue(settingsKeys::cachedConfig, QByteArray());
    store()->setValue(settingsKeys::cachedKeys, QByteArray());
}

// Builds a manager of its own for the test instead of using instance(), so no state passes from
// one test to the next except through the store. A second call in the same test acts as a restart
// of the client.
std::unique_ptr<NetworkManager> TestNetworkManager::makeManager()
{
    auto manager = std::make_unique<NetworkManager>();
    manager->setRequestTimeout(3000);
    return manager;
}

// Returns the arguments of the first signal, even if more have followed, since a ping merge may
// come after a reply. Signals already recorded are looked at first because wait() reacts only to
// new ones.
QList<QVariant> TestNetworkManager::waitFor(QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(30000))
        return {};
    return spy.first();
}

QList<QVariant> TestNetworkManager::signIn(NetworkManager& manager, const QString& fixtureName)
{
    // An empty name leaves the reply that the test has set itself, which is how bodies without a
    // fixture are sent.
    if (!fixtureName.isEmpty())
        server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), fixture(fixtureName));
    // Both spies are attached before the request goes out, so neither the verdict nor a quick
    // merge can slip by.
    QSignalSpy spy(&manager, &NetworkManager::auth);
    QSignalSpy merged(&manager, &NetworkManager::serverUpdated);
    manager.authRequest(kLogin, kPassword);
    const QList<QVariant> result = waitFor(spy);
    // An accepted reply with servers starts a ping batch; its merge announces the list again.
    // Waiting for it keeps that announcement out of the next step of a test.
    const auto error = result.value(0).value<ApiError>();
    // A merge is expected only if the reply was accepted and logins are known. The document
    // <reply/> is accepted as a lite account but brings no login, so waiting there would cost ten
    // seconds for nothing.
    if ((error == ApiError::NoError || error == ApiError::LiteAccount) && manager.getVpnLogins().size() > 0
        && merged.isEmpty())
        merged.wait(10000);
    return result;
}

QList<QVariant> TestNetworkManager::serverListReply(NetworkManager& manager)
{
    // The reply handler's own signal comes first; a ping merge may follow later.
    QSignalSpy spy(&manager, &NetworkManager::serverUpdated);
    manager.serverListRequest();
    return waitFor(spy);
}

// ---- requests

void TestNetworkManager::requestUrls_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    const QString version = QStringLiteral("3.6.9");
    // The test compares whole lists, so the order counts: ver, login and pass come first, and the
    // keys of the single request follow.
    const QStringList account = { QStringLiteral("ver"), QStringLiteral("login"), QStringLiteral("pass") };
    const QStringList accountValues = { version, kLogin, kPassword };
    const QString connect = QStringLiteral("/connect");
    // Sign-in, server list and update send the same query. They differ only in how the manager
    // reads the reply, so an act alone does not tell the server which of the three was meant.
    QTest::newRow("sign-in") << S("auth") << connect << account + L({ "act", "os" })
                             << accountValues + L({ "wizardsetup", "win" });
    QTest::newRow("server list") << S("list") << connect << account + L({ "act", "os" })
                                 << accountValues + L({ "wizardsetup", "win" });
    QTest::newRow("update") << S("update") << connect << account + L({ "act", "os" })
                            << accountValues + L({ "wizardsetup", "win" });
    QTest::newRow("time zone") << S("timezone") << connect << account + L({ "act" })
                               << accountValues + L({ "time" });
    // This one goes to a path of its own and carries no account, hence the empty lists.
    QTest::newRow("double pings") << S("double") << QStringLiteral("/upd/double.xml") << QStringList()
                                  << QStringList();
    QTest::newRow("buy link") << S("buy") << connect << account + L({ "loginvpn", "act", "os" })
                              << accountValues + L({ "vpn+2 %", "buy", "win" });
    // Without a VPN login the key loginvpn is still sent, with an empty value, and is not left
    // out.
    QTest::newRow("buy link, no login") << S("buy-new") << connect << account + L({ "loginvpn", "act", "os" })
                                        << accountValues + L({ "", "buy", "win" });
}

void TestNetworkManager::requestUrls()
{
    QFETCH(QString, request);
    QFETCH(QString, path);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    // A reply without servers is enough here: the sign-in that sets the account is accepted, and
    // no ping batch follows that could disturb the count.
    server_.setReply(QString(), QString(), "<r/>");
    server_.setReply(QStringLiteral("/connect"), QString(), "<r/>");
    server_.setReply(QStringLiteral("/upd/double.xml"), QString(), "<r/>");
    auto manager = makeManager();
    {
        // Sets the account of every later request.
        QSignalSpy spy(manager.get(), &NetworkManager::auth);
        manager->authRequest(kLogin, kPassword);
        QVERIFY(spy.wait(10000));
    }
    // Forgets the sign-in that set the account, so that the single request expected below is the
    // one under test.
    server_.clearRequests();
    QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
    if (request == QLatin1String("auth"))
        manager->authRequest(kLogin, kPassword);
    else if (request == QLatin1String("list"))
        manager->serverListRequest();
    else if (request == QLatin1String("update"))
        manager->programUpdateRequest();
    else if (request == QLatin1String("timezone"))
        manager->ipTimezoneRequest();
    else if (request == QLatin1String("double"))
        manager->pingDoubleServerRequest();
    else if (request == QLatin1String("buy"))
        manager->getBuyLinkRequest(QStringLiteral("vpn+2 %"));
    else
        manager->getBuyLinkRequest();
    QVERIFY(received.wait(10000));
    // Leaves time for an unwanted second request to arrive before the count is read.
    QTest::qWait(100);
    QCOMPARE(server_.requests().size(), 1);
    const TestHttpsServer::Request sent = server_.requests().first();
    QCOMPARE(sent.path, path);
    QCOMPARE(sent.keys(), keys);
    QStringList sentValues;
    for (const auto& item : sent.queryItems)
        sentValues << item.second;
    // The values are compared decoded. The plus, the percent sign and the ampersand in kPassword
    // come back unchanged only if each of them was encoded on the way.
    QCOMPARE(sentValues, values);
    // Every item carries a value, even an empty one, and nothing of the query is left unencoded.
    const QByteArray rawQuery = sent.rawTarget.mid(sent.rawTarget.indexOf('?') + 1);
    // Without a question mark indexOf() gives -1, and mid(0) returns the whole target, here
    // /upd/double.xml, which holds no equals sign. The items are therefore checked only where keys
    // are expected.
    if (!keys.isEmpty()) {
        for (const QByteArray& item : rawQuery.split('&'))
            QVERIFY2(item.contains('='), item.constData());
    }
    // Many servers read a bare plus in a query as a space, so a plus in a login or password has to
    // travel as %2B.
    QVERIFY(!rawQuery.contains('+'));
    QVERIFY(!rawQuery.contains(' '));
}

// Puts the client's own message handler in place, runs a sign-in, an update request and a failing
// list request, and then searches the log file for what must not be in it.
void TestNetworkManager::passwordsNeverLogged()
{
    // The log of an earlier run must go, or its lines could satisfy the checks below in place of
    // this run's.
    QFile::remove(diagnosticLogPath());
    qInstallMessageHandler(messageHandler);
    auto manager = makeManager();
    QCOMPARE(signIn(*manager, QStringLiteral("signin-full.xml")).value(0).value<ApiError>(),
             ApiError::NoError);
    QSignalSpy updated(manager.get(), &NetworkManager::programUpdate);
    manager->programUpdateRequest();
    QVERIFY(updated.wait(10000));
    // A failed request: Qt's error text for an HTTP status names the URL.
    server_.setFault(TestHttpsServer::Fault::NotFound);
    manager->setRequestTimeout(500);
    const QList<QVariant> failed = serverListReply(*manager);
    QCOMPARE(failed.value(0).value<ApiError>(), ApiError::RequestFailed);
    QVERIFY(!failed.value(1).toString().contains(QLatin1String("S3cr")));
    // The manager is destroyed while the handler is still installed, so that anything it logs on
    // the way out reaches the file too.
    manager.reset();
    qInstallMessageHandler(nullptr);

    QFile log(diagnosticLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // These lines must be present. In an empty log the search for secrets would succeed without
    // proving anything.
    QVERIFY(text.contains(QLatin1String("NetworkManager::authRequest")));
    QVERIFY(text.contains(QLatin1String("NetworkManager::programUpdateRequest")));
    QVERIFY(text.contains(QLatin1String("login=user%2B1%40example.com")));
    QVERIFY(text.contains(QLatin1String("Server List Finished Error:")));
    // Looks for the start of the account password, the query key in front of it and VPN passwords
    // of the fixture, one of them also in encoded form.
    for (const QString& secret :
         { QStringLiteral("S3cr"), QStringLiteral("pass="), QStringLiteral("vp+ss 1"),
           QStringLiteral("vp%2Bss"), QStringLiteral("p%2&;|:2"), QStringLiteral("pass3") })
        QVERIFY2(!text.contains(secret), qPrintable(secret));
}

// Both calls must give the same object, so that separate users of instance() share one account and
// one cache.
void TestNetworkManager::instanceIsOne()
{
    NetworkManager* first = NetworkManager::instance();
    QVERIFY(first);
    QCOMPARE(NetworkManager::instance(), first);
}

// ---- sign-in

void TestNetworkManager::signIn_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QByteArray>("body"); // used when no fixture is named
    QTest::addColumn<ApiError>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("lite") << S("signin-lite.xml") << QByteArray() << ApiError::LiteAccount << QString();
    QTest::newRow("full") << S("signin-full.xml") << QByteArray() << ApiError::NoError << QString();
    QTest::newRow("outdated") << S("signin-outdated.xml") << QByteArray() << ApiError::VersionOutdated
                              << QString();
    QTest::newRow("auth failed") << S("signin-authfailed.xml") << QByteArray() << ApiError::AuthFailed
                                 << QString();
    QTest::newRow("no subscription") << S("signin-nosub.xml") << QByteArray() << ApiError::NoSubscription
                                     << QStringLiteral("nosub");
    QTest::newRow("other error") << S("signin-error.xml") << QByteArray() << ApiError::RequestFailed
                                 << QStringLiteral("Account blocked");
    // A document that can be read but says nothing counts as a lite account. Only a body that is
    // no document at all, as in the three rows after it, ends as RequestFailed.
    QTest::newRow("well-formed, no elements")
        << QString() << QByteArray("<reply/>") << ApiError::LiteAccount << QString();
    // Taken through the manager's own tr(), so the rows still match if a translation is loaded.
    const QString unreadable = NetworkManager::tr("The service's reply could not be read.");
    QTest::newRow("captive portal") << S("captive-portal.html") << QByteArray() << ApiError::RequestFailed
                                    << unreadable;
    QTest::newRow("empty body") << QString() << QByteArray() << ApiError::RequestFailed << unreadable;
    QTest::newRow("plain text") << QString() << QByteArray("OK") << ApiError::RequestFailed << unreadable;
}

void TestNetworkManager::signIn()
{
    QFETCH(QString, fixtureName);
    QFETCH(QByteArray, body);
    QFETCH(ApiError, error);
    QFETCH(QString, text);
    // Only rows without a fixture set their body here. The helper is then called with an empty
    // name and leaves this reply in place.
    if (fixtureName.isEmpty())
        server_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), body);
    auto manager = makeManager();
    const QList<QVariant> result = signIn(*manager, fixtureName);
    QCOMPARE(result.size(), 2);
    QCOMPARE(result.at(0).value<ApiError>(), error);
    QCOMPARE(result.at(1).toString(), text);
}

// The reply brings one login with two servers. The test follows its values from the document to
// the accessors: ports, password, expiry, certificate, key and configuration.
void TestNetworkManager::signInLite()
{
    // getServers() answers for the login stored under this key, so it is chosen before the servers
    // are read.
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    auto manager = makeManager();
    QCOMPARE(signIn(*manager, QStringLiteral("signin-lite.xml")).value(0).value<ApiError>(),
             ApiError::LiteAccount);
    const QVector<ServerInfo> servers = manager->getServers();
    QCOMPARE(servers.size(), 2);
    for (const ServerInfo& server : servers)
        QCOMPARE(server.password, QStringLiteral("vp+ss 1"));
    QCOMPARE(servers.at(0).name, QStringLiteral("DE-1"));
    QCOMPARE(servers.at(0).title, QStringLiteral("DE-1"));
    QCOMPARE(servers.at(0).tcpPorts, (L({ "443", "1194" })));
    QCOMPARE(servers.at(0).sslPort, 8443);
    QCOMPARE(servers.at(0).sni, QStringLiteral("cdn.example.net"));
    QCOMPARE(servers.at(0).protocol, 4);
    // The manager gives the date in local time, as the next line checks. The comparison holds all
    // the same because both name one instant.
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn1")).expire(), utc(2027));
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn1")).expire().timeSpec(), Qt::LocalTime);
    QCOMPARE(manager->getCertificate(QStringLiteral("vpn1")), QByteArray("CERT vpn1"));
    QCOMPARE(manager->getKey(QStringLiteral("vpn1")), QByteArray("KEY vpn1"));
    // The template's Base64 is broken into lines; the line breaks are skipped.
    QVERIFY(manager->getConfig().startsWith("client\ndev tun\n"));
    QCOMPARE(manager->getConfig().count("remote-cert-tls server\n"), 4);
}

void TestNetworkManager::signInFull()
{
    auto manager = makeManager();
    QCOMPARE(signIn(*manager, QStringLiteral("signin-full.xml")).value(0).value<ApiError>(),
             ApiError::NoError);
    QCOMPARE(manager->getVpnLogins(), (L({ "vpn1", "vpn2", "vpn3" })));
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn2")).password(), QStringLiteral("p%2&;|:2"));
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn2")).expire(), utc(2028));
    // An expiry that cannot be read counts as 0 seconds, so the date is the start of the Unix
    // epoch. It is still a valid date, unlike the invalid one that getVpnUser() gives for an
    // unknown login.
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn3")).expire(), utc(1970)); // "exp" not a number

    // The manager holds the servers of all logins at once and picks by the stored login at each
    // call, so switching the setting is enough and no new request is needed.
    const auto serversOf = [&](const QString& login) {
        store()->setValue(settingsKeys::vpnLogin, login);
        return manager->getServers();
    };
    const QVector<ServerInfo> first = serversOf(QStringLiteral("vpn1"));
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.at(0).password, QStringLiteral("vp+ss 1"));
    // A port of 0 means that there is none, so the list is empty and does not hold the entry "0".
    QVERIFY(first.at(0).tcpPorts.isEmpty()); // "0"
    QCOMPARE(first.at(0).udpPorts, (L({ "1194", "1195" })));
    QCOMPARE(first.at(0).type, 1);

    const QVector<ServerInfo> second = serversOf(QStringLiteral("vpn2"));
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.at(0).password, QStringLiteral("p%2&;|:2"));
    QVERIFY(second.at(0).tcpPorts.isEmpty()); // attribute missing
    QCOMPARE(second.at(0).udpPorts, (L({ "443", "80" }))); // empty entry dropped
    QCOMPARE(second.at(0).sslPort, 0); // not a number
    QCOMPARE(second.at(0).type, 1); // group 7

    const QVector<ServerInfo> third = serversOf(QStringLiteral("vpn3"));
    QCOMPARE(third.size(), 2);
    QCOMPARE(third.at(0).name, QStringLiteral("DE-NL"));
    // Type 2 matters later: when times are merged, DE-NL gets the extra delay on top, while US-CA
    // with type 1 does not. Groups that are unknown or no number become type 1.
    QCOMPARE(third.at(0).type, 2);
    QVERIFY(third.at(0).tcpPorts.isEmpty()); // empty attribute
    QCOMPARE(third.at(1).name, QStringLiteral("US-CA")); // text ends at the NUL byte
    QCOMPARE(third.at(1).type, 1); // group not a number
    QCOMPARE(third.at(1).password, QStringLiteral("pass3"));
    // A login without servers gives an empty list, not the servers of the login asked before.
    QVERIFY(serversOf(QStringLiteral("nobody")).isEmpty());
}

void TestNetworkManager::signInStoppedKeepsCache()
{
    // A stopped sign-in saves nothing, even when servers came before the verdict.
    auto manager = makeManager();
    QCOMPARE(signIn(*manager, QStringLiteral("signin-outdated.xml")).value(0).value<ApiError>(),
             ApiError::VersionOutdated);
    QVERIFY(LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).isEmpty());

    QCOMPARE(signIn(*manager, QStringLiteral("signin-lite.xml")).value(0).value<ApiError>(),
             ApiError::LiteAccount);
    // The accepted sign-in has filled the cache; these two records are what the failed one after
    // it must leave as they are.
    const QStringList saved = cachedServerRecords();
    QCOMPARE(saved.size(), 2);
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), "<html><body>portal");
    // The unclosed page set above cannot be read as a document, so the sign-in fails although the
    // HTTP request itself succeeded.
    QCOMPARE(signIn(*manager, QString()).value(0).value<ApiError>(), ApiError::RequestFailed);
    QCOMPARE(cachedServerRecords(), saved);
}

void TestNetworkManager::signInRequestFailed()
{
    server_.setFault(TestHttpsServer::Fault::NoAnswer);
    auto manager = makeManager();
    // Each attempt must last long enough to reach the server (TLS handshake and request) on a
    // slow machine, or the server counts fewer than were made.
    manager->setRequestTimeout(1000);
    // No attempt is ever answered, so six of them at 1 s each take at least 6 s. waitFor() allows
    // 30 s, which leaves room for that.
    const QList<QVariant> result = signIn(*manager, QString());
    QCOMPARE(result.value(0).value<ApiError>(), ApiError::RequestFailed);
    QVERIFY(!result.value(1).toString().isEmpty());
    // The first attempt plus GetManager::kMaxRetries retries, the same count that the tests of the
    // request engine expect.
    QCOMPARE(server_.requests().size(), 6);
}

// ---- server list

void TestNetworkManager::serverList()
{
    auto manager = makeManager();
    // The list reply is read on top of a sign-in, so there is already user data for vpn1 when the
    // servers arrive.
    QCOMPARE(signIn(*manager, QStringLiteral("signin-lite.xml")).value(0).value<ApiError>(),
             ApiError::LiteAccount);
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         fixture(QStringLiteral("serverlist-unknown-login.xml")));
    const QList<QVariant> result = serverListReply(*manager);
    QCOMPARE(result.value(0).value<ApiError>(), ApiError::NoError);
    QCOMPARE(result.value(1).toString(), QString());
    // The "ver", "auth" and "error" elements are not read; the logins stay.
    QCOMPARE(manager->getVpnLogins(), (L({ "vpn1", "vpn9" })));
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    QCOMPARE(manager->getServers().size(), 1);
    QCOMPARE(manager->getServers().at(0).password, QStringLiteral("vp+ss 1"));
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn9"));
    QCOMPARE(manager->getServers().size(), 1);
    // vpn9 came with a server but without user data. Its server therefore has no password, and its
    // user entry holds the login but no valid expiry.
    QVERIFY(manager->getServers().at(0).password.isEmpty());
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn9")).login(), QStringLiteral("vpn9"));
    QVERIFY(!manager->getVpnUser(QStringLiteral("vpn9")).expire().isValid());

    // The unknown login survives the cache round trip under its own name.
    manager.reset();
    // The first manager is destroyed before this one is built, so whatever it still wrote is in
    // the store when the new one loads.
    auto reloaded = makeManager();
    QCOMPARE(reloaded->getVpnLogins(), (L({ "vpn1", "vpn9" })));
}

void TestNetworkManager::signInAndServerListSideBySide_data()
{
    QTest::addColumn<bool>("listFirst");
    QTest::newRow("list asked during a sign-in") << false;
    QTest::newRow("sign-in asked during a list request") << true;
}

// Both requests share one manager; each answer reaches its own handler. The list fails (its
// failure is told only by the list handler), the sign-in succeeds.
void TestNetworkManager::signInAndServerListSideBySide()
{
    QFETCH(bool, listFirst);
    auto manager = makeManager();
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         fixture(QStringLiteral("signin-full.xml")));
    if (listFirst)
        signIn(*manager, QString()); // the list is asked for the account being signed in again
    QSignalSpy auth(manager.get(), &NetworkManager::auth);
    QSignalSpy listed(manager.get(), &NetworkManager::serverUpdated);
    // Ping merges use the same signal with NoError, so the list's failure has to be looked for
    // among all the signals received and not just in the first.
    const auto listFailed = [&] {
        for (const auto& signal : qAsConst(listed)) {
            if (signal.value(0).value<ApiError>() == ApiError::RequestFailed)
                return true;
        }
        return false;
    };

    // Only the first answer is held. The request sent second overtakes it, and the two replies
    // come back in the opposite order.
    server_.holdAnswers(QStringLiteral("/connect"), 1);
    if (listFirst)
        manager->serverListRequest();
    else
        manager->authRequest(kLogin, kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(server_.heldCount(), 1, 20000);
    if (listFirst) {
        manager->authRequest(kLogin, kPassword);
        QVERIFY(auth.wait(20000));
        // Set only after the sign-in has been answered, so the fault meets the list alone. The
        // held answer fails as well once released, and the list goes on to use up its retries.
        server_.setFault(TestHttpsServer::Fault::ServerError);
        QVERIFY(server_.releaseHeld());
        QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 30000);
    } else {
        // The sign-in already waits at the server, so only the attempts of the list meet this
        // fault. It is taken away again before the release, or the held sign-in would fail too.
        server_.setFault(TestHttpsServer::Fault::ServerError);
        manager->serverListRequest();
        QTRY_VERIFY_WITH_TIMEOUT(listFailed(), 30000);
        server_.setFault(TestHttpsServer::Fault::None);
        QVERIFY(server_.releaseHeld());
        QVERIFY(auth.wait(20000));
    }
    QCOMPARE(auth.size(), 1);
    QCOMPARE(auth.first().value(0).value<ApiError>(), ApiError::NoError);
    // The failed list has not touched what the sign-in brought, whichever of the two ended first.
    QCOMPARE(manager->getVpnLogins(), (L({ "vpn1", "vpn2", "vpn3" })));
    // One sign-in, one first attempt of the list and its retries, plus the sign-in made beforehand
    // in the listFirst row. With five retries that is 8 requests in the one row and 7 in the
    // other.
    QCOMPARE(server_.requests().size(), (listFirst ? 1 : 0) + 1 + 1 + GetManager::kMaxRetries);
}

// A list asked for one account must not reach the next. The sign-in for another login drops the
// list request still under way, and that without announcing a failure.
void TestNetworkManager::signInForAnotherAccountDropsTheList()
{
    auto manager = makeManager();
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         fixture(QStringLiteral("signin-full.xml")));
    signIn(*manager, QString());
    QSignalSpy listed(manager.get(), &NetworkManager::serverUpdated);
    server_.holdAnswers(QStringLiteral("/connect"), 1);
    manager->serverListRequest();
    // The list must really be waiting at the server before the second sign-in starts, or there
    // would be no connection to be dropped.
    QTRY_COMPARE_WITH_TIMEOUT(server_.heldCount(), 1, 20000);
    QSignalSpy auth(manager.get(), &NetworkManager::auth);
    manager->authRequest(QStringLiteral("other@example.com"), kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(server_.droppedCount(), 1, 20000); // the old account's list
    QVERIFY(!server_.releaseHeld());
    QTRY_COMPARE_WITH_TIMEOUT(auth.size(), 1, 20000); // may have come while the drop was awaited
    // The request that came last carries the new login, so the sign-in was sent for the new
    // account and not for the one before.
    QCOMPARE(server_.requests().last().value(QStringLiteral("login")), QStringLiteral("other@example.com"));
    for (const auto& signal : qAsConst(listed))
        QCOMPARE(signal.value(0).value<ApiError>(), ApiError::NoError); // ping merges only
}

// Lets one request of each of five kinds wait at the server and then clears the data. All five
// must be given up without a signal, and the manager must remain usable.
void TestNetworkManager::clearDataDropsRequestsUnderWay()
{
    auto manager = makeManager();
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         fixture(QStringLiteral("signin-full.xml")));
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("time"), "<r/>");
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("buy"), "<r/>");
    QSignalSpy auth(manager.get(), &NetworkManager::auth);
    QSignalSpy listed(manager.get(), &NetworkManager::serverUpdated);
    QSignalSpy updated(manager.get(), &NetworkManager::programUpdate);
    QSignalSpy timezone(manager.get(), &NetworkManager::gotIpTimezone);
    // With -1 all answers are held until the count is set back to 0 further down, so none of the
    // five can finish early.
    server_.holdAnswers(QStringLiteral("/connect"), -1);
    manager->authRequest(kLogin, kPassword);
    manager->serverListRequest();
    manager->programUpdateRequest();
    manager->ipTimezoneRequest();
    manager->getBuyLinkRequest();
    // clearData() may come only when all five have arrived. A request cancelled before it reached
    // the server would leave no held answer to be dropped, and the count of 5 would not be met.
    QTRY_COMPARE_WITH_TIMEOUT(server_.heldCount(), 5, 20000);
    manager->clearData();
    // Every connection is given up, so no answer can refill what was cleared.
    QTRY_COMPARE_WITH_TIMEOUT(server_.droppedCount(), 5, 20000);
    QVERIFY(!server_.releaseHeld());
    // Dropped requests report nothing at all, not even a failure: a late failure could be taken
    // for the outcome of the next sign-in.
    QVERIFY(auth.isEmpty());
    QVERIFY(listed.isEmpty());
    QVERIFY(updated.isEmpty());
    QVERIFY(timezone.isEmpty());
    QVERIFY(LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).isEmpty());

    // The manager still serves the next sign-in.
    server_.holdAnswers(QStringLiteral("/connect"), 0);
    // The sign-in reply set at the start still stands, so the name is left empty.
    QCOMPARE(signIn(*manager, QString()).value(0).value<ApiError>(), ApiError::NoError);
}

// A readable list reply that names no server counts as success but replaces nothing: both servers
// stay in memory, and the stored records stay the same.
void TestNetworkManager::serverListWithoutServers()
{
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-lite.xml"));
    const QStringList saved = cachedServerRecords();
    QCOMPARE(saved.size(), 2);
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         fixture(QStringLiteral("serverlist-without-servers.xml")));
    QCOMPARE(serverListReply(*manager).value(0).value<ApiError>(), ApiError::NoError);
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    QCOMPARE(manager->getServers().size(), 2);
    QCOMPARE(cachedServerRecords(), saved);
}

void TestNetworkManager::serverListFailures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::newRow("500") << QByteArray("<r/>") << TestHttpsServer::Fault::ServerError;
    QTest::newRow("untrusted certificate")
        << QByteArray("<r/>") << TestHttpsServer::Fault::UntrustedCertificate;
    // In this row and the next the request itself succeeds and only the reading of the body fails.
    // The caller sees the same error as for a failed request.
    QTest::newRow("not a document") << QByteArray("<html><body>portal") << TestHttpsServer::Fault::None;
    QTest::newRow("empty body") << QByteArray() << TestHttpsServer::Fault::None;
}

void TestNetworkManager::serverListFailures()
{
    QFETCH(QByteArray, body);
    QFETCH(TestHttpsServer::Fault, fault);
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-lite.xml"));
    server_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), body);
    server_.setFault(fault);
    // The shorter limit is set after the good sign-in, so it applies only to the list request that
    // is meant to fail.
    manager->setRequestTimeout(500);
    const QList<QVariant> result = serverListReply(*manager);
    QCOMPARE(result.value(0).value<ApiError>(), ApiError::RequestFailed);
    QVERIFY(!result.value(1).toString().isEmpty());
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    // The servers of the sign-in survive each of the failures, so a user with a bad connection
    // still has a list to choose from.
    QCOMPARE(manager->getServers().size(), 2);
}

// ---- other replies

void TestNetworkManager::update_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("success");
    // The first "upgrade" lacks a link; in the second the last "ver" counts.
    QTest::newRow("upgrade") << S("update.xml") << TestHttpsServer::Fault::None << S("4.0.2")
                             << S("https://dl.example/vantrel-4.exe") << true;
    // The sign-in document carries a version and a link as well, and an update request reads them
    // from it in the same way.
    QTest::newRow("sign-in document") << S("signin-full.xml") << TestHttpsServer::Fault::None << S("9.9.9")
                                      << S("https://dl.example/v.exe") << true;
    // A version without a link is of no use, so it is held back: both texts come out empty, and
    // success is false.
    QTest::newRow("no link") << S("update-without-link.xml") << TestHttpsServer::Fault::None << S("") << S("")
                             << false;
    QTest::newRow("not a document") << S("captive-portal.html") << TestHttpsServer::Fault::None << S("")
                                    << S("") << false;
    QTest::newRow("failed") << S("update.xml") << TestHttpsServer::Fault::NotFound << S("") << S("") << false;
}

void TestNetworkManager::update()
{
    QFETCH(QString, fixtureName);
    QFETCH(TestHttpsServer::Fault, fault);
    QFETCH(QString, version);
    QFETCH(QString, link);
    QFETCH(bool, success);
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), fixture(fixtureName));
    server_.setFault(fault);
    auto manager = makeManager();
    manager->setRequestTimeout(500);
    QSignalSpy spy(manager.get(), &NetworkManager::programUpdate);
    // No sign-in comes first: the request is sent and its reply read without any account having
    // been set.
    manager->programUpdateRequest();
    const QList<QVariant> result = waitFor(spy);
    // The outer parentheses are needed because the preprocessor would take the commas between the
    // braces for separators of the macro's arguments.
    QCOMPARE(result, (QList<QVariant> { version, link, success }));
}

void TestNetworkManager::timezone_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("success");
    QTest::newRow("zone") << S("timezone.xml") << S("Europe/Berlin") << true;
    // The service's N/A is treated like an empty zone: the caller gets an empty text and false,
    // not a zone of that name.
    QTest::newRow("N/A") << S("timezone-na.xml") << S("") << false;
    QTest::newRow("empty zone") << S("timezone-empty.xml") << S("") << false;
    QTest::newRow("no timezone element") << S("buylink.xml") << S("") << false;
    QTest::newRow("not a document") << S("captive-portal.html") << S("") << false;
}

void TestNetworkManager::timezone()
{
    QFETCH(QString, fixtureName);
    QFETCH(QString, zone);
    QFETCH(bool, success);
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("time"), fixture(fixtureName));
    auto manager = makeManager();
    QSignalSpy spy(manager.get(), &NetworkManager::gotIpTimezone);
    manager->ipTimezoneRequest();
    // The signal comes in the failing rows too, so a caller can rely on an answer and need not
    // keep a time limit of its own.
    QCOMPARE(waitFor(spy), (QList<QVariant> { zone, success }));
}

void TestNetworkManager::doublePings()
{
    const QString path = QStringLiteral("/upd/double.xml");
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-full.xml"));
    // Watches for the request at the server and then waits a moment, as the table it loads shows
    // only in the times of the next merge. The record is cleared at each call.
    const auto fetch = [&](const QString& name) {
        server_.setReplyFile(path, QString(), fixture(name));
        server_.clearRequests();
        QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
        manager->pingDoubleServerRequest();
        QVERIFY(received.wait(10000));
        QTest::qWait(200); // the handler runs once the body has arrived
    };
    fetch(QStringLiteral("double.xml"));
    fetch(QStringLiteral("double-other.xml")); // no entry for DE-NL: the earlier one stays

    // Measurements are matched to the known servers by name, so name and time are all that has to
    // be filled in.
    ServerInfo measured;
    measured.name = QStringLiteral("DE-NL");
    measured.ping = 40;
    ServerInfo other;
    other.name = QStringLiteral("US-CA");
    other.ping = 20;
    ServerInfo standard;
    standard.name = QStringLiteral("DE-1"); // has a "q" entry, which is not a "p"
    standard.ping = 30;
    manager->mergePingResults({ measured, other, standard });
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    const QVector<ServerInfo> servers = manager->getServers();
    // The measured 40 ms plus the extra 35 ms from the first table make 75. The second table has
    // no entry for DE-NL and must not wipe out the earlier one.
    QCOMPARE(findServer(servers, QStringLiteral("DE-NL"))->ping, 75);
    QCOMPARE(findServer(servers, QStringLiteral("US-CA"))->ping, 20); // standard server: no extra
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    // DE-1 keeps its plain 30 ms, as only entries of the kind "p" count as extra delay.
    QCOMPARE(manager->getServers().at(0).ping, 30);
}

void TestNetworkManager::mergeLeavesTheStoreAlone()
{
    // Times are not part of the stored records: a merge has nothing to write, and rewriting the
    // settings file (a megabyte with a large catalogue) would stall the window at every round.
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-full.xml"));
    const QString file = LocalSettings::instance()->fileName();
    // Uses the inode number as a mark of the file: replacing a file by renaming a new one over it
    // leaves a different number. A failed stat() gives -1, which the check for a value above 0
    // rules out.
    const auto identity = [&file] {
        struct stat info;
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
    };
    const qint64 before = identity();
    QVERIFY(before > 0);
    ServerInfo measured;
    measured.name = QStringLiteral("US-CA");
    measured.ping = 17;
    manager->mergePingResults({ measured });
    QCOMPARE(identity(), before);
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    // The merge did take effect in memory. Without this check an unchanged file could just as well
    // mean that nothing had been merged.
    QCOMPARE(findServer(manager->getServers(), QStringLiteral("US-CA"))->ping, 17);
}

void TestNetworkManager::buyLink_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("link") << S("buylink.xml") << TestHttpsServer::Fault::None
                          << L({ "https://www.vantrel.net/buy?u=vpn1" });
    // A reply without a link and a failed request both give an empty list, which here means that
    // gotBuyLink is not emitted at all.
    QTest::newRow("no link") << S("buylink-without-link.xml") << TestHttpsServer::Fault::None
                             << QStringList();
    QTest::newRow("failed") << S("buylink.xml") << TestHttpsServer::Fault::ServerError << QStringList();
}

void TestNetworkManager::buyLink()
{
    QFETCH(QString, fixtureName);
    QFETCH(TestHttpsServer::Fault, fault);
    QFETCH(QStringList, links);
    server_.setReplyFile(QStringLiteral("/connect"), QStringLiteral("buy"), fixture(fixtureName));
    server_.setFault(fault);
    auto manager = makeManager();
    manager->setRequestTimeout(300);
    QSignalSpy spy(manager.get(), &NetworkManager::gotBuyLink);
    QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
    manager->getBuyLinkRequest(QStringLiteral("vpn1"));
    // Since a failure emits no signal, the test counts requests at the server instead: one when it
    // answers properly, six when every attempt gets a 500.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), fault == TestHttpsServer::Fault::None ? 1 : 6, 10000);
    // Gives the handler time to read the last reply, and an unwanted signal time to appear, before
    // the list of links is taken.
    QTest::qWait(400);
    QStringList got;
    for (const auto& arguments : spy)
        got << arguments.at(0).toString();
    QCOMPARE(got, links);
}

// ---- cache

// A remembered user's sign-in, saved to the cache as the client leaves it for the next start.
bool TestNetworkManager::signInAndSave()
{
    store()->setValue(settingsKeys::rememberUser, true);
    // The manager is local and so is destroyed before the caller goes on. What the caller finds in
    // the store is all that is left of the session.
    auto manager = makeManager();
    return signIn(*manager, QStringLiteral("signin-full.xml")).value(0).value<ApiError>()
        == ApiError::NoError;
}

void TestNetworkManager::cacheRoundTrip()
{
    QVERIFY(signInAndSave());

    // One server for vpn1, one for vpn2 and two for vpn3, all in one list.
    QCOMPARE(LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).size(), 4);
    const QStringList users = LocalSettings::toStringList(store()->value(settingsKeys::cachedUsers));
    QCOMPARE(users.size(), 3);
    // A user record is login, protected password and expiry, parted by double bars. The expiry is
    // written in UTC with a Z at the end, so it means the same moment if the time zone of the
    // machine changes.
    QVERIFY2(users.at(0).startsWith(QLatin1String("vpn1||"))
                 && users.at(0).endsWith(QLatin1String("||2027-01-01T00:00:00Z")),
             qPrintable(users.at(0)));
    // Neither VPN passwords nor keys are in the file in the clear.
    QFile file(store()->fileName());
    // Reads the settings file itself, because the store's own accessors would not show what is
    // really written on disk.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    for (const QByteArray& secret :
         { QByteArray("vp+ss 1"), QByteArray("pass3"), QByteArray("KEY vpn"), QByteArray("p%2&") })
        QVERIFY2(!raw.contains(secret), secret.constData());

    // No request is made from here on, so everything the new manager knows comes from the store.
    auto reloaded = makeManager();
    QCOMPARE(reloaded->getVpnLogins(), (L({ "vpn1", "vpn2", "vpn3" })));
    QCOMPARE(reloaded->getVpnUser(QStringLiteral("vpn1")).password(), QStringLiteral("vp+ss 1"));
    QCOMPARE(reloaded->getVpnUser(QStringLiteral("vpn2")).password(), QStringLiteral("p%2&;|:2"));
    QCOMPARE(reloaded->getVpnUser(QStringLiteral("vpn2")).expire(), utc(2028));
    // Written in UTC but given back in local time, the same as straight after a sign-in.
    QCOMPARE(reloaded->getVpnUser(QStringLiteral("vpn2")).expire().timeSpec(), Qt::LocalTime);
    QCOMPARE(reloaded->getCertificate(QStringLiteral("vpn2")), QByteArray("CERT vpn2"));
    QCOMPARE(reloaded->getKey(QStringLiteral("vpn1")), QByteArray("KEY vpn1"));
    QVERIFY(reloaded->getConfig().startsWith("client\n"));
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    const QVector<ServerInfo> servers = reloaded->getServers();
    QCOMPARE(servers.size(), 2);
    QCOMPARE(servers.at(0).name, QStringLiteral("DE-NL"));
    QCOMPARE(servers.at(0).password, QStringLiteral("pass3"));
    QCOMPARE(servers.at(0).type, 2);
    QVERIFY(servers.at(0).tcpPorts.isEmpty());
    QCOMPARE(servers.at(0).udpPorts, QStringList { QStringLiteral("1194") });
}

void TestNetworkManager::cacheLoadStartsPings()
{
    // The session is saved while the quick ping program is still set, and that one finds no time.
    // A time seen after the restart can therefore come only from the new manager's own pings.
    QVERIFY(signInAndSave());

    // A restart measures the cached servers at once (real pings of 127.0.0.1), before any request.
    qunsetenv("VANTREL_PING_PROGRAM");
    auto reloaded = makeManager();
    QSignalSpy updated(reloaded.get(), &NetworkManager::serverUpdated);
    QVERIFY(updated.wait(30000));
    // The environment belongs to the whole process, so the quick program is put back for the tests
    // that follow.
    qputenv("VANTREL_PING_PROGRAM", "true");
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    const int measured = findServer(reloaded->getServers(), QStringLiteral("US-CA"))->ping;
    // A time of 0 is what a server shows without a measurement, so even a very short round trip on
    // the local machine has to count as at least 1.
    QVERIFY2(measured >= 1, qPrintable(QString::number(measured)));
}

// Compares with bytes written out by hand. A round trip alone would still pass if both functions
// changed together, and then caches already on disk could no longer be read.
void TestNetworkManager::cacheMapFormat()
{
    QMap<QString, QByteArray> map;
    map.insert(QStringLiteral("a"), "1");
    map.insert(QStringLiteral("b"), "22");
    const QByteArray data = NetworkManager::serializeMap(map);
    const QByteArray expected = QByteArray::fromHex("00000002" // count
                                                    "00000002"
                                                    "0062" // "b", the greater key, first
                                                    "00000002"
                                                    "3232"
                                                    "00000002"
                                                    "0061"
                                                    "00000001"
                                                    "31");
    QCOMPARE(data, expected);
    QCOMPARE(NetworkManager::deserializeMap(data), map);
    QVERIFY(NetworkManager::deserializeMap(QByteArray()).isEmpty());
    // One byte too few is enough to lose everything: a damaged map comes back empty and not with
    // the entries that could still be read.
    QVERIFY(NetworkManager::deserializeMap(data.left(data.size() - 1)).isEmpty());
    // A count far larger than the data behind it also ends in an empty map.
    QVERIFY(NetworkManager::deserializeMap(QByteArray::fromHex("7fffffff00")).isEmpty());
}

void TestNetworkManager::cacheTruncatedKeys()
{
    QMap<QString, QByteArray> map;
    map.insert(QStringLiteral("vpn1"), "value one");
    map.insert(QStringLiteral("vpn2"), "value two");
    const QByteArray data = NetworkManager::serializeMap(map);
    store()->setValue(settingsKeys::cachedCertif, data);
    // The greater key is written first, so the missing three bytes hit only the value of vpn1. The
    // key of vpn2 is expected to be empty all the same, because a damaged map is dropped as a
    // whole; the certificates, stored apart, are not affected.
    store()->setValue(settingsKeys::cachedKeys, data.left(data.size() - 3));
    auto manager = makeManager();
    QCOMPARE(manager->getCertificate(QStringLiteral("vpn1")), QByteArray("value one"));
    QCOMPARE(manager->getKey(QStringLiteral("vpn1")), QByteArray());
    QCOMPARE(manager->getKey(QStringLiteral("vpn2")), QByteArray());
}

void TestNetworkManager::cachePlainPasswords()
{
    // Entries from a store written without protection still give their passwords.
    ServerInfo server;
    server.name = QStringLiteral("DE-1");
    server.ip = QStringLiteral("127.0.0.1");
    server.user = QStringLiteral("vpn1");
    server.password = QStringLiteral("plain-pw");
    server.udpPorts = QStringList { QStringLiteral("1194") };
    store()->setValue(settingsKeys::cachedServers, QStringList { server.toString() });
    // A user entry must have exactly three parts. The first has them, the last one being empty, so
    // its expiry is invalid; the other two have two and four parts and are skipped.
    store()->setValue(settingsKeys::cachedUsers,
                      QStringList { QStringLiteral("vpn1||plain-pw||"), QStringLiteral("broken||entry"),
                                    QStringLiteral("a||b||c||d") });
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn1"));
    auto manager = makeManager();
    QCOMPARE(manager->getVpnLogins(), QStringList { QStringLiteral("vpn1") });
    // A password that was never protected passes through the unprotecting step unchanged.
    QCOMPARE(manager->getVpnUser(QStringLiteral("vpn1")).password(), QStringLiteral("plain-pw"));
    QVERIFY(!manager->getVpnUser(QStringLiteral("vpn1")).expire().isValid());
    QCOMPARE(manager->getServers().size(), 1);
    QCOMPARE(manager->getServers().at(0).password, QStringLiteral("plain-pw"));

    // The next save protects them.
    manager->saveCache();
    const QString saved = LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).value(0);
    QVERIFY(!saved.contains(QLatin1String("plain-pw")));
    QVERIFY(!LocalSettings::toStringList(store()->value(settingsKeys::cachedUsers))
                 .value(0)
                 .contains(QLatin1String("plain-pw")));
}

void TestNetworkManager::cacheOldExpiryIsLocalTime()
{
    // A time without a zone is taken as local time, Z as UTC, and an offset is applied: 12:30 at
    // +02:00 is 10:30 UTC.
    store()->setValue(settingsKeys::cachedUsers,
                      QStringList { QStringLiteral("old||pw||2027-06-01T12:30:00"),
                                    QStringLiteral("new||pw||2027-06-01T12:30:00Z"),
                                    QStringLiteral("off||pw||2027-06-01T12:30:00+02:00"),
                                    QStringLiteral("bad||pw||tomorrow") });
    auto manager = makeManager();
    QCOMPARE(manager->getVpnUser(QStringLiteral("old")).expire(),
             QDateTime(QDate(2027, 6, 1), QTime(12, 30), Qt::LocalTime));
    QCOMPARE(manager->getVpnUser(QStringLiteral("new")).expire(),
             QDateTime(QDate(2027, 6, 1), QTime(12, 30), Qt::UTC));
    QCOMPARE(manager->getVpnUser(QStringLiteral("off")).expire(),
             QDateTime(QDate(2027, 6, 1), QTime(10, 30), Qt::UTC));
    QVERIFY(!manager->getVpnUser(QStringLiteral("bad")).expire().isValid());
    // An expiry that cannot be read makes only the date invalid; the login itself is kept, so all
    // four are there.
    QCOMPARE(manager->getVpnLogins().size(), 4);
}

void TestNetworkManager::cacheResetStoreLoadsNothing()
{
    store()->setValue(settingsKeys::rememberUser, true);
    {
        // The block ends this manager's life before the store is reset. If it lived on, a save on
        // its way out could refill the lists.
        auto manager = makeManager();
        signIn(*manager, QStringLiteral("signin-full.xml"));
    }
    store()->setDefaults(); // writes "" for the cached lists
    auto manager = makeManager();
    QVERIFY(manager->getVpnLogins().isEmpty());
    // With an empty login chosen, a record without a user would match. Were the blank text in the
    // store read as one empty record, getServers() would show it here.
    store()->setValue(settingsKeys::vpnLogin, QString());
    QVERIFY(manager->getServers().isEmpty()); // not one empty record either
    manager->saveCache();
    QVERIFY(LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).isEmpty());
}

void TestNetworkManager::clearData()
{
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-full.xml"));
    // Has to empty both places, the memory and the store: a later manager loads from the store and
    // would bring the old account back.
    manager->clearData();
    QVERIFY(manager->getVpnLogins().isEmpty());
    QVERIFY(manager->getConfig().isEmpty());
    for (const QString& key :
         { settingsKeys::cachedConfig, settingsKeys::cachedCertif, settingsKeys::cachedKeys })
        QVERIFY2(store()->value(key).toByteArray().isEmpty(), qPrintable(key));
    QVERIFY(LocalSettings::toStringList(store()->value(settingsKeys::cachedUsers)).isEmpty());
    QVERIFY(LocalSettings::toStringList(store()->value(settingsKeys::cachedServers)).isEmpty());

    // Another account saves only its own certificates and keys.
    signIn(*manager, QStringLiteral("signin-lite.xml"));
    // The manager is gone before the store is read, so the check sees its final state.
    manager.reset();
    const auto certs
        = NetworkManager::deserializeMap(store()->value(settingsKeys::cachedCertif).toByteArray());
    // The full sign-in had also brought a certificate for vpn2. Only vpn1, from the second
    // sign-in, may be left, or one account's certificates would be saved with another's.
    QCOMPARE(certs.keys(), QStringList { QStringLiteral("vpn1") });
    auto reloaded = makeManager();
    QCOMPARE(reloaded->getVpnLogins(), QStringList { QStringLiteral("vpn1") });
}

void TestNetworkManager::accessors()
{
    auto manager = makeManager();
    signIn(*manager, QStringLiteral("signin-lite.xml"));
    // Asking for an unknown login is allowed and gives an empty user with an invalid expiry.
    QVERIFY(!manager->getVpnUser(QStringLiteral("nobody")).expire().isValid());
    QVERIFY(manager->getVpnUser(QStringLiteral("nobody")).login().isEmpty());
    // The two lookups of "nobody" above have added no user: there is still just the one from the
    // reply.
    QCOMPARE(manager->getVpnUsers().size(), 1);
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("nobody"));
    QVERIFY(manager->getServers().isEmpty());
    // A login without a certificate gets an empty entry, which the next save keeps.
    QVERIFY(manager->getCertificate(QStringLiteral("nobody")).isEmpty());
    manager->saveCache();
    const auto certs
        = NetworkManager::deserializeMap(store()->value(settingsKeys::cachedCertif).toByteArray());
    // QMap gives its keys in ascending order, so "nobody" stands before "vpn1" although it was
    // added later.
    QCOMPARE(certs.keys(), (L({ "nobody", "vpn1" })));
    // The address follows the environment variable set in initTestCase(), always with https in
    // front.
    QCOMPARE(NetworkManager::apiUrl(), QStringLiteral("https://") + server_.hostAndPort());
}

// ---- latency

void TestNetworkManager::mergePingResults()
{
    auto manager = makeManager();
    // The sign-in comes first because a merge only updates servers that are already known. Its own
    // ping batch finds no times, so all of them still stand at 0.
    signIn(*manager, QStringLiteral("signin-full.xml"));
    server_.setReplyFile(QStringLiteral("/upd/double.xml"), QString(), fixture(QStringLiteral("double.xml")));
    QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
    manager->pingDoubleServerRequest();
    QVERIFY(received.wait(10000));
    QTest::qWait(200);

    ServerInfo doubleServer;
    doubleServer.name = QStringLiteral("DE-NL");
    doubleServer.ping = 40;
    // Attached after the sign-in, whose merge signIn() has already waited for, so the single
    // signal counted below belongs to the direct call.
    QSignalSpy updated(manager.get(), &NetworkManager::serverUpdated);
    manager->mergePingResults({ doubleServer });
    // No waiting is needed: the merge emits its signal before it returns.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first(), (QList<QVariant> { QVariant::fromValue(ApiError::NoError), QString() }));
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    // 40 ms measured plus 35 ms from the table make 75.
    QCOMPARE(findServer(manager->getServers(), QStringLiteral("DE-NL"))->ping, 75);
    // Servers without a measurement keep their time.
    QCOMPARE(findServer(manager->getServers(), QStringLiteral("US-CA"))->ping, 0);

    // Only Double VPN servers carry the extra delay, even where a standard one has an entry.
    server_.setReply(QStringLiteral("/upd/double.xml"), QString(),
                     "<double><p p=\"35\">DE-NL</p><p p=\"5\">US-CA</p></double>");
    manager->pingDoubleServerRequest();
    // The same spy can be used again, since wait() returns only for a signal that arrives after
    // the call.
    QVERIFY(received.wait(10000));
    QTest::qWait(200);
    ServerInfo standardServer;
    standardServer.name = QStringLiteral("US-CA");
    standardServer.ping = 20;
    manager->mergePingResults({ standardServer });
    // The table now has 5 ms for US-CA, yet the time stays at 20 and does not become 25, because
    // the server's type decides and not the entry.
    QCOMPARE(findServer(manager->getServers(), QStringLiteral("US-CA"))->ping, 20);
}

void TestNetworkManager::measuredPingsReachServerList()
{
    // End to end: the sign-in starts real pings of 127.0.0.1, and their merge announces the list.
    qunsetenv("VANTREL_PING_PROGRAM");
    auto manager = makeManager();
    // The table is loaded before the sign-in because the extra delay is added when the times are
    // merged. A table that came later would miss this batch.
    server_.setReplyFile(QStringLiteral("/upd/double.xml"), QString(), fixture(QStringLiteral("double.xml")));
    {
        QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
        manager->pingDoubleServerRequest();
        QVERIFY(received.wait(10000));
        QTest::qWait(200);
    }
    QSignalSpy updated(manager.get(), &NetworkManager::serverUpdated);
    QCOMPARE(signIn(*manager, QStringLiteral("signin-full.xml")).value(0).value<ApiError>(),
             ApiError::NoError);
    QVERIFY(!updated.isEmpty() || updated.wait(30000));
    // All servers of the batch are announced together, so one sign-in gives one update and not one
    // per server.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().value(0).value<ApiError>(), ApiError::NoError);
    store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
    const QVector<ServerInfo> servers = manager->getServers();
    const int standard = findServer(servers, QStringLiteral("US-CA"))->ping;
    // The upper bound separates the two cases: a standard server with the extra delay added would
    // show at least 1 + 35 = 36.
    QVERIFY2(standard >= 1 && standard < 35, qPrintable(QString::number(standard)));
    // The Double VPN server, pinged at the same address, carries the extra 35 ms on top.
    const int doubleVpn = findServer(servers, QStringLiteral("DE-NL"))->ping;
    // The bounds are those of the standard server moved up by 35: from 1 + 35 = 36 to below 35 +
    // 35 = 70.
    QVERIFY2(doubleVpn >= 36 && doubleVpn < 70, qPrintable(QString::number(doubleVpn)));
    qputenv("VANTREL_PING_PROGRAM", "true");
}

void TestNetworkManager::failedPingsLeaveDoubleVpnTimesAlone()
{
    // Every ping fails: batch after batch, no server's time changes, and the Double VPN extra
    // delay is never added on top of a time that already carries it.
    qputenv("VANTREL_PING_PROGRAM", "false");
    auto manager = makeManager();
    // The table must be loaded for this test to mean anything: without a known extra delay there
    // would be nothing that could be added by mistake.
    server_.setReplyFile(QStringLiteral("/upd/double.xml"), QString(), fixture(QStringLiteral("double.xml")));
    {
        QSignalSpy received(&server_, &TestHttpsServer::requestReceived);
        manager->pingDoubleServerRequest();
        QVERIFY(received.wait(10000));
        QTest::qWait(200);
    }
    // If the extra delay were added without a measurement, DE-NL would show 35, 70 and 105 after
    // the three batches; it has to stay at 0.
    for (int batch = 0; batch < 3; ++batch) {
        QSignalSpy updated(manager.get(), &NetworkManager::serverUpdated);
        QCOMPARE(signIn(*manager, QStringLiteral("signin-full.xml")).value(0).value<ApiError>(),
                 ApiError::NoError);
        // The merge is announced even if no ping succeeded. signIn() has normally waited for it
        // already, so the spy is checked before any further waiting.
        QVERIFY(!updated.isEmpty() || updated.wait(30000));
        store()->setValue(settingsKeys::vpnLogin, QStringLiteral("vpn3"));
        QCOMPARE(findServer(manager->getServers(), QStringLiteral("DE-NL"))->ping, 0);
        QCOMPARE(findServer(manager->getServers(), QStringLiteral("US-CA"))->ping, 0);
    }
    qputenv("VANTREL_PING_PROGRAM", "true");
}

// The connection check asks a site of its own. It must neither emit the signals of a sign-in or a
// list nor send anything to the API server.
void TestNetworkManager::probeLeavesRequestsAlone()
{
    TestHttpsServer site;
    site.setPlainHttp(true);
    site.setReply(QStringLiteral("/"), QString(), "<html>page</html>");
    QVERIFY(site.start());
    qputenv("VANTREL_PROBE_HOST", site.hostAndPort().toLocal8Bit());
    auto manager = makeManager();
    QSignalSpy auth(manager.get(), &NetworkManager::auth);
    QSignalSpy updated(manager.get(), &NetworkManager::serverUpdated);
    QVERIFY(manager->checkInternetConnection());
    // Leaves time for a signal that comes late, so that the counts of 0 mean something.
    QTest::qWait(200);
    QCOMPARE(auth.count(), 0);
    QCOMPARE(updated.count(), 0);
    QVERIFY(server_.requests().isEmpty());
    site.close();
    // With the site closed the same call has to give false, so the true above came from a real
    // answer and not from a fixed or remembered result.
    QVERIFY(!manager->checkInternetConnection());
}

// All tests run one after the other in a single process, so they share the environment variables
// and the settings store. A test that changes the ping program has to put it back.
QTEST_MAIN(TestNetworkManager)
#include "tst_NetworkManager.moc"
