#pragma once

#include "platform/HelperChannel.h"
#include "platform/Interrupter.h"
#include "platform/ManagementSocket.h"
#include "vpn/BytePattern.h"
#include "vpn/BytePatternSet.h"
#include "vpn/FirewallOptions.h"
#include "vpn/HelperCallThread.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

class QTemporaryFile;

// Runs one OpenVPN connection on its own thread: has the helper start OpenVPN with the management
// interface on a free loopback port, drives that interface and reports by (queued) signals. The
// configuration and management password files are removed once the helper has answered; every run
// that reached the helper ends by asking it to end that OpenVPN (command 6), before disconnected().
// It also carries the helper's firewall and time-zone requests, which the connect screen sends from
// the GUI thread.
class OpenVPNConnectorQt : public QThread
{
    Q_OBJECT
public:
    explicit OpenVPNConnectorQt(QObject* parent = nullptr);
    ~OpenVPNConnectorQt() override;

    void start(const QString& configPath, const QString& user, const QString& password);
    void stop();

    // Helper requests; each blocks the calling thread until the exchange ends.
    bool connectToPipeAndRunOpenVPN();
    bool runViaHelperWithResult(const QString& commandLine, quint32* value);
    bool enableFirewall(const QString& allowedAddresses, const FirewallOptions* options);
    bool updateFirewall(const QString& allowedAddresses, const FirewallOptions* options);
    bool disableFirewall();
    bool firewallSupported();
    bool timezonechangeSupported();
    bool changeTimezone(bool restore, const QString& timezoneIANA);
    bool helperCommand6();
    // Has the system's service manager run the named service (see ServiceManager::ensureStarted).
    bool ensureServiceStarted(const QString& serviceName);

    // The command line that starts OpenVPN for this run.
    QString openVpnCommandLine() const;
    // A credential answer for the management interface; empty when the value holds a CR or LF.
    static QByteArray credentialAnswer(const QByteArray& kind, const QString& value);

    int currentState() const { return state; }

signals:
    void connected();
    void disconnected();
    void reconnecting();
    void stateChanged(QString state);
    void error(int err);
    void log(QString logStr);
    void statisticsUpdated(qulonglong bytesIn, qulonglong bytesOut);

protected:
    void run() override;

private:
    friend class FuzzEntries; // feeds the management reader and line handler a byte stream
    enum class LaunchResult { Sent, Stopped, Failed };

    bool helperRequest(const QByteArray& record, quint8* result, quint32* value,
                       HelperChannel::Result* outcome, int* systemError, const Interrupter* stopper = nullptr,
                       HelperCallThread* caller = nullptr);
    bool makeManagementPassword();
    void rememberSecrets();
    void removeSecretFiles();
    LaunchResult launch();
    bool reachManagement();
    void pause(int microseconds);
    bool authenticateManagement();
    bool passwordTaken(const QDeadlineTimer& deadline);
    bool handshakeTimedOut();
    void readNotifications();
    bool send(const QByteArray& data);
    bool sendUnlessStopped(const QByteArray& data);
    void handleLine(std::string_view line);
    void handleLogLine(std::string_view line);
    void handleStateLine(std::string_view line);
    void handleByteCount(std::string_view line);
    void answerCredential(const QByteArray& kind, const QString& value);
    void closeManagement();

    // OpenVPN's log and byte-count lines come by the thousand; they reach the GUI thread in
    // batches, one queued call per batch instead of one per line. The worker fills a batch while
    // more lines are at hand and posts it before it waits for more, or before any other report
    // (which is emitted as before), so all reports keep their order. The log lines' bytes go into
    // one buffer per batch and become strings on the GUI thread.
    struct Report
    {
        int begin = 0; // the log line's bytes in Batch::text; -1 for a byte count
        int end = 0;
        qulonglong bytesIn = 0;
        qulonglong bytesOut = 0;
    };
    struct Batch
    {
        QByteArray text;
        std::vector<Report> reports;
    };
    void queueLog(std::string_view line, bool hasPassword, bool hasManagementPassword);
    void queueStatistics(qulonglong bytesIn, qulonglong bytesOut);
    void closeBatch();
    void deliverBatch(const Batch& batch);

    std::atomic<int> state { 0 };
    QString configPath;
    QString user;
    QString password;
    BytePattern passwordPattern; // the password as it appears in OpenVPN's lines
    // What a log line is tested for, the secrets among them (their indexes; -1 when empty).
    BytePatternSet logTexts;
    int passwordText = -1;
    int managementPasswordText = -1;
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> mgmtConnected { false };
    int port = 0;
    ManagementSocket managementSocket;
    QMutex socketMutex;
    // Raised by stop(): wakes the worker wherever it waits.
    Interrupter interrupter;
    // Sends the launch request, which the helper answers sooner from a long-lived thread.
    HelperCallThread launchCaller;
    HelperChannel::Result launchOutcome = HelperChannel::Result::Ok;

    // Per run: the management interface's password and the file OpenVPN reads it from.
    QByteArray managementPassword;
    BytePattern managementPasswordPattern;
    std::unique_ptr<QTemporaryFile> managementPasswordFile;
    bool reportedTap = false;
    bool reportedProxy = false;
    bool refusedCredentials = false;

    Batch openBatch; // the worker's, until it is posted
};
