/*
 * Writes a stunnel configuration with one service, runs the program in the foreground as a child
 * process and waits until its accept port listens. One address, loopback or the namespace's inner
 * one, is used for listening, for forwarding and for the readiness check. The namespace is read
 * inside start(), so it has to be set before; stop() ends the child and also runs from the
 * destructor and after a start that timed out.
 */
#include "support/StunnelTestServer.h"

#include "support/LocalPorts.h"
#include "support/NetworkNamespace.h"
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
    const QString address = namespace_ ? namespace_->innerAddress() : QStringLiteral("127.0.0.1");
    // The empty pid value keeps stunnel from writing a pid file.
    const QByteArray config = "foreground = yes\npid =\n[vpn]\naccept = " + address.toUtf8() + ':'
        + QByteArray::number(acceptPort) + "\nconnect = " + address.toUtf8() + ':'
        + QByteArray::number(connectPort) + "\ncert = " + pki.serverCert().toUtf8()
        + "\nkey = " + pki.serverKey().toUtf8() + "\n";
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(folder + QStringLiteral("/stunnel-server.log"));
    const QString program = QStringLiteral("/usr/bin/stunnel4");
    if (namespace_)
        process_.start(namespace_->wrapperProgram(), namespace_->wrappedArguments(program, { path }));
    else
        process_.start(program, { path });
    // A launched process may still fail on its configuration or port, so only a listening port
    // counts as started.
    if (process_.waitUntil([=] { return LocalPorts::isListening(acceptPort, address); }, 10000))
        return true;
    *error = QStringLiteral("stunnel server did not start");
    stop();
    return false;
}

void StunnelTestServer::stop()
{
    process_.stop(5000);
}
