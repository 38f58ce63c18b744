/*
 * Holds what the list models share: the mapping from a record to item data, the check for a list
 * that looks unchanged, and null answers for the optional direct looks.
 */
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

bool AbstractServerModel::sameRows(const QVector<ServerInfo>& shown, const QVector<ServerInfo>& incoming)
{
    // Rows are compared by position, so the same servers in another order count as different.
    if (shown.size() != incoming.size())
        return false;
    for (int i = 0; i < shown.size(); ++i) {
        const ServerInfo& a = shown.at(i);
        const ServerInfo& b = incoming.at(i);
        if (a.type != b.type || a.favorite != b.favorite || a.name != b.name || a.flag != b.flag)
            return false;
    }
    return true;
}

// Null sends a proxy back to data(), so a model that offers no records can still be filtered.
const ServerInfo* AbstractServerModel::recordAt(const QModelIndex&) const
{
    return nullptr;
}

const FoldedName* AbstractServerModel::foldedNameAt(const QModelIndex&) const
{
    return nullptr;
}
