// Start-up as a user lives it: real client processes sharing one user's folders.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>

// The tests see the clients from outside, through the log file, the exit code and the standard
// error output. The clients share one log, so its counts add up over all processes started since
// it was last removed.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartWritesBannerAndWakeUpAttempts();
    void secondStartWakesTheFirstAndEnds();
    void everyLaterStartWakesTheFirst();
    void unknownOptionEndsWithCodeOne();
    void crashedInstanceDoesNotBlockANewOne();
    void otherUsersInstanceDoesNotBlockOurs();

private:
    QProcess* startClient(const QStringList& args = {},
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QStringList logLines() const;
    // Waits for at least count lines equal to text; more are accepted, so exact numbers have to be
    // checked afterwards.
    bool waitForLog(const QString& text, int count, int timeoutMs = 15000) const;

    QString logPath_;
    // Owns the processes. startClient adds to it, cleanup kills and deletes; the pointers handed
    // to the tests are valid until then.
    QList<QProcess*> processes_;
};

// XDG_DATA_HOME has to be set for the test run. Clients inherit it through the default environment
// and so write to the file that is read here. An old log would satisfy the line counts too early,
// so it is removed.
void TestStartup::init()
{
    logPath_ = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Drovik/Vantrel/log.txt");
    QFile::remove(logPath_);
}

// Waits for each process to end, so that a client from one test cannot answer the next one.
// Clearing the list makes a second call harmless, which firstStartWritesBannerAndWakeUpAttempts
// relies on.
void TestStartup::cleanup()
{
    for (QProcess* process : processes_) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    processes_.clear();
}

QProcess* TestStartup::startClient(const QStringList& args, const QProcessEnvironment& env)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(env);
    process->setProgram(QStringLiteral(VANTREL_BINARY));
    process->setArguments(args);
    process->start();
    processes_ << process;
    return process;
}

// Cuts the first two blank-separated fields, so "day time DBG Not one" becomes "DBG Not one".
// Double blanks inside the message are kept. A log that does not exist yet gives an empty list,
// which lets polling begin before the client has written anything.
QStringList TestStartup::logLines() const
{
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section(QLatin1Char(' '), 2); // without the time stamp
    }
    return lines;
}

bool TestStartup::waitForLog(const QString& text, int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Counts whole lines, not parts of lines, so a line that is still being written is not
        // counted until a later pass.
        if (logLines().count(text) >= count)
            return true;
        QTest::qWait(50);
    }
    return false;
}

namespace {
const QString kDashes = QStringLiteral("DBG ") + QString(64, QLatin1Char('-'));
const QString kTry = QStringLiteral("DBG Try wake up!");
const QString kNotOne = QStringLiteral("DBG Not one");
const QString kWoken = QStringLiteral("DBG Wake up!");
} // namespace

void TestStartup::firstStartWritesBannerAndWakeUpAttempts()
{
    for (const QStringList& args : { QStringList(), QStringList { QStringLiteral("-a") } }) {
        QFile::remove(logPath_);
        QProcess* first = startClient(args);
        QVERIFY(waitForLog(kNotOne, 2));
        // Keeps the dashes, quoted messages and wake-up lines and drops other log output. Six must
        // remain: dashes, banner, then two pairs of a try and its failure.
        const QStringList lines
            = logLines().filter(QRegularExpression(QStringLiteral("^DBG (-{64}|\"|Try|Not)")));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), kDashes);
        // The day may start with a blank, because the compiler's __DATE__ pads days below 10 that
        // way.
        QVERIFY2(QRegularExpression(QStringLiteral("^DBG \"Vantrel  started\\. Build date: [A-Z][a-z]{2} [ "
                                                   "\\d]\\d \\d{4}, \\d\\d:\\d\\d:\\d\\d\"$"))
                     .match(lines.at(1))
                     .hasMatch(),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.mid(2), (QStringList { kTry, kNotOne, kTry, kNotOne }));
        // The short wait gives the client time to end by mistake after its two failed attempts; a
        // first instance has to keep running.
        QTest::qWait(200);
        QCOMPARE(first->state(), QProcess::Running);
        // Ends this client before the next pass. Otherwise the start with -a would find it running
        // and wake it instead of being a first start.
        cleanup();
    }
}

void TestStartup::secondStartWakesTheFirstAndEnds()
{
    startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    QProcess* second = startClient();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The first process writes this line on its own, possibly after the second has already ended,
    // so it is waited for rather than read once.
    QVERIFY(waitForLog(kWoken, 1));
    const QStringList lines = logLines();
    QCOMPARE(lines.count(kDashes), 2);
    QCOMPARE(lines.count(kTry), 3); // two of the first start, one of the second
    QCOMPARE(lines.count(kNotOne), 2);
    // The first banner was in the log before the second process started, so the last line of
    // dashes belongs to the second.
    const int secondBanner = lines.lastIndexOf(kDashes);
    QVERIFY(lines.at(secondBanner + 1).contains(QStringLiteral("started. Build date:")));
    QCOMPARE(lines.at(secondBanner + 2), kTry);
}

void TestStartup::everyLaterStartWakesTheFirst()
{
    // A second and a third start each wake the first one; every message is logged once.
    startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    for (int i = 0; i < 2; ++i) {
        QProcess* next = startClient();
        // Each start must end before the next begins, which keeps the first client the only one
        // left to wake.
        QVERIFY(next->waitForFinished(10000));
        QCOMPARE(next->exitCode(), 0);
    }
    QVERIFY(waitForLog(kWoken, 2));
}

void TestStartup::unknownOptionEndsWithCodeOne()
{
    QProcess* process = startClient({ QStringLiteral("--bogus") });
    QVERIFY(process->waitForFinished(10000));
    QCOMPARE(process->exitCode(), 1);
    QVERIFY(process->readAllStandardError().contains("Unknown option 'bogus'"));
    // The options are checked before any attempt to reach another instance, so a wrong option
    // cannot wake a running client.
    QVERIFY(!logLines().contains(kTry));
}

void TestStartup::crashedInstanceDoesNotBlockANewOne()
{
    QProcess* first = startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    ::kill(pid_t(first->processId()), SIGKILL); // leaves its lock file and socket behind
    // The old process must be gone before the new start, or it could still be found alive.
    QVERIFY(first->waitForFinished(5000));
    // Without this the two failures logged by the first start would satisfy the next wait at once,
    // before the new client had done anything.
    QFile::remove(logPath_);
    QProcess* next = startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    QTest::qWait(200);
    QCOMPARE(next->state(), QProcess::Running);
    QVERIFY(!logLines().contains(kWoken));
}

void TestStartup::otherUsersInstanceDoesNotBlockOurs()
{
    // Another user has other runtime and data folders: its instance is not ours to wake.
    QTemporaryDir otherRuntime;
    QTemporaryDir otherData;
    // The runtime folder is limited to its owner, as the XDG rules for XDG_RUNTIME_DIR require.
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment other = QProcessEnvironment::systemEnvironment();
    other.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    other.insert(QStringLiteral("XDG_DATA_HOME"), otherData.path());
    QProcess* theirs = startClient({}, other);
    // waitForLog reads our own log, so the other client is recognised by its log file appearing in
    // its own data folder.
    QVERIFY(QTest::qWaitFor(
        [&] { return QFile::exists(otherData.path() + QStringLiteral("/Drovik/Vantrel/log.txt")); }, 10000));

    QProcess* ours = startClient();
    // Two failed attempts in our log mean that our client looked for an instance and did not find
    // the other user's. Both must then still be running.
    QVERIFY(waitForLog(kNotOne, 2));
    QTest::qWait(200);
    QCOMPARE(ours->state(), QProcess::Running);
    QCOMPARE(theirs->state(), QProcess::Running);
}

// The clients are separate processes, so the test itself needs no windows.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
