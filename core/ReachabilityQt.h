#pragma once

#include <QEvent>
#include <QObject>

// Turns Wi-Fi status events into statusChangeWifi. Nothing in this system posts such events, so
// start() and checkNow() have nothing to do; the hook stays for a platform that reports them.
class ReachabilityQt : public QObject
{
    Q_OBJECT
public:
    static constexpr QEvent::Type kWifiStatusEvent = static_cast<QEvent::Type>(1001);
    enum WifiCode { ConnectedTrusted = 10001, ConnectedOther = 10002, Disconnected = 10003 };

    // The event carrying a Wi-Fi status code and the network name.
    class WifiEvent : public QEvent
    {
    public:
        WifiEvent(int code, const QString& ssid)
            : QEvent(kWifiStatusEvent)
            , code(code)
            , ssid(ssid)
        { }
        int code;
        QString ssid;
    };

    explicit ReachabilityQt(QObject* parent = nullptr);

    void start() { }
    void stop() { }
    bool checkNow() { return true; }
    QString currentSsid() const { return QString(); }

signals:
    void statusChangeWifi(bool connected, bool second, const QString& ssid);
    void log(const QString& logStr);

protected:
    void customEvent(QEvent* event) override;
};
