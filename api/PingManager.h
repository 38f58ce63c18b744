#pragma once

#include "core/ServerInfo.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class QThreadPool;

// Measures the round-trip time of a batch of servers, one ping job per server name on a small
// pool, and tells once when every server of the batch has reported.
class PingManager : public QObject
{
    Q_OBJECT
public:
    explicit PingManager(QObject* parent = nullptr);
    ~PingManager() override;

    void pingServers(const QVector<ServerInfo>& servers);
    // The records of the batch in name order, with the times measured so far.
    QVector<ServerInfo> servers() const;
    // Only the records of the batch whose time was measured in it.
    QVector<ServerInfo> measuredServers() const;
    // Drops the jobs not yet started; true when the running ones ended within a short wait.
    bool stop();

signals:
    void pingServersFinished();

private slots:
    void onPingFinished(bool bSuccess, double timems, QString id, QString host);

private:
    bool sameTargets(const QMap<QString, ServerInfo>& batch) const;

    QMap<QString, ServerInfo> servers_;
    QSet<QString> measured_;
    QThreadPool* pool_;
    int finished_ = 0;
    bool underWay_ = false;
};
