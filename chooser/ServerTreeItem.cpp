/*
 * Builds tree nodes that delete their whole subtree; a new node knows its parent but joins the
 * parent's children only through appendChild.
 */
#include "chooser/ServerTreeItem.h"

ServerTreeItem::ServerTreeItem(int recordIndex, const QString& title, ServerTreeItem* parentItem)
    : record(recordIndex)
    , group(title)
    , parent(parentItem)
{ }

ServerTreeItem::~ServerTreeItem()
{
    qDeleteAll(children);
}

const FoldedName& ServerTreeItem::sortKey(const QString& text) const
{
    // Only the first call's text is folded; later calls get that key whatever they pass.
    if (!foldedReady) {
        folded = FoldedName(text);
        foldedReady = true;
    }
    return folded;
}

void ServerTreeItem::appendChild(ServerTreeItem* child)
{
    // Taken before the append, so the first child gets row 0.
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
