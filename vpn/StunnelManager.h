#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QTemporaryDir;
class TiedProcess;

// Runs the local stunnel of "Imitation HTTPS": plain TCP accepted on a loopback port (1194, or
// VANTREL_STUNNEL_PORT) is carried through TLS to the server's TLS port. stunnel dies with the
// client. ready() tells when this very stunnel listens on the port (a listener of anyone else there
// never counts); failed() when it cannot start, does not get ready in time, or ends unasked. stop()
// reports nothing.
class StunnelManager : public QObject
{
    Q_OBJECT
public:
    explicit StunnelManager(QObject* parent = nullptr);
    ~StunnelManager() override;

    void start(const QString& host, int port, const QString& sni);
    void stop();
    int localPort() const { return localPort_; }
    bool isReady() const { return ready_; }
    bool writeConfig(const QString& host, int port, const QString& sni);
    QString configPath() const;

signals:
    void ready();
    void failed(QString text);

private:
    void onOutput();
    void onFinished();
    void onErrorOccurred();
    void checkListening();
    void fail(const QString& text);
    void endProcess();

    // The configuration's folder, in this process's private session folder.
    std::unique_ptr<QTemporaryDir> tempDir;
    TiedProcess* process = nullptr;
    QString exePath;
    int localPort_ = 0;
    bool ready_ = false;
    QTimer readyCheck_;
    QDeadlineTimer readyDeadline_;
    // Counts the starts and stops: a report queued for an earlier one is dropped.
    int generation_ = 0;
};
