// The location page with 10,000 servers: each user action timed from the event to the end of the
// repaint that shows its result, against one frame (16 ms). The actions run in alternating order
// over several rounds, so that load from elsewhere on the machine hits them alike; the figure of an
// action is its median, and the last line gives the worst action over one frame.
#include "BenchmarkSupport.h"
#include "chooser/SearchEdit.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using benchmark::median;

namespace {

constexpr int kServers = 10000;
constexpr int kRounds = 15;
constexpr double kFrameMs = 16.0;

const char* const kCodes[]
    = { "DE", "NL", "SE", "FR", "GB", "US", "CA", "CH", "AT", "IT", "ES", "PL", "CZ", "DK", "NO", "FI",
        "IE", "BE", "LU", "PT", "RO", "BG", "HU", "GR", "TR", "UA", "LT", "LV", "EE", "IS", "JP", "SG",
        "HK", "AU", "NZ", "BR", "AR", "MX", "CL", "ZA", "IL", "AE", "IN", "KR", "TW", "MD", "RS", "HR" };
constexpr int kCodeCount = int(sizeof(kCodes) / sizeof(kCodes[0]));

// The catalogue of three VPN logins: standard servers named "<code> <city> <n>", Double VPN pairs
// "<code>-<code> <n>" (so the tree has one group per entry country), and about a fifth of the names
// offered again under a second login.
QVector<ServerInfo> catalogue()
{
    QVector<ServerInfo> servers;
    servers.reserve(kServers);
    const QStringList logins { QStringLiteral("vpn1"), QStringLiteral("vpn2"), QStringLiteral("vpn3") };
    for (int i = 0; servers.size() < kServers; ++i) {
        ServerInfo s;
        const QString entry = QString::fromLatin1(kCodes[i % kCodeCount]);
        const bool pair = i % 10 >= 7;
        if (pair) {
            const QString exit = QString::fromLatin1(kCodes[(i / kCodeCount + i + 1) % kCodeCount]);
            s.name = QStringLiteral("%1-%2 %3").arg(entry, exit).arg(i);
            s.type = 2;
        } else {
            s.name = QStringLiteral("%1 City%2 %3").arg(entry).arg(i % 37).arg(i);
        }
        s.flag = entry.toLower();
        s.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        s.password = QStringLiteral("secret");
        s.udpPorts = QStringList { QStringLiteral("1194"), QStringLiteral("1195") };
        s.tcpPorts = QStringList { QStringLiteral("443") };
        s.sslPort = 8443;
        s.ping = 5 + (i * 7919) % 300;
        s.user = logins.at(i % 3);
        servers << s;
        if (i % 5 == 0 && servers.size() < kServers) {
            s.user = logins.at((i + 1) % 3);
            servers << s;
        }
    }
    return servers;
}

// Delivers what the event left queued (layouts, update requests), then repaints the page at once.
void finishFrame(QWidget* page)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    page->repaint();
}

double timedMs(QWidget* page, const std::function<void()>& event)
{
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    event();
    finishFrame(page);
    return clock.nsecsElapsed() / 1e6;
}

QPushButton* button(ServerListWindow* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

QModelIndex firstRow(ServerListWindow* page)
{
    return page->treeView()->model()->index(0, 1);
}

// A click in the middle of a row's star.
void clickStar(ServerListWindow* page, const QModelIndex& star)
{
    const QRect rect = page->treeView()->visualRect(star);
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      QPoint(rect.right() - 20, rect.center().y()));
}

struct Action
{
    const char* name;
    std::function<void()> prepare; // untimed: brings the page where the action starts
    std::function<void()> event;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    LocalSettings::instance()->setDefaults();

    const QVector<ServerInfo> servers = catalogue();
    ServerListWindow page;
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return 1;

    const auto open = [&] { page.setServers(servers, 4, false); };
    const auto clear
        = [&] { LocalSettings::instance()->setValue(settingsKeys::favoriteServersUdp, QStringList()); };
    const QVector<Action> actions {
        { "open (Standard VPN list)", [&] { clear(); }, open },
        { "tab Double VPN", [&] { open(); },
          [&] { QTest::mouseClick(button(&page, "pbDouble"), Qt::LeftButton); } },
        { "tab Standard VPN", [&] { QTest::mouseClick(button(&page, "pbDouble"), Qt::LeftButton); },
          [&] { QTest::mouseClick(button(&page, "pbStandart"), Qt::LeftButton); } },
        { "tab Favorites", [&] { open(); },
          [&] { QTest::mouseClick(button(&page, "pbFavorites"), Qt::LeftButton); } },
        { "search keystroke (first letter)",
          [&] {
              page.searchEdit()->clear();
              if (!button(&page, "pbSearch")->isChecked())
                  QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
          },
          [&] { QTest::keyClick(page.searchEdit(), Qt::Key_D); } },
        { "search keystroke (narrowing)",
          [&] {
              page.searchEdit()->setText(QStringLiteral("d"));
              if (!button(&page, "pbSearch")->isChecked())
                  QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
          },
          [&] { QTest::keyClick(page.searchEdit(), Qt::Key_E); } },
        { "search keystroke (erasing to all)",
          [&] {
              page.searchEdit()->setText(QStringLiteral("d"));
              if (!button(&page, "pbSearch")->isChecked())
                  QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
          },
          [&] { QTest::keyClick(page.searchEdit(), Qt::Key_Backspace); } },
        { "favourite toggle (Standard VPN list)",
          [&] {
              if (button(&page, "pbSearch")->isChecked())
                  QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
              clear();
              open();
          },
          [&] { clickStar(&page, firstRow(&page)); } },
        { "favourite toggle (Favorites list)",
          [&] {
              if (button(&page, "pbSearch")->isChecked())
                  QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
              clear();
              open();
              clickStar(&page, firstRow(&page));
              QTest::mouseClick(button(&page, "pbFavorites"), Qt::LeftButton);
          },
          [&] { clickStar(&page, page.treeView()->model()->index(1, 1)); } },
    };

    QMap<int, QVector<double>> samples;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < actions.size(); ++k) {
            const int i = round % 2 == 0 ? k : actions.size() - 1 - k;
            if (button(&page, "pbSearch")->isChecked() && QByteArray(actions[i].name).startsWith("open"))
                QTest::mouseClick(button(&page, "pbSearch"), Qt::LeftButton);
            actions[i].prepare();
            finishFrame(&page);
            samples[i] << timedMs(&page, actions[i].event);
        }
    }

    std::printf("location page, %d servers, event to end of repaint, median of %d rounds\n", servers.size(),
                kRounds);
    double worst = 0;
    for (int i = 0; i < actions.size(); ++i) {
        const double ms = median(samples[i]);
        worst = std::max(worst, ms);
        std::printf("  %-40s %8.2f ms\n", actions[i].name, ms);
    }
    std::printf("ratio location_page_worst_ms_per_frame = %.2f (goal < 1)\n", worst / kFrameMs);
    return 0;
}
