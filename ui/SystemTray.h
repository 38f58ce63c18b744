#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include <optional>

class QAction;
class QMenu;

// The tray icon and its menu. It only reports the user's choices; the main window decides what
// they do and tells it the connection state and location.
class SystemTray : public QObject
{
    Q_OBJECT
public:
    explicit SystemTray(QObject* parent = nullptr);
    ~SystemTray() override;

    void setDisconnected(bool balloon);
    void setConnecting();
    void setConnected(bool balloon);
    void setLocation(const QString& name);
    void setActionsEnabled(bool enabled);
    void retranslate();
    void hide() { }

    // Whether the desktop shows tray icons. Tests answer for a desktop they do not have.
    static bool isAvailable();
    static void overrideAvailable(std::optional<bool> available);

    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    QMenu* menu() const { return menu_; }
    QAction* showAction() const { return showAction_; }
    QAction* connectAction() const { return connectAction_; }
    QAction* reconnectAction() const { return reconnectAction_; }
    QAction* disconnectAction() const { return disconnectAction_; }
    QAction* quitAction() const { return quitAction_; }

signals:
    void clickShow();
    void clickConnect();
    void clickReconnect();
    void clickDisconnect();
    void clickExit();

private slots:
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void menuAboutToHide() { }
    void menuAboutToShow() { }

private:
    void init();
    void setStateActions(bool connect, bool reconnect, bool disconnect);

    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* showAction_ = nullptr;
    QAction* connectAction_ = nullptr;
    QAction* reconnectAction_ = nullptr;
    QAction* disconnectAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QString location_;
};
