#pragma once

#include "chooser/AbstractFilterModel.h"

// Proxy of the flat list: favourites, standard servers, Double VPN servers or search hits, sorted
// with every standard location before every Double VPN pair.
class PingSortFilterProxyModel : public AbstractFilterModel
{
    Q_OBJECT
public:
    explicit PingSortFilterProxyModel(QObject* parent = nullptr);

    void showFavorites() override;
    void showServers() override;
    void showDoubleServers() override;
    void setSearchText(const QString& text) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool favouritesMode = false;
    bool doubleMode = false;
    QString searchText;
    QString foldedSearch; // searchText lower-cased once, not once per row
};
