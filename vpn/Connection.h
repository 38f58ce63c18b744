#pragma once

#include "core/ServerInfo.h"
#include "platform/RemoteAccess.h"

#include <QObject>
#include <QString>

#include <memory>

class OpenVPNConnectorQt;

// The connect screen's one door into the VPN engine. Servers with the OpenVPN protocol ids go
// through OpenVPNConnectorQt; PPTP (0) and L2TP (1) are dialled through the system's remote-access
// service (RemoteAccess). Reports through the same five signals whatever the engine.
class Connection : public QObject
{
    Q_OBJECT
public:
    // The dialler for PPTP/L2TP defaults to the system's; tests hand in their own.
    explicit Connection(QObject* parent = nullptr,
                        std::unique_ptr<RemoteAccess> dialler = RemoteAccess::create());
    ~Connection() override;

    void connectToServer(const ServerInfo& server, const QString& user, const QString& password,
                         const QString& configPath);
    void disconnectFromServer(bool);
    bool isHelperInstalled() const { return true; }
    // True only while a PPTP/L2TP connection is held; an OpenVPN connection does not count.
    bool isConnected() const { return !rasConn.isEmpty(); }
    // The client's address on a PPTP/L2TP link, empty without one.
    QString localIpAddress() const;

    // The pre-shared key the L2TP dial uses: VANTREL_L2TP_PSK when set, else the build's.
    static QString l2tpPreSharedKey();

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

protected:
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onOvpnConnected();
    void onOvpnError(int code);
    void onOvpnDisconnected();
    void onStatisticsUpdate(qulonglong bytesIn, qulonglong bytesOut);
    void onOvpnLogUpdate(QString line);

private:
    void failLater(const QString& text);
    void dial(const ServerInfo& server, const QString& user, const QString& password);
    void rasDialCallback(RemoteAccess::State state, quint32 error);
    void hangUpRas();
    // error() then logUpdate(), both from the event loop like every other engine report.
    void reportLater(const QString& errorText, const QString& logText);

    bool firstSample = true;
    quint64 prevIn = 0;
    quint64 prevOut = 0;
    quint64 lastIn = 0;
    quint64 lastOut = 0;

    std::unique_ptr<RemoteAccess> dialler;
    RemoteAccess::Handle rasConn; // the PPTP/L2TP connection being dialled or up
    int timerId = 0;
};
