/*
 * Waits on a child program by polling a condition every 20 ms, and ends it politely first, then by
 * force.
 */
#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QThread>

bool ChildProcess::waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Asked before the state, so a condition that already holds counts even if the program has
        // ended.
        if (ready())
            return true;
        if (state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

void ChildProcess::stop(int graceMs)
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(graceMs)) {
        kill();
        waitForFinished(5000);
    }
}
