/*
 * Gives the concrete proxies direct access to stored records and folded names when the source is
 * an AbstractServerModel, and falls back to item data when it is not.
 */
#include "chooser/AbstractFilterModel.h"

#include "chooser/AbstractServerModel.h"

void AbstractFilterModel::setSourceModel(QAbstractItemModel* model)
{
    // Looked up once here rather than on each comparison of a sort.
    servers_ = dynamic_cast<const AbstractServerModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

const FoldedName& AbstractFilterModel::foldedName(const QModelIndex& sourceIndex, FoldedName& scratch) const
{
    if (const FoldedName* ready = servers_ ? servers_->foldedNameAt(sourceIndex) : nullptr)
        return *ready;
    // Column 0 is read whichever column the index is in. The result lives in the caller's scratch,
    // so the returned reference lasts no longer than that.
    scratch = FoldedName(sourceIndex.sibling(sourceIndex.row(), 0).data(Qt::DisplayRole).toString());
    return scratch;
}

const ServerInfo* AbstractFilterModel::recordAt(const QModelIndex& sourceIndex) const
{
    return servers_ ? servers_->recordAt(sourceIndex) : nullptr;
}
