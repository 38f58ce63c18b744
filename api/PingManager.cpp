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
    QMap<QString, ServerInfo> batch;
    for (const ServerInfo& server : servers)
        batch.insert(server.name, server); // a later record with the same name replaces an earlier one
    // A batch still under way for the same servers at the same addresses goes on: restarting it
    // would only measure again what it is measuring.
    if (underWay_ && sameTargets(batch))
        return;
    stop();
    servers_ = std::move(batch);
    measured_.clear();
    // One job per server name: a server listed under several VPN logins is measured once, and the
    // batch ends once.
    for (const ServerInfo& server : qAsConst(servers_)) {
        auto* job = new PingWrapper(server.name, server.ip, true, nullptr);
        connect(job, &PingWrapper::pingFinished, this, &PingManager::onPingFinished);
        pool_->start(job);
    }
    underWay_ = !servers_.isEmpty();
}

bool PingManager::sameTargets(const QMap<QString, ServerInfo>& batch) const
{
    if (batch.size() != servers_.size())
        return false;
    for (auto mine = servers_.cbegin(), theirs = batch.cbegin(); mine != servers_.cend(); ++mine, ++theirs) {
        if (mine.key() != theirs.key() || mine->ip != theirs->ip)
            return false;
    }
    return true;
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
    underWay_ = false;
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
        finished_ = 0;
        underWay_ = false;
        emit pingServersFinished();
    }
}
