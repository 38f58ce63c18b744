#pragma once

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

// Runs the local stunnel of "Imitation HTTPS": plain TCP accepted on a loopback port (1194, or
// VANTREL_STUNNEL_PORT) is carried through TLS to the server's TLS port.
class StunnelManager : public QObject
{
    Q_OBJECT
public:
    explicit StunnelManager(QObject* parent = nullptr);
    ~StunnelManager() override;

    void start(const QString& host, int port, const QString& sni);
    void stop();
    int localPort() const { return localPort_; }
    bool writeConfig(const QString& host, int port, const QString& sni);
    QString configPath() const;

private:
    QTemporaryDir tempDir;
    QProcess* process;
    QString exePath;
    int localPort_ = 0;
};
