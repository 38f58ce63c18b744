// Start-up to the main window shown, offscreen: the client next to a minimal Qt Widgets program
// doing the same, both measured in one run from process launch to the window being exposed.
// The client's wake-up attempts cost about 200 ms by design; the difference is printed without them.
#include "core/Application.h"
#include "core/Log.h"
#include "ui/MainWindow.h"

#include <QCommandLineParser>
#include <QMainWindow>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {

qint64 monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void waitExposed(QWidget* window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The client's own start-up steps, as its entry point runs them.
int runClient(int argc, char** argv)
{
    Application app(argc, argv);
    if (!QSslSocket::supportsSsl())
        return 2;
    qInstallMessageHandler(messageHandler);
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("h")));
    parser.addOption(QCommandLineOption(QStringLiteral("a")));
    parser.addPositionalArgument(QStringLiteral("mode"), QString());
    parser.process(app);
    if (!app.start(false))
        return 3;
    waitExposed(app.mainWindow());
    std::printf("%lld\n", monotonicNs());
    return 0;
}

int runMinimal(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFixedSize(340, 500);
    window.show();
    waitExposed(&window);
    std::printf("%lld\n", monotonicNs());
    return 0;
}

double launch(const QString& mode)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME" })
        env.insert(QString::fromLatin1(name), home.path() + QLatin1Char('/') + QString::fromLatin1(name));
    for (const QString& key : env.keys()) {
        if (key.startsWith(QStringLiteral("XDG_")) || key == QStringLiteral("HOME"))
            QDir().mkpath(env.value(key));
    }
    QFile::setPermissions(env.value(QStringLiteral("XDG_RUNTIME_DIR")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    const qint64 started = monotonicNs();
    process.start(QCoreApplication::applicationFilePath(), { mode });
    process.waitForFinished(30000);
    const qint64 shown = process.readAllStandardOutput().trimmed().toLongLong();
    if (process.exitCode() != 0 || shown == 0) {
        std::fprintf(stderr, "%s run failed (exit %d)\n", qPrintable(mode), process.exitCode());
        return -1;
    }
    return (shown - started) / 1e6;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "client") == 0)
        return runClient(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "minimal") == 0)
        return runMinimal(argc, argv);

    QCoreApplication app(argc, argv);
    constexpr int kRounds = 11;
    QVector<double> client, minimal;
    for (int i = 0; i < kRounds; ++i) {
        minimal << launch(QStringLiteral("minimal"));
        client << launch(QStringLiteral("client"));
    }
    const double c = median(client);
    const double m = median(minimal);
    std::printf("start to main window shown, offscreen, median of %d runs\n", kRounds);
    std::printf("  minimal Qt Widgets program: %8.1f ms\n", m);
    std::printf("  Vantrel client:             %8.1f ms\n", c);
    std::printf("  difference:                 %8.1f ms\n", c - m);
    std::printf("  difference without the 200 ms of wake-up attempts: %8.1f ms\n", c - m - 200.0);
    return 0;
}
