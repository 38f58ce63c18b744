// The connect screen's one-second wait before each attempt: how much processor time it takes and
// how promptly it serves events (a 20 ms timer) while it waits.
#include "ui/ConnectWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <time.h>

namespace {

double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("VANTREL_API_HOST", "127.0.0.1:9"); // the screen looks its API host up once
    QApplication app(argc, argv);
    ConnectWindow page(nullptr);
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer sinceTick;
        qint64 worstGap = 0;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (ticks++ > 0)
                worstGap = qMax(worstGap, sinceTick.elapsed());
            sinceTick.restart();
        });
        tick.start(20);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = cpuMs();
        page.waitMs(1000);
        const double cpu = cpuMs() - cpuBefore;
        std::printf("wait %lld ms wall, %.1f ms processor, %d ticks served, worst gap %lld ms\n",
                    static_cast<long long>(wall.elapsed()), cpu, ticks, static_cast<long long>(worstGap));
    }
    return 0;
}
