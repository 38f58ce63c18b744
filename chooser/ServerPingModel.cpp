#include "chooser/ServerPingModel.h"

#include <QDebug>
#include <QThreadPool>
#include <QTimer>

namespace {

QString withoutPassword(ServerInfo record)
{
    record.password.clear();
    return record.toString();
}

QString mark(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ServerPingModel::ServerPingModel(QObject* parent)
    : AbstractServerModel(parent)
    , pool(new QThreadPool(this))
    , timer(new QTimer(this))
{
    pool->setMaxThreadCount(4);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &ServerPingModel::onPingTimerTimeout);
}

ServerPingModel::~ServerPingModel()
{
    stopPing();
    delete timer;
    delete pool;
}

void ServerPingModel::stopPing()
{
    timer->stop();
    pool->clear();
    pool->waitForDone(1);
}

int ServerPingModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the root has rows.
    if (parent.isValid())
        return 0;
    return servers.size();
}

int ServerPingModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant ServerPingModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

QVariant ServerPingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return recordData(serverInfo(index), index.column(), role);
}

ServerInfo ServerPingModel::serverInfo(const QModelIndex& index) const
{
    if (!index.isValid() || !rowIds.contains(index.row()))
        return ServerInfo();
    const QString name = rowIds.value(index.row());
    if (!servers.contains(name))
        return ServerInfo();
    return servers.value(name);
}

bool ServerPingModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.column() != 1)
        return false;
    const QString name = rowIds.value(index.row());
    ServerInfo r = servers.value(name);
    const bool next = value.toBool();
    qDebug() << index << withoutPassword(r) << mark(r.favorite) << mark(next);
    if (r.favorite != next) {
        r.favorite = next;
        servers.insert(name, r);
        emit favoriteChanged();
    }
    emit dataChanged(index, index, {});
    return true;
}

void ServerPingModel::setServers(const QVector<ServerInfo>& list)
{
    beginResetModel();
    stopPing();
    servers.clear();
    rowIds.clear();
    // One row per name, placed where the name first appears; a later record of the same name
    // replaces the earlier one in that row, so no row is left without a record.
    for (const ServerInfo& s : list) {
        if (!servers.contains(s.name))
            rowIds.insert(rowIds.size(), s.name);
        servers.insert(s.name, s);
    }
    endResetModel();
    emit progressPing(0.0f);
    timer->start();
}

QList<ServerInfo> ServerPingModel::favoriteServers() const
{
    QList<ServerInfo> result;
    for (const ServerInfo& s : servers) {
        if (s.favorite)
            result << s;
    }
    return result;
}

ServerInfo ServerPingModel::bestServer() const
{
    ServerInfo best;
    bool first = true;
    for (const ServerInfo& s : servers) {
        if (first || best.ping < 1 || (s.ping > 0 && s.ping < best.ping)) {
            best = s;
            first = false;
        }
    }
    return best;
}
