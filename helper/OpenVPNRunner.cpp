#include "helper/OpenVPNRunner.h"

#include "helper/Journal.h"

#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/prctl.h>

namespace {

constexpr int stopWaitMs = 5000;

// OpenVPN must not outlive the helper that started it.
class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

} // namespace

OpenVPNRunner::OpenVPNRunner(const QString& program, Journal* journal, QObject* parent)
    : QObject(parent)
    , program_(program)
    , journal_(journal)
{ }

OpenVPNRunner::~OpenVPNRunner()
{
    stop();
}

bool OpenVPNRunner::running() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

bool OpenVPNRunner::start(const QStringList& arguments, const QString& workingFolder,
                          const QStringList& privateCopies)
{
    stop();
    process_ = new ChildProcess(this);
    copies_ = privateCopies;
    process_->setProgram(program_);
    process_->setArguments(arguments);
    process_->setWorkingDirectory(workingFolder);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A prompt on the console reads end of file at once instead of waiting for ever.
    process_->setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    process_->setProcessEnvironment(environment);
    connect(process_, &QProcess::readyRead, this, &OpenVPNRunner::onOutput);
    connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &OpenVPNRunner::onFinished);
    process_->start(QIODevice::ReadOnly);
    if (!process_->waitForStarted()) {
        journal_->write(QStringLiteral("openvpn-failed"),
                        QStringLiteral("program=%1 error=%2")
                            .arg(Journal::quoted(program_), Journal::quoted(process_->errorString())));
        process_->deleteLater();
        process_ = nullptr;
        removeCopies();
        return false;
    }
    pid_ = process_->processId();
    journal_->write(QStringLiteral("openvpn-started"),
                    QStringLiteral("pid=%1 program=%2 arguments=%3")
                        .arg(pid_)
                        .arg(Journal::quoted(program_), Journal::quoted(arguments.join(QLatin1Char(' ')))));
    return true;
}

void OpenVPNRunner::stop()
{
    if (!process_)
        return;
    QProcess* process = process_;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(stopWaitMs)) {
            process->kill();
            process->waitForFinished(stopWaitMs);
        }
    }
    // onFinished has run (or the process never ran): make sure nothing is left.
    if (process_ == process) {
        onOutput();
        process_ = nullptr;
        removeCopies();
        process->disconnect(this);
        process->deleteLater();
    }
}

void OpenVPNRunner::onOutput()
{
    if (!process_)
        return;
    while (process_->canReadLine()
           || (process_->state() == QProcess::NotRunning && process_->bytesAvailable() > 0)) {
        QByteArray line = process_->readLine(4096);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        journal_->write(
            QStringLiteral("openvpn-output"),
            QStringLiteral("pid=%1 line=%2").arg(pid_).arg(Journal::quoted(QString::fromUtf8(line))));
    }
}

void OpenVPNRunner::onFinished(int exitCode, QProcess::ExitStatus status)
{
    onOutput();
    journal_->write(QStringLiteral("openvpn-exited"),
                    status == QProcess::NormalExit ? QStringLiteral("pid=%1 code=%2").arg(pid_).arg(exitCode)
                                                   : QStringLiteral("pid=%1 signalled").arg(pid_));
    QProcess* process = process_;
    process_ = nullptr;
    removeCopies();
    if (process) {
        process->disconnect(this);
        process->deleteLater();
    }
}

void OpenVPNRunner::removeCopies()
{
    for (const QString& path : qAsConst(copies_))
        QFile::remove(path);
    copies_.clear();
}
