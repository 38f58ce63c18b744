#include "support/StunnelTestServer.h"

#include "support/LocalPorts.h"
#include "support/TestPki.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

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
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (LocalPorts::isListening(acceptPort))
            return true;
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    *error = QStringLiteral("stunnel server did not start");
    stop();
    return false;
}

void StunnelTestServer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}
