#include "chooser/AbstractServerModel.h"

QVariant AbstractServerModel::recordData(const ServerInfo& server, int column, int role)
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return server.name;
        case serverRoles::flag:
            return server.flag;
        case serverRoles::kind:
            return server.type;
        default:
            return {};
        }
    }
    if (column == 1 && role == Qt::DisplayRole)
        return server.favorite;
    return {};
}

const ServerInfo* AbstractServerModel::recordAt(const QModelIndex&) const
{
    return nullptr;
}

const FoldedName* AbstractServerModel::foldedNameAt(const QModelIndex&) const
{
    return nullptr;
}
