// The real client program against the local VPN service, ended every way a program ends: a
// termination signal (the orderly exit road) or kill -9, while connected and while connecting. Each
// end leaves no OpenVPN, no stunnel and no secret file behind within seconds, and the next start
// connects as usual. Needs root and /dev/net/tun, like the other end-to-end tests.

#include "support/HelperJournal.h"
#include "support/LocalPorts.h"
#include "support/LocalVpnService.h"
#include "support/OpenVpnTestServer.h"
#include "support/ProcessTable.h"
#include "support/TestPki.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/ServerIdentif.h"
#include "core/SettingsKeys.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QString kAccount = QStringLiteral("account@example.com");
const QString kAccountPassword = QStringLiteral("acc0unt-Secret");
const int kConnectMs = 40000;
const int kGoneMs = 10000;

// The lines of an OpenVPN log that tell how far the client's OpenVPN came.
const QString kManagementClient = QStringLiteral("MANAGEMENT: Client connected");
const QString kCompleted = QStringLiteral("Initialization Sequence Completed");

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void endedWhileConnected_data();
    void endedWhileConnected();
    void endedWhileConnecting_data();
    void endedWhileConnecting();

private:
    void writeSettings(const QString& protocol);
    QProcess* startClient();
    QString journal() const { return service_.helper().journal(); }
    bool journalHasSince(int mark, const QString& text, int timeoutMs) const;
    QList<ProcessEntry> openVpnProcesses() const;
    QList<ProcessEntry> stunnelProcesses() const;
    QStringList filesHoldingTheKey() const;
    QStringList sessionFolders() const;
    void verifyNothingLeft();
    void connectAgainAndExit(const QString& protocol);

    QTemporaryDir dir_;
    LocalVpnService service_;
    QByteArray keyLine_; // a line of the client's private key, as it would stand in a file
    std::unique_ptr<QProcess> client_;
};

void TestProgramEnd::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(service_.start(dir_.path(), &error), qPrintable(error));
    // A user who signed in before has the service's data cached; the program starts from it.
    qRegisterMetaType<NetworkManager::ApiError>();
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(kAccount, kAccountPassword);
    QVERIFY(auth.wait(15000));
    QCOMPARE(auth.first().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
    // The stunnel port of this test only, so that it can run beside the others.
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
    const QList<QByteArray> key = TestPki::read(service_.pki().clientKey()).split('\n');
    QVERIFY(key.size() > 2);
    keyLine_ = key.at(1);
}

void TestProgramEnd::cleanupTestCase()
{
    service_.stop();
}

void TestProgramEnd::init()
{
    QVERIFY(openVpnProcesses().isEmpty());
}

void TestProgramEnd::cleanup()
{
    if (client_ && client_->state() != QProcess::NotRunning) {
        client_->kill();
        client_->waitForFinished(5000);
    }
    client_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), kGoneMs);
    QTRY_VERIFY_WITH_TIMEOUT(stunnelProcesses().isEmpty(), kGoneMs);
}

// A user who signed in before, chose the local location and connects at start.
void TestProgramEnd::writeSettings(const QString& protocol)
{
    QSettings settings(QStringLiteral("Drovik"), QStringLiteral("Vantrel"));
    settings.setValue(settingsKeys::login, QStringLiteral("account@example.com"));
    settings.setValue(settingsKeys::password,
                      LocalSettings::protectPassword(QStringLiteral("acc0unt-Secret")));
    settings.setValue(settingsKeys::rememberUser, true);
    settings.setValue(settingsKeys::autoConnectOnStart, true);
    settings.setValue(settingsKeys::vpnLogin, LocalVpnService::kUser);
    settings.setValue(settingsKeys::advProtocol, protocol);
    settings.setValue(
        settingsKeys::lastLocationId,
        serverIdentifToString(ServerIdentif(LocalVpnService::kUser, LocalVpnService::kLocation)));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

QProcess* TestProgramEnd::startClient()
{
    client_ = std::make_unique<QProcess>();
    client_->setProgram(QStringLiteral(VANTREL_BINARY));
    client_->setProcessChannelMode(QProcess::ForwardedChannels);
    client_->start();
    return client_.get();
}

bool TestProgramEnd::journalHasSince(int mark, const QString& text, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (journal().mid(mark).contains(text))
            return true;
        QTest::qWait(50);
    }
    return false;
}

QList<ProcessEntry> TestProgramEnd::openVpnProcesses() const
{
    return ProcessTable::childrenNamed(service_.helper().pid(), QStringLiteral("openvpn"));
}

// A stunnel of the client runs on a file in the client's runtime folder; after the client dies it
// would have a new parent, so it is found by that argument.
QList<ProcessEntry> TestProgramEnd::stunnelProcesses() const
{
    QList<ProcessEntry> found;
    for (const ProcessEntry& entry :
         ProcessTable::withArgumentContaining(qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
        if (entry.name.startsWith(QLatin1String("stunnel")) || entry.name == QLatin1String("tstunnel"))
            found << entry;
    }
    return found;
}

// Every file of this test's temporary root (the client's runtime and temporary folders, the
// helper's private copies) that holds the private key in the clear; the service's own PKI aside.
QStringList TestProgramEnd::sessionFolders() const
{
    const QDir folder(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vantrel"));
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        paths << folder.filePath(name);
    return paths;
}

QStringList TestProgramEnd::filesHoldingTheKey() const
{
    QStringList found;
    const QString pki = service_.pki().folder();
    QDirIterator files(QDir::tempPath(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(pki + QLatin1Char('/')) || !files.fileInfo().isFile())
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(keyLine_))
            found << path;
    }
    return found;
}

void TestProgramEnd::verifyNothingLeft()
{
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), kGoneMs);
    QTRY_VERIFY_WITH_TIMEOUT(stunnelProcesses().isEmpty(), kGoneMs);
    QTRY_COMPARE_WITH_TIMEOUT(filesHoldingTheKey(), QStringList(), kGoneMs);
}

// The next start over the same transport connects as usual, and SIGTERM ends it the orderly way.
void TestProgramEnd::connectAgainAndExit(const QString& protocol)
{
    writeSettings(protocol);
    const QStringList sessionsBefore = sessionFolders();
    const int mark = journal().size();
    QProcess* client = startClient();
    QVERIFY2(journalHasSince(mark, kCompleted, kConnectMs), qPrintable(journal().mid(mark)));
    // What the ended program left in its session folder is gone with the new start.
    for (const QString& folder : sessionsBefore)
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    QVERIFY(journal().mid(mark).count(QStringLiteral("AUTH_FAILED")) == 0);
    QCOMPARE(::kill(pid_t(client->processId()), SIGTERM), 0);
    QVERIFY(client->waitForFinished(kGoneMs));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    QCOMPARE(client->exitCode(), 0);
    verifyNothingLeft();
}

void TestProgramEnd::endedWhileConnected_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("signalNumber");
    for (const char* protocol : { "udp", "tcp", "stealth" }) {
        QTest::addRow("%s, kill -9", protocol) << QString::fromLatin1(protocol) << int(SIGKILL);
        QTest::addRow("%s, SIGTERM", protocol) << QString::fromLatin1(protocol) << int(SIGTERM);
    }
    QTest::newRow("tcp, SIGINT") << QStringLiteral("tcp") << int(SIGINT);
    QTest::newRow("stealth, SIGHUP") << QStringLiteral("stealth") << int(SIGHUP);
}

void TestProgramEnd::endedWhileConnected()
{
    QFETCH(QString, protocol);
    QFETCH(int, signalNumber);
    writeSettings(protocol);
    const int mark = journal().size();
    QProcess* client = startClient();
    QVERIFY2(journalHasSince(mark, kCompleted, kConnectMs), qPrintable(journal().mid(mark)));
    QCOMPARE(stunnelProcesses().size(), protocol == QLatin1String("stealth") ? 1 : 0);

    const int endMark = journal().size();
    QCOMPARE(::kill(pid_t(client->processId()), signalNumber), 0);
    QVERIFY(client->waitForFinished(kGoneMs));
    if (signalNumber == SIGKILL) {
        QCOMPARE(client->exitStatus(), QProcess::CrashExit);
    } else {
        // The orderly road: the same requests as Exit answered Yes (the firewall switched off).
        QCOMPARE(client->exitStatus(), QProcess::NormalExit);
        QCOMPARE(client->exitCode(), 0);
        QVERIFY2(summary(parseJournal(journal().mid(endMark))).contains(QStringLiteral("2")),
                 qPrintable(journal().mid(endMark)));
    }
    verifyNothingLeft();
    connectAgainAndExit(protocol);
}

void TestProgramEnd::endedWhileConnecting_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("stealth, kill -9") << QStringLiteral("stealth") << int(SIGKILL);
    QTest::newRow("stealth, SIGTERM") << QStringLiteral("stealth") << int(SIGTERM);
    QTest::newRow("udp, kill -9") << QStringLiteral("udp") << int(SIGKILL);
}

// Ended while OpenVPN starts: its management interface has the client but no credentials yet.
void TestProgramEnd::endedWhileConnecting()
{
    QFETCH(QString, protocol);
    QFETCH(int, signalNumber);
    writeSettings(protocol);
    const int mark = journal().size();
    QProcess* client = startClient();
    QVERIFY2(journalHasSince(mark, kManagementClient, kConnectMs), qPrintable(journal().mid(mark)));
    QCOMPARE(::kill(pid_t(client->processId()), signalNumber), 0);
    QVERIFY(client->waitForFinished(kGoneMs));
    verifyNothingLeft();
    connectAgainAndExit(protocol);
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_ProgramEnd.moc"
