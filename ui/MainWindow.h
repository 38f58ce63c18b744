#pragma once

#include "ui_MainWindow.h"

#include <QMainWindow>
#include <memory>

class LoginWindow;
class ReachabilityQt;
class SystemTray;

// The application's only top-level window: it owns every page, shows one at a time and keeps a
// fixed size of 340 x 500.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainWindow() override;

    void showStartPage();

    SystemTray* tray() const { return tray_; }
    LoginWindow* loginWindow() const { return loginWindow_.get(); }

public slots:
    void onShow();
    void onHide();

private slots:
    void onStatusChangeWifi(bool connected, bool open, const QString& ssid);

private:
    void initTray();
    void initWindows();
    void fixSize();
    void centerScreen(QRect& rect) const;

    Ui::MainWindowClass ui;
    SystemTray* tray_ = nullptr;
    std::shared_ptr<LoginWindow> loginWindow_;
    ReachabilityQt* reachability_ = nullptr;
};
