#include "chooser/ServerTreeItem.h"

ServerTreeItem::ServerTreeItem(const ServerInfo& record, ServerTreeItem* parentItem)
    : data(record)
    , sortKey(record.name.isEmpty() ? record.group : record.name)
    , parent(parentItem)
{ }

ServerTreeItem::~ServerTreeItem()
{
    qDeleteAll(children);
}

void ServerTreeItem::appendChild(ServerTreeItem* child)
{
    child->rowInParent = children.size();
    children.append(child);
}

ServerTreeItem* ServerTreeItem::child(int row) const
{
    if (row < 0 || row >= children.size())
        return nullptr;
    return children.at(row);
}

int ServerTreeItem::childCount() const
{
    return children.size();
}

ServerTreeItem* ServerTreeItem::parentItem() const
{
    return parent;
}

int ServerTreeItem::row() const
{
    return parent ? rowInParent : 0;
}
