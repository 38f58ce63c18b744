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
    foldedSearch = text.toLower();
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
    return foldedSearch.isEmpty() || lowerName(c0).contains(foldedSearch);
}

bool PingSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Lower-casing keeps every "-", so the ready-made names answer both questions.
    const QString a = lowerName(left);
    const QString b = lowerName(right);
    const bool aDouble = a.contains(QLatin1Char('-'));
    const bool bDouble = b.contains(QLatin1Char('-'));
    if (aDouble != bDouble)
        return !aDouble;
    return a < b;
}
