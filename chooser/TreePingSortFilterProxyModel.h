#pragma once

#include "chooser/AbstractFilterModel.h"

// Proxy of the Double VPN tree: a group row stays while one of its servers passes the filter.
class TreePingSortFilterProxyModel : public AbstractFilterModel
{
    Q_OBJECT
public:
    explicit TreePingSortFilterProxyModel(QObject* parent = nullptr);

    void showFavorites() override;
    void showServers() override;
    void showDoubleServers() override;
    void setSearchText(const QString& text) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool acceptsServer(int sourceRow, const QModelIndex& sourceParent) const;
    bool acceptsAnyChild(const QModelIndex& sourceIndex) const;

    bool favouritesMode = false;
    bool doubleMode = false;
    QString searchText;
    QString foldedSearch; // searchText lower-cased once, not once per row
};
