#pragma once

#include <QByteArray>
#include <QString>

// What the connect screen needs of the window that owns it. The main window implements it; tests
// give the screen a small stand-in.
class ConnectWindowHost
{
public:
    virtual ~ConnectWindowHost() = default;

    // Hides the other pages, has the screen re-read its settings (reloadSettings) and shows it.
    virtual void onBack() = 0;
    // The configuration template, and the certificate and key of a VPN login; empty when unknown.
    virtual QByteArray getConfig(const QString& id) = 0;
    virtual QByteArray getCertificate(const QString& id) = 0;
    virtual QByteArray getKey(const QString& id) = 0;
    // Shows the window and brings it to the front (before an error message).
    virtual void onShow() = 0;
    virtual void setTrayConnected(bool balloon) = 0;
    virtual void setTrayDisconnected(bool balloon) = 0;
    virtual void setTrayConnecting() = 0;
    virtual void setTrayLocation(const QString& name) = 0;
};
