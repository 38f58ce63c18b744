// The demo service program as a newcomer meets it: it comes up on this machine only, the API client
// signs in to its demo account and gets logins, servers, certificates and the template, a real
// OpenVPN connection through its helper and servers works, and however it is stopped it leaves no
// OpenVPN, stunnel or helper behind and removes its files. Needs root.

#include "support/ChildProcess.h"
#include "support/OpenVpnTestServer.h"
#include "support/ProcessTable.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"
#include "updater/SoftwareUpdater.h"
#include "vpn/Connection.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/StunnelManager.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// The build must define VANTREL_DEMO_SERVICE as a string literal; initTestCase() checks that it
// names an executable.
const QString kProgram = QStringLiteral(VANTREL_DEMO_SERVICE);

QMap<QString, QString> readEnvironment(const QString& path)
{
    QMap<QString, QString> variables;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return variables;
    static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)='([^']*)'$"));
    for (const QString& text :
         QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            variables.insert(match.captured(1), match.captured(2));
    }
    return variables;
}

// Inode numbers of the sockets a process holds open, taken from its /proc fd links.
// boundAddresses() looks them up in the kernel's socket tables, which name sockets by inode and
// not by process.
QSet<QString> socketInodes(qint64 pid)
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // A socket's link points to no real file, and QDir lists such broken links only with
    // QDir::System.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // Not anchored at the start, because symLinkTarget() makes the target absolute:
        // "socket:[4711]" comes back with the fd folder in front of it.
        static const QRegularExpression socket(QStringLiteral("socket:\\[(\\d+)\\]$"));
        const QRegularExpressionMatch match = socket.match(target);
        if (match.hasMatch())
            inodes.insert(match.captured(1));
    }
    return inodes;
}

// Local addresses ("0100007F:1F90") of the listening TCP and bound UDP sockets with these inodes, as
// the network namespace of the process pid sees them.
QStringList boundAddresses(qint64 pid, const QSet<QString>& inodes)
{
    QStringList addresses;
    for (const QString& table :
         { QStringLiteral("tcp"), QStringLiteral("tcp6"), QStringLiteral("udp"), QStringLiteral("udp6") }) {
        QFile file(QStringLiteral("/proc/%1/net/").arg(pid) + table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first line of each table holds the column titles.
        file.readLine();
        while (!file.atEnd()) {
            const QStringList fields
                = QString::fromLatin1(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Field 1 is the local address, field 3 the state and field 9 the inode; shorter lines
            // cannot be matched to a socket.
            if (fields.size() < 10 || !inodes.contains(fields.at(9)))
                continue;
            // 0A is the kernel's code for a listening TCP socket. This leaves out established
            // connections; UDP has no listening state, so its sockets are taken whatever their
            // state.
            const bool listening = fields.at(3) == QLatin1String("0A");
            if (table.startsWith(QLatin1String("udp")) || listening)
                addresses << table + QLatin1Char(' ') + fields.at(1);
        }
    }
    return addresses;
}

int countNamed(const QList<ProcessEntry>& processes, const QString& name)
{
    int count = 0;
    for (const ProcessEntry& process : processes)
        count += process.name == name ? 1 : 0;
    return count;
}

// Compares the name as well as the pid, because the kernel may give the pid of an ended process to
// a new one.
bool isAlive(const ProcessEntry& process)
{
    for (const ProcessEntry& now : ProcessTable::all()) {
        if (now.pid == process.pid && now.name == process.name)
            return true;
    }
    return false;
}

} // namespace

// Each case starts a demo of its own with startDemo(), and Qt Test calls cleanup() after each test
// function and data row, even a failed one, so no demo runs on into the next case. The folder dir_
// is shared by all cases, with the same file names each time.
class TestDemoService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void servesTheDemoAccount();
    void offersASignedUpdate();
    void connectsThroughTheDemo_data();
    void connectsThroughTheDemo();
    void stopsEverything_data();
    void stopsEverything();

private:
    // Starts the program (through a shell that stays its parent when viaShell) and waits for its
    // environment file.
    bool startDemo(bool viaShell, const QStringList& extra = {});
    void stopDemo();

    QTemporaryDir dir_;
    // The demo itself, or the shell that started it; signals meant for the demo therefore go to
    // demoPid_.
    ChildProcess process_;
    // 0 while there is no demo to signal. It must never reach kill() as 0, which would signal the
    // test's own process group.
    qint64 demoPid_ = 0;
    QMap<QString, QString> environment_;
};

void TestDemoService::initTestCase()
{
    // A skip in initTestCase() skips the whole test program, not just this function.
    if (geteuid() != 0)
        QSKIP("needs root: the demo's OpenVPN servers make tun devices");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    QVERIFY(QFileInfo(kProgram).isExecutable());
    QVERIFY(dir_.isValid());
    // QSignalSpy can record the argument of auth() only when its type is registered.
    qRegisterMetaType<NetworkManager::ApiError>();
}

void TestDemoService::cleanup()
{
    stopDemo();
}

bool TestDemoService::startDemo(bool viaShell, const QStringList& extra)
{
    const QString envFile = dir_.filePath(QStringLiteral("demo.env"));
    // A file left by an earlier case must not pass for this start.
    QFile::remove(envFile);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The file is emptied at each start; stopsEverything() reads the demo's last words from it.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("demo-output.txt")));
    // sh takes the arguments after the script as $0 and $1, here the program and the environment
    // file, so no path needs quoting inside the script. "& wait" keeps the shell alive as the
    // demo's parent. The extra arguments are passed only in the direct start.
    if (viaShell)
        process_.start(
            QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("\"$0\" --env-file \"$1\" & wait"), kProgram, envFile });
    else
        process_.start(kProgram, QStringList { QStringLiteral("--env-file"), envFile } + extra);
    QDeadlineTimer deadline(60000);
    // The environment file is the sign that the demo is up. If the process ends first there is no
    // point in waiting out the 60 seconds. qWait() runs the event loop, which also keeps
    // process_.state() up to date.
    while (!QFile::exists(envFile)) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    // process_ would give the shell's pid when viaShell is set. The shell has the file's path
    // among its arguments too, so the name decides which of the two is the demo.
    for (const ProcessEntry& entry : ProcessTable::withArgumentContaining(envFile)) {
        if (entry.name.startsWith(QLatin1String("vantrel-demo")))
            demoPid_ = entry.pid;
    }
    environment_ = readEnvironment(envFile);
    // The client classes run inside this process, so the variables are set here, before the cases
    // create their client objects.
    for (auto it = environment_.cbegin(); it != environment_.cend(); ++it)
        qputenv(it.key().toLatin1().constData(), it.value().toUtf8());
    return demoPid_ > 0;
}

// Does nothing when nothing runs, so cleanup() can call it after skipped or finished cases.
// SIGTERM goes to the demo and lets it clean up; a shell in between ends by itself once its wait
// returns. Only if process_ is still there after 20 seconds is it killed.
void TestDemoService::stopDemo()
{
    if (demoPid_ > 0)
        ::kill(static_cast<pid_t>(demoPid_), SIGTERM);
    demoPid_ = 0;
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(20000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void TestDemoService::servesTheDemoAccount()
{
    QVERIFY(startDemo(false));
    const QStringList names { QStringLiteral("VANTREL_API_HOST"), QStringLiteral("VANTREL_CA_FILE"),
                              QStringLiteral("VANTREL_HELPER_SOCKET"), QStringLiteral("VANTREL_PROBE_HOST"),
                              QStringLiteral("VANTREL_STUNNEL_PORT") };
    // QMap returns its keys sorted, so the list above must stay in alphabetical order. The exact
    // match also shows that no update variables are set without --offer-update.
    QCOMPARE(environment_.keys(), names);
    QVERIFY(environment_.value(QStringLiteral("VANTREL_API_HOST")).startsWith(QLatin1String("127.0.0.1:")));
    QVERIFY(environment_.value(QStringLiteral("VANTREL_PROBE_HOST")).startsWith(QLatin1String("127.0.0.1:")));

    // Every socket the demo and its servers listen on or bind is on 127.0.0.1.
    // Every socket the demo and its servers listen on or bind is on 127.0.0.1 or, for the VPN servers,
    // on the address of the demo's own network namespace, which only a veth pair on this host reaches.
    QStringList bound = boundAddresses(demoPid_, socketInodes(demoPid_));
    // Each child is looked up through its own pid, because a child in another network namespace
    // does not appear in the demo's socket tables.
    for (const ProcessEntry& child : ProcessTable::childrenOf(demoPid_))
        bound += boundAddresses(child.pid, socketInodes(child.pid));
    QVERIFY(bound.size() >= 7); // the API, two UDP and two TCP OpenVPN servers, two stunnel servers

    NetworkManager api;
    QSignalSpy auth(&api, &NetworkManager::auth);
    api.authRequest(QStringLiteral("demo"), QStringLiteral("wrong"));
    QVERIFY(auth.wait(20000));
    // takeFirst() empties the spy, so the next check sees the answer to the second sign-in and not
    // this one again.
    QCOMPARE(auth.takeFirst().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::AuthFailed);

    api.authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(auth.wait(20000));
    QCOMPARE(auth.takeFirst().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
    QCOMPARE(api.getVpnLogins(), (QStringList { QStringLiteral("vpn1"), QStringLiteral("vpn2") }));
    for (const VpnUser& user : api.getVpnUsers()) {
        QVERIFY(!user.password().isEmpty());
        QVERIFY(user.expire() > QDateTime::currentDateTime());
        QVERIFY(api.getCertificate(user.login()).startsWith("-----BEGIN CERTIFICATE-----"));
        QVERIFY(api.getKey(user.login()).contains("PRIVATE KEY-----"));
    }
    // The line break in front makes sure that each marker begins a line, not just that it occurs
    // somewhere.
    for (const char* line : { "\n#udp ", "\n#tcp ", "\n#stealth ", "<ca>" })
        QVERIFY2(api.getConfig().contains(line), line);

    // getServers() takes no login, so the login is chosen through the settings first; the loop
    // below does the same for each login and expects that login's password in the entries.
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, api.getVpnLogins().value(0));
    const QString serverIp = api.getServers().value(0).ip;
    QVERIFY(!serverIp.isEmpty());
    // For an address other than loopback, ask the kernel which device leads there. " dev vtr41h0 "
    // passes, " dev eth0 " does not: traffic to the VPN servers must stay on the veth pair.
    if (serverIp != QLatin1String("127.0.0.1")) {
        QProcess route;
        route.setProcessChannelMode(QProcess::MergedChannels);
        route.start(QStringLiteral("/usr/sbin/ip"),
                    { QStringLiteral("route"), QStringLiteral("get"), serverIp });
        QVERIFY(route.waitForFinished(10000));
        const QString way = QString::fromLocal8Bit(route.readAll());
        QVERIFY2(QRegularExpression(QStringLiteral(" dev vtr\\d+h\\d+ ")).match(way).hasMatch(),
                 qPrintable(serverIp + QLatin1Char(' ') + way));
    }
    const quint32 serverAddress = QHostAddress(serverIp).toIPv4Address();
    const QString serverHex
        = QString::number(qFromBigEndian(serverAddress), 16).rightJustified(8, QLatin1Char('0')).toUpper();
    for (const QString& address : bound) {
        // "tcp 0100007F:1F90" is cut to "0100007F". A socket bound to all addresses gives
        // "00000000" and fails, and so does any tcp6 or udp6 entry, whose address has 32 digits.
        const QString hex = address.section(QLatin1Char(' '), 1).section(QLatin1Char(':'), 0, 0);
        QVERIFY2(hex == QLatin1String("0100007F") || hex == serverHex, qPrintable(address));
    }

    for (const QString& login : api.getVpnLogins()) {
        LocalSettings::instance()->setValue(settingsKeys::vpnLogin, login);
        const QVector<ServerInfo> servers = api.getServers();
        int standard = 0;
        int doubleVpn = 0;
        for (const ServerInfo& server : servers) {
            QCOMPARE(server.ip, serverIp);
            QCOMPARE(server.password, api.getVpnUser(login).password());
            QVERIFY(!server.tcpPorts.isEmpty() && !server.udpPorts.isEmpty() && server.sslPort > 0);
            QVERIFY(!server.flag.isEmpty());
            // Type 2 entries are counted as double VPN and need a hyphen in their name; the others
            // count as standard. Each login must have at least two standard entries and one
            // double.
            if (server.type == 2) {
                QVERIFY(server.name.contains(QLatin1Char('-')));
                ++doubleVpn;
            } else {
                ++standard;
            }
        }
        QVERIFY(standard >= 2);
        QVERIFY(doubleVpn >= 1);
    }

    QSignalSpy zone(&api, &NetworkManager::gotIpTimezone);
    api.ipTimezoneRequest();
    QVERIFY(zone.wait(20000));
    QCOMPARE(zone.first().at(1).toBool(), true);
    QVERIFY(!zone.first().at(0).toString().isEmpty());

    QSignalSpy link(&api, &NetworkManager::gotBuyLink);
    api.getBuyLinkRequest(QStringLiteral("vpn1"));
    QVERIFY(link.wait(20000));
    QVERIFY(link.first().at(0).toString().startsWith(QLatin1String("https://127.0.0.1:")));

    // Without --offer-update the newest client it names is the client's own: nothing to offer.
    QSignalSpy update(&api, &NetworkManager::programUpdate);
    api.programUpdateRequest();
    QVERIFY(update.wait(20000));
    QCOMPARE(update.first().at(0).toString(), kAppVersion);
    QCOMPARE(update.first().at(2).toBool(), true);
}

// With --offer-update a newer client is offered; its installer passes the client's check with the
// root and publisher of the environment file, and, once checked, only says that it ran.
void TestDemoService::offersASignedUpdate()
{
    QVERIFY(startDemo(false, { QStringLiteral("--offer-update") }));
    QVERIFY(QFileInfo(environment_.value(QStringLiteral("VANTREL_UPDATE_CA_FILE"))).isFile());
    QCOMPARE(environment_.value(QStringLiteral("VANTREL_UPDATE_PUBLISHER")),
             QStringLiteral("Vantrel Test Publisher"));
    // SoftwareUpdater is handed no NetworkManager, so the sign-in uses the shared instance and not
    // a local object as in the other cases.
    NetworkManager::instance()->authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    SoftwareUpdater updater;
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    updater.check();
    QVERIFY(newUpdate.wait(20000));
    // Compared as numbers, because as text "1.10" would sort before "1.9".
    QVERIFY(SoftwareUpdater::versionToInt(updater.version()) > SoftwareUpdater::versionToInt(kAppVersion));

    QSignalSpy complete(&updater, &SoftwareUpdater::downloadComplited);
    QSignalSpy install(&updater, &SoftwareUpdater::installFailed);
    QSignalSpy download(&updater, &SoftwareUpdater::downloadFailed);
    updater.downloadUpdate();
    // Waits for any of the three outcomes, so that a failed download or check ends the wait at
    // once; the next line then accepts only the completed one.
    QTRY_VERIFY_WITH_TIMEOUT(complete.count() + install.count() + download.count() > 0, 20000);
    QCOMPARE(complete.count(), 1);
    QProcess installer;
    installer.start(updater.verifiedInstaller().path(), { QStringLiteral("/VERYSILENT") });
    QVERIFY(installer.waitForFinished(10000));
    QCOMPARE(installer.exitCode(), 0);
    // The exact text proves that the installer offered for this version ran and received the
    // argument.
    QCOMPARE(
        QString::fromUtf8(installer.readAllStandardOutput()),
        QStringLiteral("Vantrel demo update %1 installer ran with: /VERYSILENT\n").arg(updater.version()));
}

// What the client does once signed in: OpenVPN through the demo's helper to the demo's servers over
// each transport, with the login, password, certificate, key and template the service delivered.
void TestDemoService::connectsThroughTheDemo_data()
{
    // Both logins take part, so the certificates and keys of each are used for a real connection.
    QTest::addColumn<QString>("proto");
    QTest::addColumn<QString>("login");
    QTest::newRow("udp") << QStringLiteral("udp") << QStringLiteral("vpn1");
    QTest::newRow("tcp") << QStringLiteral("tcp") << QStringLiteral("vpn2");
    QTest::newRow("stealth") << QStringLiteral("stealth") << QStringLiteral("vpn1");
}

void TestDemoService::connectsThroughTheDemo()
{
    QFETCH(QString, proto);
    QFETCH(QString, login);
    QVERIFY(startDemo(false));
    NetworkManager api;
    QSignalSpy auth(&api, &NetworkManager::auth);
    api.authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(auth.wait(20000));
    LocalSettings::instance()->setValue(settingsKeys::vpnLogin, login);
    const ServerInfo server = api.getServers().value(0);
    // Confirms that the server list follows the login just set, since the connection below uses
    // both together.
    QCOMPARE(server.user, login);

    ConfigServer config;
    config.proto = proto;
    config.host = server.ip;
    config.cert = api.getCertificate(login);
    config.key = api.getKey(login);
    config.config = api.getConfig();
    MakeOVPNFile writer;
    StunnelManager stunnel;
    // Stunnel has to start first: the configuration for stealth leads to its local port, which is
    // read after the start. The other two transports go straight to the server's own ports.
    if (proto == QLatin1String("stealth")) {
        stunnel.start(server.ip, server.sslPort, server.sni);
        config.localPort = stunnel.localPort();
        QVERIFY(writer.makeStealthOvpn(config));
    } else {
        config.ports = proto == QLatin1String("udp") ? server.udpPorts : server.tcpPorts;
        QVERIFY(writer.makeOvpn(config));
    }
    // Declared after writer and stunnel, so it is destroyed before them and they last as long as
    // the connection does.
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    connection.connectToServer(server, login, api.getVpnUser(login).password(), writer.fileName);
    // An error ends the wait too, so a refused connection is reported with its message instead of
    // after 30 seconds. value() gives an empty text when there was no error.
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() == 1 || !errors.isEmpty(), 30000);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).value(0).toString()));
    connection.disconnectFromServer(true);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 15000);
    // Only after the disconnect, because a stealth connection runs through stunnel. For the other
    // rows it was never started.
    stunnel.stop();
}

void TestDemoService::stopsEverything_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SIGTERM") << QStringLiteral("term");
    QTest::newRow("SIGINT") << QStringLiteral("int");
    QTest::newRow("its parent goes") << QStringLiteral("parent");
}

void TestDemoService::stopsEverything()
{
    QFETCH(QString, how);
    const bool viaShell = how == QLatin1String("parent");
    QVERIFY(startDemo(viaShell));
    // Taken while the demo runs: once it is gone, its former children can no longer be found
    // through their parent.
    const QList<ProcessEntry> children = ProcessTable::childrenOf(demoPid_);
    QCOMPARE(countNamed(children, QStringLiteral("openvpn")), 4);
    QCOMPARE(countNamed(children, QStringLiteral("stunnel4")), 2);
    QCOMPARE(countNamed(children, QStringLiteral("vantrel-helper")), 1);
    // The paths are kept now because all three files must exist before the stop and be gone after
    // it.
    const QStringList files { dir_.filePath(QStringLiteral("demo.env")),
                              environment_.value(QStringLiteral("VANTREL_CA_FILE")),
                              environment_.value(QStringLiteral("VANTREL_HELPER_SOCKET")) };
    for (const QString& file : files)
        QVERIFY2(QFile::exists(file), qPrintable(file));

    // isAlive() also compares the name, so the demo's full entry is needed. With the pid alone it
    // would report the demo as gone at once and the wait below would prove nothing.
    ProcessEntry demo;
    demo.pid = demoPid_;
    for (const ProcessEntry& entry : ProcessTable::all()) {
        if (entry.pid == demoPid_)
            demo = entry;
    }
    if (how == QLatin1String("term"))
        ::kill(static_cast<pid_t>(demoPid_), SIGTERM);
    else if (how == QLatin1String("int"))
        ::kill(static_cast<pid_t>(demoPid_), SIGINT);
    else
        process_.kill(); // the shell: the demo learns of it from the kernel
    // Keeps cleanup() from sending SIGTERM to a pid that may belong to another process by then.
    demoPid_ = 0;
    // Only the demo is waited for. Its children and files are checked once, right after, so the
    // demo must have ended and removed them before it exits itself.
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(demo), 30000);
    for (const ProcessEntry& child : children)
        QVERIFY2(!isAlive(child),
                 qPrintable(child.name + QLatin1Char(' ') + child.arguments.join(QLatin1Char(' '))));
    for (const QString& file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    QFile output(dir_.filePath(QStringLiteral("demo-output.txt")));
    QVERIFY(output.open(QIODevice::ReadOnly));
    // This line shows that the demo went through its own shutdown rather than just dying. It
    // reaches the file in the shell case too, as the demo inherits the shell's output.
    QVERIFY(output.readAll().contains("Vantrel demo service stopped."));
}

// Supplies main() with an application object, whose event loop the spies and waits rely on. The
// .moc file is included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestDemoService)
#include "tst_DemoService.moc"
