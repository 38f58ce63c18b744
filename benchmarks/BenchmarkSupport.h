#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

// Small pieces every benchmark uses.
namespace benchmark {

// The middle value; 0 for no values. Medians keep one slow run under load from moving a figure.
template<typename Container>
double median(Container values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Serves events until sender emits signal, at most timeoutMs. True when it came.
template<typename Signal, typename Sender>
bool waitFor(Sender* sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool fired = false;
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return fired;
}

} // namespace benchmark
