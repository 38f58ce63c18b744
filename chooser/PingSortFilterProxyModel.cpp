#include "chooser/PingSortFilterProxyModel.h"

#include "chooser/AbstractServerModel.h"

PingSortFilterProxyModel::PingSortFilterProxyModel(QObject* parent)
    : AbstractFilterModel(parent)
{ }

void PingSortFilterProxyModel::showFavorites()
{
    favouritesMode = true;
    doubleMode = false;
    invalidateFilter();
}

void PingSortFilterProxyModel::showServers()
{
    favouritesMode = false;
    doubleMode = false;
    invalidateFilter();
}

void PingSortFilterProxyModel::showDoubleServers()
{
    favouritesMode = false;
    doubleMode = true;
    invalidateFilter();
}

void PingSortFilterProxyModel::setSearchText(const QString& text)
{
    favouritesMode = true;
    doubleMode = true;
    searchText = text;
    invalidateFilter();
}

bool PingSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex c0 = sourceModel()->index(sourceRow, 0, sourceParent);
    const QModelIndex c1 = sourceModel()->index(sourceRow, 1, sourceParent);
    const int kind = c0.data(serverRoles::kind).toInt();
    if (favouritesMode && !doubleMode)
        return c1.data(Qt::DisplayRole).toBool();
    if (!favouritesMode && !doubleMode)
        return kind == 1;
    if (!favouritesMode && doubleMode)
        return kind == 2;
    if (kind != 1 && kind != 2)
        return false;
    return searchText.isEmpty()
        || c0.data(Qt::DisplayRole).toString().toLower().contains(searchText.toLower());
}

bool PingSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data(Qt::DisplayRole).toString();
    const QString b = right.data(Qt::DisplayRole).toString();
    const QString dash = QStringLiteral("-");
    const bool aDouble = a.contains(dash);
    const bool bDouble = b.contains(dash);
    if (aDouble != bDouble)
        return !aDouble;
    return a.toLower() < b.toLower();
}
