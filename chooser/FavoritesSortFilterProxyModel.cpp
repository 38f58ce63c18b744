/*
 * Only constructs the proxy; its pass-through answers stand in the header.
 */
#include "chooser/FavoritesSortFilterProxyModel.h"

FavoritesSortFilterProxyModel::FavoritesSortFilterProxyModel(QObject* parent)
    : AbstractFilterModel(parent)
{ }
