#pragma once

#include "chooser/AbstractServerModel.h"
#include "core/ServerIdentif.h"

#include <functional>

class ServerTreeItem;

// The Double VPN tree: servers grouped by the part of their name before the first "-", one group
// row per part in first-seen order, the servers of a group as its children in input order.
class ServerTreeModel : public AbstractServerModel
{
    Q_OBJECT
public:
    explicit ServerTreeModel(QObject* parent = nullptr);
    ~ServerTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The table model's own answer is "no children" below the root, which would keep groups shut.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setServers(const QVector<ServerInfo>& servers) override;
    QList<ServerInfo> favoriteServers() const override;
    ServerInfo serverInfo(const QModelIndex& index) const override;
    const ServerInfo* recordAt(const QModelIndex& index) const override;
    const FoldedName* foldedNameAt(const QModelIndex& index) const override;

    // The part of a name before the first "-"; a name without "-" is its own title.
    static QString groupTitle(const QString& name);

signals:
    void favoriteChanged();

private:
    ServerTreeItem* itemOf(const QModelIndex& index) const;
    bool isServerRow(const QModelIndex& index) const;
    const ServerInfo& recordOf(const ServerTreeItem* item) const;
    void forEachServer(const std::function<void(const ServerTreeItem*)>& visit) const;

    // For each (VPN login, name), the row whose record counts for the favourites is the one
    // touched last: given last, or whose star changed last. Rows carry the moment as a number.
    int lastTouch = 0;
    // The list as given, shared with the caller until a star changes; server rows point into it.
    QVector<ServerInfo> records;
    ServerTreeItem* root = nullptr;
};
