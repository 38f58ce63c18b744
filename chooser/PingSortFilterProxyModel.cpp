/*
 * Filters and sorts the flat list by a mode that two flags encode together: favourites alone,
 * neither for standard servers, double alone, and both for a search. Each mode method sets both
 * flags before invalidateFilter makes the rows be judged again. The text of an earlier search
 * stays stored but is read only in search mode.
 */
#include "chooser/PingSortFilterProxyModel.h"

#include "chooser/AbstractServerModel.h"
#include "core/ServerInfo.h"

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
    const ServerInfo* record = recordAt(c0);
    // Without a stored record the same facts are read from item data.
    const int kind = record ? record->type : c0.data(serverRoles::kind).toInt();
    if (favouritesMode && !doubleMode) {
        if (record)
            return record->favorite;
        return sourceModel()->index(sourceRow, 1, sourceParent).data(Qt::DisplayRole).toBool();
    }
    if (!favouritesMode && !doubleMode)
        return kind == 1;
    if (!favouritesMode && doubleMode)
        return kind == 2;
    // A search covers both server kinds and rejects other rows, even while the text is empty.
    if (kind != 1 && kind != 2)
        return false;
    FoldedName scratch;
    return foldedSearch.isEmpty() || foldedName(c0, scratch).text.contains(foldedSearch);
}

bool PingSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    FoldedName scratchA, scratchB;
    const FoldedName& a = foldedName(left, scratchA);
    const FoldedName& b = foldedName(right, scratchB);
    // A name without a dash goes first whatever its letters: "zurich" comes before "austria -
    // france". Only names of the same sort are compared as text.
    if (a.pair != b.pair)
        return !a.pair;
    return a.text < b.text;
}
