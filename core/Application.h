#pragma once

#include "platform/SingleApplication.h"

class MainWindow;
class SignalWatcher;

// The application object: one instance per user. A second start hands "Wake up!" to the running
// instance and ends.
class Application : public SingleApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // False when another instance took over the start; true once the main window exists.
    bool start(bool hidden);
    // The last step, after the event loop: the main window goes (and with it the tunnel and the
    // helper's rules), then an update installer accepted with the exit is started.
    void finish();
    bool isOnlyInstance();
    void bringToFront();

    MainWindow* mainWindow() const { return mainWindow_; }

private slots:
    void handleMessage(const QString& cmd);

private:
    MainWindow* mainWindow_ = nullptr;
    SignalWatcher* signalWatcher_ = nullptr;
};
