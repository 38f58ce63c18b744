#pragma once

#include "chooser/AbstractServerModel.h"
#include "core/ServerInfo.h"

#include <QList>

// One node of the Double VPN tree: the root, a group (its record holds only the group title) or a
// server. Owns its children.
class ServerTreeItem
{
public:
    ServerTreeItem(const ServerInfo& data, ServerTreeItem* parent);
    ~ServerTreeItem();
    ServerTreeItem(const ServerTreeItem&) = delete;
    ServerTreeItem& operator=(const ServerTreeItem&) = delete;

    void appendChild(ServerTreeItem* child);
    ServerTreeItem* child(int row) const;
    int childCount() const;
    ServerTreeItem* parentItem() const;
    int row() const;

    // The text the list sorts and searches by. Made on first use: the list only ever sorts the
    // groups and the servers of an opened group, so most of thousands of rows never need it.
    const FoldedName& sortKey() const;

    ServerInfo data;
    int touched = 0; // see ServerTreeModel

private:
    QList<ServerTreeItem*> children;
    ServerTreeItem* parent;
    int rowInParent = 0; // kept by appendChild: views ask for it on every parent() call
    mutable FoldedName folded;
    mutable bool foldedReady = false;
};
