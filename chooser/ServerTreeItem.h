#pragma once

#include "chooser/AbstractServerModel.h"

#include <QList>

// One node of the Double VPN tree: the root, a group (it holds only the group title) or a server
// (it holds the position of its record in the model's list, which it shares rather than copying
// thousands of records). Owns its children.
class ServerTreeItem
{
public:
    ServerTreeItem(int record, const QString& group, ServerTreeItem* parent);
    ~ServerTreeItem();
    ServerTreeItem(const ServerTreeItem&) = delete;
    ServerTreeItem& operator=(const ServerTreeItem&) = delete;

    void appendChild(ServerTreeItem* child);
    ServerTreeItem* child(int row) const;
    int childCount() const;
    ServerTreeItem* parentItem() const;
    int row() const;

    // The row's text (name or title) as the list sorts and searches it. Made on first use: the
    // Standard VPN rows of the tree are never sorted.
    const FoldedName& sortKey(const QString& text) const;

    const int record; // -1 for the root and the groups
    const QString group;
    int touched = 0; // see ServerTreeModel

private:
    QList<ServerTreeItem*> children;
    ServerTreeItem* parent;
    int rowInParent = 0; // kept by appendChild: views ask for it on every parent() call
    mutable FoldedName folded;
    mutable bool foldedReady = false;
};
