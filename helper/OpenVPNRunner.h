#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class Journal;

// The one OpenVPN the helper runs. Starting a new one first ends the old one, so no OpenVPN is left
// behind (for example waiting at a prompt). Its output goes to the journal line by line; it is
// reaped when it exits, and its private copies of the files are removed then.
class OpenVPNRunner : public QObject
{
    Q_OBJECT

public:
    OpenVPNRunner(const QString& program, Journal* journal, QObject* parent = nullptr);
    ~OpenVPNRunner() override;

    // The copies are removed when this run ends. False when the program could not be started.
    bool start(const QStringList& arguments, const QString& workingFolder, const QStringList& privateCopies);
    // Ends the running OpenVPN: SIGTERM, and SIGKILL when it has not gone after a few seconds.
    void stop();
    bool running() const;

private:
    void onOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void removeCopies();

    QString program_;
    Journal* journal_;
    QProcess* process_ = nullptr;
    qint64 pid_ = 0;
    QStringList copies_;
};
