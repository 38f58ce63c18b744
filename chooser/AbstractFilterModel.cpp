#include "chooser/AbstractFilterModel.h"

#include "chooser/AbstractServerModel.h"

void AbstractFilterModel::setSourceModel(QAbstractItemModel* model)
{
    // Looked up once here rather than on each comparison of a sort.
    servers_ = dynamic_cast<const AbstractServerModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

const QString& AbstractFilterModel::lowerName(const QModelIndex& sourceIndex, QString& scratch) const
{
    if (const QString* ready = servers_ ? servers_->lowerNameAt(sourceIndex) : nullptr)
        return *ready;
    scratch = sourceIndex.sibling(sourceIndex.row(), 0).data(Qt::DisplayRole).toString().toLower();
    return scratch;
}

const ServerInfo* AbstractFilterModel::recordAt(const QModelIndex& sourceIndex) const
{
    return servers_ ? servers_->recordAt(sourceIndex) : nullptr;
}
