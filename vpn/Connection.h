#pragma once

#include "core/ServerInfo.h"

#include <QObject>
#include <QString>

class OpenVPNConnectorQt;

// The connect screen's one door into the VPN engine. Servers with the OpenVPN protocol ids go
// through OpenVPNConnectorQt; PPTP (0) and L2TP (1) are not available on this system and end in an
// error. Reports through the same five signals whatever the engine.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void connectToServer(const ServerInfo& server, const QString& user, const QString& password,
                         const QString& configPath);
    void disconnectFromServer(bool);
    bool isHelperInstalled() const { return true; }
    // True only while a PPTP/L2TP connection is held; an OpenVPN connection does not count.
    bool isConnected() const { return false; }

    // The error text of a management-client error code.
    static QString errorText(int code);

    // The one connection object and the one OpenVPN management client of the process (the connect
    // screen sends its helper requests through the latter).
    static Connection* instance();
    static OpenVPNConnectorQt* connector();

signals:
    void connected();
    void disconnected(bool);
    void error(QString error);
    void statisticsChanged(double download, double upload, double totalDownload, double totalUpload);
    void logUpdate(QString);

private slots:
    void onOvpnConnected();
    void onOvpnError(int code);
    void onOvpnDisconnected();
    void onStatisticsUpdate(qulonglong bytesIn, qulonglong bytesOut);
    void onOvpnLogUpdate(QString line);

private:
    void failLater(const QString& text);

    bool firstSample = true;
    quint64 prevIn = 0;
    quint64 prevOut = 0;
    quint64 lastIn = 0;
    quint64 lastOut = 0;
};
