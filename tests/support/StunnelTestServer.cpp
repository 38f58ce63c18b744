#include "support/StunnelTestServer.h"

#include "support/LocalPorts.h"
#include "support/TestPki.h"

#include <QDir>
#include <QFile>

StunnelTestServer::~StunnelTestServer()
{
    stop();
}

bool StunnelTestServer::start(const TestPki& pki, const QString& folder, int acceptPort, int connectPort,
                              QString* error)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/stunnel-server.conf");
    QFile file(path);
    const QByteArray config = "foreground = yes\npid =\n[vpn]\naccept = 127.0.0.1:"
        + QByteArray::number(acceptPort) + "\nconnect = 127.0.0.1:" + QByteArray::number(connectPort)
        + "\ncert = " + pki.serverCert().toUtf8() + "\nkey = " + pki.serverKey().toUtf8() + "\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(folder + QStringLiteral("/stunnel-server.log"));
    process_.start(QStringLiteral("/usr/bin/stunnel4"), { path });
    if (process_.waitUntil([acceptPort] { return LocalPorts::isListening(acceptPort); }, 10000))
        return true;
    *error = QStringLiteral("stunnel server did not start");
    stop();
    return false;
}

void StunnelTestServer::stop()
{
    process_.stop(5000);
}
