#pragma once

#include "core/ServerInfo.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

// What the location page asks of every list model, so that it can swap lists freely. Rows answer
// two columns: 0 the server (display: name, Qt::UserRole: flag code, Qt::UserRole + 1: kind), 1 the
// favourite star (display: the mark). Each model also declares the signal favoriteChanged().
// A row's column 0 text lower-cased, and whether it holds a "-" (the name of a Double VPN pair).
struct FoldedName
{
    FoldedName() = default;
    explicit FoldedName(const QString& name)
        : text(name.toLower())
        , pair(name.contains(QLatin1Char('-')))
    { }

    QString text;
    bool pair = false;
};

class AbstractServerModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the content inside one model reset.
    virtual void setServers(const QVector<ServerInfo>& servers) = 0;
    virtual QList<ServerInfo> favoriteServers() const = 0;
    // The record of a server row; a default record for anything else.
    virtual ServerInfo serverInfo(const QModelIndex& index) const = 0;
    // Direct looks at what a row holds, so that the proxies can filter and sort thousands of rows
    // without a QVariant and a copy per question. The stored record of a server row, or null (a
    // group or header row, or a model that does not offer it).
    virtual const ServerInfo* recordAt(const QModelIndex& index) const;
    // The row's column 0 text as the lists sort and search it, kept ready by the model; null where
    // it keeps none.
    virtual const FoldedName* foldedNameAt(const QModelIndex& index) const;

protected:
    // The item data of a server's row, as the comment above lays it out.
    static QVariant recordData(const ServerInfo& server, int column, int role);
    // True when the two lists differ in nothing a row shows, filters or sorts by (name, flag, kind,
    // star), record by record: only measurements such as the latency changed.
    static bool sameRows(const QVector<ServerInfo>& shown, const QVector<ServerInfo>& incoming);
};

// Item roles shared by the models and the row painters.
namespace serverRoles {
constexpr int flag = Qt::UserRole;
constexpr int kind = Qt::UserRole + 1;
constexpr int header = Qt::UserRole + 2; // true on the section headers of the Favorites list
} // namespace serverRoles
