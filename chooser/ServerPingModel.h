#pragma once

#include "chooser/AbstractServerModel.h"

#include <QMap>

class QThreadPool;
class QTimer;

// The flat list: one row per server name, for the Standard VPN and search views. The records come
// with their latency already measured; the ping apparatus here stays idle.
class ServerPingModel : public AbstractServerModel
{
    Q_OBJECT
public:
    explicit ServerPingModel(QObject* parent = nullptr);
    ~ServerPingModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setServers(const QVector<ServerInfo>& servers) override;
    QList<ServerInfo> favoriteServers() const override;
    ServerInfo serverInfo(const QModelIndex& index) const override;

    // The record with the smallest positive latency, the earlier name winning ties.
    ServerInfo bestServer() const;

signals:
    void progressPing(float progress);
    void findBest(ServerInfo server);
    void favoriteChanged();

public slots:
    void refresh() { }

private slots:
    void onPingFinished(bool, double, QString, QString) { }
    void onPingTimerTimeout() { }

private:
    void stopPing();

    QMap<QString, ServerInfo> servers;
    QMap<int, QString> rowIds;
    QThreadPool* pool = nullptr;
    QTimer* timer = nullptr;
};
