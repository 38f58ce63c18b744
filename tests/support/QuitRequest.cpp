/*
 * Queues the action for the loop's first turn, then tells a quit from a time-out by exit code.
 */
#include "support/QuitRequest.h"

#include <QEventLoop>
#include <QTimer>

bool quitRequested(const std::function<void()>& action, int timeoutMs)
{
    QEventLoop loop;
    bool timedOut = false;
    QTimer::singleShot(0, action);
    QTimer::singleShot(timeoutMs, &loop, [&] {
        timedOut = true;
        loop.exit(1);
    });
    return loop.exec() == 0 && !timedOut;
}
