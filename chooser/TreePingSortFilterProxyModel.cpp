#include "chooser/TreePingSortFilterProxyModel.h"

#include "chooser/AbstractServerModel.h"
#include "core/ServerInfo.h"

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
    const ServerInfo* record = recordAt(c0);
    if (favouritesMode && !doubleMode) {
        if (record)
            return record->favorite;
        return sourceModel()->index(sourceRow, 1, sourceParent).data(Qt::DisplayRole).toBool();
    }
    if (!favouritesMode) {
        const int kind = record ? record->type : c0.data(serverRoles::kind).toInt();
        return kind == (doubleMode ? 2 : 1);
    }
    FoldedName scratch;
    return foldedSearch.isEmpty() || foldedName(c0, scratch).text.contains(foldedSearch);
}

bool TreePingSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    FoldedName scratchA, scratchB;
    return foldedName(left, scratchA).text < foldedName(right, scratchB).text;
}
