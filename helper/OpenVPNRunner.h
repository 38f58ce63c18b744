#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

class Journal;

// The one OpenVPN the helper runs, and the user it was started for. Starting a new one first ends
// the old one, so no OpenVPN is left behind (for example waiting at a prompt). Its output goes to
// the journal line by line; it is reaped when it exits, and its private copies of the files are
// removed then.
class OpenVPNRunner : public QObject
{
    Q_OBJECT

public:
    OpenVPNRunner(const QString& program, Journal* journal, QObject* parent = nullptr);
    ~OpenVPNRunner() override;

    // The copies are removed when this run ends. False when the program could not be started, or
    // when the OpenVPN of an earlier run would not end.
    bool start(const QStringList& arguments, const QString& workingFolder, const QStringList& privateCopies,
               uid_t owner);
    // Ends the running OpenVPN: SIGTERM, and SIGKILL when it has not gone after a few seconds; it
    // is reaped and its copies are removed. False only when it is still there after all that.
    bool stop();
    bool running() const;
    // The user the running OpenVPN was started for; nothing when none runs.
    std::optional<uid_t> owner() const;
    qint64 pid() const { return running() ? pid_ : 0; }

signals:
    // The OpenVPN of a run has exited and been reaped (whoever ended it).
    void finished();

private:
    void onOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void release();

    QString program_;
    Journal* journal_;
    QProcess* process_ = nullptr;
    qint64 pid_ = 0;
    uid_t owner_ = 0;
    QStringList copies_;
};
