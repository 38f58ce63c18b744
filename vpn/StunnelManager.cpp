#include "vpn/StunnelManager.h"

#include "platform/ListeningSockets.h"
#include "platform/RuntimeFolder.h"
#include "platform/TiedProcess.h"
#include "vpn/SafeConfigValue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

namespace {

const int kLocalPort = 1194;
// stunnel listens within a fraction of a second; its port is looked at this often, and for at most
// this long, before the start counts as failed.
const int kReadyCheckMs = 50;
const int kReadyLimitMs = 10000;

const QString kCannotStart = QStringLiteral("Can not start stunnel");
const QString kStoppedUnexpectedly = QStringLiteral("Stunnel stopped unexpectedly");

// The loopback port; VANTREL_STUNNEL_PORT moves it, so that tests can run side by side.
int chooseLocalPort()
{
    bool number = false;
    const int port = qEnvironmentVariableIntValue("VANTREL_STUNNEL_PORT", &number);
    return number && SafeConfigValue::isPort(port) ? port : kLocalPort;
}

} // namespace

StunnelManager::StunnelManager(QObject* parent)
    : QObject(parent)
    , exePath(QCoreApplication::applicationDirPath() + QStringLiteral("/stunnel/bin/tstunnel"))
{
    const QString session = RuntimeFolder::sessionFolder();
    if (!session.isEmpty())
        tempDir = std::make_unique<QTemporaryDir>(session + QStringLiteral("/stunnel-XXXXXX"));
    readyCheck_.setInterval(kReadyCheckMs);
    connect(&readyCheck_, &QTimer::timeout, this, &StunnelManager::checkListening);
}

StunnelManager::~StunnelManager()
{
    stop();
}

QString StunnelManager::configPath() const
{
    return tempDir && tempDir->isValid() ? tempDir->path() + QStringLiteral("/stunnel.conf") : QString();
}

void StunnelManager::start(const QString& host, int port, const QString& sni)
{
    stop();
    localPort_ = chooseLocalPort();
    if (!writeConfig(host, port, sni)) {
        // Reported from the event loop, so the caller's step has ended first.
        const int generation = generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_)
                    fail(kCannotStart);
            },
            Qt::QueuedConnection);
        return;
    }
    const QStringList args { configPath() };
    qDebug() << "Run stunnel:" << exePath << "with args:" << args;
    process = new TiedProcess(this);
    // stunnel runs in the foreground so that it stays this process's child; what it says (on
    // standard error) goes to the diagnostic log, where a port already in use shows.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyRead, this, &StunnelManager::onOutput);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &StunnelManager::onFinished);
    connect(process, &QProcess::errorOccurred, this, &StunnelManager::onErrorOccurred);
    readyDeadline_.setRemainingTime(kReadyLimitMs);
    readyCheck_.start();
    process->start(exePath, args, QIODevice::ReadOnly);
}

// Ends the process without a report; harmless when none runs.
void StunnelManager::stop()
{
    ++generation_;
    readyCheck_.stop();
    ready_ = false;
    endProcess();
}

void StunnelManager::endProcess()
{
    if (!process)
        return;
    TiedProcess* ending = process;
    process = nullptr;
    ending->disconnect(this);
    ending->close(); // kills it
    ending->waitForFinished(-1);
    // It may be the sender of the signal being handled: deleted once that has returned.
    ending->deleteLater();
}

void StunnelManager::fail(const QString& text)
{
    qWarning() << "StunnelManager:" << text;
    stop();
    emit failed(text);
}

void StunnelManager::onOutput()
{
    if (!process)
        return;
    while (process->canReadLine())
        qDebug().noquote() << "stunnel:" << QString::fromLocal8Bit(process->readLine()).trimmed();
}

void StunnelManager::onFinished()
{
    onOutput();
    const QByteArray rest = process ? process->readAll().trimmed() : QByteArray();
    if (!rest.isEmpty())
        qDebug().noquote() << "stunnel:" << QString::fromLocal8Bit(rest);
    fail(ready_ ? kStoppedUnexpectedly : kCannotStart);
}

void StunnelManager::onErrorOccurred()
{
    // An end is reported by onFinished; a program that never started ends nothing.
    if (process && process->error() == QProcess::FailedToStart) {
        qWarning() << "StunnelManager:" << process->errorString();
        fail(kCannotStart);
    }
}

// Ready once this very process holds the socket listening on the port: any other listener there
// (another user's, or a stunnel left over from an earlier run) never counts.
void StunnelManager::checkListening()
{
    if (!process || ready_)
        return;
    if (process->state() == QProcess::Running && ListeningSockets::heldBy(process->processId(), localPort_)) {
        readyCheck_.stop();
        ready_ = true;
        emit ready();
        return;
    }
    if (readyDeadline_.hasExpired())
        fail(kCannotStart);
}

bool StunnelManager::writeConfig(const QString& host, int port, const QString& sni)
{
    if (!tempDir || !tempDir->isValid())
        return false;
    if (!SafeConfigValue::isHost(host) || !SafeConfigValue::isPort(port)
        || !SafeConfigValue::isServerName(sni)) {
        qWarning() << "StunnelManager: refused a server address, port or name that is not a plain value";
        return false;
    }
    QFile file(configPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Debian's stunnel refuses "compression = zlib" (its OpenSSL has none); "foreground" keeps it
    // attached so it can be watched and stopped, and the empty "pid =" writes no pid file.
    const QStringList lines {
        QStringLiteral("sslVersion = all"),
        QStringLiteral("socket = l:TCP_NODELAY=1"),
        QStringLiteral("socket = r:TCP_NODELAY=1"),
        QStringLiteral("foreground = yes"),
        QStringLiteral("pid ="),
        QStringLiteral("[openvpn]"),
        QStringLiteral("client = yes"),
        QStringLiteral("sni = %1").arg(sni),
        QStringLiteral("accept = 127.0.0.1:%1").arg(localPort_),
        QStringLiteral("connect = %1:%2").arg(host).arg(port),
    };
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    file.close();
    qDebug() << "Stunnel config file: " << file.fileName();
    return true;
}
