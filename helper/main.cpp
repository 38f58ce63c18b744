/*
 * Starts the helper in a fixed order (options, journal, signal watcher, listening server) and runs
 * the event loop until SIGTERM or SIGINT. Bad options exit with 2, a journal that cannot be opened
 * or a failed start with 1.
 */
#include "helper/HelperOptions.h"
#include "helper/HelperServer.h"
#include "helper/Journal.h"
#include "platform/SignalWatcher.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-helper"));
    QTextStream err(stderr);
    QString error;
    const auto options = HelperOptions::fromArguments(QCoreApplication::arguments(), &error);
    if (!options) {
        err << error << '\n';
        return 2;
    }
    Journal journal;
    if (!journal.open(options->journal)) {
        err << "cannot open the journal " << options->journal << '\n';
        return 1;
    }
    SignalWatcher watcher;
    HelperServer server(*options, &journal);
    // Connected before install(), so the first signal caught already finds its receiver.
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [&](int number) {
        journal.write(QStringLiteral("signal"), QStringLiteral("number=%1").arg(number));
        server.shutdown();
        app.quit();
    });
    if (!watcher.install() || !server.listen(&error)) {
        journal.write(QStringLiteral("failed"), QStringLiteral("reason=%1").arg(Journal::quoted(error)));
        err << error << '\n';
        return 1;
    }
    // Whoever started the helper can wait for this line instead of polling for the socket.
    std::fputs("ready\n", stdout);
    // A piped stdout is buffered, so without the flush the waiting reader would see nothing yet.
    std::fflush(stdout);
    return app.exec();
}
