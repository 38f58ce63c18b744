/*
 * Presents a server list as a tree two levels deep: groups titled by the part of a server name
 * before its first dash, with the servers beneath. Nodes hold positions in the record list, and
 * each index carries a pointer to its node, which lookups turn back into a record. A new list
 * rebuilds the tree inside a model reset unless sameRows finds the rows unchanged. A star change
 * stamps its node from a rising counter, which later decides between rows of the same login and
 * name.
 */
#include "chooser/ServerTreeModel.h"

#include "chooser/ServerTreeItem.h"

#include <QHash>
#include <QMap>

ServerTreeModel::ServerTreeModel(QObject* parent)
    : AbstractServerModel(parent)
{ }

ServerTreeModel::~ServerTreeModel()
{
    delete root;
}

QString ServerTreeModel::groupTitle(const QString& name)
{
    // A name "A-B-1" gives "A", a name without a dash is its own title, and one starting with a
    // dash gets an empty title. setServers makes the same cut on its own, so the two must change
    // together.
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? name : name.left(dash);
}

ServerTreeItem* ServerTreeModel::itemOf(const QModelIndex& index) const
{
    // The invalid index stands for the root, which is null until the first setServers.
    if (!index.isValid())
        return root;
    return static_cast<ServerTreeItem*>(index.internalPointer());
}

bool ServerTreeModel::isServerRow(const QModelIndex& index) const
{
    // The model is checked before itemOf, which casts the index's pointer unverified; an index of
    // a proxy would carry something else.
    if (!index.isValid() || index.model() != this)
        return false;
    const ServerTreeItem* item = itemOf(index);
    return item && item->parentItem() && item->parentItem() != root;
}

QModelIndex ServerTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!root || !hasIndex(row, column, parent))
        return {};
    const ServerTreeItem* parentItem = itemOf(parent);
    ServerTreeItem* child = parentItem ? parentItem->child(row) : nullptr;
    if (!child)
        return {};
    return createIndex(row, column, child);
}

QModelIndex ServerTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const ServerTreeItem* item = itemOf(index);
    ServerTreeItem* parentItem = item ? item->parentItem() : nullptr;
    // Groups are top-level rows to a view, so the hidden root is reported as an invalid index.
    if (!parentItem || parentItem == root)
        return {};
    return createIndex(parentItem->row(), 0, parentItem);
}

int ServerTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!root || parent.column() > 0)
        return 0;
    const ServerTreeItem* item = itemOf(parent);
    return item ? item->childCount() : 0;
}

bool ServerTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

int ServerTreeModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant ServerTreeModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

Qt::ItemFlags ServerTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant ServerTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ServerTreeItem* item = itemOf(index);
    if (!item)
        return {};
    if (!isServerRow(index)) {
        if (index.column() == 0 && role == Qt::DisplayRole)
            return item->group;
        return {};
    }
    return recordData(recordOf(item), index.column(), role);
}

ServerInfo ServerTreeModel::serverInfo(const QModelIndex& index) const
{
    if (!isServerRow(index))
        return ServerInfo();
    return recordOf(itemOf(index));
}

bool ServerTreeModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.column() != 1)
        return false;
    // A group row carries no server: it has no mark to set.
    if (!isServerRow(index))
        return false;
    ServerTreeItem* item = itemOf(index);
    const bool next = value.toBool();
    if (recordOf(item).favorite != next) {
        // Writing through the non-const access detaches the list from any copy the caller still
        // shares, so the star changes here alone, and pointers from recordAt must not be kept
        // across it.
        records[item->record].favorite = next;
        item->touched = ++lastTouch;
        emit favoriteChanged();
    }
    emit dataChanged(index, index, {});
    return true;
}

void ServerTreeModel::setServers(const QVector<ServerInfo>& list)
{
    // New latencies for the same servers change nothing a row shows or is sorted by: the tree stays
    // and its rows take the new records. (A star is the same in both lists, so keeping the rows'
    // moments changes no favourite.)
    if (!records.isEmpty() && sameRows(records, list)) {
        // Nodes hold positions, so the new list serves them as it stands, and without a reset
        // views keep their expanded groups.
        records = list;
        return;
    }
    // The reset must open before the delete, since existing indexes point into the old nodes.
    beginResetModel();
    lastTouch = 0;
    delete root;
    root = new ServerTreeItem(-1, QString(), nullptr);
    records = list;
    // One pass: groups appear in first-seen order, each server goes under its group in input order.
    // Titles are looked up as views into the names, which the shared list keeps alive.
    QHash<QStringView, ServerTreeItem*> groups;
    for (int i = 0; i < list.size(); ++i) {
        const QString& name = list.at(i).name;
        const int dash = name.indexOf(QLatin1Char('-'));
        const QStringView title = dash < 0 ? QStringView(name) : QStringView(name).left(dash);
        // A missing title inserts a null pointer, and assigning through the reference stores the
        // new group in the hash.
        ServerTreeItem*& group = groups[title];
        if (!group) {
            group = new ServerTreeItem(-1, title.toString(), root);
            root->appendChild(group);
        }
        auto* item = new ServerTreeItem(i, QString(), group);
        group->appendChild(item);
        // Stamps start in input order: three servers get 1, 2 and 3, and the first star change
        // gets 4.
        item->touched = ++lastTouch;
    }
    endResetModel();
}

const ServerInfo& ServerTreeModel::recordOf(const ServerTreeItem* item) const
{
    return records.at(item->record);
}

const ServerInfo* ServerTreeModel::recordAt(const QModelIndex& index) const
{
    return isServerRow(index) ? &recordOf(itemOf(index)) : nullptr;
}

const FoldedName* ServerTreeModel::foldedNameAt(const QModelIndex& index) const
{
    const ServerTreeItem* item = index.isValid() && index.model() == this ? itemOf(index) : nullptr;
    if (!item)
        return nullptr;
    return &item->sortKey(item->record < 0 ? item->group : recordOf(item).name);
}

QList<ServerInfo> ServerTreeModel::favoriteServers() const
{
    // The pairs with a starred row, then for each the row touched last; by VPN login, then name.
    QMap<ServerIdentif, const ServerTreeItem*> latest;
    forEachServer([this, &latest](const ServerTreeItem* item) {
        const ServerInfo& r = recordOf(item);
        if (r.favorite)
            latest.insert(ServerIdentif(r.user, r.name), nullptr);
    });
    if (!latest.isEmpty()) {
        // Rows of a pair count here whether starred or not: with two rows starred at 3 and 4,
        // unstarring the first stamps it 5, so the pair's latest row has no star and the pair is
        // left out below.
        forEachServer([this, &latest](const ServerTreeItem* item) {
            const ServerInfo& r = recordOf(item);
            const auto it = latest.find(ServerIdentif(r.user, r.name));
            if (it != latest.end() && (!it.value() || it.value()->touched < item->touched))
                it.value() = item;
        });
    }
    QList<ServerInfo> result;
    // Each key came from a row that the second pass visits too, so no null pointer is left here.
    for (const ServerTreeItem* item : qAsConst(latest)) {
        if (recordOf(item).favorite)
            result << recordOf(item);
    }
    return result;
}

void ServerTreeModel::forEachServer(const std::function<void(const ServerTreeItem*)>& visit) const
{
    if (!root)
        return;
    for (int g = 0; g < root->childCount(); ++g) {
        const ServerTreeItem* group = root->child(g);
        for (int row = 0; row < group->childCount(); ++row)
            visit(group->child(row));
    }
}
