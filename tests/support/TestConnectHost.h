#pragma once

#include "ui/ConnectWindowHost.h"

#include <QStringList>
#include <QWidget>

class ConnectWindow;

// Stands in for the main window around a connect screen: records what the screen asks of it, hands
// it the API client's configuration, certificates and keys, and on onBack() re-reads the screen's
// settings and shows it, as the main window does.
class TestConnectHost : public QWidget, public ConnectWindowHost
{
public:
    TestConnectHost();
    ~TestConnectHost() override;

    void setPage(ConnectWindow* page) { page_ = page; }

    void onBack() override;
    QByteArray getConfig(const QString& id) override;
    QByteArray getCertificate(const QString& id) override;
    QByteArray getKey(const QString& id) override;
    void onShow() override;
    void setTrayConnected(bool balloon) override;
    void setTrayDisconnected(bool balloon) override;
    void setTrayConnecting() override;
    void setTrayLocation(const QString& name) override;

    // "onBack", "onShow", "tray:connected", "tray:disconnected", "tray:connecting", "location:<name>".
    QStringList calls;
    // Pretend the API client holds none of these.
    bool withholdConfig = false;
    bool withholdCertificate = false;
    bool withholdKey = false;
    QString trayState;
    QString trayLocation;

private:
    ConnectWindow* page_ = nullptr;
};
