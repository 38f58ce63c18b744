// Sign-in reply of a large account handled end to end by the API client (parse, apply, cache
// save), next to the floor of the same document read as bare DOM parsing plus Base64 decoding.
// Runs against the local HTTPS test service; the transfer time is measured on its own and taken
// out. The servers' addresses begin with "-", which the ping jobs refuse without starting a
// process: the batch is queued and merged as usual, but 5,000 ping processes do not run beside the
// measurement (their cost belongs to the ping side).

#include "BenchmarkSupport.h"
#include "api/GetManager.h"
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "support/LargeCatalogue.h"
#include "support/TestHttpsServer.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using benchmark::median;
using benchmark::waitFor;

namespace {

constexpr int kServers = 5000;
constexpr int kLogins = 3;
constexpr int kRuns = 7;

} // namespace

int main(int argc, char** argv)
{
    // A store of its own: the benchmark must not touch the user's settings.
    QTemporaryDir home;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    LargeCatalogue::Options options;
    options.servers = kServers;
    options.logins = kLogins;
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
    const QUrl url(NetworkManager::apiUrl() + QStringLiteral("/connect?act=wizardsetup"));

    QVector<double> transfer;
    QVector<double> endToEnd;
    QVector<double> floor;
    QVector<double> load;
    QElapsedTimer timer;
    GetManager fetcher(30000);
    auto* manager = new NetworkManager;
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        fetcher.get(url, 0);
        if (!waitFor(&fetcher, &GetManager::finished, 30000) || fetcher.data() != body)
            return 1;
        transfer << timer.nsecsElapsed() / 1e6;

        timer.start();
        manager->authRequest(QStringLiteral("bench"), QStringLiteral("bench+pw"));
        if (!waitFor(manager, &NetworkManager::auth, 30000))
            return 1;
        endToEnd << timer.nsecsElapsed() / 1e6;
        // Let the ping batch end and its merge save, so the next run starts quiet.
        waitFor(manager, &NetworkManager::serverUpdated, 60000);

        timer.start();
        volatile qint64 sink = benchmark::floorWork(body);
        (void)sink;
        floor << timer.nsecsElapsed() / 1e6;

        timer.start();
        auto* reloaded = new NetworkManager;
        load << timer.nsecsElapsed() / 1e6;
        delete reloaded;
    }
    if (manager->getVpnLogins().size() != kLogins)
        return 1;
    delete manager;

    const double handling = std::max(0.0, median(endToEnd) - median(transfer));
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    std::printf("sign-in reply: %d servers, %d VPN logins, %.1f KiB; medians of %d runs\n", kServers, kLogins,
                body.size() / 1024.0, kRuns);
    std::printf("  transfer over local HTTPS:            %8.2f ms\n", median(transfer));
    std::printf("  sign-in end to end (with transfer):   %8.2f ms\n", median(endToEnd));
    std::printf("  handling (parse, apply, cache save):  %8.2f ms\n", handling);
    std::printf("  floor (DOM parse + Base64 of values): %8.2f ms\n", median(floor));
    std::printf("  ratio handling / floor:               %8.2f\n", handling / median(floor));
    std::printf("  cache load at start-up:               %8.2f ms\n", median(load));
    std::printf("  peak memory (max RSS):                %8.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
