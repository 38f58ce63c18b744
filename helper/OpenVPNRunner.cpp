#include "helper/OpenVPNRunner.h"

#include "helper/Journal.h"

#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/prctl.h>

namespace {

// SIGTERM gets this long, SIGKILL the rest: together well inside the 10 s a client waits for an
// answer, since a request to end OpenVPN is answered only once it has gone.
constexpr int termWaitMs = 3000;
constexpr int killWaitMs = 2000;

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

std::optional<uid_t> OpenVPNRunner::owner() const
{
    if (!running())
        return std::nullopt;
    return owner_;
}

bool OpenVPNRunner::start(const QStringList& arguments, const QString& workingFolder,
                          const QStringList& privateCopies, uid_t owner)
{
    if (!stop()) {
        for (const QString& path : privateCopies)
            QFile::remove(path);
        return false;
    }
    process_ = new ChildProcess(this);
    copies_ = privateCopies;
    owner_ = owner;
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
        release();
        return false;
    }
    pid_ = process_->processId();
    journal_->write(QStringLiteral("openvpn-started"),
                    QStringLiteral("pid=%1 uid=%2 program=%3 arguments=%4")
                        .arg(pid_)
                        .arg(owner_)
                        .arg(Journal::quoted(program_), Journal::quoted(arguments.join(QLatin1Char(' ')))));
    return true;
}

bool OpenVPNRunner::stop()
{
    if (!process_)
        return true;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // onFinished runs inside the wait when the process ends, and clears process_.
        if (!process_->waitForFinished(termWaitMs) && process_) {
            journal_->write(QStringLiteral("openvpn-killed"), QStringLiteral("pid=%1").arg(pid_));
            process_->kill();
            process_->waitForFinished(killWaitMs);
        }
    }
    if (process_ && process_->state() != QProcess::NotRunning)
        return false; // still there (e.g. stuck in the kernel); its end is journalled when it comes
    if (process_) {
        // It never ran, or its end was not reported: make sure nothing is left.
        onOutput();
        release();
    }
    return true;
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
    release();
    emit finished();
}

// Forgets the process (it has been reaped or never ran) and removes its copies.
void OpenVPNRunner::release()
{
    QProcess* process = process_;
    process_ = nullptr;
    for (const QString& path : qAsConst(copies_))
        QFile::remove(path);
    copies_.clear();
    if (process) {
        process->disconnect(this);
        process->deleteLater();
    }
}
