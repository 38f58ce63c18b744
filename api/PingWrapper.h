#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

// One ping of one server, run on a pool thread; the pool deletes the job after run().
class PingWrapper : public QObject, public QRunnable
{
    Q_OBJECT
public:
    PingWrapper(const QString& id, const QString& host, bool quick, QObject* parent = nullptr);

    void run() override;

signals:
    void pingFinished(bool bSuccess, double timems, QString id, QString host);

private:
    QString id_;
    QString host_;
    bool quick_;
};
