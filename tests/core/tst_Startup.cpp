// Start-up as a user lives it: real client processes sharing one user's folders.
#include "support/MapWatcher.h"
#include "support/XServer.h"

#include "platform/RuntimeFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>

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
    void damagedSettingsDoNotStopTheClient_data();
    void damagedSettingsDoNotStopTheClient();
    void firstWindowOnX11_data();
    void firstWindowOnX11();

private:
    QProcess* startClient(const QStringList& args = {},
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QStringList logLines() const;
    bool waitForLog(const QString& text, int count, int timeoutMs = 15000) const;
    bool waitUntilAnswering() const;

    QString logPath_;
    QList<QProcess*> processes_;
};

void TestStartup::init()
{
    logPath_ = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Drovik/Vantrel/log.txt");
    QFile::remove(logPath_);
}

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
        if (logLines().count(text) >= count)
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The running instance takes a message on its channel once it has built its window and serves its
// events. A later start that knocks before (a loaded machine, a sanitizer build) may give up and go
// on as an instance of its own, as it is meant to; the tests of waking start the later one after
// this. The message is answered like any other: the instance logs "Wake up!" for it.
bool TestStartup::waitUntilAnswering() const
{
    const QDir folder(RuntimeFolder::privateFolder());
    const QStringList sockets = folder.entryList({ QStringLiteral("single-*.sock") }, QDir::System);
    if (sockets.size() != 1)
        return false;
    QLocalSocket socket;
    socket.connectToServer(folder.filePath(sockets.first()));
    if (!socket.waitForConnected(5000))
        return false;
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << QStringLiteral("ready?");
    socket.write(frame);
    return socket.waitForBytesWritten(5000) && socket.waitForReadyRead(30000) && socket.read(1) == "\x06";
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
        const QStringList lines
            = logLines().filter(QRegularExpression(QStringLiteral("^DBG (-{64}|\"|Try|Not)")));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), kDashes);
        QVERIFY2(QRegularExpression(QStringLiteral("^DBG \"Vantrel  started\\. Build date: [A-Z][a-z]{2} [ "
                                                   "\\d]\\d \\d{4}, \\d\\d:\\d\\d:\\d\\d\"$"))
                     .match(lines.at(1))
                     .hasMatch(),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.mid(2), (QStringList { kTry, kNotOne, kTry, kNotOne }));
        QTest::qWait(200);
        QCOMPARE(first->state(), QProcess::Running);
        cleanup();
    }
}

void TestStartup::secondStartWakesTheFirstAndEnds()
{
    startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    QVERIFY(waitUntilAnswering());
    QVERIFY(waitForLog(kWoken, 1));
    QProcess* second = startClient();
    QVERIFY2(second->waitForFinished(10000), qPrintable(logLines().join(QLatin1Char('\n'))));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(waitForLog(kWoken, 2));
    const QStringList lines = logLines();
    QCOMPARE(lines.count(kDashes), 2);
    const int secondBanner = lines.lastIndexOf(kDashes);
    const QStringList firstLog = lines.mid(0, secondBanner);
    const QStringList secondLog = lines.mid(secondBanner);
    QCOMPARE(firstLog.count(kTry), 2);
    QCOMPARE(firstLog.count(kNotOne), 2);
    QVERIFY(secondLog.at(1).contains(QStringLiteral("started. Build date:")));
    QCOMPARE(secondLog.at(2), kTry);
    // A first instance too busy to answer within the wake-up time-out (a loaded machine, a
    // sanitizer build) makes the second try once more: never more, and the last try reaches it.
    QVERIFY2(secondLog.count(kTry) - secondLog.count(kNotOne) == 1 && secondLog.count(kTry) <= 2,
             qPrintable(secondLog.join(QLatin1Char('\n'))));
    QCOMPARE(firstLog.count(kWoken), 1);
    QVERIFY(secondLog.count(kWoken) <= secondLog.count(kTry));
}

void TestStartup::everyLaterStartWakesTheFirst()
{
    // A second and a third start each wake the first one; every message is logged once.
    startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    QVERIFY(waitUntilAnswering());
    for (int i = 0; i < 2; ++i) {
        QProcess* next = startClient();
        QVERIFY2(next->waitForFinished(10000), qPrintable(logLines().join(QLatin1Char('\n'))));
        QCOMPARE(next->exitCode(), 0);
    }
    QVERIFY(waitForLog(kWoken, 3));
}

void TestStartup::unknownOptionEndsWithCodeOne()
{
    QProcess* process = startClient({ QStringLiteral("--bogus") });
    QVERIFY(process->waitForFinished(10000));
    QCOMPARE(process->exitCode(), 1);
    QVERIFY(process->readAllStandardError().contains("Unknown option 'bogus'"));
    QVERIFY(!logLines().contains(kTry));
}

void TestStartup::crashedInstanceDoesNotBlockANewOne()
{
    QProcess* first = startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    ::kill(pid_t(first->processId()), SIGKILL); // leaves its lock file and socket behind
    QVERIFY(first->waitForFinished(5000));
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
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment other = QProcessEnvironment::systemEnvironment();
    other.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    other.insert(QStringLiteral("XDG_DATA_HOME"), otherData.path());
    QProcess* theirs = startClient({}, other);
    QVERIFY(QTest::qWaitFor(
        [&] { return QFile::exists(otherData.path() + QStringLiteral("/Drovik/Vantrel/log.txt")); }, 10000));

    QProcess* ours = startClient();
    QVERIFY(waitForLog(kNotOne, 2));
    QTest::qWait(200);
    QCOMPARE(ours->state(), QProcess::Running);
    QCOMPARE(theirs->state(), QProcess::Running);
}

void TestStartup::damagedSettingsDoNotStopTheClient_data()
{
    QTest::addColumn<bool>("folder"); // a folder where the file should be, else the file below
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("serialised list of billions of items")
        << false << QByteArray("[General]\nrememberUser=true\nlogin=alice\nx=@Variant(\\0\\0\\0\\vt(1)\n");
    QTest::newRow("folder in place of the file") << true << QByteArray();
}

void TestStartup::damagedSettingsDoNotStopTheClient()
{
    QFETCH(bool, folder);
    QFETCH(QByteArray, content);
    const QString configFolder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Drovik");
    const QString path = configFolder + QStringLiteral("/Vantrel.conf");
    QDir(configFolder).removeRecursively();
    QVERIFY(QDir().mkpath(folder ? path : configFolder));
    if (!folder) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QProcess* first = startClient();
    // The damaged settings are set aside once, as they were, and said so.
    QTRY_VERIFY_WITH_TIMEOUT(!logLines().filter(QStringLiteral("kept as ")).isEmpty(), 15000);
    const QStringList kept
        = QDir(configFolder).entryList({ QStringLiteral("Vantrel.conf.damaged-*") }, QDir::AllEntries);
    QCOMPARE(kept.size(), 1);
    const QString keptPath = configFolder + QLatin1Char('/') + kept.first();
    const QStringList told = logLines().filter(QStringLiteral("kept as "));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("WRN Settings file ")) && told.first().contains(keptPath),
             qPrintable(told.first()));

    // The client runs on: a second start wakes it.
    QVERIFY(waitForLog(kNotOne, 2));
    QVERIFY(waitUntilAnswering());
    QProcess* second = startClient();
    QVERIFY2(second->waitForFinished(10000), qPrintable(logLines().join(QLatin1Char('\n'))));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(waitForLog(kWoken, 2));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(logLines().filter(QStringLiteral("kept as ")).size(), 1);

    if (folder) {
        QVERIFY(QFileInfo(keptPath).isDir());
    } else {
        QFile file(keptPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
    QSettings fresh(path, QSettings::IniFormat);
    QCOMPARE(fresh.value(QStringLiteral("rememberUser")).toString(), QStringLiteral("false"));
    QCOMPARE(fresh.value(QStringLiteral("advProtocol")).toString(), QStringLiteral("tcp"));
    QVERIFY(!fresh.contains(QStringLiteral("x")));
    QDir(configFolder).removeRecursively();
}

void TestStartup::firstWindowOnX11_data()
{
    QTest::addColumn<QString>("integration"); // the user's QT_XCB_GL_INTEGRATION; empty: not set
    QTest::addColumn<bool>("driverLoaded");
    QTest::newRow("Qt's OpenGL integration left to the client") << QString() << false;
    QTest::newRow("the user's choice is kept") << QStringLiteral("xcb_glx") << true;
}

// On an X server the window comes up without the system's OpenGL driver (the client draws
// without OpenGL, and the driver's load took tens of milliseconds of every start), and a plain
// start writes no warning to the log.
void TestStartup::firstWindowOnX11()
{
    QFETCH(QString, integration);
    QFETCH(bool, driverLoaded);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    XServer x;
    QVERIFY(x.start());
    const QString display = x.display();
    MapWatcher watcher;
    QVERIFY(watcher.open(display));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    if (!integration.isEmpty())
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), integration);
    QProcess* client = startClient({}, env);
    QVERIFY(client->waitForStarted(10000));
    QVERIFY(watcher.waitForMap(client->processId(), 20000) != 0);

    // The driver is loaded when the window is made, before it is mapped: glvnd's vendor library
    // (libGLX_<vendor>) and Mesa's DRI driver.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(client->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    const bool loaded = mapped.contains("/libGLX_") || mapped.contains("_dri.so");
    QCOMPARE(loaded, driverLoaded);
    if (!driverLoaded)
        QCOMPARE(logLines().filter(QRegularExpression(QStringLiteral("^(WRN|CRT|FTL) "))), QStringList());

    // With the driver loaded, the client is killed rather than asked to end: Mesa's driver keeps
    // one-time allocations past its unloading, which a leak checker reports at exit.
    if (driverLoaded) {
        client->kill();
    } else {
        client->terminate();
    }
    QVERIFY(client->waitForFinished(15000));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_Startup.moc"
