// PPTP and L2TP dialled through NetworkManager, on a private system bus with a mock NetworkManager
// whose VPN connections the test moves through their states.

#include "core/Log.h"
#include "support/LogLines.h"
#include "support/SystemBusMock.h"
#include "vpn/Connection.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <pwd.h>
#include <unistd.h>

using NmSettings = QMap<QString, QVariantMap>;
// The macro specialises a Qt template, so it stands at global scope, outside the unnamed namespace
// below. It lets a whole settings map travel inside a QVariant.
Q_DECLARE_METATYPE(NmSettings)

namespace {

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettings = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
// The object on which the tests call the mock's own control methods (SetVpnState, SetVpnAddress,
// DropVpn). The client's calls are looked up on kManager instead.
const QString kMockRoot = QStringLiteral("/org/freedesktop");
const QString kPassword = QStringLiteral("Pa55-secret-word");
const QString kPreSharedKey = QStringLiteral("psk-secret-value");
// VANTREL_SOURCE_DIR has to expand to a quoted literal, because it is joined to the path by the
// compiler.
const QString kTemplate = QStringLiteral(VANTREL_SOURCE_DIR "/tests/support/networkmanager_vpn.py");
// Milliseconds allowed for one signal. QSignalSpy::wait() returns as soon as the signal comes, so
// the full time is spent only when a test fails.
const int kWaitMs = 15000;

// NetworkManager's VPN states.
enum : uint { Prepare = 1, Connect = 3, IpConfig = 4, Activated = 5, Failed = 6 };

// Replaces the whole file. The text is on disk when the function returns, since QFile closes and
// flushes in its destructor. QVERIFY leaves only this helper: the test is marked failed, but the
// caller goes on.
void writeFile(const QString& path, const QByteArray& text)
{
    // Makes the parent folders as well, such as lo/statistics below the counters' folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A file that cannot be opened reads as empty. A check that something is absent from a log
// therefore needs another check that the log has content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Name of the effective user, or an empty string if the password database has no entry.
// profileWritten() builds the expected permission "user:NAME:" from it.
QString userName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Every value of a nested D-Bus reply as text, to look for secrets anywhere in it.
QString flatten(const QVariant& value)
{
    // QtDBus leaves nested containers as an undecoded QDBusArgument; the signature tells which
    // cast fits.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        // Each pair ends in a semicolon, so { user: vpn777 } becomes "user=vpn777;". Searching
        // with the semicolon matches the whole value and not just the start of a longer one.
        if (arg.currentSignature() == QLatin1String("a{ss}")) {
            QString text;
            const auto map = qdbus_cast<QMap<QString, QString>>(arg);
            for (auto it = map.begin(); it != map.end(); ++it)
                text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char(';');
            return text;
        }
        // Items are joined by blanks with nothing after the last, so a list of one comes out as
        // that item alone.
        if (arg.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(arg).join(QLatin1Char(' '));
        // Any other container is represented by its type signature only; its contents do not
        // appear in the text.
        return arg.currentSignature();
    }
    // Recursion reaches string maps that sit inside a settings section, such as "data" in "vpn".
    // QVariantMap is sorted by key, so the order of the text is stable.
    if (value.canConvert<QVariantMap>() && value.userType() != QMetaType::QString) {
        QString text;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            text += it.key() + QLatin1Char('=') + flatten(it.value()) + QLatin1Char(';');
        return text;
    }
    return value.toString();
}

} // namespace

// Each test drives two ends: a Connection as the application uses it, and through bus_ the mock
// that plays NetworkManager. A test prepares the bus, the plugin files and the counters first,
// then dials, moves the mock's VPN connection through its states and checks the Connection's
// signals, the logs and the calls the mock recorded. Nothing but the process environment and the
// log paths is shared between tests, and init() sets these anew.
class TestRemoteAccessDialling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noNetworkManager_data();
    void noNetworkManager();
    void noPlugin_data();
    void noPlugin();
    void noSystemBus();
    void dialReachesConnected_data();
    void dialReachesConnected();
    void authenticationFailure();
    void linkDrops();
    void hangUp_data();
    void hangUp();
    void hangUpNotAnswered();
    void profileWritten();
    void valuesRefused_data();
    void valuesRefused();

private:
    bool startNetworkManager();
    void writePlugins(bool pptp, bool l2tp);
    void writeCounters(quint64 received, quint64 sent);
    ServerInfo server(int protocol, const QString& address = QStringLiteral("vpn1.example.net")) const;
    QString activePath();
    QStringList profiles();
    NmSettings settingsOf(const QString& profile);
    void setVpnState(const QString& path, uint state, uint reason = 0);
    QString connectionLog() const { return QString::fromUtf8(readFile(connectionLogPath())); }

    std::unique_ptr<SystemBusMock> bus_;
    // Folder the client is pointed to for plugin descriptions. It is empty until writePlugins()
    // fills it, which stands for a system with no VPN plugin installed.
    std::unique_ptr<QTemporaryDir> plugins_;
    // Takes the place of the system's network statistics folder, so a test can choose the byte
    // counters freely.
    std::unique_ptr<QTemporaryDir> sysfs_;
    std::unique_ptr<LogLines> messages_;
};

// Registers the map types with QtDBus: NmSettings is a{sa{sv}} on the bus, the string map a{ss}.
// Registration lasts for the whole process, so once is enough.
void TestRemoteAccessDialling::initTestCase()
{
    qDBusRegisterMetaType<NmSettings>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
}

// Runs before every test and every data row. The environment has to be complete before a test
// creates its Connection, and a failed check here keeps the test function from running.
void TestRemoteAccessDialling::init()
{
    // Both logs go first, so that a contains() check cannot be met by a line from an earlier test.
    QFile::remove(connectionLogPath());
    QFile::remove(diagnosticLogPath());
    messages_ = std::make_unique<LogLines>(true);
    plugins_ = std::make_unique<QTemporaryDir>();
    sysfs_ = std::make_unique<QTemporaryDir>();
    qputenv("VANTREL_NM_VPN_PLUGIN_DIRS", plugins_->path().toUtf8());
    qputenv("VANTREL_SYSFS_NET", sysfs_->path().toUtf8());
    qputenv("VANTREL_L2TP_PSK", kPreSharedKey.toUtf8());
    bus_ = std::make_unique<SystemBusMock>();
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorString()));
}

// The two folders stay until the next init() assigns new ones, which deletes the old; the last
// pair goes with the test object.
void TestRemoteAccessDialling::cleanup()
{
    bus_.reset();
    messages_.reset();
}

// Kept out of init() because noNetworkManager() needs a bus on which the service is missing. The
// other tests that need NetworkManager call it before they dial.
bool TestRemoteAccessDialling::startNetworkManager()
{
    return bus_->startTemplate(kTemplate, kNm);
}

// The plugins' description files, as the distribution's packages install them.
void TestRemoteAccessDialling::writePlugins(bool pptp, bool l2tp)
{
    if (pptp)
        writeFile(
            plugins_->filePath(QStringLiteral("nm-pptp-service.name")),
            "[VPN Connection]\nname=pptp\nservice=org.freedesktop.NetworkManager.pptp\n"
            "program=/usr/lib/NetworkManager/nm-pptp-service\n\n[libnm]\nplugin=libnm-vpn-plugin-pptp.so\n");
    if (l2tp)
        writeFile(
            plugins_->filePath(QStringLiteral("nm-l2tp-service.name")),
            "[VPN Connection]\nname=l2tp\nservice=org.freedesktop.NetworkManager.l2tp\n"
            "program=/usr/lib/NetworkManager/nm-l2tp-service\n\n[libnm]\nplugin=libnm-vpn-plugin-l2tp.so\n");
}

// The counters of "lo", the interface of 127.0.0.1, which the mock gives the VPN connection.
void TestRemoteAccessDialling::writeCounters(quint64 received, quint64 sent)
{
    // Same form as the kernel's files: a decimal number and a line break. The values are 64 bits
    // wide here, which lets a test write counters above 2^32.
    writeFile(sysfs_->filePath(QStringLiteral("lo/statistics/rx_bytes")),
              QByteArray::number(received) + '\n');
    writeFile(sysfs_->filePath(QStringLiteral("lo/statistics/tx_bytes")), QByteArray::number(sent) + '\n');
}

// Protocol 0 is PPTP and 1 is L2TP. The user name stored here is not the one that reaches the
// profile: profileWritten() passes another login to connectToServer() and finds that one.
ServerInfo TestRemoteAccessDialling::server(int protocol, const QString& address) const
{
    ServerInfo info;
    info.name = QStringLiteral("nl-1");
    info.flag = QStringLiteral("nl");
    info.ip = address;
    info.user = QStringLiteral("vpn12345");
    info.password = kPassword;
    info.protocol = protocol;
    return info;
}

// Gives the object path that setVpnState() and DropVpn need, or an empty string when nothing is
// active. It is read after dialling, as the mock has no VPN connection before.
QString TestRemoteAccessDialling::activePath()
{
    const QDBusMessage reply
        = bus_->call(kNm, kManager, QStringLiteral("Get"), { kNm, QStringLiteral("ActiveConnections") },
                     QStringLiteral("org.freedesktop.DBus.Properties"));
    // Properties.Get wraps its result in a variant, so the list is unpacked in steps: first
    // argument, QDBusVariant, the QDBusArgument inside, then the object paths.
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(
        reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>());
    return paths.isEmpty() ? QString() : paths.last().path();
}

// Paths of all stored profiles. ListConnections returns the array directly, so the variant layer
// that activePath() removes does not occur here.
QStringList TestRemoteAccessDialling::profiles()
{
    const QDBusMessage reply = bus_->call(kNm, kSettings, QStringLiteral("ListConnections"), {},
                                          QStringLiteral("org.freedesktop.NetworkManager.Settings"));
    QStringList result;
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0)))
        result << path.path();
    return result;
}

// Decodes the two outer levels, section and key. Values that are containers themselves stay packed
// and are read with flatten(). Secrets are asked for separately, with GetSecrets.
NmSettings TestRemoteAccessDialling::settingsOf(const QString& profile)
{
    const QDBusMessage reply
        = bus_->call(kNm, profile, QStringLiteral("GetSettings"), {},
                     QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"));
    return qdbus_cast<NmSettings>(reply.arguments().value(0));
}

// State and reason are uint because D-Bus types are strict and a signed int would be sent as
// another type. The reply shows only that the mock took the state; tests wait for the Connection's
// own signals.
void TestRemoteAccessDialling::setVpnState(const QString& path, uint state, uint reason)
{
    const QDBusMessage reply
        = bus_->call(kNm, kMockRoot, QStringLiteral("SetVpnState"), { path, state, reason });
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// The rows differ only in the opening log line. The error text that follows names PPTP for both
// protocols.
void TestRemoteAccessDialling::noNetworkManager_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("start");
    QTest::newRow("PPTP") << 0 << QStringLiteral("Do connect to PPTP");
    QTest::newRow("L2TP") << 1 << QStringLiteral("Do connect to L2TP");
}

// A bus without NetworkManager: no device to dial with.
void TestRemoteAccessDialling::noNetworkManager()
{
    QFETCH(int, protocol);
    QFETCH(QString, start);
    // With both plugins present, the missing NetworkManager is the only reason left for the
    // failure.
    writePlugins(true, true);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy logs(&connection, &Connection::logUpdate);
    // The last argument is the configuration file of an OpenVPN connection; these protocols have
    // none.
    connection.connectToServer(server(protocol), QStringLiteral("vpn12345"), kPassword, QString());
    QVERIFY(!connection.isConnected());
    // wait() counts only signals emitted after it is called, so the error has to come from the
    // event loop and not from within connectToServer().
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Unable to find device with VPN PPTP"));
    // The second log line may arrive after the error signal, hence the repeated check.
    QTRY_COMPARE(logs.size(), 2);
    QCOMPARE(logs.at(0).first().toString(), start);
    QCOMPARE(logs.at(1).first().toString(), QStringLiteral("Unable to find device with VPN PPTP"));
    QVERIFY(connectionLog().contains(QStringLiteral("Unable to find device with VPN PPTP")));
}

// The rows with only the other protocol's plugin show that the search is for the matching plugin,
// not for just any plugin.
void TestRemoteAccessDialling::noPlugin_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("pptpPlugin");
    QTest::addColumn<bool>("l2tpPlugin");
    QTest::newRow("PPTP, no plugin") << 0 << false << false;
    QTest::newRow("PPTP, only the L2TP plugin") << 0 << false << true;
    QTest::newRow("L2TP, no plugin") << 1 << false << false;
    QTest::newRow("L2TP, only the PPTP plugin") << 1 << true << false;
}

// NetworkManager runs but cannot serve the protocol: nothing is written, nothing dialled.
void TestRemoteAccessDialling::noPlugin()
{
    QFETCH(int, protocol);
    QFETCH(bool, pptpPlugin);
    QFETCH(bool, l2tpPlugin);
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(pptpPlugin, l2tpPlugin);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    connection.connectToServer(server(protocol), QStringLiteral("vpn12345"), kPassword, QString());
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Unable to find device with VPN PPTP"));
    QVERIFY(!connection.isConnected());
    // The refusal has to come before the profile is stored, otherwise a useless entry would remain
    // in the user's NetworkManager.
    QVERIFY(profiles().isEmpty());
    QVERIFY(bus_->methodCalls(kNm, kManager, QStringLiteral("ActivateConnection")).isEmpty());
}

// No system bus at all: an error of the bus, with its number.
void TestRemoteAccessDialling::noSystemBus()
{
    QTemporaryDir nowhere;
    // The folder exists but holds no socket, so connecting fails at once. This must be set before
    // the Connection is made; the private bus itself keeps running.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + nowhere.filePath(QStringLiteral("no-socket")).toUtf8());
    writePlugins(true, true);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy logs(&connection, &Connection::logUpdate);
    // Must come before the dial that triggers the warning. It also acts as a check: Qt Test fails
    // the test if the announced message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no system bus")));
    connection.connectToServer(server(0), QStringLiteral("vpn12345"), kPassword, QString());
    QVERIFY(errors.wait(kWaitMs));
    // The signal carries the bare text, while the log line adds the number.
    QCOMPARE(errors.first().first().toString(), QStringLiteral("RasEnumDevices return error code"));
    // A single line, as the failure comes before "Do connect to ..." is logged.
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs.first().first().toString(), QStringLiteral("RasEnumDevices return error code: 1"));
    QVERIFY(connectionLog().contains(QStringLiteral("RasEnumDevices return error code: 1")));
    QVERIFY(!connectionLog().contains(QStringLiteral("Do connect")));
    QVERIFY(!connection.isConnected());
}

// The service names are those in the files of writePlugins(); the profile has to name the one that
// belongs to the protocol.
void TestRemoteAccessDialling::dialReachesConnected_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("service");
    QTest::newRow("PPTP") << 0 << QStringLiteral("Do connect to PPTP")
                          << QStringLiteral("org.freedesktop.NetworkManager.pptp");
    QTest::newRow("L2TP") << 1 << QStringLiteral("Do connect to L2TP")
                          << QStringLiteral("org.freedesktop.NetworkManager.l2tp");
}

// The whole road to a held link and its traffic figures: the first sample only sets the base, each
// later one gives the growth, in 32-bit steps that survive a wrap of the counters.
void TestRemoteAccessDialling::dialReachesConnected()
{
    QFETCH(int, protocol);
    QFETCH(QString, start);
    QFETCH(QString, service);
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    // Written before the dial so that the first sample already finds a base of 1000 and 500.
    writeCounters(1000, 500);
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy figures(&connection, &Connection::statisticsChanged);
    connection.connectToServer(server(protocol), QStringLiteral("vpn12345"), kPassword, QString());
    QVERIFY(connection.isConnected()); // held from the dial on
    // Read without waiting: the activation has to be under way when connectToServer() returns.
    const QString active = activePath();
    QVERIFY(!active.isEmpty());
    const QList<QVariantList> activations
        = bus_->methodCalls(kNm, kManager, QStringLiteral("ActivateConnection"));
    QCOMPARE(activations.size(), 1);
    // The first argument of ActivateConnection is the profile to dial, which must be the one just
    // stored.
    QCOMPARE(activations.first().first().value<QDBusObjectPath>().path(), profiles().value(0));
    QCOMPARE(settingsOf(profiles().value(0))
                 .value(QStringLiteral("vpn"))
                 .value(QStringLiteral("service-type"))
                 .toString(),
             service);

    setVpnState(active, Prepare);
    setVpnState(active, Connect);
    // The address is given before Activated, so it is there when the client learns that the link
    // is up. It also leads to the interface whose counters are read.
    QVERIFY(
        bus_->call(kNm, kMockRoot, QStringLiteral("SetVpnAddress"), { active, QStringLiteral("127.0.0.1") })
            .type()
        == QDBusMessage::ReplyMessage);
    setVpnState(active, IpConfig);
    setVpnState(active, Activated);
    QVERIFY(connected.wait(kWaitMs));
    const QString log = connectionLog();
    QVERIFY2(log.contains(start), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("OpenPort: Ok")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("ConnectDevice: Ok")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Connected: Ok")), qPrintable(log));
    QCOMPARE(connection.localIpAddress(), QStringLiteral("127.0.0.1"));

    // The latest signal as numbers, in the order received growth, sent growth, received total,
    // sent total.
    auto lastFigures = [&] {
        QList<double> values;
        for (const QVariant& v : figures.last())
            values << v.toDouble();
        return values;
    };
    // The first sample sets the base and emits nothing: the first figures are those of the second.
    QVERIFY(figures.wait(kWaitMs));
    // The counters did not change between the first two samples, so the growth is 0 while the
    // totals already show 1000 and 500.
    QCOMPARE(lastFigures(), (QList<double> { 0, 0, 1000, 500 }));
    writeCounters(1500, 900);
    QVERIFY(figures.wait(kWaitMs));
    // 1500 - 1000 = 500 received and 900 - 500 = 400 sent.
    QCOMPARE(lastFigures(), (QList<double> { 500, 400, 1500, 900 }));
    // This value is 296 below 2^32. The wait that follows lets a sample take it as the new base
    // before the counter is moved past the limit.
    writeCounters(4294967000ULL, 900);
    QVERIFY(figures.wait(kWaitMs));
    writeCounters(4294967296ULL + 200, 900); // the received counter passes 2^32
    QVERIFY(figures.wait(kWaitMs));
    // 2^32 + 200 is 200 in 32 bits. The growth is 296 up to the limit plus 200 after it, 496 in
    // all; the received total shows the 32-bit value 200.
    QCOMPARE(lastFigures(), (QList<double> { 496, 0, 200, 900 }));

    QCOMPARE(connected.size(), 1);
    QVERIFY(errors.isEmpty());
    QVERIFY(connection.isConnected());
    // The pre-shared key belongs to L2TP only. It must reach NetworkManager as a secret, so it is
    // read back with GetSecrets; profileWritten() checks that the ordinary settings do not show
    // it.
    if (protocol == 1) {
        const QDBusMessage secrets
            = bus_->call(kNm, profiles().value(0), QStringLiteral("GetSecrets"), { QStringLiteral("vpn") },
                         QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"));
        QVERIFY(flatten(qdbus_cast<NmSettings>(secrets.arguments().value(0)).value(QStringLiteral("vpn")))
                    .contains(QStringLiteral("ipsec-psk=") + kPreSharedKey + QLatin1Char(';')));
    }
}

// A refused login ends the dial at "Authenticate" with NetworkManager's reason as the text.
void TestRemoteAccessDialling::authenticationFailure()
{
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy connected(&connection, &Connection::connected);
    connection.connectToServer(server(0), QStringLiteral("vpn12345"), kPassword, QString());
    const QString active = activePath();
    setVpnState(active, Prepare);
    setVpnState(active, Connect);
    setVpnState(active, Failed, 10); // login failed
    QVERIFY(errors.wait(kWaitMs));
    const QString text = QStringLiteral("Authenticate: Authentication to the VPN server failed");
    QCOMPARE(errors.first().first().toString(), text);
    // Checked without another wait: disconnected has to be out by the time the error has been
    // handled.
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(!connection.isConnected());
    QVERIFY(connected.isEmpty());
    QVERIFY2(connectionLog().contains(text), qPrintable(connectionLog()));
}

// A link that goes away by itself is noticed by the statistics timer.
void TestRemoteAccessDialling::linkDrops()
{
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    connection.connectToServer(server(0), QStringLiteral("vpn12345"), kPassword, QString());
    const QString active = activePath();
    // Connect and IpConfig are left out here, so the client must not depend on seeing each state
    // on the way to Activated.
    setVpnState(active, Prepare);
    setVpnState(active, Activated);
    QVERIFY(connected.wait(kWaitMs));
    QVERIFY(bus_->call(kNm, kMockRoot, QStringLiteral("DropVpn"), { active, 3u }).type()
            == QDBusMessage::ReplyMessage);
    QVERIFY(disconnected.wait(kWaitMs));
    QCOMPARE(disconnected.first().first().toBool(), false);
    QVERIFY(!connection.isConnected());
    QVERIFY(errors.isEmpty());
    // The link is already gone, so the client must not ask NetworkManager to end it.
    QVERIFY(bus_->methodCalls(kNm, kManager, QStringLiteral("DeactivateConnection")).isEmpty());
}

// Both rows share one test because the outcome is the same; only the number of connected signals
// differs, 0 or 1.
void TestRemoteAccessDialling::hangUp_data()
{
    QTest::addColumn<bool>("reachConnected");
    QTest::newRow("while dialling") << false;
    QTest::newRow("while connected") << true;
}

// The user's disconnection deactivates the connection and ends the dial without an error.
void TestRemoteAccessDialling::hangUp()
{
    QFETCH(bool, reachConnected);
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    connection.connectToServer(server(1), QStringLiteral("vpn12345"), kPassword, QString());
    const QString active = activePath();
    setVpnState(active, Prepare);
    if (reachConnected) {
        setVpnState(active, Activated);
        QVERIFY(connected.wait(kWaitMs));
    }
    connection.disconnectFromServer(true);
    // No event loop runs between the call and this check, so disconnected must be emitted before
    // disconnectFromServer() returns.
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.first().first().toBool(), false);
    QVERIFY(!connection.isConnected());
    const QList<QVariantList> calls
        = bus_->methodCalls(kNm, kManager, QStringLiteral("DeactivateConnection"));
    QCOMPARE(calls.size(), 1);
    // The call has to name the active connection, not the stored profile.
    QCOMPARE(calls.first().first().value<QDBusObjectPath>().path(), active);
    // The state changes that the deactivation announced are served; they report nothing.
    QCoreApplication::processEvents();
    // Delivers events that were posted while the line above was working, so that a late second
    // signal would show in the checks below.
    QCoreApplication::sendPostedEvents();
    QVERIFY(errors.isEmpty());
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(connected.size(), reachConnected ? 1 : 0);
}

// A NetworkManager that takes the request but never ends the connection does not hold the client.
void TestRemoteAccessDialling::hangUpNotAnswered()
{
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    // Replaces the mock's method by one that takes an object path and has no code: the call is
    // answered, but no state changes. It is still recorded, which the count at the end relies on.
    QVERIFY(
        bus_->call(kNm, kManager, QStringLiteral("AddMethod"),
                   { kNm, QStringLiteral("DeactivateConnection"), QStringLiteral("o"), QString(), QString() })
            .type()
        == QDBusMessage::ReplyMessage);
    Connection connection;
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    connection.connectToServer(server(0), QStringLiteral("vpn12345"), kPassword, QString());
    setVpnState(activePath(), Prepare);
    connection.disconnectFromServer(true);
    QCOMPARE(disconnected.size(), 1);
    QVERIFY(!connection.isConnected());
    QCOMPARE(bus_->methodCalls(kNm, kManager, QStringLiteral("DeactivateConnection")).size(), 1);
}

// One profile "Vantrel", rewritten by each dial, only for this user, never connected by itself,
// and no secret where it can be read.
void TestRemoteAccessDialling::profileWritten()
{
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    Connection connection;
    // L2TP comes first because the ipsec items checked below exist only for it.
    connection.connectToServer(server(1, QStringLiteral("vpn1.example.net")), QStringLiteral("vpn12345"),
                               kPassword, QString());
    QCOMPARE(profiles().size(), 1);
    const QString profile = profiles().first();
    NmSettings settings = settingsOf(profile);
    const QVariantMap conn = settings.value(QStringLiteral("connection"));
    QCOMPARE(conn.value(QStringLiteral("id")).toString(), QStringLiteral("Vantrel"));
    QCOMPARE(conn.value(QStringLiteral("type")).toString(), QStringLiteral("vpn"));
    QCOMPARE(conn.value(QStringLiteral("autoconnect")).toBool(), false);
    // A missing key also reads as false in the line above, so its presence is checked separately.
    // NetworkManager connects a profile by itself when the key is absent.
    QVERIFY(conn.contains(QStringLiteral("autoconnect")));
    QCOMPARE(flatten(conn.value(QStringLiteral("permissions"))), QStringLiteral("user:%1:").arg(userName()));
    const QString data = flatten(settings.value(QStringLiteral("vpn")).value(QStringLiteral("data")));
    // With EAP, PAP, CHAP and MS-CHAP refused, MS-CHAPv2 is the one login method left; it also
    // supplies the keys that MPPE encryption needs.
    for (const QString& item : { QStringLiteral("gateway=vpn1.example.net"), QStringLiteral("user=vpn12345"),
                                 QStringLiteral("refuse-eap=yes"), QStringLiteral("refuse-pap=yes"),
                                 QStringLiteral("refuse-chap=yes"), QStringLiteral("refuse-mschap=yes"),
                                 QStringLiteral("require-mppe=yes"), QStringLiteral("require-mppe-128=yes"),
                                 QStringLiteral("ipsec-enabled=yes"), QStringLiteral("password-flags=0"),
                                 QStringLiteral("ipsec-psk-flags=0") })
        QVERIFY2(data.contains(item + QLatin1Char(';')), qPrintable(data));
    // Refusing this one as well would leave no method to log in with.
    QVERIFY2(!data.contains(QStringLiteral("refuse-mschapv2")), qPrintable(data));
    const QVariantMap ipv4 = settings.value(QStringLiteral("ipv4"));
    QCOMPARE(ipv4.value(QStringLiteral("method")).toString(), QStringLiteral("auto"));
    // An absent key passes too, and means the same to NetworkManager: the VPN may take the default
    // route.
    QCOMPARE(ipv4.value(QStringLiteral("never-default")).toBool(), false);

    // A second dial, to another server with another login, rewrites the same profile.
    connection.disconnectFromServer(true);
    // Protocol, address and login all change at once, so any value left over from the first dial
    // would show.
    connection.connectToServer(server(0, QStringLiteral("203.0.113.7")), QStringLiteral("vpn777"), kPassword,
                               QString());
    // The same single path proves that the profile was updated in place and not deleted and added
    // again or duplicated.
    QCOMPARE(profiles(), QStringList { profile });
    settings = settingsOf(profile);
    // Flattens the whole section this time, since service-type lies beside "data" and not in it.
    const QString again = flatten(settings.value(QStringLiteral("vpn")));
    QVERIFY2(again.contains(QStringLiteral("gateway=203.0.113.7;")), qPrintable(again));
    QVERIFY2(again.contains(QStringLiteral("user=vpn777;")), qPrintable(again));
    QVERIFY2(again.contains(QStringLiteral("service-type=org.freedesktop.NetworkManager.pptp;")),
             qPrintable(again));
    connection.disconnectFromServer(true);

    QString readable;
    for (auto it = settings.begin(); it != settings.end(); ++it)
        readable += flatten(it.value());
    const QString diagnostic = QString::fromUtf8(readFile(diagnosticLogPath()));
    // An empty log would pass the search for secrets without proving anything.
    QVERIFY(!diagnostic.isEmpty());
    for (const QString& secret : { kPassword, kPreSharedKey }) {
        QVERIFY(!readable.contains(secret));
        QVERIFY(!diagnostic.contains(secret));
        QVERIFY(!connectionLog().contains(secret));
        QVERIFY(!messages_->lines().join(QLatin1Char('\n')).contains(secret));
    }
}

// Each row spoils one of the two values and keeps the other plain, so a refusal can be put down to
// that value.
void TestRemoteAccessDialling::valuesRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("login");
    QTest::newRow("address with a line break")
        << QStringLiteral("vpn1.example.net\nx") << QStringLiteral("vpn1");
    QTest::newRow("address with a blank") << QStringLiteral("vpn1 example") << QStringLiteral("vpn1");
    QTest::newRow("empty address") << QString() << QStringLiteral("vpn1");
    QTest::newRow("login with a blank") << QStringLiteral("vpn1.example.net") << QStringLiteral("vpn 1");
    QTest::newRow("login with a quote") << QStringLiteral("vpn1.example.net") << QStringLiteral("vpn\"1");
    QTest::newRow("empty login") << QStringLiteral("vpn1.example.net") << QString();
}

// Values from the service and the login go into the profile only when they are plain.
void TestRemoteAccessDialling::valuesRefused()
{
    QFETCH(QString, address);
    QFETCH(QString, login);
    QVERIFY2(startNetworkManager(), qPrintable(bus_->errorString()));
    writePlugins(true, true);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy logs(&connection, &Connection::logUpdate);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("entry was not written")));
    // The spoiled login goes in as the argument; the one inside the ServerInfo stays plain.
    connection.connectToServer(server(0, address), login, kPassword, QString());
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QStringLiteral("RasSetEntryProperties return error code"));
    QTRY_COMPARE(logs.size(), 2);
    QCOMPARE(logs.last().first().toString(), QStringLiteral("RasSetEntryProperties return error code"));
    // The values are checked before anything is stored, so a refused dial leaves no profile
    // behind.
    QVERIFY(profiles().isEmpty());
    QVERIFY(!connection.isConnected());
}

// Runs with a QCoreApplication: the signals and D-Bus need an event loop, but no display is
// required. The moc file is included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestRemoteAccessDialling)
#include "tst_RemoteAccessDialling.moc"
