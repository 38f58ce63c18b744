#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the event loop
// (self-pipe), so that a program can take its orderly road out instead of dying mid-step.
// Handlers, not a blocked mask: a blocked mask would be inherited by the programs it starts.
// One watcher per process.
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;
    bool install();

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};
