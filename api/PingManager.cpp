#include "api/PingManager.h"

#include "api/PingWrapper.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kMaxThreads = 5;
constexpr int kStopWaitMs = 200;

// The whole milliseconds kept in a record for a measured time: the fraction is dropped, but 0
// means "not measured", so a reply faster than a millisecond is kept as 1.
int storedPing(double timems)
{
    if (std::isnan(timems))
        return 0;
    if (timems > 0 && timems < 1)
        return 1;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(std::clamp(timems, kMin, kMax)));
}
} // namespace

PingManager::PingManager(QObject* parent)
    : QObject(parent)
    , pool_(new QThreadPool(this))
{
    pool_->setMaxThreadCount(kMaxThreads);
}

PingManager::~PingManager()
{
    // Running jobs are awaited by the pool's own destructor; queued ones need not start.
    pool_->clear();
}

void PingManager::pingServers(const QVector<ServerInfo>& servers)
{
    stop();
    servers_.clear();
    measured_.clear();
    for (const ServerInfo& server : servers)
        servers_.insert(server.name, server);

    for (const ServerInfo& server : servers) {
        auto* job = new PingWrapper(server.name, server.ip, true, nullptr);
        connect(job, &PingWrapper::pingFinished, this, &PingManager::onPingFinished);
        pool_->start(job);
    }
}

QVector<ServerInfo> PingManager::servers() const
{
    QVector<ServerInfo> result;
    result.reserve(servers_.size());
    for (const ServerInfo& server : servers_)
        result.append(server);
    return result;
}

QVector<ServerInfo> PingManager::measuredServers() const
{
    QVector<ServerInfo> result;
    for (const ServerInfo& server : servers_) {
        if (measured_.contains(server.name))
            result.append(server);
    }
    return result;
}

bool PingManager::stop()
{
    pool_->clear();
    const bool ended = pool_->waitForDone(kStopWaitMs);
    finished_ = 0;
    return ended;
}

void PingManager::onPingFinished(bool bSuccess, double timems, QString id, QString /*host*/)
{
    if (bSuccess) {
        const auto it = servers_.find(id);
        if (it != servers_.end()) {
            it->ping = storedPing(timems);
            measured_.insert(id);
        }
    }

    ++finished_;
    if (!servers_.isEmpty() && finished_ >= servers_.size()) {
        emit pingServersFinished();
        finished_ = 0;
    }
}
