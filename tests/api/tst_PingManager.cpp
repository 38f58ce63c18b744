/*
 * Runs ping jobs and a ping manager against either the system's ping or a small shell script, and
 * checks results, thread use and the final signal. A test that needs the script calls
 * useStandIn(), which points environment variables at it. Each run of the script appends start and
 * end lines to a log, and the tests count processes and overlap from that log. Job results come
 * back as queued calls, so a test must run its event loop, or wait for the pool and then deliver
 * posted events, before it reads them. The temporary directory is shared by all tests, so init()
 * clears the log, the release file and the two variables that select the ping program.
 */
#include "api/PingManager.h"
#include "api/PingWrapper.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

// Stands in for the ping program: logs every start and end, then answers by host name. With
// PING_STANDIN_REAL set it runs the real ping with the arguments it was given.
const char kStandIn[] = R"(#!/bin/sh
for host; do :; done
echo "start $host" >> "$PING_STANDIN_LOG"
if [ -n "$PING_STANDIN_REAL" ]; then
    ping "$@"
else
    case "$host" in
    t45.test) echo "64 bytes from 10.0.0.45: icmp_seq=1 ttl=57 time=45.9 ms" ;;
    sub.test) echo "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.074 ms" ;;
    win.test) printf 'Reply from 10.0.0.2: bytes=32 time=45ms TTL=57\r\n' ;;
    lt1.test) printf 'Reply from 10.0.0.3: bytes=32 time<1ms TTL=128\r\n' ;;
    block.test)
        n=0
        while [ ! -e "$PING_STANDIN_RELEASE" ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done
        echo "64 bytes from 10.0.0.4: icmp_seq=1 ttl=64 time=7 ms" ;;
    esac
fi
echo "end $host" >> "$PING_STANDIN_LOG"
)";

// Fields not set here keep their defaults. Tests pass a starting ping such as 77 when they need to
// tell a kept time from a measured one.
ServerInfo server(const QString& name, const QString& ip, int ping = 0)
{
    ServerInfo info;
    info.name = name;
    info.ip = ip;
    info.ping = ping;
    return info;
}

struct Report
{
    bool success = false;
    double timems = 0;
    QString host;
    // Filled in inside the slot, because the thread a slot runs on can't be found out afterwards.
    bool onReceiverThread = false;
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one; the
// plain private methods are helpers and are not run as tests.
class TestPingManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wrapperReportsThroughQueuedSignal();
    void batchOfJobsReportsEachOnce();
    void dashHostStartsNoProcess_data();
    void dashHostStartsNoProcess();
    void missingProgramReportsFailure();
    void realBatchStaysWithinFiveThreads();
    void batchMergesMeasuredTimes();
    void distinctServersFinishOnce();
    void sameNameKeepsOneRecord();
    void emptyBatchNeverFinishes();
    void newBatchDropsQueuedJobs();

private:
    void useStandIn(bool realPing = false);
    QStringList standInLog() const;
    int standInStarts() const;
    int standInMostAtOnce() const;
    static void drain(PingManager& manager);

    // Lives as long as the test object, so the script written by one test is still there for the
    // next.
    QTemporaryDir dir_;
};

void TestPingManager::init()
{
    QVERIFY(dir_.isValid());
    // A leftover log would add to the next test's counts, and a leftover release file would let
    // block.test answer at once instead of holding its thread.
    QFile::remove(dir_.filePath(QStringLiteral("log")));
    QFile::remove(dir_.filePath(QStringLiteral("release")));
    qunsetenv("VANTREL_PING_PROGRAM");
    qunsetenv("PING_STANDIN_REAL");
}

void TestPingManager::cleanup()
{
    // A blocked stand-in must never outlive its test.
    QFile release(dir_.filePath(QStringLiteral("release")));
    // Opening for writing is enough to create the file. The block.test branch polls for it every
    // 0.05 s and gives up by itself after 400 rounds, about 20 seconds.
    release.open(QIODevice::WriteOnly);
    QThreadPool::globalInstance()->waitForDone();
}

// Must run before the first job starts, since the child process takes these variables from this
// process's environment. A failed QVERIFY in here returns only from this helper, so the calling
// test carries on although it is already marked as failed.
void TestPingManager::useStandIn(bool realPing)
{
    const QString path = dir_.filePath(QStringLiteral("ping-stand-in"));
    QFile script(path);
    if (!script.exists()) {
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(kStandIn);
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qputenv("VANTREL_PING_PROGRAM", QFile::encodeName(path));
    qputenv("PING_STANDIN_LOG", QFile::encodeName(dir_.filePath(QStringLiteral("log"))));
    qputenv("PING_STANDIN_RELEASE", QFile::encodeName(dir_.filePath(QStringLiteral("release"))));
    if (realPing)
        qputenv("PING_STANDIN_REAL", "1");
}

QStringList TestPingManager::standInLog() const
{
    QFile log(dir_.filePath(QStringLiteral("log")));
    // No log file means that no script has run since init(), so this counts as zero starts and not
    // as an error.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int TestPingManager::standInStarts() const
{
    return standInLog().filter(QRegularExpression(QStringLiteral("^start "))).size();
}

// Replays the log as a running count: start a, start b, end a, start c gives 1, 2, 1, 2, so the
// result is 2. Any line that isn't a start counts as an end, so the script must log nothing else.
int TestPingManager::standInMostAtOnce() const
{
    int running = 0;
    int most = 0;
    for (const QString& line : standInLog()) {
        running += line.startsWith(QLatin1String("start ")) ? 1 : -1;
        most = qMax(most, running);
    }
    return most;
}

// The order matters. Waiting blocks this thread, so results pile up as posted events; once the
// pool is idle no job can add more, and one delivery pass hands them all over.
void TestPingManager::drain(PingManager& manager)
{
    auto* pool = manager.findChild<QThreadPool*>();
    QVERIFY(pool);
    pool->waitForDone();
    QCoreApplication::sendPostedEvents();
}

void TestPingManager::wrapperReportsThroughQueuedSignal()
{
    auto* job = new PingWrapper(QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true, nullptr);
    QObject receiver;
    QList<Report> reports;
    QAtomicInt emittedOnOtherThread = 0;
    QThread* const guiThread = QThread::currentThread();
    // The direct connection runs this lambda on the emitting thread, which shows where the signal
    // came from. The connection below has a receiver living on the test thread, so its call is
    // queued and the list is touched by one thread only.
    connect(
        job, &PingWrapper::pingFinished, job,
        [&] { emittedOnOtherThread = QThread::currentThread() != guiThread; }, Qt::DirectConnection);
    connect(job, &PingWrapper::pingFinished, &receiver,
            [&](bool success, double timems, const QString& id, const QString& host) {
                QCOMPARE(id, QStringLiteral("lo"));
                reports.append({ success, timems, host, QThread::currentThread() == guiThread });
            });

    // Declared after the receiver and the list, so it is destroyed first, and its destructor waits
    // for the job before they go away.
    QThreadPool pool;
    pool.start(job);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 30000);

    QVERIFY(emittedOnOtherThread.loadRelaxed());
    QVERIFY(reports.first().onReceiverThread);
    QVERIFY(reports.first().success);
    QVERIFY(reports.first().timems > 0);
    QCOMPARE(reports.first().host, QStringLiteral("127.0.0.1"));
}

void TestPingManager::batchOfJobsReportsEachOnce()
{
    // A name with an empty label fails in the resolver itself, so no query leaves the machine.
    const QMap<QString, QString> hosts {
        { QStringLiteral("one"), QStringLiteral("127.0.0.1") },
        { QStringLiteral("two"), QStringLiteral("127.0.0.2") },
        { QStringLiteral("nowhere"), QStringLiteral("unresolvable..invalid") },
        { QStringLiteral("option"), QStringLiteral("-c1") },
    };
    QObject receiver;
    QMap<QString, QList<bool>> reports;
    QThreadPool pool;
    pool.setMaxThreadCount(5);
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        auto* job = new PingWrapper(it.key(), it.value(), true, nullptr);
        connect(
            job, &PingWrapper::pingFinished, &receiver,
            [&](bool success, double, const QString& id, const QString&) { reports[id].append(success); });
        pool.start(job);
    }
    // Every job has emitted once this returns, so the next line delivers the complete set of
    // reports without a timeout.
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();

    // Both maps sort by key, so equal key lists mean that no job is missing and none reported
    // under a foreign id. The one-element lists below then rule out a second report.
    QCOMPARE(reports.keys(), hosts.keys());
    QCOMPARE(reports.value(QStringLiteral("one")), QList<bool> { true });
    QCOMPARE(reports.value(QStringLiteral("two")), QList<bool> { true });
    QCOMPARE(reports.value(QStringLiteral("nowhere")), QList<bool> { false });
    QCOMPARE(reports.value(QStringLiteral("option")), QList<bool> { false });
}

void TestPingManager::dashHostStartsNoProcess_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("started");

    QTest::newRow("option") << QStringLiteral("-c1") << false;
    QTest::newRow("lone dash") << QStringLiteral("-") << false;
    QTest::newRow("long option") << QStringLiteral("--help") << false;
    QTest::newRow("option with host") << QStringLiteral("-f127.0.0.1") << false;
    // The control row: it shows that the log does record a start, so the zero in the other rows
    // means something.
    QTest::newRow("ordinary host") << QStringLiteral("t45.test") << true;
}

void TestPingManager::dashHostStartsNoProcess()
{
    QFETCH(QString, host);
    QFETCH(bool, started);
    useStandIn();

    PingWrapper job(QStringLiteral("id"), host, true, nullptr);
    // The job is on the stack, so it must not be deleted as a pool job would be. run() is called
    // directly, and the spy must already hold the signal when it returns.
    job.setAutoDelete(false);
    QSignalSpy spy(&job, &PingWrapper::pingFinished);
    job.run();

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), started);
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("id"));
    QCOMPARE(spy.at(0).at(3).toString(), host);
    QCOMPARE(standInStarts(), started ? 1 : 0);
    if (!started)
        QCOMPARE(spy.at(0).at(1).toDouble(), 0.0);
}

void TestPingManager::missingProgramReportsFailure()
{
    // Nothing creates this file, so the process can't start; the job must still report exactly
    // once, or a batch would wait for it forever.
    qputenv("VANTREL_PING_PROGRAM", QFile::encodeName(dir_.filePath(QStringLiteral("no-such-program"))));

    PingWrapper job(QStringLiteral("id"), QStringLiteral("127.0.0.1"), true, nullptr);
    job.setAutoDelete(false);
    QSignalSpy spy(&job, &PingWrapper::pingFinished);
    job.run();

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QCOMPARE(spy.at(0).at(1).toDouble(), 0.0);
}

void TestPingManager::realBatchStaysWithinFiveThreads()
{
    useStandIn(true);
    QVector<ServerInfo> servers;
    for (int i = 1; i <= 12; ++i)
        servers.append(server(QStringLiteral("lo%1").arg(i, 2, 10, QLatin1Char('0')),
                              QStringLiteral("127.0.0.%1").arg(i)));
    servers.append(server(QStringLiteral("nowhere"), QStringLiteral("unresolvable..invalid"), 77));
    servers.append(server(QStringLiteral("option"), QStringLiteral("-c1"), 77));

    PingManager manager(nullptr);
    QCOMPARE(manager.findChild<QThreadPool*>()->maxThreadCount(), 5);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers(servers);
    // wait() counts only signals that arrive after it is called, so the manager must not finish
    // inside pingServers(). The drain that follows gives a surplus second signal the chance to
    // show up before the count is checked.
    QVERIFY(finished.wait(60000));
    drain(manager);
    QCOMPARE(finished.size(), 1);

    const QVector<ServerInfo> measured = manager.servers();
    QCOMPARE(measured.size(), servers.size());
    for (const ServerInfo& record : measured) {
        if (record.name.startsWith(QLatin1String("lo")))
            QVERIFY2(record.ping >= 1, qPrintable(record.name));
        else
            QCOMPARE(record.ping, 77);
    }
    // Twelve loopback hosts plus the unresolvable name, which does reach the program and fails
    // there; the dash host is refused before a process starts.
    QCOMPARE(standInStarts(), 13);
    QVERIFY(!standInLog().contains(QStringLiteral("start -c1")));
    QVERIFY(standInMostAtOnce() <= 5);
}

void TestPingManager::batchMergesMeasuredTimes()
{
    // The input is out of name order on purpose, as the result is expected sorted by name. The
    // script ends with an echo for every host, so silent.test also exits with 0 and can be told as
    // a failure only by its missing reply. The lt1.test reply has "time<1ms" and no "time=", and
    // its record keeps 77.
    useStandIn();
    PingManager manager(nullptr);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers({
        server(QStringLiteral("f-silent"), QStringLiteral("silent.test"), 77),
        server(QStringLiteral("a-linux"), QStringLiteral("t45.test")),
        server(QStringLiteral("e-dash"), QStringLiteral("-t45.test"), 77),
        server(QStringLiteral("b-sub-ms"), QStringLiteral("sub.test")),
        server(QStringLiteral("c-windows"), QStringLiteral("win.test"), 12),
        server(QStringLiteral("d-below-1ms"), QStringLiteral("lt1.test"), 77),
    });
    QVERIFY(finished.wait(30000));
    drain(manager);
    QCOMPARE(finished.size(), 1);

    QStringList names;
    QList<int> pings;
    for (const ServerInfo& record : manager.servers()) {
        names << record.name;
        pings << record.ping;
    }
    QCOMPARE(
        names,
        QStringList({ QStringLiteral("a-linux"), QStringLiteral("b-sub-ms"), QStringLiteral("c-windows"),
                      QStringLiteral("d-below-1ms"), QStringLiteral("e-dash"), QStringLiteral("f-silent") }));
    // 45.9 is kept as 45; a sub-millisecond reply as 1 (0 would read as "not measured"); a failure
    // keeps the time the record came with.
    QCOMPARE(pings, QList<int>({ 45, 1, 45, 77, 77, 77 }));
}

void TestPingManager::distinctServersFinishOnce()
{
    useStandIn();
    QVector<ServerInfo> servers;
    // All share one host but differ in name, and records are told apart by name, so 38 processes
    // are expected. That is far more than five threads, so the pool has to refill many times under
    // the limit.
    for (int i = 0; i < 38; ++i)
        servers.append(server(QStringLiteral("srv%1").arg(i), QStringLiteral("win.test")));

    PingManager manager(nullptr);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers(servers);
    QVERIFY(finished.wait(60000));
    drain(manager);

    QCOMPARE(finished.size(), 1);
    QCOMPARE(standInStarts(), 38);
    QVERIFY(standInMostAtOnce() <= 5);
    for (const ServerInfo& record : manager.servers())
        QCOMPARE(record.ping, 45);
}

void TestPingManager::sameNameKeepsOneRecord()
{
    useStandIn();
    ServerInfo first = server(QStringLiteral("shared"), QStringLiteral("t45.test"));
    first.user = QStringLiteral("login1");
    ServerInfo second = first;
    second.user = QStringLiteral("login2");

    PingManager manager(nullptr);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers({ first, second });
    // A batch that counted two expected reports for the one ping would never finish, and this wait
    // would time out.
    QVERIFY(finished.wait(30000));
    drain(manager);

    // One server under two logins is measured once, and the batch ends once.
    QCOMPARE(standInStarts(), 1);
    QCOMPARE(finished.size(), 1);
    const QVector<ServerInfo> measured = manager.servers();
    QCOMPARE(measured.size(), 1);
    QCOMPARE(measured.first().user, QStringLiteral("login2")); // the later record replaces the earlier
    QCOMPARE(measured.first().ping, 45);
}

void TestPingManager::emptyBatchNeverFinishes()
{
    useStandIn();
    PingManager manager(nullptr);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers({});
    // There is no signal to wait for, so draining stands in for a wait: a finish signal posted by
    // mistake would be delivered here.
    drain(manager);
    QCOMPARE(finished.size(), 0);
    QVERIFY(manager.servers().isEmpty());
    QCOMPARE(standInStarts(), 0);
}

void TestPingManager::newBatchDropsQueuedJobs()
{
    useStandIn();
    QVector<ServerInfo> servers;
    for (int i = 0; i < 10; ++i)
        servers.append(server(QStringLiteral("blocked%1").arg(i), QStringLiteral("block.test"), 5));

    PingManager manager(nullptr);
    QSignalSpy finished(&manager, &PingManager::pingServersFinished);
    manager.pingServers(servers);
    // Five starts in the log show that every thread is held by a blocked ping and the other five
    // jobs are still queued when stop() is called.
    QTRY_COMPARE_WITH_TIMEOUT(standInStarts(), 5, 20000);

    // The five running pings are held until released, so they cannot end within the short wait.
    QVERIFY(!manager.stop());
    QFile release(dir_.filePath(QStringLiteral("release")));
    QVERIFY(release.open(QIODevice::WriteOnly));
    // With the release file in place, any job left in the queue would now run and log a start, so
    // the count of 5 below shows that stop() emptied the queue.
    drain(manager);

    QCOMPARE(standInStarts(), 5);
    QCOMPARE(finished.size(), 0); // five reports of ten servers
    int measured = 0;
    // The records began at 5 and block.test answers 7 ms, so a 7 marks a server whose ping ran.
    // Results of pings already running are still merged after stop().
    for (const ServerInfo& record : manager.servers())
        measured += record.ping == 7 ? 1 : 0;
    QCOMPARE(measured, 5);
}

// Creates a QCoreApplication, which queued signals and the spies' waits need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestPingManager)
#include "tst_PingManager.moc"
