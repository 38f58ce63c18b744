#pragma once

#include "chooser/AbstractServerModel.h"

#include <QVector>

class QThreadPool;

// The flat list: one row per server name, for the Standard VPN and search views. The records come
// with their latency already measured; the ping apparatus here stays idle (no timer runs).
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
    const ServerInfo* recordAt(const QModelIndex& index) const override;
    const FoldedName* foldedNameAt(const QModelIndex& index) const override;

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
    struct Row
    {
        int record; // position in records
        // Made on first use: the Standard VPN view never sorts or searches the Double VPN rows.
        mutable FoldedName folded;
        mutable bool foldedReady;
    };

    void stopPing();
    const Row* rowOf(const QModelIndex& index) const;

    const ServerInfo& recordOf(const Row& row) const { return records.at(row.record); }

    // The list as given: shared with the caller, not copied record by record, until a star
    // changes. data() answers from here without copying.
    QVector<ServerInfo> records;
    // One per name, in the order the names first appear.
    QVector<Row> rows;
    QThreadPool* pool = nullptr;
};
