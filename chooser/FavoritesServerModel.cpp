/*
 * Builds a two-section list from one list of servers, with the section headers stored as records
 * among the rows. setServers refills the rows inside a model reset: the favourites under their
 * header, then the recommended header with the best servers of each kind. One server can therefore
 * appear twice, so setData marks every row of the name and favoriteServers reports each server
 * once. A changed mark leaves the rows where they are; moving them takes another setServers.
 */
#include "chooser/FavoritesServerModel.h"

#include "core/ServerIdentif.h"

#include <QDebug>
#include <algorithm>

const QString FavoritesServerModel::favoriteHeader = QStringLiteral("<*>");
const QString FavoritesServerModel::recommendedHeader = QStringLiteral("<=>");

namespace {

// Applies to each kind separately, so the recommended section holds at most 6 servers.
constexpr int kBestCount = 3;

// The name alone makes a record a header. Type 0 keeps it apart from the server kinds 1 and 2.
ServerInfo headerRecord(const QString& name)
{
    ServerInfo record;
    record.name = name;
    record.type = 0;
    return record;
}

QString mark(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

FavoritesServerModel::FavoritesServerModel(QObject* parent)
    : AbstractServerModel(parent)
{ }

bool FavoritesServerModel::isHeader(const QString& name)
{
    return name == favoriteHeader || name == recommendedHeader;
}

int FavoritesServerModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so only the invisible root has rows.
    if (parent.isValid())
        return 0;
    return rows.size();
}

int FavoritesServerModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant FavoritesServerModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

QVariant FavoritesServerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const ServerInfo& r = rows.at(index.row());
    // recordData does not know this role, so it is answered here. Other roles of a header come
    // from its record, which makes the marker its display text.
    if (index.column() == 0 && role == serverRoles::header)
        return isHeader(r.name);
    return recordData(r, index.column(), role);
}

ServerInfo FavoritesServerModel::serverInfo(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return ServerInfo();
    return rows.at(index.row());
}

bool FavoritesServerModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!index.isValid() || index.column() != 1 || index.row() >= rows.size())
        return false;
    ServerInfo logged = rows.at(index.row());
    // Cleared in the copy before toString, so that the password cannot reach the log.
    logged.password.clear();
    const bool next = value.toBool();
    qDebug() << index << logged.toString() << mark(logged.favorite) << mark(next);
    // An unchanged mark succeeds without a signal, which spares the listener a needless save.
    if (logged.favorite == next)
        return true;
    const QString name = logged.name;
    // A server listed in both sections carries one mark.
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).name == name) {
            rows[row].favorite = next;
            emit dataChanged(this->index(row, 0), this->index(row, 0));
        }
    }
    // Emitted once, after all rows of the name agree. A listener may refill the model during this
    // call, so no row is touched after it.
    emit favoriteChanged();
    return true;
}

void FavoritesServerModel::setServers(const QVector<ServerInfo>& servers)
{
    beginResetModel();
    rows.clear();
    addFavoriteRows(servers);
    rows << headerRecord(recommendedHeader);
    addBestStandardServers(servers);
    addBestDoubleServers(servers);
    endResetModel();
}

void FavoritesServerModel::addFavoriteRows(const QVector<ServerInfo>& servers)
{
    QList<ServerInfo> favorites;
    for (const ServerInfo& s : servers) {
        if (s.favorite)
            favorites << s;
    }
    // Without favourites their header is left out as well, and the list starts with the
    // recommended one.
    if (favorites.isEmpty())
        return;
    rows << headerRecord(favoriteHeader);
    rows << favorites;
}

void FavoritesServerModel::addBestStandardServers(const QVector<ServerInfo>& servers)
{
    addBest(servers, 1);
}

void FavoritesServerModel::addBestDoubleServers(const QVector<ServerInfo>& servers)
{
    addBest(servers, 2);
}

void FavoritesServerModel::addBest(const QVector<ServerInfo>& servers, int kind)
{
    // The kBestCount lowest latencies in one pass over thousands of servers, the earlier server
    // first among equals. A server never measured has ping 0 and comes first, as its latency is
    // unknown.
    QVector<const ServerInfo*> best;
    for (const ServerInfo& s : servers) {
        if (s.type != kind)
            continue;
        // Latencies 30, 10, 20, 20, 5 fill the list as 10, 20, 30; the second 20 pushes out 30,
        // then 5 pushes out that second 20, leaving 5, 10, 20.
        if (best.size() == kBestCount && best.last()->ping <= s.ping)
            continue;
        // upper_bound finds the place after equal latencies, which keeps the earlier server in
        // front.
        auto place = std::upper_bound(best.begin(), best.end(), s.ping,
                                      [](int ping, const ServerInfo* held) { return ping < held->ping; });
        best.insert(place, &s);
        if (best.size() > kBestCount)
            best.removeLast();
    }
    for (const ServerInfo* s : qAsConst(best))
        rows << *s;
}

QList<ServerInfo> FavoritesServerModel::favoriteServers() const
{
    QList<ServerInfo> result;
    QList<ServerIdentif> seen;
    for (const ServerInfo& r : rows) {
        if (!r.favorite || isHeader(r.name))
            continue;
        // Identity is login plus name, so one name under two logins is reported twice.
        const ServerIdentif id(r.user, r.name);
        if (seen.contains(id))
            continue;
        seen << id;
        result << r;
    }
    return result;
}
