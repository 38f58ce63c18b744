// Start to window mapped, real programs on an X server of the benchmark's own (Xvfb): the client
// as a new user (no settings: the sign-in page) and as a returning user (remembered account and
// cached catalogue: the connect page, signing in again against the tests' local HTTPS service),
// each next to a minimal Qt Widgets program showing a window of the same size. Every start is a
// fresh process with fresh folders; pairs alternate which side goes first, and medians are taken.
// "Mapped" is the X server's MapNotify for a top-level window whose _NET_WM_PID is the started
// process, seen by one watcher for both sides. The client's two 100 ms pauses between its
// wake-up attempts are part of every start by design and are taken out of its figure.
#include "BenchmarkSupport.h"
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "support/MapWatcher.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <time.h>
#include <unistd.h>

using benchmark::median;

namespace {

constexpr int kPairs = 11;
constexpr int kServers = 1000;
constexpr double kWakeUpPausesMs = 200.0;
constexpr int kMapTimeoutMs = 30000;
const QString kAccount = QStringLiteral("bench@example.org");
const QString kAccountPassword = QStringLiteral("bench-password");
const QString kVpnUser = QStringLiteral("vpnbench");

qint64 monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// ---- The local service (a process of its own, so that its TLS work does not delay the watcher) --

QByteArray signInReply()
{
    ServiceReply reply;
    reply.addLogin({ kVpnUser, QStringLiteral("vpnpass"), QDateTime::currentDateTimeUtc().addDays(30) });
    for (int i = 0; i < kServers; ++i) {
        ServiceReply::Server server;
        server.name
            = QStringLiteral("%1-%2").arg(i % 7 == 0 ? QStringLiteral("DE") : QStringLiteral("US")).arg(i);
        server.ip = QStringLiteral("127.0.0.1");
        server.flag = i % 2 ? QStringLiteral("US") : QStringLiteral("DE");
        server.user = kVpnUser;
        server.tcpPorts = QStringList { QStringLiteral("443") };
        server.udpPorts = QStringList { QStringLiteral("1194") };
        server.sslPort = 8443;
        server.group = i % 5 == 0 ? 2 : 1;
        reply.addServer(server);
    }
    reply.setCertificate(kVpnUser, "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n",
                         "-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n");
    reply.setConfig("client\ndev tun\n");
    return reply.signIn();
}

// Prints the CA file and the host:port, then serves until its standard input closes.
int runService(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHttpsServer server;
    server.setReply(QStringLiteral("/connect"), QString(), signInReply());
    if (!server.start()) {
        std::fprintf(stderr, "service: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(server.caFile()), qPrintable(server.hostAndPort()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

// Leaves in the environment's folders what an earlier session leaves: the account remembered
// with its VPN login chosen, and the service's data in the cache.
int runPrepare(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Drovik"));
    app.setApplicationName(QStringLiteral("Vantrel"));
    NetworkManager* api = NetworkManager::instance();
    qRegisterMetaType<NetworkManager::ApiError>();
    QSignalSpy auth(api, &NetworkManager::auth);
    api->authRequest(kAccount, kAccountPassword);
    if (!auth.wait(30000)
        || auth.first().at(0).value<NetworkManager::ApiError>() != NetworkManager::ApiError::NoError) {
        std::fprintf(stderr, "prepare: the sign-in failed\n");
        return 1;
    }
    auto store = LocalSettings::instance();
    store->setValue(settingsKeys::login, kAccount);
    store->setValue(settingsKeys::password, kAccountPassword);
    store->setValue(settingsKeys::rememberUser, true);
    store->setValue(settingsKeys::vpnLogin, kVpnUser);
    api->saveCache();
    std::fflush(stdout);
    std::_Exit(0); // the pings this sign-in started are of no interest here
}

// ---- The driver ----

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// A helper program for the runs that says where to reach it in its first line of output, and is
// ended with the benchmark.
class ServiceProgram
{
public:
    ~ServiceProgram()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(5000);
        }
    }
    // The first line the program prints; empty when it does not start or says nothing.
    QString start(const QString& program, const QStringList& arguments)
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000))
            return {};
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return {};
        }
        return QString::fromLatin1(process_.readLine().trimmed());
    }

private:
    QProcess process_;
};

// A private session bus, as every desktop session has one. Without it, the first item view asks
// the accessibility bus through D-Bus, and libdbus launches a bus daemon for the X display: a cost
// no user's start pays, and one the minimal program (no item view) never meets.
class SessionBus
{
public:
    bool start()
    {
        address_ = program_.start(
            QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        return !address_.isEmpty();
    }
    QString address() const { return address_; }

private:
    ServiceProgram program_;
    QString address_;
};

class Bench
{
public:
    bool setUp();
    void tearDown();
    // Milliseconds from the start of the program to its window mapped; negative on failure.
    double launch(const QString& program, const QString& templateHome);
    QString minimalProgram() const { return QStringLiteral(VANTREL_MINIMAL_WINDOW); }
    QString clientProgram() const { return QStringLiteral(VANTREL_BINARY); }
    QString returningHome() const { return returning_.path(); }

private:
    QProcessEnvironment environment(const QString& home) const;

    XServer x_;
    SessionBus bus_;
    MapWatcher watcher_;
    QProcess service_;
    QString caFile_;
    QString apiHost_;
    QTemporaryDir returning_;
};

QProcessEnvironment Bench::environment(const QString& home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME" }) {
        const QString folder = home + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(folder);
        env.insert(QString::fromLatin1(name), folder);
    }
    QFile::setPermissions(home + QStringLiteral("/XDG_RUNTIME_DIR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("DISPLAY"), x_.display());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The client switches Qt's OpenGL integration off for itself (it draws without OpenGL); the
    // minimal program runs the same way, so that the figure is the client's own work, not the
    // OpenGL driver that a program with Qt's defaults loads for its first window.
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("VANTREL_API_HOST"), apiHost_);
    env.insert(QStringLiteral("VANTREL_CA_FILE"), caFile_);
    return env;
}

bool Bench::setUp()
{
    if (!x_.start() || !watcher_.open(x_.display())) {
        std::fprintf(stderr, "cannot start or watch Xvfb\n");
        return false;
    }
    if (!bus_.start()) {
        std::fprintf(stderr, "cannot start a session bus (dbus-daemon)\n");
        return false;
    }
    service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service_.start(QCoreApplication::applicationFilePath(), { QStringLiteral("service") });
    while (service_.state() != QProcess::NotRunning && !service_.canReadLine())
        service_.waitForReadyRead(1000);
    caFile_ = QString::fromLocal8Bit(service_.readLine().trimmed());
    while (service_.state() != QProcess::NotRunning && !service_.canReadLine())
        service_.waitForReadyRead(1000);
    apiHost_ = QString::fromLocal8Bit(service_.readLine().trimmed());
    if (apiHost_.isEmpty()) {
        std::fprintf(stderr, "the local service did not start\n");
        return false;
    }
    QProcess prepare;
    QProcessEnvironment env = environment(returning_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VANTREL_PING_PROGRAM"), QStringLiteral("/bin/true"));
    prepare.setProcessEnvironment(env);
    prepare.setProcessChannelMode(QProcess::ForwardedChannels);
    prepare.start(QCoreApplication::applicationFilePath(), { QStringLiteral("prepare") });
    if (!prepare.waitForFinished(60000) || prepare.exitCode() != 0) {
        std::fprintf(stderr, "cannot prepare the returning user's folders\n");
        return false;
    }
    QDir(returning_.path() + QStringLiteral("/XDG_RUNTIME_DIR")).removeRecursively();
    return true;
}

void Bench::tearDown()
{
    service_.closeWriteChannel();
    if (!service_.waitForFinished(10000)) {
        service_.kill();
        service_.waitForFinished(5000);
    }
}

double Bench::launch(const QString& program, const QString& templateHome)
{
    QTemporaryDir home;
    if (!templateHome.isEmpty() && !copyTree(templateHome, home.path()))
        return -1;
    QProcess process;
    process.setProcessEnvironment(environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    watcher_.drain();
    const qint64 started = monotonicNs();
    process.start(program, QStringList());
    if (!process.waitForStarted(10000))
        return -1;
    const qint64 mapped = watcher_.waitForMap(process.processId(), kMapTimeoutMs);
    // SIGTERM: the client's orderly exit road.
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (mapped == 0) {
        std::fprintf(stderr, "%s: no window mapped\n", qPrintable(program));
        return -1;
    }
    return (mapped - started) / 1e6;
}

struct Series
{
    QVector<double> client;
    QVector<double> minimal;
    QVector<double> extra; // client minus minimal minus the wake-up pauses, per pair
};

bool runPair(Bench& bench, const QString& home, bool clientFirst, Series& series)
{
    double client = 0;
    double minimal = 0;
    if (clientFirst) {
        client = bench.launch(bench.clientProgram(), home);
        minimal = bench.launch(bench.minimalProgram(), QString());
    } else {
        minimal = bench.launch(bench.minimalProgram(), QString());
        client = bench.launch(bench.clientProgram(), home);
    }
    if (client < 0 || minimal < 0)
        return false;
    series.client << client;
    series.minimal << minimal;
    series.extra << client - minimal - kWakeUpPausesMs;
    return true;
}

void report(const char* title, const Series& series)
{
    std::printf("%s, median of %d alternating pairs\n", title, int(series.extra.size()));
    std::printf("  minimal Qt Widgets program:        %8.1f ms\n", median(series.minimal));
    std::printf("  Vantrel client:                    %8.1f ms\n", median(series.client));
    std::printf("  client - minimal - 200 ms pauses:  %8.1f ms (median of the pairs' differences)\n",
                median(series.extra));
}

int runDriver(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench bench;
    if (!bench.setUp())
        return 1;
    Series fresh;
    Series returning;
    // A first start of each program warms the file cache alike for the pairs that follow.
    bench.launch(bench.minimalProgram(), QString());
    bench.launch(bench.clientProgram(), QString());
    bool ok = true;
    for (int i = 0; ok && i < kPairs; ++i) {
        ok = runPair(bench, QString(), i % 2 == 1, fresh)
            && runPair(bench, bench.returningHome(), i % 2 == 0, returning);
    }
    bench.tearDown();
    if (!ok)
        return 1;
    std::printf("start to window mapped, real programs under Xvfb, %d servers in the catalogue\n", kServers);
    report("new user (sign-in page)", fresh);
    report("returning user (cached catalogue, connect page)", returning);
    std::printf("ratio startup_new_user_extra_ms = %.1f (goal <= 50)\n", median(fresh.extra));
    std::printf("ratio startup_returning_user_extra_ms = %.1f (goal <= 50)\n", median(returning.extra));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "service") == 0)
        return runService(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "prepare") == 0)
        return runPrepare(argc, argv);
    return runDriver(argc, argv);
}
