// The stunnel wrapper: the configuration it writes, refused values, its reports (ready once this
// stunnel listens, failed when it cannot or ends unasked, nothing on stop) and that Debian's stunnel
// (started in the foreground from the program folder's link) never outlives its manager or the
// process that started it. The last is seen from a child: this program run again so that it only
// starts a stunnel.

#include "support/ChildProcess.h"
#include "support/LocalPorts.h"
#include "support/ProcessTable.h"

#include "platform/RuntimeFolder.h"
#include "vpn/StunnelManager.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// Both sides use this constant: endsWithItsParent() passes it on the command line, and main()
// looks for it in argv[1].
const char kStunnelChild[] = "--stunnel-child";

// A file that cannot be opened gives the same empty result as an empty file. runs() relies on
// this: once a process has gone, its stat file cannot be read and counts as "not running".
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Matches on the configuration path in the command line, so other stunnels on the machine are
// neither counted nor killed by these tests.
QList<ProcessEntry> stunnelsOf(const StunnelManager& manager)
{
    return ProcessTable::withArgumentContaining(manager.configPath());
}

// A process that is gone, or a zombie nobody reaps, no longer runs.
bool runs(qint64 pid)
{
    // The state letter follows the program name, which stands in parentheses and may itself hold
    // blanks or parentheses, hence the search for the last ')'. In "812 (stunnel4) S 1 ..." that
    // is index 13, and the letter at 15 is 'S'. An empty read gives -1, which fails the first
    // condition.
    const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close > 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z';
}

// The diagnostic output of the code under test, next to QtTest's own handling.
QMutex logMutex;
// Touch only with logMutex held, since Qt calls the message handler on whichever thread logs.
QStringList logLines;
// The handler that was active before recordMessage(), kept by initTestCase() so that messages can
// be passed on to it.
QtMessageHandler testHandler = nullptr;

// Records the message, then hands it on, because QTest::ignoreMessage() only sees what reaches
// QtTest's handler. The inner block frees the mutex first: it is not recursive, so a message
// logged while forwarding would otherwise block this thread for good.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker locker(&logMutex);
        logLines << message;
    }
    testHandler(type, context, message);
}

// The child: starts a stunnel, tells its process number once it is ready, and waits to be killed.
int runStunnelChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    StunnelManager manager;
    // Prints 0 when no matching process is found, which the parent's "greater than 0" check turns
    // into a failure. The flush is needed because stdout is a pipe here and thus fully buffered,
    // and this process does not exit by itself to empty it.
    QObject::connect(&manager, &StunnelManager::ready, [&manager] {
        const QList<ProcessEntry> stunnels = stunnelsOf(manager);
        std::printf("%lld\n", stunnels.isEmpty() ? 0LL : static_cast<long long>(stunnels.first().pid));
        std::fflush(stdout);
    });
    // The parent reads this line as a number, gets 0 and shows the text as the reason of its
    // failure.
    QObject::connect(&manager, &StunnelManager::failed, [](const QString& text) {
        std::printf("failed %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    return app.exec();
}

} // namespace

// QtTest runs the slots in the order they are declared, after initTestCase(). Each test makes its
// own StunnelManager on the stack, so an early return from a failed check still destroys it; the
// port variable and the log lines are shared between tests.
class TestStunnelManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultLocalPort();
    void configuration_data();
    void configuration();
    void refusesUnsafeValues_data();
    void refusesUnsafeValues();
    void startRunsAndStopEnds();
    void secondStartEndsFirst();
    void stopWithoutStart();
    void folderRemovedWithManager();
    void busyPortFails_data();
    void busyPortFails();
    void killedWhileReady();
    void stopReportsNothing_data();
    void stopReportsNothing();
    void endsWithItsParent();

private:
    // The one local port for the whole run, handed to the managers through VANTREL_STUNNEL_PORT.
    // Tests use it one after another, so each stunnel has to be gone before the next test starts
    // its own.
    int port_ = 0;
};

void TestStunnelManager::initTestCase()
{
    // Has to happen before a manager starts, since start() would otherwise use the default port
    // 1194, which may be taken on this machine.
    port_ = LocalPorts::freePort();
    QVERIFY(port_ > 0);
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(port_));
    testHandler = qInstallMessageHandler(recordMessage);
}

void TestStunnelManager::defaultLocalPort()
{
    // Kept and put back at the end, because the later tests expect managers to listen on port_.
    const QByteArray chosen = qgetenv("VANTREL_STUNNEL_PORT");
    qunsetenv("VANTREL_STUNNEL_PORT");
    StunnelManager manager;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    // The blank in the host makes start() refuse, so nothing is launched on 1194, yet the local
    // port has been chosen by then and can be checked.
    manager.start(QStringLiteral("bad host"), 443, QString());
    QCOMPARE(manager.localPort(), 1194);
    qputenv("VANTREL_STUNNEL_PORT", chosen);
}

void TestStunnelManager::configuration_data()
{
    QTest::addColumn<QString>("sni");
    // Holds the complete line with its ending, so the empty name shows that the option is still
    // written, with nothing after "sni = ".
    QTest::addColumn<QByteArray>("sniLine");
    QTest::newRow("server name") << QStringLiteral("vpn.example.com")
                                 << QByteArray("sni = vpn.example.com\r\n");
    QTest::newRow("empty server name") << QString() << QByteArray("sni = \r\n");
}

void TestStunnelManager::configuration()
{
    QFETCH(QString, sni);
    QFETCH(QByteArray, sniLine);
    StunnelManager manager;
    QVERIFY(manager.writeConfig(QStringLiteral("10.0.0.1"), 443, sni));
    // Compares the whole file, so an added, missing or moved line fails. The accept port is 0
    // although the variable is set: the local port is taken by start(), not by writeConfig().
    // "foreground = yes" keeps stunnel a direct child, and the empty "pid" turns off its process
    // number file.
    QCOMPARE(contents(manager.configPath()),
             "sslVersion = all\r\nsocket = l:TCP_NODELAY=1\r\nsocket = r:TCP_NODELAY=1\r\nforeground = "
             "yes\r\npid =\r\n"
             "[openvpn]\r\nclient = yes\r\n"
                 + sniLine + "accept = 127.0.0.1:0\r\nconnect = 10.0.0.1:443\r\n");
}

void TestStunnelManager::refusesUnsafeValues_data()
{
    // Host and server name each go into one line of the file, so a line break would begin another
    // line: "a\nexec = /bin/sh" would give "sni = a" followed by an "exec" option. Both ports lie
    // outside 1 to 65535.
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("sni");
    QTest::newRow("line break in host") << QStringLiteral("10.0.0.1\r\n[evil]") << 443 << QStringLiteral("a");
    QTest::newRow("blank in host") << QStringLiteral("10.0.0.1 x") << 443 << QStringLiteral("a");
    QTest::newRow("line break in server name")
        << QStringLiteral("10.0.0.1") << 443 << QStringLiteral("a\nexec = /bin/sh");
    QTest::newRow("blank in server name") << QStringLiteral("10.0.0.1") << 443 << QStringLiteral("a b");
    QTest::newRow("port 0") << QStringLiteral("10.0.0.1") << 0 << QStringLiteral("a");
    QTest::newRow("port 70000") << QStringLiteral("10.0.0.1") << 70000 << QStringLiteral("a");
}

void TestStunnelManager::refusesUnsafeValues()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, sni);
    StunnelManager manager;
    // One expected message covers one warning, so "refused" is announced twice: here for the
    // direct writeConfig() call and again below for the one start() leads to. An announced message
    // that does not come fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!manager.writeConfig(host, port, sni));
    // The values are checked before anything is written, so a refusal leaves no file behind.
    QVERIFY(!QFile::exists(manager.configPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QSignalSpy failed(&manager, &StunnelManager::failed);
    QTest::ignoreMessage(QtWarningMsg, "StunnelManager: \"Can not start stunnel\"");
    manager.start(host, port, sni);
    QVERIFY(stunnelsOf(manager).isEmpty());
    // Reported from the event loop, once.
    QCOMPARE(failed.count(), 0);
    // Runs the event loop until the report comes; start() itself has returned without emitting it,
    // as the count of 0 just above shows.
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Can not start stunnel"));
    QVERIFY(!manager.isReady());
}

void TestStunnelManager::startRunsAndStopEnds()
{
    StunnelManager manager;
    QSignalSpy ready(&manager, &StunnelManager::ready);
    QSignalSpy failed(&manager, &StunnelManager::failed);
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    QCOMPARE(manager.localPort(), port_);
    QVERIFY(
        contents(manager.configPath()).contains("accept = 127.0.0.1:" + QByteArray::number(port_) + "\r\n"));
    // The configuration lives in this process's private session folder.
    QCOMPARE(QFileInfo(QFileInfo(manager.configPath()).path()).path(), RuntimeFolder::sessionFolder());
    // It stays in the foreground, as this process's child, and says when it listens.
    QVERIFY(ready.wait(15000));
    QVERIFY(manager.isReady());
    QVERIFY(LocalPorts::isListening(port_));
    QCOMPARE(stunnelsOf(manager).size(), 1);
    // A stunnel that had put itself in the background would have been given another parent.
    QCOMPARE(stunnelsOf(manager).first().parentPid, QCoreApplication::applicationPid());
    // What stunnel said goes to the diagnostic log; it is read as it comes, which may be after the
    // port is seen listening.
    const auto said = [] {
        // Called again on each poll, so it takes the lock only for the moment of looking. The two
        // filters together ask for one line that holds both texts.
        QMutexLocker locker(&logMutex);
        return !logLines.filter(QStringLiteral("stunnel: "))
                    .filter(QStringLiteral("Configuration successful"))
                    .isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(said(), 15000);
    manager.stop();
    // Checked without waiting: stop() has to return only once the process has ended.
    QVERIFY(stunnelsOf(manager).isEmpty());
    QVERIFY(!manager.isReady());
    QCOMPARE(ready.count(), 1);
    QCOMPARE(failed.count(), 0);
}

void TestStunnelManager::secondStartEndsFirst()
{
    StunnelManager manager;
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("a"));
    // Polls because the process shows up with its arguments only after it has been launched. Its
    // number is needed below to tell it from its successor.
    QTRY_COMPARE(stunnelsOf(manager).size(), 1);
    const qint64 first = stunnelsOf(manager).first().pid;
    manager.start(QStringLiteral("127.0.0.1"), 10, QStringLiteral("b"));
    QTRY_COMPARE(stunnelsOf(manager).size(), 1);
    // A count of one alone would also fit a first stunnel that was left running, so the number
    // must differ too. Port 10 in the file shows that the configuration was written anew.
    QVERIFY(stunnelsOf(manager).first().pid != first);
    QVERIFY(contents(manager.configPath()).contains("connect = 127.0.0.1:10\r\n"));
    manager.stop();
    QVERIFY(stunnelsOf(manager).isEmpty());
}

void TestStunnelManager::stopWithoutStart()
{
    StunnelManager manager;
    QSignalSpy failed(&manager, &StunnelManager::failed);
    manager.stop();
    // A second stop has to be as harmless as the first, with no stunnel started in between.
    manager.stop();
    QVERIFY(!manager.isReady());
    QVERIFY(stunnelsOf(manager).isEmpty());
    QVERIFY(!failed.wait(200));
}

void TestStunnelManager::folderRemovedWithManager()
{
    // Lives outside the inner block, as the path is still needed after the manager is gone.
    QString path;
    {
        StunnelManager manager;
        manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("a"));
        // Makes sure there was a stunnel at all; otherwise the last check would pass without
        // showing anything.
        QTRY_COMPARE(stunnelsOf(manager).size(), 1);
        path = manager.configPath();
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(ProcessTable::withArgumentContaining(path).isEmpty());
}

// A port where something else listens first: this stunnel cannot bind, which is reported and
// logged; the other listener is never taken for it.
void TestStunnelManager::busyPortFails_data()
{
    QTest::addColumn<bool>("anyAddress");
    QTest::newRow("listener on 127.0.0.1") << false;
    QTest::newRow("listener on every address") << true;
}

void TestStunnelManager::busyPortFails()
{
    QFETCH(bool, anyAddress);
    QTcpServer other;
    // Stays open until the test returns, so the port is taken for as long as the manager tries.
    QVERIFY(other.listen(anyAddress ? QHostAddress::AnyIPv4 : QHostAddress::LocalHost, quint16(port_)));
    StunnelManager manager;
    QSignalSpy ready(&manager, &StunnelManager::ready);
    QSignalSpy failed(&manager, &StunnelManager::failed);
    {
        // Leaves only this run's lines for the search at the end, so an earlier test cannot
        // satisfy it.
        QMutexLocker locker(&logMutex);
        logLines.clear();
    }
    QTest::ignoreMessage(QtWarningMsg, "StunnelManager: \"Can not start stunnel\"");
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    QVERIFY(failed.wait(15000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Can not start stunnel"));
    // The port does accept connections here, through the other listener, so a readiness check that
    // only looked at the port would wrongly report ready.
    QCOMPARE(ready.count(), 0);
    QVERIFY(!manager.isReady());
    QVERIFY(stunnelsOf(manager).isEmpty());
    // Declared last and thus released first, before the manager's destructor runs. Nothing on this
    // thread may log through Qt while it is held, since recordMessage() takes the same mutex.
    QMutexLocker locker(&logMutex);
    QVERIFY2(!logLines.filter(QStringLiteral("stunnel: "))
                  .filter(QStringLiteral("Address already in use"))
                  .isEmpty(),
             qPrintable(logLines.join(QLatin1Char('\n'))));
}

void TestStunnelManager::killedWhileReady()
{
    StunnelManager manager;
    QSignalSpy ready(&manager, &StunnelManager::ready);
    QSignalSpy failed(&manager, &StunnelManager::failed);
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    QVERIFY(ready.wait(15000));
    const QList<ProcessEntry> running = stunnelsOf(manager);
    QCOMPARE(running.size(), 1);
    QTest::ignoreMessage(QtWarningMsg, "StunnelManager: \"Stunnel stopped unexpectedly\"");
    // SIGKILL cannot be caught, so stunnel ends at once without a word. The list was checked to
    // hold one entry, which makes first() valid.
    QCOMPARE(::kill(static_cast<pid_t>(running.first().pid), SIGKILL), 0);
    QVERIFY(failed.wait(15000));
    QCOMPARE(failed.count(), 1);
    // The text tells a stunnel lost after it was ready from one that never came up, which is
    // reported as "Can not start stunnel".
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Stunnel stopped unexpectedly"));
    QVERIFY(!manager.isReady());
    // Stopping afterwards is harmless and reports nothing more.
    manager.stop();
    QCOMPARE(failed.count(), 1);
}

void TestStunnelManager::stopReportsNothing_data()
{
    QTest::addColumn<bool>("waitForReady");
    // Without the wait, stop() comes right after start(), before the event loop has run and before
    // ready could be emitted.
    QTest::newRow("stopped while starting") << false;
    QTest::newRow("stopped while ready") << true;
}

void TestStunnelManager::stopReportsNothing()
{
    QFETCH(bool, waitForReady);
    StunnelManager manager;
    QSignalSpy ready(&manager, &StunnelManager::ready);
    QSignalSpy failed(&manager, &StunnelManager::failed);
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    if (waitForReady)
        QVERIFY(ready.wait(15000));
    manager.stop();
    QVERIFY(stunnelsOf(manager).isEmpty());
    // Nothing arrives afterwards either (the event loop runs a while to let anything queued come).
    QVERIFY(!failed.wait(500));
    // Read after the wait above, so a late ready from a stunnel stopped while starting would be
    // counted and fail the first row.
    QCOMPARE(ready.count(), waitForReady ? 1 : 0);
}

// A stunnel whose starter is killed goes with it.
void TestStunnelManager::endsWithItsParent()
{
    ChildProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kStunnelChild) });
    const QDeadlineTimer deadline(15000);
    // Data may arrive before a whole line has, so it keeps reading until there is one. The waits
    // share a single limit of 15 seconds; if the child ends or time runs out, the line stays
    // empty, converts to 0 and fails the check below.
    while (!child.canReadLine() && !deadline.hasExpired()) {
        if (!child.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    const QByteArray line = child.readLine().trimmed();
    const qint64 stunnel = line.toLongLong();
    QVERIFY2(stunnel > 0, line.constData());
    QVERIFY(runs(stunnel));
    // The stunnel is the child's only process, so no go-between exists that could end it on the
    // child's behalf.
    QCOMPARE(ProcessTable::childrenOf(child.processId()).size(), 1);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    // Polled, as the end of stunnel follows that of its parent with some delay.
    QTRY_VERIFY_WITH_TIMEOUT(!runs(stunnel), 10000);
}

int main(int argc, char** argv)
{
    // Decided before the application object is made, because runStunnelChild() creates its own and
    // a process may have only one. This branch is why main() is written out instead of using a
    // QtTest macro.
    if (argc > 1 && qstrcmp(argv[1], kStunnelChild) == 0)
        return runStunnelChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestStunnelManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_StunnelManager.moc"
