// A 10,000-server sign-in reply handled by the API client, each case in a fresh process, next to
// the floor: the same reply fetched the same way and read as a bare QDomDocument parse plus the
// Base64 decoding of every value. Cases: first sign-in (empty store: parse, apply, cache write),
// cache load (the client built over the stored catalogue), cache write (one save of it), and the
// returning user (cache load, then a sign-in over the stored catalogue). The reply is served by
// the tests' local HTTPS service in this process; each child measures the transfer of the same
// body on its own and takes it out. The servers' addresses begin with "-", which the ping jobs
// refuse without starting a process: pings are the other benchmark's concern.

#include "BenchmarkSupport.h"
#include "api/GetManager.h"
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "support/LargeCatalogue.h"
#include "support/TestHttpsServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using benchmark::median;
using benchmark::waitFor;

namespace {

constexpr int kRounds = 7;
const char* const kCases[] = { "floor", "first", "load", "write", "returning" };

double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QUrl replyUrl()
{
    return QUrl(NetworkManager::apiUrl() + QStringLiteral("/connect?act=wizardsetup"));
}

// The reply through a fresh request manager, as the client's own request gets it; its time.
double fetch(QByteArray* body)
{
    GetManager fetcher(60000);
    QElapsedTimer timer;
    timer.start();
    fetcher.get(replyUrl(), 0);
    if (!waitFor(&fetcher, &GetManager::finished, 60000) || !fetcher.success())
        qFatal("fetch failed");
    *body = fetcher.data();
    return timer.nsecsElapsed() / 1e6;
}

// The sign-in's handling time: request to answer, less a transfer of the same body.
double signIn(NetworkManager* manager)
{
    QByteArray body;
    // The first request of a process also loads the trusted roots; the sign-in after it does not.
    fetch(&body);
    const double transfer = fetch(&body);
    QElapsedTimer timer;
    timer.start();
    manager->authRequest(QStringLiteral("bench"), QStringLiteral("bench+pw"));
    if (!waitFor(manager, &NetworkManager::auth, 60000))
        qFatal("no sign-in answer");
    const double total = timer.nsecsElapsed() / 1e6;
    waitFor(manager, &NetworkManager::serverUpdated, 60000); // the refused pings' merge, untimed
    return std::max(0.0, total - transfer);
}

NetworkManager* loadedManager(double* loadMs)
{
    QElapsedTimer timer;
    timer.start();
    auto* manager = new NetworkManager;
    *loadMs = timer.nsecsElapsed() / 1e6;
    if (manager->getVpnLogins().isEmpty())
        qFatal("no stored catalogue");
    waitFor(manager, &NetworkManager::serverUpdated, 60000); // the loaded servers' merge, untimed
    return manager;
}

int child(const QString& which)
{
    double ms = 0;
    if (which == QLatin1String("floor")) {
        QByteArray body;
        fetch(&body);
        QElapsedTimer timer;
        timer.start();
        volatile qint64 sink = benchmark::floorWork(body);
        (void)sink;
        ms = timer.nsecsElapsed() / 1e6;
    } else if (which == QLatin1String("first")) {
        ms = signIn(new NetworkManager);
    } else if (which == QLatin1String("prepare")) {
        // A user who chose to be remembered: the store keeps the catalogue across starts.
        LocalSettings::instance()->setValue(settingsKeys::rememberUser, true);
        ms = signIn(new NetworkManager);
    } else if (which == QLatin1String("load")) {
        loadedManager(&ms);
    } else if (which == QLatin1String("write")) {
        double load = 0;
        NetworkManager* manager = loadedManager(&load);
        QElapsedTimer timer;
        timer.start();
        manager->saveCache();
        ms = timer.nsecsElapsed() / 1e6;
    } else if (which == QLatin1String("returning")) {
        double load = 0;
        NetworkManager* manager = loadedManager(&load);
        ms = load + signIn(manager);
    }
    std::printf("%f %f\n", ms, peakRssMiB());
    std::fflush(stdout);
    std::_Exit(0); // the process-wide objects are left as the program leaves them
}

struct Sample
{
    double ms = 0;
    double rssMiB = 0;
};

Sample runChild(const QString& which, const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        env.insert(QLatin1String(name), home);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop; // the service answers from this process's event loop
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--case"), which });
    loop.exec();
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (process.exitCode() != 0 || fields.size() != 2)
        qFatal("case %s failed", qPrintable(which));
    return { fields.at(0).toDouble(), fields.at(1).toDouble() };
}

void copyStore(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), from, to });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--case"))
        return child(args.at(2));

    LargeCatalogue::Options options;
    options.address = QStringLiteral("-127.0.0.1");
    const QByteArray body = LargeCatalogue::signInReply(options);
    TestHttpsServer server;
    server.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), body);
    if (!server.start()) {
        std::fprintf(stderr, "test service: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    qputenv("VANTREL_CA_FILE", server.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", server.hostAndPort().toLocal8Bit());

    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("stored"));
    QDir().mkpath(stored);
    runChild(QStringLiteral("prepare"), stored);

    QMap<QString, QVector<double>> times;
    QMap<QString, double> peak;
    const int cases = int(sizeof kCases / sizeof *kCases);
    for (int round = 0; round < kRounds; ++round) {
        // The order turns each round, so that a spell of load falls on every case alike.
        for (int i = 0; i < cases; ++i) {
            const QString which = QLatin1String(kCases[(i + round) % cases]);
            const QString home = dir.filePath(QStringLiteral("home"));
            if (which == QLatin1String("first")) {
                QDir(home).removeRecursively();
                QDir().mkpath(home);
            } else {
                copyStore(stored, home);
            }
            const Sample sample = runChild(which, home);
            times[which] << sample.ms;
            peak[which] = std::max(peak.value(which), sample.rssMiB);
        }
    }

    const double floor = median(times.value(QStringLiteral("floor")));
    std::printf("sign-in reply: %d servers under %d VPN logins, %.1f KiB; medians of %d fresh processes\n",
                options.servers, options.logins, body.size() / 1024.0, kRounds);
    std::printf("  %-44s %8.2f ms  peak RSS %6.1f MiB\n",
                "floor (fetch, DOM parse + Base64 of values):", floor, peak.value(QStringLiteral("floor")));
    const struct
    {
        const char* key;
        const char* label;
    } rows[] = { { "first", "first sign-in (parse, apply, cache write):" },
                 { "load", "cache load (client built over the store):" },
                 { "write", "cache write (one save):" },
                 { "returning", "returning user (load, then sign-in):" } };
    double worstRss = 0;
    for (const auto& row : rows) {
        const QString key = QLatin1String(row.key);
        std::printf("  %-44s %8.2f ms  peak RSS %6.1f MiB\n", row.label, median(times.value(key)),
                    peak.value(key));
        worstRss = std::max(worstRss, peak.value(key));
    }
    const double parse = std::max(
        0.0, median(times.value(QStringLiteral("first"))) - median(times.value(QStringLiteral("write"))));
    std::printf("  %-44s %8.2f ms\n", "parse and apply (first sign-in less write):", parse);
    std::printf("ratio catalogue_parse = %.2f (goal <= 1.3)\n", parse / floor);
    std::printf("ratio catalogue_cache_write = %.2f (goal <= 1.3)\n",
                median(times.value(QStringLiteral("write"))) / floor);
    std::printf("ratio catalogue_cache_load = %.2f (goal <= 1.3)\n",
                median(times.value(QStringLiteral("load"))) / floor);
    std::printf("ratio catalogue_peak_rss = %.2f (goal <= 2)\n",
                worstRss / peak.value(QStringLiteral("floor")));
    std::printf("ratio catalogue_first_signin = %.2f (goal <= 1.3)\n",
                median(times.value(QStringLiteral("first"))) / floor);
    std::printf("ratio catalogue_returning_user = %.2f (goal <= 1.3)\n",
                median(times.value(QStringLiteral("returning"))) / floor);
    return 0;
}
