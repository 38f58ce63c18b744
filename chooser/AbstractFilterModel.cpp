#include "chooser/AbstractFilterModel.h"

#include "chooser/AbstractServerModel.h"

void AbstractFilterModel::setSourceModel(QAbstractItemModel* model)
{
    // Looked up once here rather than on each comparison of a sort.
    servers_ = dynamic_cast<const AbstractServerModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

QString AbstractFilterModel::lowerName(const QModelIndex& sourceIndex) const
{
    if (servers_)
        return servers_->lowerName(sourceIndex);
    return sourceIndex.sibling(sourceIndex.row(), 0).data(Qt::DisplayRole).toString().toLower();
}
