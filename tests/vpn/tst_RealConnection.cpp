// The engine against the real thing: Debian's OpenVPN started by the helper stand-in, a local OpenVPN
// server for UDP and TCP that checks user name and password, and a local stunnel TLS server for
// "Imitation HTTPS". Needs root and /dev/net/tun; the host's addresses and routes are not touched.

#include "support/HelperJournal.h"
#include "support/HelperStandIn.h"
#include "support/LocalClientConfig.h"
#include "support/LocalPorts.h"
#include "support/OpenVpnTestServer.h"
#include "support/ProcessTable.h"
#include "support/StunnelTestServer.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"

#include "core/Log.h"
#include "core/ServerInfo.h"
#include "platform/RuntimeFolder.h"
#include "vpn/Connection.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/StunnelManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("alice");
// Quotes, a backslash and a blank: the management answer must escape them.
const QString kPassword = QStringLiteral("s3cr\"et \\pw-Vantrel");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRealConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void connectsAndDisconnects_data();
    void connectsAndDisconnects();
    void connectWhileConnected();
    void wrongPassword();
    void openVpnKilledFromOutside();
    void helperNotRunning();
    void noSecretInAnyLog();

private:
    bool writeConfig(const QString& proto, MakeOVPNFile* writer, StunnelManager* stunnel);
    ServerInfo server() const;
    QList<ProcessEntry> openVpnProcesses() const;
    QList<ProcessEntry> stunnelClients(const StunnelManager& stunnel) const;
    static QStringList secretFiles();

    QTemporaryDir dir_;
    TestPki pki_;
    HelperStandIn helper_;
    OpenVpnTestServer udpServer_;
    OpenVpnTestServer tcpServer_;
    StunnelTestServer stunnelServer_;
    int udpPort_ = 0;
    int tcpPort_ = 0;
    int tlsPort_ = 0;
    QList<QByteArray> managementPasswords_;
};

void TestRealConnection::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    qInstallMessageHandler(messageHandler);
    // The connection log lives beside the program and outlives a run; start from an empty one.
    QFile::remove(connectionLogPath());
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(pki_.generate(dir_.path() + QStringLiteral("/pki"), &error), qPrintable(error));
    QVERIFY2(helper_.start(dir_.path() + QStringLiteral("/helper"), &error), qPrintable(error));
    udpPort_ = LocalPorts::freePort();
    if (!udpServer_.start(pki_, dir_.path() + QStringLiteral("/udp"), QStringLiteral("udp"), udpPort_, kUser,
                          kPassword, &error)) {
        if (error.contains(QLatin1String("Cannot open TUN/TAP dev")))
            QSKIP("OpenVPN's server cannot open a tun device here (no CAP_NET_ADMIN?)");
        QFAIL(qPrintable(error));
    }
    tcpPort_ = LocalPorts::freePort();
    QVERIFY2(tcpServer_.start(pki_, dir_.path() + QStringLiteral("/tcp"), QStringLiteral("tcp"), tcpPort_,
                              kUser, kPassword, &error),
             qPrintable(error));
    tlsPort_ = LocalPorts::freePort();
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
    QVERIFY2(stunnelServer_.start(pki_, dir_.path() + QStringLiteral("/tls"), tlsPort_, tcpPort_, &error),
             qPrintable(error));
}

void TestRealConnection::cleanupTestCase()
{
    stunnelServer_.stop();
    tcpServer_.stop();
    udpServer_.stop();
    helper_.stop();
    qInstallMessageHandler(nullptr);
}

void TestRealConnection::cleanup()
{
    // Every test leaves no OpenVPN of the helper behind.
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
}

ServerInfo TestRealConnection::server() const
{
    return LocalClientConfig::location(QStringLiteral("Local"), QStringLiteral("127.0.0.1"), udpPort_,
                                       tcpPort_, tlsPort_, kUser, kPassword);
}

bool TestRealConnection::writeConfig(const QString& proto, MakeOVPNFile* writer, StunnelManager* stunnel)
{
    return LocalClientConfig::write(proto, server(), pki_, VpnClientTemplate::Device::None, writer, stunnel);
}

QList<ProcessEntry> TestRealConnection::openVpnProcesses() const
{
    return ProcessTable::childrenNamed(helper_.pid(), QStringLiteral("openvpn"));
}

QList<ProcessEntry> TestRealConnection::stunnelClients(const StunnelManager& stunnel) const
{
    return ProcessTable::withArgumentContaining(stunnel.configPath());
}

// Configuration and management password files in the session folder.
QStringList TestRealConnection::secretFiles()
{
    return QDir(RuntimeFolder::sessionFolder())
        .entryList({ QStringLiteral("openvpn-*"), QStringLiteral("management-*") }, QDir::Files);
}

void TestRealConnection::connectsAndDisconnects_data()
{
    QTest::addColumn<QString>("proto");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("stealth") << QStringLiteral("stealth");
}

void TestRealConnection::connectsAndDisconnects()
{
    QFETCH(QString, proto);
    MakeOVPNFile writer;
    StunnelManager stunnel;
    QVERIFY(writeConfig(proto, &writer, &stunnel));
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy statistics(&connection, &Connection::statisticsChanged);
    QSignalSpy logs(&connection, &Connection::logUpdate);

    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() == 1 || !errors.isEmpty(), 30000);
    QVERIFY2(errors.isEmpty(),
             qPrintable(errors.value(0).value(0).toString() + QLatin1Char('\n') + helper_.journal()));
    QCOMPARE(openVpnProcesses().size(), 1);
    if (proto == QLatin1String("stealth"))
        QCOMPARE(stunnelClients(stunnel).size(), 1);
    // Traffic figures arrive every second, growing totals included.
    QTRY_VERIFY_WITH_TIMEOUT(!statistics.isEmpty() && statistics.last().at(2).toDouble() > 0, 10000);
    QVERIFY(!logs.isEmpty());
    QCOMPARE(connected.count(), 1);

    // No secret of the attempt is left on the client's disk once OpenVPN runs.
    QCOMPARE(secretFiles(), QStringList());
    // Keep the management password of this run for the log check below: the client's file is
    // gone, the helper's copy is there while its OpenVPN runs.
    const QStringList arguments = lastOpenVpnArguments(helper_.journal());
    const QString copy = argumentAfter(arguments, QStringLiteral("--management"), 3);
    const QByteArray managementPassword = readFile(copy).trimmed();
    QVERIFY2(!managementPassword.isEmpty(), qPrintable(arguments.join(QLatin1Char(' '))));
    managementPasswords_ << managementPassword;

    // OpenVPN ends on the SIGTERM sent over its management interface (its own output says so).
    const QString sigterm = QStringLiteral("SIGTERM[hard,] received, process exiting");
    const int endedBefore = helper_.journal().count(sigterm);
    connection.disconnectFromServer(true);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(helper_.journal().count(sigterm), endedBefore + 1, 10000);
    QCOMPARE(disconnected.first().at(0).toBool(), false);
    QVERIFY(errors.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 10000);
    stunnel.stop();
    QVERIFY(stunnelClients(stunnel).isEmpty());
    QCOMPARE(connected.count(), 1);
}

// A second connect while connected ends the running OpenVPN first (SIGTERM, disconnected), then
// connects again; one OpenVPN at a time.
void TestRealConnection::connectWhileConnected()
{
    MakeOVPNFile writer;
    QVERIFY(writeConfig(QStringLiteral("udp"), &writer, nullptr));
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 30000);
    const qint64 first = openVpnProcesses().value(0).pid;
    // The engine removed the file once the helper had it; a new attempt writes a new one.
    QVERIFY(!QFile::exists(writer.fileName));
    QVERIFY(writeConfig(QStringLiteral("udp"), &writer, nullptr));
    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 30000);
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(errors.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(openVpnProcesses().size(), 1, 10000);
    QVERIFY(openVpnProcesses().first().pid != first);
    connection.disconnectFromServer(true);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 2, 15000);
}

void TestRealConnection::wrongPassword()
{
    MakeOVPNFile writer;
    QVERIFY(writeConfig(QStringLiteral("udp"), &writer, nullptr));
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    connection.connectToServer(server(), kUser, QStringLiteral("wrong"), writer.fileName);
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 30000);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Invalid username or password"));
    // OpenVPN gives up by itself after a refused login.
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 15000);
    QCOMPARE(connected.count(), 0);
}

void TestRealConnection::openVpnKilledFromOutside()
{
    MakeOVPNFile writer;
    QVERIFY(writeConfig(QStringLiteral("tcp"), &writer, nullptr));
    Connection connection;
    QSignalSpy connected(&connection, &Connection::connected);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 30000);
    const QList<ProcessEntry> running = openVpnProcesses();
    QCOMPARE(running.size(), 1);
    QCOMPARE(::kill(static_cast<pid_t>(running.first().pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);
    QCOMPARE(disconnected.first().at(0).toBool(), false);
}

void TestRealConnection::helperNotRunning()
{
    MakeOVPNFile writer;
    QVERIFY(writeConfig(QStringLiteral("udp"), &writer, nullptr));
    const QByteArray socket = qgetenv("VANTREL_HELPER_SOCKET");
    qputenv("VANTREL_HELPER_SOCKET", QByteArray(dir_.path().toLocal8Bit() + "/no-helper.sock"));
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    // Reported well within the helper's time limit (10 s): a missing helper is not waited for.
    connection.connectToServer(server(), kUser, kPassword, writer.fileName);
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 5000);
    qputenv("VANTREL_HELPER_SOCKET", socket);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Can not connect to helper"));
    QCOMPARE(disconnected.count(), 0);
}

// Runs last (slots run in declaration order): every run above has written both logs.
void TestRealConnection::noSecretInAnyLog()
{
    const QByteArray diagnostic = readFile(diagnosticLogPath());
    const QByteArray connectionLog = readFile(connectionLogPath());
    QVERIFY(!diagnostic.isEmpty());
    QVERIFY(connectionLog.contains("Do connect to OpenVPN"));
    QVERIFY(connectionLog.contains("Initialization Sequence Completed"));
    QCOMPARE(managementPasswords_.size(), 3);
    QList<QByteArray> secrets = managementPasswords_;
    secrets << kPassword.toUtf8();
    // Every line of the private key's body.
    for (const QByteArray& line : TestPki::read(pki_.clientKey()).split('\n')) {
        if (!line.startsWith("-----") && line.trimmed().size() > 8)
            secrets << line.trimmed();
    }
    const QByteArray journal = helper_.journal().toUtf8();
    for (const QByteArray& secret : secrets) {
        QVERIFY2(!diagnostic.contains(secret), secret.constData());
        QVERIFY2(!connectionLog.contains(secret), secret.constData());
        QVERIFY2(!journal.contains(secret), secret.constData());
    }
}

QTEST_GUILESS_MAIN(TestRealConnection)
#include "tst_RealConnection.moc"
