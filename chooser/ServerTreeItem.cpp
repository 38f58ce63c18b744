#include "chooser/ServerTreeItem.h"

ServerTreeItem::ServerTreeItem(const ServerInfo& record, ServerTreeItem* parentItem)
    : data(record)
    , parent(parentItem)
{ }

ServerTreeItem::~ServerTreeItem()
{
    qDeleteAll(children);
}

const FoldedName& ServerTreeItem::sortKey() const
{
    if (!foldedReady) {
        folded = FoldedName(data.name.isEmpty() ? data.group : data.name);
        foldedReady = true;
    }
    return folded;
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
