#pragma once

#include "chooser/AbstractFilterModel.h"

// Passes the Favorites rows through in the model's order, so headers stay above their sections.
class FavoritesSortFilterProxyModel : public AbstractFilterModel
{
    Q_OBJECT
public:
    explicit FavoritesSortFilterProxyModel(QObject* parent = nullptr);

    void showFavorites() override { }
    void showServers() override { }
    void showDoubleServers() override { }
    void setSearchText(const QString&) override { }

protected:
    bool filterAcceptsRow(int, const QModelIndex&) const override { return true; }
    bool lessThan(const QModelIndex&, const QModelIndex&) const override { return false; }
};
