#include "chooser/ServerPingModel.h"

#include <QDebug>
#include <QHash>
#include <QPair>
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
    if (!row)
        return nullptr;
    if (!row->foldedReady) {
        row->folded = FoldedName(recordOf(*row).name);
        row->foldedReady = true;
    }
    return &row->folded;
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

namespace {

// For each position of the list, the first position holding the same name. Sorting name hashes
// costs far less than a hash table of thousands of names that is built and freed on every call.
QVector<int> firstOfName(const QVector<ServerInfo>& list)
{
    QVector<QPair<uint, int>> hashes;
    hashes.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        hashes << qMakePair(qHash(list.at(i).name), i);
    std::sort(hashes.begin(), hashes.end());
    QVector<int> first(list.size());
    for (int start = 0; start < hashes.size();) {
        int end = start + 1;
        while (end < hashes.size() && hashes.at(end).first == hashes.at(start).first)
            ++end;
        // Positions ascend within a run of equal hashes; the earliest equal name owns the rest.
        for (int k = start; k < end; ++k) {
            const int i = hashes.at(k).second;
            first[i] = i;
            for (int j = start; j < k; ++j) {
                const int earlier = hashes.at(j).second;
                if (first.at(earlier) == earlier && list.at(earlier).name == list.at(i).name) {
                    first[i] = earlier;
                    break;
                }
            }
        }
        start = end;
    }
    return first;
}

} // namespace

void ServerPingModel::setServers(const QVector<ServerInfo>& list)
{
    // A ping batch brings the same servers with new latencies, which no row shows: the records are
    // taken and the rows, their order and the view's place stay, instead of a reset that filters
    // and sorts thousands of rows again.
    stopPing();
    if (!rows.isEmpty() && sameRows(records, list)) {
        records = list;
        emit progressPing(0.0f);
        return;
    }
    beginResetModel();
    records = list;
    rows.clear();
    rows.reserve(list.size());
    // One row per name, placed where the name first appears; a later record of the same name
    // replaces the earlier one in that row, so no row is left without a record.
    const QVector<int> first = firstOfName(list);
    QVector<int> rowOfFirst(list.size(), -1);
    for (int i = 0; i < list.size(); ++i) {
        if (first.at(i) != i) {
            rows[rowOfFirst.at(first.at(i))].record = i;
            continue;
        }
        rowOfFirst[i] = rows.size();
        rows.append(Row { i, FoldedName(), false });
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
