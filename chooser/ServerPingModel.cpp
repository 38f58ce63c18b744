#include "chooser/ServerPingModel.h"

#include <QDebug>
#include <QHash>
#include <QThreadPool>
#include <algorithm>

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
{
    pool->setMaxThreadCount(4);
}

ServerPingModel::~ServerPingModel()
{
    stopPing();
    delete pool;
}

void ServerPingModel::stopPing()
{
    pool->clear();
    pool->waitForDone(1);
}

int ServerPingModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the root has rows.
    if (parent.isValid())
        return 0;
    return rows.size();
}

int ServerPingModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant ServerPingModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

const ServerPingModel::Row* ServerPingModel::rowOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return nullptr;
    return &rows.at(index.row());
}

QVariant ServerPingModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowOf(index);
    if (!row)
        return {};
    return recordData(recordOf(*row), index.column(), role);
}

ServerInfo ServerPingModel::serverInfo(const QModelIndex& index) const
{
    const Row* row = rowOf(index);
    return row ? recordOf(*row) : ServerInfo();
}

const ServerInfo* ServerPingModel::recordAt(const QModelIndex& index) const
{
    const Row* row = rowOf(index);
    return row ? &recordOf(*row) : nullptr;
}

const FoldedName* ServerPingModel::foldedNameAt(const QModelIndex& index) const
{
    const Row* row = rowOf(index);
    return row ? &row->folded : nullptr;
}

bool ServerPingModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.column() != 1)
        return false;
    const Row* row = rowOf(index);
    const ServerInfo r = row ? recordOf(*row) : ServerInfo();
    const bool next = value.toBool();
    qDebug() << index << withoutPassword(r) << mark(r.favorite) << mark(next);
    if (row && r.favorite != next) {
        records[row->record].favorite = next;
        emit favoriteChanged();
    }
    emit dataChanged(index, index, {});
    return true;
}

void ServerPingModel::setServers(const QVector<ServerInfo>& list)
{
    beginResetModel();
    stopPing();
    records = list;
    rows.clear();
    rows.reserve(list.size());
    QHash<QString, int> rowOfName;
    rowOfName.reserve(list.size());
    // One row per name, placed where the name first appears; a later record of the same name
    // replaces the earlier one in that row, so no row is left without a record.
    for (int i = 0; i < list.size(); ++i) {
        const QString& name = list.at(i).name;
        const auto known = rowOfName.constFind(name);
        if (known != rowOfName.constEnd()) {
            rows[known.value()].record = i;
            continue;
        }
        rowOfName.insert(name, rows.size());
        rows.append(Row { i, FoldedName(name) });
    }
    endResetModel();
    emit progressPing(0.0f);
}

namespace {

bool byName(const ServerInfo* a, const ServerInfo* b)
{
    return a->name < b->name;
}

} // namespace

QList<ServerInfo> ServerPingModel::favoriteServers() const
{
    QVector<const ServerInfo*> marked;
    for (const Row& row : rows) {
        if (recordOf(row).favorite)
            marked << &recordOf(row);
    }
    std::sort(marked.begin(), marked.end(), byName);
    QList<ServerInfo> result;
    for (const ServerInfo* s : qAsConst(marked))
        result << *s;
    return result;
}

ServerInfo ServerPingModel::bestServer() const
{
    QVector<const ServerInfo*> byNameOrder;
    for (const Row& row : rows)
        byNameOrder << &recordOf(row);
    std::sort(byNameOrder.begin(), byNameOrder.end(), byName);
    ServerInfo best;
    bool first = true;
    for (const ServerInfo* s : qAsConst(byNameOrder)) {
        if (first || best.ping < 1 || (s->ping > 0 && s->ping < best.ping)) {
            best = *s;
            first = false;
        }
    }
    return best;
}
