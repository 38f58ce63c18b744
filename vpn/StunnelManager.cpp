#include "vpn/StunnelManager.h"

#include "vpn/SafeConfigValue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {

const int kLocalPort = 1194;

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
    , process(new QProcess(this))
    , exePath(QCoreApplication::applicationDirPath() + QStringLiteral("/stunnel/bin/tstunnel"))
{
    // stunnel runs in the foreground so that it stays this process's child; what it prints is not
    // needed.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
}

StunnelManager::~StunnelManager()
{
    stop();
}

QString StunnelManager::configPath() const
{
    return tempDir.path() + QStringLiteral("/stunnel.conf");
}

void StunnelManager::start(const QString& host, int port, const QString& sni)
{
    stop();
    localPort_ = chooseLocalPort();
    if (!writeConfig(host, port, sni))
        return;
    const QStringList args { configPath() };
    qDebug() << "Run stunnel:" << exePath << "with args:" << args;
    process->start(exePath, args);
}

void StunnelManager::stop()
{
    process->close();
    process->waitForFinished(-1);
}

bool StunnelManager::writeConfig(const QString& host, int port, const QString& sni)
{
    if (!tempDir.isValid())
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
