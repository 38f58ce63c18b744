#pragma once

#include "ui_ConnectWindow.h"

#include "core/ServerIdentif.h"
#include "core/ServerInfo.h"
#include "vpn/ConfigServer.h"
#include "vpn/Connection.h"
#include "vpn/FirewallOptions.h"
#include "vpn/MakeOVPNFile.h"

#include <QFutureWatcher>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class ConnectWindowHost;
class OpenVPNConnectorQt;
class QTimer;
class RotateWidget;
class ShowLog;
class StunnelManager;

// The connect page: one button that connects and disconnects the tunnel to the chosen location,
// the location with a button to choose another, and the subscription line. It drives the engine,
// retries failed attempts, and asks the helper for the kill switch and the time-zone change.
class ConnectWindow : public QWidget
{
    Q_OBJECT
public:
    enum State { Connected = 0, Idle = 1, Connecting = 2, WritingConfig = 3, ConfigReady = 4, Ended = 5 };
    Q_ENUM(State)

    // host: the owner's operations; when null, the parent is taken if it implements them.
    explicit ConnectWindow(QWidget* parent, ConnectWindowHost* host = nullptr);
    ~ConnectWindow() override;

    // Page and location.
    void setServers(const QVector<ServerInfo>& servers);
    void saveSettings();
    QMap<ServerIdentif, ServerInfo> servers() const { return servers_; }
    void setCredentials(const QString& login, const QString& password);
    bool isHelperInstalled() const { return connection_.isHelperInstalled(); }
    ServerInfo selectedServer() const { return selectedServer_; }

    // Connection.
    void doConnectStep();
    void startConfigJob(const ConfigServer& record);
    void autoConnect();
    bool isConnected() const { return state_ == Connected; }
    State state() const { return state_; }
    // True from a click until the page is idle again with nothing left to start.
    bool isBusy() const;
    int currentProtocol();
    bool isStealth() const;
    void updateUi(int state);
    void waitMs(qint64 ms);
    void shutdown();
    void shutdownOnce();
    // Takes the tunnel down and brings it up again; the new attempt starts only once the old
    // connection has ended and reported.
    void reconnect();
    // Stops whatever runs: disconnects a connection that is up or being made, cancels the
    // configuration job, drops an attempt waiting to start. For logout and a change of VPN login.
    void stopConnection();

    // Kill switch and time zone.
    void reloadSettings();
    void setFirewall(bool on);
    void disableFirewall();
    QStringList firewallIps() const;
    void resolveApiHost();
    bool firewallOn() const { return firewallOn_; }
    FirewallOptions firewallOptions() const { return options_; }

    // Built when first needed: its text view costs milliseconds that the start need not pay.
    ShowLog* showLogWindow();
    RotateWidget* rotateWidget() const { return rotateWidget_.get(); }
    int connectAttempts() const { return connectAttempts_; }
    Connection& connection() { return connection_; }

    Ui::ConnectWindow ui;

signals:
    void serverList(int protocol);
    void connected();
    void settings();
    void account();
    void support();
    void faq();

public slots:
    void onServerChanged(ServerIdentif server);
    void onClickConnect();
    void onConnected();
    void onWirelessConnectionChanged(bool connected, QString ssid);
    void doUpdateClient(QString updatePathName);

private slots:
    void onDisconnected();
    void onConnectionError(QString msg);
    void onShowLog();
    void onMyIpUpdated(bool connected, QString myIp, QString countryCode);
    void onSelectLocation();
    void onConnectionUpdateLog(QString text);
    void onSettings();
    void onAccount();
    void onAsyncFinished();
    void doFirewall(bool blockDNS = true);
    void doTimezone(bool restore, QString timezoneIANA = QString());
    void onChangeTimezone(QString timezoneIANA, bool success);
    void onRenewButtonClicked();
    void doUpdateSubscriptionInfo();
    void goBuyLink(QString url);
    void onEngineFinished();
    void onStunnelReady();
    void onStunnelFailed(QString text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startStep();
    void disconnectStep();
    void startEngine();
    bool loadConnectionData(QByteArray* config, QByteArray* cert, QByteArray* key);
    ConfigServer configRecord(const QByteArray& config, const QByteArray& cert, const QByteArray& key);
    void settleIdle();
    void restoreIdleRules();
    void abandonEngineRun();
    bool engineBusy() const;
    bool acceptsReports() const;
    void startWhenQuiet();
    void startTimezoneChange();
    void stopStunnelIfStealth();
    QString protocolCode() const;
    void dropUnusableLocation(int protocolId);
    OpenVPNConnectorQt* helper() const { return engine_; }
    QWidget* boxParent();

    State state_ = Idle;
    Connection connection_;
    OpenVPNConnectorQt* engine_ = nullptr; // created and owned by connection_
    int connectAttempts_ = 0;
    QMap<ServerIdentif, ServerInfo> servers_;
    bool autoConnectPending_ = false;
    bool cancelRequested_ = false;
    bool firewallOn_ = false;
    bool closing_ = false;
    bool built_ = false; // the constructor has run to its end
    FirewallOptions options_;
    QStringList apiHostIps_;
    ConnectWindowHost* mainWindow_ = nullptr;
    MakeOVPNFile makeOvpnFile_;
    ServerInfo selectedServer_;
    std::shared_ptr<RotateWidget> rotateWidget_;
    std::shared_ptr<ShowLog> showLog_;
    std::shared_ptr<StunnelManager> stunnel_;
    std::shared_ptr<QTimer> subscriptionTimer_;
    QFutureWatcher<void>* configWatcher_ = nullptr;

    // Bookkeeping that keeps one attempt's late news out of the next one.
    int attempt_ = 0; // bumped by every start step
    bool startPending_ = false; // a start waits for the previous connection to end
    bool awaitingDisconnect_ = false; // the user disconnected; the engine's report is due
    bool ignoreEngineReports_ = false; // the running connection was given up after an error
    bool timezoneApplied_ = false; // a zone was set for the current connection
    std::atomic<int> runsStarted_ { 0 }; // engine runs begun (counted on the engine's thread)
    int runsFinished_ = 0; // engine runs whose every report has been delivered
};
