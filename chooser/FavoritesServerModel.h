/*
 * Declares a model that keeps headers and servers together in one flat list of rows and rebuilds
 * it whole on each setServers.
 */
#pragma once

#include "chooser/AbstractServerModel.h"

// The Favorites view: the favourite servers under the header row "<*>", then under "<=>" the three
// standard and the three Double VPN servers of lowest latency.
class FavoritesServerModel : public AbstractServerModel
{
    Q_OBJECT
public:
    explicit FavoritesServerModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Takes effect in column 1 only. It marks every row of the same name and then emits
    // favoriteChanged once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The records must already carry their favourite marks, as the first section is chosen by
    // them.
    void setServers(const QVector<ServerInfo>& servers) override;
    // Reports a server once even when both sections list it.
    QList<ServerInfo> favoriteServers() const override;
    ServerInfo serverInfo(const QModelIndex& index) const override;

    // Also the display text of the header row, by which the delegate recognises it.
    static const QString favoriteHeader; // "<*>"
    static const QString recommendedHeader; // "<=>"
    static bool isHeader(const QString& name);

signals:
    void favoriteChanged();

private:
    void addFavoriteRows(const QVector<ServerInfo>& servers);
    void addBestStandardServers(const QVector<ServerInfo>& servers);
    void addBestDoubleServers(const QVector<ServerInfo>& servers);
    // Appends at most three servers of the kind, lowest latency first.
    void addBest(const QVector<ServerInfo>& servers, int kind);

    // In display order with headers included; a model row is an index into this list.
    QList<ServerInfo> rows;
};
