#include "chooser/TreePingSortFilterProxyModel.h"

#include "chooser/AbstractServerModel.h"

TreePingSortFilterProxyModel::TreePingSortFilterProxyModel(QObject* parent)
    : AbstractFilterModel(parent)
{ }

void TreePingSortFilterProxyModel::showFavorites()
{
    favouritesMode = true;
    doubleMode = false;
    invalidateFilter();
}

void TreePingSortFilterProxyModel::showServers()
{
    favouritesMode = false;
    doubleMode = false;
    invalidateFilter();
}

void TreePingSortFilterProxyModel::showDoubleServers()
{
    favouritesMode = false;
    doubleMode = true;
    invalidateFilter();
}

void TreePingSortFilterProxyModel::setSearchText(const QString& text)
{
    favouritesMode = true;
    doubleMode = true;
    searchText = text;
    foldedSearch = text.toLower();
    invalidateFilter();
}

bool TreePingSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return acceptsServer(sourceRow, sourceParent);
    return acceptsAnyChild(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool TreePingSortFilterProxyModel::acceptsAnyChild(const QModelIndex& sourceIndex) const
{
    const int rows = sourceModel()->rowCount(sourceIndex);
    for (int row = 0; row < rows; ++row) {
        if (acceptsServer(row, sourceIndex) || acceptsAnyChild(sourceModel()->index(row, 0, sourceIndex)))
            return true;
    }
    return false;
}

bool TreePingSortFilterProxyModel::acceptsServer(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex c0 = sourceModel()->index(sourceRow, 0, sourceParent);
    const QModelIndex c1 = sourceModel()->index(sourceRow, 1, sourceParent);
    if (favouritesMode && !doubleMode)
        return c1.data(Qt::DisplayRole).toBool();
    if (!favouritesMode && !doubleMode)
        return c0.data(serverRoles::kind).toInt() == 1;
    if (!favouritesMode && doubleMode)
        return c0.data(serverRoles::kind).toInt() == 2;
    return foldedSearch.isEmpty() || lowerName(c0).contains(foldedSearch);
}

bool TreePingSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return lowerName(left) < lowerName(right);
}
