// One ping batch merged at 10,000 servers on the GUI thread, with the location page showing each
// of its lists (Standard, Double VPN, Favorites): the merge, the cache save it ends with, and the
// list refresh the main window makes of its signal, up to the end of the repaint, against one
// frame (16 ms). The catalogue comes from the tests' local HTTPS service; the servers' addresses
// begin with "-", so no ping process runs beside the measurement.

#include "BenchmarkSupport.h"
#include "api/NetworkManager.h"
#include "chooser/ServerListWindow.h"
#include "core/LocalSettings.h"
#include "core/ServerIdentif.h"
#include "core/SettingsKeys.h"
#include "support/LargeCatalogue.h"
#include "support/TestHttpsServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using benchmark::median;
using benchmark::waitFor;

namespace {

constexpr int kRuns = 9;
constexpr double kFrameMs = 16.0;

QVector<ServerInfo> measuredBatch(const QVector<ServerInfo>& servers)
{
    QVector<ServerInfo> measured = servers;
    for (ServerInfo& server : measured)
        server.ping = 5 + int(QRandomGenerator::global()->bounded(300));
    return measured;
}

// The median time of merging a freshly measured batch; with refresh, the events the merge posts
// (the list refresh) are handled within the time.
double mergeMs(NetworkManager* api, const QVector<ServerInfo>& servers, bool refresh)
{
    QVector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const QVector<ServerInfo> batch = measuredBatch(servers);
        QElapsedTimer timer;
        timer.start();
        api->mergePingResults(batch);
        if (refresh) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toLocal8Bit());
    QApplication app(argc, argv);

    LargeCatalogue::Options options;
    options.logins = 1; // all 10,000 servers in the list the page shows
    options.address = QStringLiteral("-127.0.0.1");
    TestHttpsServer service;
    service.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                     LargeCatalogue::signInReply(options));
    if (!service.start())
        return 1;
    qputenv("VANTREL_CA_FILE", service.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", service.hostAndPort().toLocal8Bit());

    NetworkManager* api = NetworkManager::instance();
    api->authRequest(QStringLiteral("bench"), QStringLiteral("bench+pw"));
    if (!waitFor(api, &NetworkManager::auth, 60000))
        return 1;
    waitFor(api, &NetworkManager::serverUpdated, 60000); // the refused pings' own merge
    const auto store = LocalSettings::instance();
    store->setValue(settingsKeys::vpnLogin, QStringLiteral("vpnuser0"));
    const QVector<ServerInfo> servers = api->getServers();
    QStringList favorites;
    for (int i = 0; i < servers.size(); i += 50)
        favorites << serverIdentifToString(ServerIdentif(servers.at(i).user, servers.at(i).name));

    ServerListWindow page;
    store->setValue(ServerListWindow::favoritesKey(4), favorites);
    page.setServers(servers, 4, false);
    page.resize(420, 640);
    page.show();
    QCoreApplication::processEvents();
    // The API client's share alone: the merge, no list refresh.
    std::printf("  %-12s %8.2f ms\n", "merge", mergeMs(api, servers, false));
    // The main window's refresh of a visible location page.
    QObject::connect(api, &NetworkManager::serverUpdated, &page,
                     [&page, api] { page.setServers(api->getServers(), -1, true); });

    std::printf("ping batch merge: %d servers; medians of %d batches per list\n", servers.size(), kRuns);
    double worst = 0;
    for (const char* tab : { "pbStandart", "pbDouble", "pbFavorites" }) {
        auto* button = page.findChild<QAbstractButton*>(QLatin1String(tab));
        if (!button)
            return 1;
        button->click();
        QCoreApplication::processEvents();
        const double ms = mergeMs(api, servers, true);
        worst = std::max(worst, ms);
        std::printf("  %-12s %8.2f ms\n", tab + 2, ms);
    }
    std::printf("ratio ping_merge_worst_ms_per_frame = %.2f (goal < 1)\n", worst / kFrameMs);
    std::fflush(stdout);
    std::_Exit(0); // the process-wide API client is never destroyed in the program either
}
