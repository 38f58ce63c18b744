// The OpenVPN management client against a scripted helper and a scripted management interface on
// loopback: launch request, management password, line handling, credentials, long lines, pacing,
// helper failures and stopping.

#include "support/ScriptedHelper.h"
#include "support/ScriptedManagementServer.h"

#include "platform/RuntimeFolder.h"
#include "vpn/OpenVPNConnectorQt.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Turns plain UTF-8 literals into a QStringList, so that expected events can be written as a brace
// list and compared with Session::events in one QCOMPARE.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Everything one run needs: the scripted helper, the management server it opens on the launched
// port, the connector and a record of its signals in order.
struct Session
{
    // openDelayMs: how long after the launch the management port opens; negative: never.
    explicit Session(int openDelayMs = 0)
    {
        // The counter grows before it is used, so the first Session listens on helper-1.sock and
        // the next on helper-2.sock. Two Sessions alive in one test, as in
        // launchAndManagementPassword(), therefore have separate sockets.
        socketPath = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))
            + QStringLiteral("/helper-%1.sock").arg(++counter);
        // The variable belongs to the whole process: the Session made last decides where it
        // points. helperNotRunning() overwrites it after construction and before start(), so a
        // test that needs another path has to set it in that gap.
        qputenv("VANTREL_HELPER_SOCKET", socketPath.toLocal8Bit());
        helper.listen(socketPath);
        QObject::connect(&helper, &ScriptedHelper::launched, &helper,
                         [this, openDelayMs](const ScriptedHelper::Launch& l) {
                             launch = l;
                             // The first launch keeps the server made with the Session, so
                             // behaviour a test sets before start() applies to it. A later launch
                             // gets a new server that takes over this behaviour. The old one is
                             // destroyed here with its record of received lines, so no reference
                             // into it may be kept across a restart.
                             if (++launches > 1) {
                                 auto next = std::make_unique<ScriptedManagementServer>();
                                 next->behaveLike(*management);
                                 management = std::move(next);
                             }
                             // The password is set before the port opens; otherwise the connector
                             // could reach the interface while it still expects nothing or the
                             // wrong thing.
                             management->setPassword(passwordOverride.isEmpty() ? l.password
                                                                                : passwordOverride);
                             // Even a delay of 0 goes through the event loop, so the port opens
                             // after this handler has returned. The timer reads the port from the
                             // stored launch, because the reference l need not be valid by then.
                             // With helper as its context, the timer is dropped if the Session
                             // goes first.
                             if (openDelayMs >= 0)
                                 QTimer::singleShot(openDelayMs, &helper,
                                                    [this] { listening = management->listen(launch.port); });
                         });
        QObject::connect(&connector, &OpenVPNConnectorQt::connected, &helper,
                         [this] { events << QStringLiteral("connected"); });
        // The helper's commands are copied at the moment of the signal. A look at commands() later
        // could not show whether the request to end OpenVPN came before the report of the end or
        // after it.
        QObject::connect(&connector, &OpenVPNConnectorQt::disconnected, &helper, [this] {
            events << QStringLiteral("disconnected");
            commandsAtDisconnect = commands();
        });
        QObject::connect(&connector, &OpenVPNConnectorQt::reconnecting, &helper,
                         [this] { events << QStringLiteral("reconnecting"); });
        QObject::connect(&connector, &OpenVPNConnectorQt::stateChanged, &helper,
                         [this](const QString& s) { events << QStringLiteral("state:") + s; });
        QObject::connect(&connector, &OpenVPNConnectorQt::error, &helper,
                         [this](int code) { events << QStringLiteral("error:%1").arg(code); });
        // Marker lines from sendAndSettle() are counted and kept out of events, so tests can
        // compare events exactly. A test line that itself begins with this marker text would be
        // missing from the record.
        QObject::connect(&connector, &OpenVPNConnectorQt::log, &helper, [this](const QString& line) {
            if (line.startsWith(QLatin1String(">LOG:sentinel")))
                ++sentinels;
            else
                events << QStringLiteral("log:") + line;
        });
        QObject::connect(&connector, &OpenVPNConnectorQt::statisticsUpdated, &helper,
                         [this](qulonglong in, qulonglong out) {
                             events << QStringLiteral("stats:%1,%2").arg(in).arg(out);
                         });
        // QTemporaryFile has a name only once it has been opened. Closing it keeps both file and
        // name, so start() can write to it by name.
        config.open();
        config.close();
    }
    // The run has to be over before the members go, since events is destroyed before connector and
    // the signal handlers write to it. stop() asks for the end, closeClient() lets go of the
    // interface, and ended() keeps the scripted helper answering; wait() comes last because it
    // serves nobody while it blocks.
    ~Session()
    {
        connector.stop();
        management->closeClient();
        ended(20000);
        connector.wait();
    }

    // Waits, serving the scripted helper, until the run has ended (its end asks the helper to end
    // OpenVPN, so a plain wait() would hold the helper's answer up).
    bool ended(int timeoutMs = 15000)
    {
        return QTest::qWaitFor([this] { return connector.isFinished(); }, timeoutMs);
    }
    // The command numbers the helper was sent, in order.
    QList<int> commands() const
    {
        // In these lists 0 is the launch and 6 the request to end OpenVPN. One complete run gives
        // 0, 6; a run started again after it gives 0, 6, 0.
        QList<int> numbers;
        for (const HelperRequest& request : helper.requests)
            numbers << request.command;
        return numbers;
    }

    // Every run is handed a freshly written configuration, as the connect screen does.
    void start(const QString& user = QStringLiteral("alice"),
               const QString& password = QStringLiteral("secret-pw"))
    {
        // The file is gone from the disk once the helper has answered a launch, so a second
        // start() in the same Session must write it anew under the same name.
        QFile file(config.fileName());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("client\n");
        file.close();
        connector.start(config.fileName(), user, password);
    }
    bool waitReady()
    {
        // The connector sends three commands once the handshake is done, so three received lines
        // mean it is ready, and whatever a test provokes next is at index 3. After a restart, wait
        // for launches to grow first: until then the old server with its three lines would satisfy
        // this at once.
        return QTest::qWaitFor([this] { return management->received.size() >= 3; }, 10000);
    }
    // Sends lines and waits until the connector has handled all of them.
    bool sendAndSettle(const QByteArray& lines)
    {
        const int before = sentinels;
        // The marker travels behind the lines on the same connection, so once it is reported,
        // everything before it has been handled. Lines must end with a line break, or the marker
        // becomes part of the last one and is never counted. An empty array is fine and just waits
        // for what was sent earlier.
        management->send(lines + ">LOG:sentinel\r\n");
        return QTest::qWaitFor([&] { return sentinels > before; }, 10000);
    }

    static int counter;
    QString socketPath;
    QTemporaryFile config;
    ScriptedHelper helper;
    // A fresh scripted interface for every launch, as every run starts a new OpenVPN.
    std::unique_ptr<ScriptedManagementServer> management = std::make_unique<ScriptedManagementServer>();
    int launches = 0;
    // Declared after helper and management, and so destroyed before them: the connector never
    // outlives the two it talks to.
    OpenVPNConnectorQt connector;
    ScriptedHelper::Launch launch;
    bool listening = false;
    QStringList events;
    QList<int> commandsAtDisconnect;
    // The password the scripted interface expects instead of the one the client wrote.
    QByteArray passwordOverride;
    int sentinels = 0;
};
int Session::counter = 0;

} // namespace

// Each test builds its own Session, and a function ending in _data supplies the rows for the test
// of the same name. QVERIFY and QCOMPARE leave the test function on failure, so it is the
// Session's destructor that ends the run in that case too. For the same reason Session's waiting
// methods return bool and leave the check to the test.
class TestOpenVPNConnector : public QObject
{
    Q_OBJECT

private slots:
    void launchAndManagementPassword();
    void lineHandling_data();
    void lineHandling();
    void credentials_data();
    void credentials();
    void credentialPromptInLowerCase();
    void lineBreakInCredentialIsRefused_data();
    void lineBreakInCredentialIsRefused();
    void longLineIsCut();
    void lateManagementPort();
    void managementPortNeverOpens();
    void unfinishedHandshake_data();
    void unfinishedHandshake();
    void managementWithoutPasswordPrompt();
    void helperNotRunning();
    void helperClosesWithoutReply();
    void helperResultZeroStillLaunches();
    void stopSendsSigterm();
    void stopAtEveryMoment_data();
    void stopAtEveryMoment();
    void restartAfterStop();
    void onceReportsPerRun();
    void lostManagementConnection();
    void secretsNeverInLogSignal();
    void reportsKeepTheirOrder();
};

void TestOpenVPNConnector::launchAndManagementPassword()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    // One request only at this point: the second, which ends OpenVPN, belongs to the end of the
    // run.
    QCOMPARE(s.helper.requests.size(), 1);
    const HelperRequest& request = s.helper.requests.first();
    QCOMPARE(request.command, HelperRequest::StartProgram);
    QCOMPARE(request.launchFlag, false);
    QCOMPARE(s.launch.program, QCoreApplication::applicationDirPath() + QStringLiteral("/openvpn/openvpn"));
    QCOMPARE(s.launch.configPath, s.config.fileName());
    QVERIFY(s.launch.port > 0);
    // The password file is the user's alone, in the private session folder, and holds what the
    // client answered the prompt with.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(s.launch.passwordMode & QFile::ReadOwner);
    // Only the group and other bits are compared, since Qt may also report bits for the current
    // user beside those for the owner. Mode 0600 leaves nothing after the mask; 0640 would leave
    // ReadGroup and fail.
    QCOMPARE(s.launch.passwordMode & others, QFile::Permissions());
    QCOMPARE(QFileInfo(s.launch.passwordFile).path(), RuntimeFolder::sessionFolder());
    // Content, mode and path come from what the helper recorded at the launch, because the files
    // themselves no longer exist here.
    QCOMPARE(s.launch.config, QByteArray("client\n"));
    // Once the helper has answered, neither secret file is left on the client's disk.
    QVERIFY(!QFile::exists(s.launch.passwordFile));
    QVERIFY(!QFile::exists(s.launch.configPath));
    QVERIFY(s.management->authenticated());
    QVERIFY(s.management->passwordReceived().size() >= 32);
    QCOMPARE(s.management->received.mid(0, 3),
             (QList<QByteArray> { "state on all", "log on", "bytecount 1" }));
    // A fresh password per run.
    const QByteArray first = s.management->passwordReceived();
    // The first run is brought to its end before the second Session exists, as that one points the
    // socket variable of the process at its own helper.
    s.connector.stop();
    s.management->closeClient();
    QVERIFY(s.ended());
    Session t;
    t.start();
    QVERIFY(t.waitReady());
    QVERIFY(t.management->passwordReceived() != first);
}

// Each row holds raw interface lines and the complete list of events they must cause; an empty
// list means they must pass without a report. Lines are split at LF only, so log texts are
// expected with their CR at the end.
void TestOpenVPNConnector::lineHandling_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("connected") << QByteArray(
        ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,1.2.3.4,1194,,\r\n")
                               << strings({ "state:CONNECTED", "connected" });
    // What counts is how a line begins. The first line contains a state but begins as a log line,
    // so it is only logged; the second alone yields the state and the connected report.
    QTest::newRow("state echoed in a log line counts once")
        << QByteArray(
               ">LOG:1700000000,,MANAGEMENT: >STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,1.2.3.4,1194,,\r\n"
               ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,1.2.3.4,1194,,\r\n")
        << strings({ "log:>LOG:1700000000,,MANAGEMENT: "
                     ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,1.2.3.4,1194,,\r",
                     "state:CONNECTED", "connected" });
    // The state is reported either way, but the ERROR field turns the connected report into error
    // 8.
    QTest::newRow("connect error") << QByteArray(
        ">STATE:1700000000,CONNECTED,ERROR,10.8.0.2,1.2.3.4,1194,,\r\n")
                                   << strings({ "state:CONNECTED", "error:8" });
    QTest::newRow("connect error echoed in a log line")
        << QByteArray(">LOG:1,,MANAGEMENT: >STATE:1,CONNECTED,ERROR,,,,,\r\n")
        << strings({ "log:>LOG:1,,MANAGEMENT: >STATE:1,CONNECTED,ERROR,,,,,\r" });
    QTest::newRow("reconnecting") << QByteArray(">STATE:1,RECONNECTING,ping-restart,,,,,\r\n")
                                  << strings({ "state:RECONNECTING", "reconnecting" });
    QTest::newRow("other state") << QByteArray(">STATE:1,WAIT,,,,,,\r\n") << strings({ "state:WAIT" });
    // The command "state on all" makes OpenVPN list its past states without the >STATE: prefix.
    // Taking such a line for a notification would report a connection that is not current.
    QTest::newRow("state history line without prefix")
        << QByteArray("1700000000,CONNECTED,SUCCESS,,,,,\r\nEND\r\n") << QStringList();
    QTest::newRow("auth failed") << QByteArray(">LOG:1,E,AUTH: Received control message: AUTH_FAILED\r\n")
                                 << strings({ "error:0" });
    QTest::newRow("auth failed in lower case is a plain log line")
        << QByteArray(">LOG:1,E,auth: received control message: auth_failed\r\n")
        << strings({ "log:>LOG:1,E,auth: received control message: auth_failed\r" });
    // The message is reported once for the run, and neither line is passed on as a log line. The
    // UDP write rows below differ: there the error comes first and the log line follows it.
    QTest::newRow("no TAP adapter, twice")
        << QByteArray(">LOG:1,,There are no TAP-Windows adapters on this system.\r\n"
                      ">LOG:2,,There are no TAP-Windows adapters on this system.\r\n")
        << strings({ "error:2" });
    QTest::newRow("tun device cannot be opened (Linux)") << QByteArray(
        ">LOG:1,F,ERROR: Cannot open TUN/TAP dev /dev/net/tun: No such file or directory (errno=2)\r\n"
        ">FATAL:ERROR: Cannot open TUN/TAP dev /dev/net/tun: No such file or directory (errno=2)\r\n")
                                                         << strings({ "error:2" });
    QTest::newRow("proxy authentication, twice") << QByteArray(
        ">LOG:1,,HTTP proxy: Proxy requires authentication\r\n>LOG:2,,Proxy requires authentication\r\n")
                                                 << strings({ "error:6" });
    QTest::newRow("UDP write error (Windows text)")
        << QByteArray(">LOG:1,,write UDPv4: No buffer space available (WSAENOBUFS) (code=10055)\r\n")
        << strings({ "error:7",
                     "log:>LOG:1,,write UDPv4: No buffer space available (WSAENOBUFS) (code=10055)\r" });
    QTest::newRow("UDP write error, no route (Linux)")
        << QByteArray(">LOG:1,,write UDPv4 [EHOSTUNREACH]: No route to host (fd=5,code=113)\r\n")
        << strings(
               { "error:7", "log:>LOG:1,,write UDPv4 [EHOSTUNREACH]: No route to host (fd=5,code=113)\r" });
    QTest::newRow("UDP write error, no buffer space (Linux)")
        << QByteArray(">LOG:1,,write UDPv4: No buffer space available (fd=5,code=105)\r\n")
        << strings({ "error:7", "log:>LOG:1,,write UDPv4: No buffer space available (fd=5,code=105)\r" });
    QTest::newRow("byte count") << QByteArray(">BYTECOUNT:1000,500\r\n") << strings({ "stats:1000,500" });
    // 5000000000 is above 4294967295, the largest unsigned 32-bit number, and 2147483648 is one
    // above the largest signed one. Either would come out wrong if a 32-bit type were used
    // anywhere on the way.
    QTest::newRow("byte count beyond 32 bits")
        << QByteArray(">BYTECOUNT:5000000000,2147483648\r\n") << strings({ "stats:5000000000,2147483648" });
    QTest::newRow("byte count with one number") << QByteArray(">BYTECOUNT:1000\r\n") << QStringList();
    QTest::newRow("byte count with three numbers") << QByteArray(">BYTECOUNT:1,2,3\r\n") << QStringList();
    // A field that is not a number counts as 0 and the report is still made, while a wrong number
    // of fields, as in the two rows above, drops the line altogether.
    QTest::newRow("byte count not a number")
        << QByteArray(">BYTECOUNT:abc,5\r\n") << strings({ "stats:0,5" });
    QTest::newRow("byte count with spaces and plus signs")
        << QByteArray(">BYTECOUNT: +12 ,\t7 \r\n") << strings({ "stats:12,7" });
    QTest::newRow("byte count negative") << QByteArray(">BYTECOUNT:-5,7\r\n") << strings({ "stats:0,7" });
    // 18446744073709551615 is 2^64 - 1 and passes unchanged. One more no longer fits and becomes
    // 0, as text that is not a number does; it must not wrap around or stop at the maximum.
    QTest::newRow("byte count at and beyond 64 bits")
        << QByteArray(">BYTECOUNT:18446744073709551615,18446744073709551616\r\n")
        << strings({ "stats:18446744073709551615,0" });
    QTest::newRow("byte count with leading zeros")
        << QByteArray(">BYTECOUNT:000000000000000000000042,0\r\n") << strings({ "stats:42,0" });
    QTest::newRow("server byte count is not ours") << QByteArray(">BYTECOUNT_CLI:1,2,3\r\n") << QStringList();
    QTest::newRow("byte count echoed in a log line")
        << QByteArray(">LOG:1,,x >BYTECOUNT:1,2\r\n") << strings({ "log:>LOG:1,,x >BYTECOUNT:1,2\r" });
    QTest::newRow("other notifications")
        << QByteArray(">INFO:hello\r\n>HOLD:Waiting\r\nSUCCESS: done\r\n") << QStringList();
    // The explicit lengths keep the NULs in the data: 14 characters plus the literal's own end
    // make 15, and the second part begins with another NUL. The text after the first NUL is lost,
    // and the CR with it, which is why this expected log line has none.
    QTest::newRow("NUL cuts the line") << QByteArray(">LOG:1,,before", 15) + QByteArray("\0after\r\n", 8)
                                       << strings({ "log:>LOG:1,,before" });
}

// A new Session for each row matters, because some errors are reported only once per run. The
// comparison is exact, so an additional report fails the row as much as a missing one.
void TestOpenVPNConnector::lineHandling()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, expected);
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    QVERIFY(s.sendAndSettle(lines));
    QCOMPARE(s.events, expected);
}

// Both values are sent inside double quotes, with a backslash put before each quote and backslash:
// pa"ss\word goes out as pa\"ss\\word. Other characters go out as UTF-8, and an empty value is
// still sent, as a pair of quotes.
void TestOpenVPNConnector::credentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("userAnswer");
    QTest::addColumn<QByteArray>("passwordAnswer");

    QTest::newRow("plain") << QStringLiteral("alice") << QStringLiteral("secret")
                           << QByteArray("username \"Auth\" \"alice\"")
                           << QByteArray("password \"Auth\" \"secret\"");
    QTest::newRow("quote and backslash") << QStringLiteral("al\"ice") << QStringLiteral("pa\"ss\\word")
                                         << QByteArray("username \"Auth\" \"al\\\"ice\"")
                                         << QByteArray("password \"Auth\" \"pa\\\"ss\\\\word\"");
    QTest::newRow("blank and non-ASCII")
        << QStringLiteral("a b") << QString::fromUtf8("p\xc3\xa4ss wort")
        << QByteArray("username \"Auth\" \"a b\"") << QByteArray("password \"Auth\" \"p\xc3\xa4ss wort\"");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("") << QByteArray("username \"Auth\" \"\"")
                           << QByteArray("password \"Auth\" \"\"");
}

void TestOpenVPNConnector::credentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, userAnswer);
    QFETCH(QByteArray, passwordAnswer);
    Session s;
    s.start(user, password);
    QVERIFY(s.waitReady());
    s.management->send(">PASSWORD:Need 'Auth' username/password\r\n");
    // Exactly four lines: the user name goes out on the prompt, and the password has to wait until
    // the interface has acknowledged the name. The empty event list at the end shows that neither
    // prompt nor acknowledgement is reported.
    QTRY_COMPARE(s.management->received.size(), 4);
    QCOMPARE(s.management->received.at(3), userAnswer);
    s.management->send("SUCCESS: 'Auth' username entered, but not yet verified\r\n");
    QTRY_COMPARE(s.management->received.size(), 5);
    QCOMPARE(s.management->received.at(4), passwordAnswer);
    QVERIFY(s.sendAndSettle(QByteArray()));
    QCOMPARE(s.events, QStringList());
}

// The prompt is recognised in any case, unlike the AUTH_FAILED text in lineHandling_data(). The
// answer keeps its own spelling of "Auth" whatever the prompt used.
void TestOpenVPNConnector::credentialPromptInLowerCase()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    s.management->send(">password:need 'auth' username/password\r\n");
    QTRY_COMPARE(s.management->received.size(), 4);
    QCOMPARE(s.management->received.at(3), QByteArray("username \"Auth\" \"alice\""));
    // The prompt text inside a log line is not a prompt.
    QVERIFY(s.sendAndSettle(">LOG:1,,MANAGEMENT: >PASSWORD:Need 'Auth' username/password\r\n"));
    QCOMPARE(s.management->received.size(), 4);
}

// The prompt decides which credential is due, so the password rows send the acknowledgement of the
// user name directly. The interface reads one command per line: sent as it is, the first row's
// password would end at the LF and its rest would arrive as a command of its own.
void TestOpenVPNConnector::lineBreakInCredentialIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("prompt");
    QTest::newRow("LF in password") << QStringLiteral("alice") << QStringLiteral("pw\nsignal SIGTERM")
                                    << QByteArray(
                                           "SUCCESS: 'Auth' username entered, but not yet verified\r\n");
    QTest::newRow("CR in password") << QStringLiteral("alice") << QStringLiteral("pw\r")
                                    << QByteArray(
                                           "SUCCESS: 'Auth' username entered, but not yet verified\r\n");
    QTest::newRow("LF in user") << QStringLiteral("al\nice") << QStringLiteral("pw")
                                << QByteArray(">PASSWORD:Need 'Auth' username/password\r\n");
}

void TestOpenVPNConnector::lineBreakInCredentialIsRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, prompt);
    Session s;
    s.start(user, password);
    QVERIFY(s.waitReady());
    s.management->send(prompt);
    // Not sent; reported as a credential error, and OpenVPN is told to end instead of waiting.
    QTRY_VERIFY(s.events.contains(QStringLiteral("error:0")));
    // Three opening commands and the signal make four; a credential sent in spite of the refusal
    // would stand at index 3 instead. The scripted interface does not end on the signal, so the
    // test closes it afterwards.
    QTRY_COMPARE(s.management->received.size(), 4);
    QCOMPARE(s.management->received.at(3), QByteArray("signal SIGTERM"));
    s.management->closeClient();
    QTRY_VERIFY(s.events.contains(QStringLiteral("disconnected")));
    QCOMPARE(s.events.count(QStringLiteral("error:0")), 1);
}

// 5 + 19995 gives a line of 20000 bytes, of which the first 9999 are reported, without the CR that
// lay beyond the cut. The remainder is dropped up to the line break and does not show up as
// further lines, so the next line is read normally.
void TestOpenVPNConnector::longLineIsCut()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    const QByteArray line = ">LOG:" + QByteArray(19995, 'x');
    QCOMPARE(line.size(), 20000);
    QVERIFY(s.sendAndSettle(line + "\r\n>LOG:1,,next\r\n"));
    QCOMPARE(s.events.size(), 2);
    QCOMPARE(s.events.at(0), QStringLiteral("log:") + QString::fromLatin1(line.left(9999)));
    QCOMPARE(s.events.at(1), QStringLiteral("log:>LOG:1,,next\r"));
}

void TestOpenVPNConnector::lateManagementPort()
{
    // OpenVPN takes a while to open its port; Linux refuses at once, so the attempts must be paced.
    Session s(2000);
    s.start();
    QVERIFY(s.waitReady());
    QCOMPARE(s.events, QStringList());
}

void TestOpenVPNConnector::managementPortNeverOpens()
{
    // The negative delay lets the helper answer the launch while the port stays closed. The
    // request to end OpenVPN may come after the error, so the commands are compared only once the
    // run has ended.
    Session s(-1);
    // The whole budget is spent before giving up (that it lasts seconds shows in the late-port test).
    QTest::ignoreMessage(QtDebugMsg, "Can't connect to openvpn socket after 1000 retries");
    s.start();
    QTRY_COMPARE_WITH_TIMEOUT(s.events, strings({ "error:1" }), 60000);
    QVERIFY(s.ended());
    // The OpenVPN that never opened its port is ended by the helper.
    QCOMPARE(s.commands(), (QList<int> { 0, 6 }));
    QCOMPARE(s.events, strings({ "error:1" }));
}

// An interface that never completes the handshake ends the run with error 1 after the time limit,
// and the helper is asked to end that OpenVPN.
void TestOpenVPNConnector::unfinishedHandshake_data()
{
    QTest::addColumn<QString>("behaviour");
    QTest::newRow("accepts and never speaks") << QStringLiteral("silent");
    QTest::newRow("takes the password and never answers") << QStringLiteral("ignores password");
    QTest::newRow("refuses the password") << QStringLiteral("wrong password");
}

void TestOpenVPNConnector::unfinishedHandshake()
{
    QFETCH(QString, behaviour);
    Session s;
    s.management->setSilent(behaviour == QLatin1String("silent"));
    s.management->setIgnorePassword(behaviour == QLatin1String("ignores password"));
    // The override takes effect at the launch, when the interface is given a password the client
    // did not write. It has to be set before start(), like the two behaviours above.
    s.passwordOverride = behaviour == QLatin1String("wrong password") ? QByteArray("not-it") : QByteArray();
    // A refusal is noticed when it arrives, whereas the other two rows run into the 10000 ms
    // limit; the wait of 30000 ms below leaves room for that. An expected message that never
    // appears fails the test.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(behaviour == QLatin1String("wrong password")
                                                ? QStringLiteral("refused its password")
                                                : QStringLiteral("did not answer within 10000 ms")));
    s.start();
    QTRY_COMPARE_WITH_TIMEOUT(s.events, strings({ "error:1" }), 30000);
    QVERIFY(s.ended());
    QCOMPARE(s.commands(), (QList<int> { 0, 6 }));
    // The commands follow only a completed handshake. The password is recorded separately, so this
    // also holds for the rows in which it was sent.
    QVERIFY(s.management->received.isEmpty());
    // No report of an end follows the error: the run never got going.
    QVERIFY(!QTest::qWaitFor([&] { return s.events.size() > 1; }, 200));
    QCOMPARE(s.events, strings({ "error:1" }));
}

// An interface that does not ask for a password must not hold the connector up: it goes on to the
// same three commands.
void TestOpenVPNConnector::managementWithoutPasswordPrompt()
{
    Session s;
    s.management->setAskPassword(false);
    s.start();
    QVERIFY(s.waitReady());
    QCOMPARE(s.management->received.mid(0, 3),
             (QList<QByteArray> { "state on all", "log on", "bytecount 1" }));
}

void TestOpenVPNConnector::helperNotRunning()
{
    Session s;
    const QString missing = s.socketPath + QStringLiteral(".missing");
    qputenv("VANTREL_HELPER_SOCKET", missing.toLocal8Bit());
    // A missing helper is not waited for (a busy one would be, for the whole time limit).
    HelperChannel::setTimeLimit(120000);
    s.start();
    QTRY_COMPARE_WITH_TIMEOUT(s.events, strings({ "error:3" }), 30000);
    // The limit is not tied to one Session, so it goes back to the default for the tests that
    // follow. With 120000 ms set and only 30000 ms of waiting above, a connector that sat out the
    // limit would have failed.
    HelperChannel::setTimeLimit(HelperChannel::defaultTimeLimitMs);
    QVERIFY(s.ended());
    QCOMPARE(s.events, strings({ "error:3" }));
    QVERIFY(s.commands().isEmpty());
}

void TestOpenVPNConnector::helperClosesWithoutReply()
{
    Session s;
    s.helper.setSilent(true);
    s.start();
    // Error 4 means the helper took the request but gave no answer; error 3, in the test above,
    // means it could not be reached at all.
    QTRY_COMPARE(s.events, strings({ "error:4" }));
    QVERIFY(s.ended());
    QCOMPARE(s.events, strings({ "error:4" }));
    // The helper may have started OpenVPN before it went away: it is asked to end it.
    QCOMPARE(s.commands(), (QList<int> { 0, 6 }));
}

void TestOpenVPNConnector::helperResultZeroStillLaunches()
{
    Session s;
    // A result of 0 to the launch does not stop the run; the connector still goes to the
    // management port. The message expected below appears only when the Session's destructor ends
    // the run, as that request is answered with 0 too.
    s.helper.setReply(0);
    s.start();
    QVERIFY(s.waitReady());
    // The same answer to the end of the run says OpenVPN may still run.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("did not confirm that OpenVPN has ended")));
}

// The scripted interface merely records the signal, so the test closes the connection in OpenVPN's
// place. What happens when nobody closes it is the "connected" row of stopAtEveryMoment().
void TestOpenVPNConnector::stopSendsSigterm()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    QVERIFY(s.sendAndSettle(">STATE:1,CONNECTED,SUCCESS,,,,,\r\n"));
    s.connector.stop();
    QTRY_COMPARE(s.management->received.size(), 4);
    QCOMPARE(s.management->received.at(3), QByteArray("signal SIGTERM"));
    // OpenVPN ends and closes the interface; then the helper is asked to make sure, before the run
    // reports its end.
    s.management->closeClient();
    QTRY_COMPARE(s.events, (strings({ "state:CONNECTED", "connected", "disconnected" })));
    QCOMPARE(s.commandsAtDisconnect, (QList<int> { 0, 6 }));
}

// stop() ends the run wherever it waits, and the helper ends the OpenVPN it started before the run
// reports its end.
void TestOpenVPNConnector::stopAtEveryMoment_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("waiting for the helper's answer") << QStringLiteral("helper");
    QTest::newRow("connection attempts to a port not yet open") << QStringLiteral("attempts");
    QTest::newRow("handshake with a silent interface") << QStringLiteral("silent");
    QTest::newRow("handshake, password not answered") << QStringLiteral("password");
    QTest::newRow("connected, OpenVPN keeps its interface open") << QStringLiteral("connected");
}

void TestOpenVPNConnector::stopAtEveryMoment()
{
    QFETCH(QString, moment);
    Session s(moment == QLatin1String("attempts") ? -1 : 0);
    s.helper.setMuteOnLaunch(moment == QLatin1String("helper"));
    s.management->setSilent(moment == QLatin1String("silent"));
    s.management->setIgnorePassword(moment == QLatin1String("password"));
    if (moment == QLatin1String("connected"))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("kept its management interface open")));
    s.start();
    // Each branch waits for something visible from outside that proves the run has reached the
    // moment in question. Calling stop() earlier would test a different moment than the row names.
    if (moment == QLatin1String("helper") || moment == QLatin1String("attempts"))
        QTRY_COMPARE(s.helper.requests.size(), 1);
    else if (moment == QLatin1String("silent"))
        QTRY_VERIFY(s.management->hasClient());
    else if (moment == QLatin1String("password"))
        QTRY_VERIFY(!s.management->passwordReceived().isEmpty());
    else
        QVERIFY(s.waitReady());
    s.connector.stop();
    // closeClient() is deliberately not called here. In the "connected" row the run therefore ends
    // although the interface stays open, after the warning expected above.
    QVERIFY(s.ended(30000));
    QTRY_COMPARE(s.events, strings({ "disconnected" }));
    QCOMPARE(s.commandsAtDisconnect, (QList<int> { 0, 6 }));
    // Only a working interface is told to end; otherwise the helper does it.
    QCOMPARE(s.management->received.contains("signal SIGTERM"), moment == QLatin1String("connected"));
}

void TestOpenVPNConnector::restartAfterStop()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    s.connector.stop();
    QTRY_VERIFY(s.management->received.contains("signal SIGTERM"));
    s.management->closeClient();
    QTRY_COMPARE(s.events, strings({ "disconnected" }));
    QVERIFY(s.ended());
    // A new run asks the helper again, on a new port with a new password.
    const int firstPort = s.launch.port;
    s.start();
    // The list goes on across runs because both use the same scripted helper. The port is polled
    // as well, since launch changes only when the helper's signal has been handled.
    QTRY_COMPARE(s.commands(), (QList<int> { 0, 6, 0 }));
    QTRY_VERIFY(s.launch.port != firstPort);
}

// The once-only reports start afresh with every run.
void TestOpenVPNConnector::onceReportsPerRun()
{
    Session s;
    const QByteArray tap = ">LOG:1,,There are no TAP-Windows adapters on this system.\r\n";
    for (int run = 1; run <= 2; ++run) {
        if (run == 2) {
            s.connector.stop();
            s.management->closeClient();
            QVERIFY(s.ended());
        }
        s.start();
        // Without this wait the second pass could take the first run's server, with its three
        // lines, for a ready one.
        QTRY_COMPARE(s.launches, run);
        QVERIFY(s.waitReady());
        QVERIFY(s.sendAndSettle(tap + tap));
        // events is not cleared between runs, so the count equals the run number: two identical
        // lines add one error in run 1 and one more in run 2.
        QCOMPARE(s.events.count(QStringLiteral("error:2")), run);
    }
}

// stop() is not called here. An interface that goes away after the handshake counts as the end of
// the run and not as an error, and the helper is still asked to end OpenVPN first.
void TestOpenVPNConnector::lostManagementConnection()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    s.management->closeClient();
    QTRY_COMPARE(s.events, strings({ "disconnected" }));
    QCOMPARE(s.commandsAtDisconnect, (QList<int> { 0, 6 }));
}

void TestOpenVPNConnector::secretsNeverInLogSignal()
{
    Session s;
    s.start(QStringLiteral("alice"), QStringLiteral("Pa55-secret"));
    QVERIFY(s.waitReady());
    const QByteArray managementPassword = s.management->passwordReceived();
    QVERIFY(s.sendAndSettle(">LOG:1,D,MANAGEMENT: CMD 'password \"Auth\" Pa55-secret'\r\n>LOG:2,,echo "
                            + managementPassword + "\r\n>LOG:3,,both Pa55-secret" + managementPassword
                            + " PA55-SECRETPa55-secretPa55-secret\r\n"));
    // The user's password and the management password are both replaced by three asterisks at each
    // place they occur, so two in a row give six. The match is exact: the spelling in capitals
    // stays as it was.
    QCOMPARE(s.events,
             (strings({ "log:>LOG:1,D,MANAGEMENT: CMD 'password \"Auth\" ***'\r", "log:>LOG:2,,echo ***\r",
                        "log:>LOG:3,,both ****** PA55-SECRET******\r" })));
}

// Reports reach the GUI thread in batches; whatever the batches, every report comes in the order
// of OpenVPN's lines, and the end of the run comes last.
void TestOpenVPNConnector::reportsKeepTheirOrder()
{
    Session s;
    s.start();
    QVERIFY(s.waitReady());
    QByteArray lines;
    QStringList expected;
    for (int i = 0; i < 600; ++i) {
        const QByteArray log = ">LOG:" + QByteArray::number(i) + ",,line\r\n";
        lines += log;
        // Only the LF is cut off, as the connector keeps the CR in log texts. The special lines
        // are added behind the log line with the same number, so their reports are expected right
        // after it.
        expected << QStringLiteral("log:") + QString::fromLatin1(log.chopped(1));
        if (i == 200) {
            lines += ">STATE:1,CONNECTED,SUCCESS,10.8.0.2,,,,\r\n";
            expected << QStringLiteral("state:CONNECTED") << QStringLiteral("connected");
        } else if (i == 300) {
            lines += ">BYTECOUNT:10,20\r\n";
            expected << QStringLiteral("stats:10,20");
        } else if (i == 400) {
            lines += ">LOG:2,,AUTH: Received control message: AUTH_FAILED\r\n";
            expected << QStringLiteral("error:0");
        }
    }
    s.management->send(lines);
    // The connection is closed straight after sending, so the connector may learn of the end with
    // many lines still unhandled. All 600 log lines and the reports between them must still come
    // before "disconnected"; no marker is needed, since that event is the last.
    s.management->closeClient();
    expected << QStringLiteral("disconnected");
    QTRY_COMPARE_WITH_TIMEOUT(s.events, expected, 20000);
}

// Runs the tests with a QCoreApplication: there is an event loop for sockets and timers, but no
// display is needed.
QTEST_GUILESS_MAIN(TestOpenVPNConnector)
#include "tst_OpenVPNConnector.moc"
