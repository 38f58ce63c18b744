/*
 * Runs an openvpn process on files that start() writes into one folder, and uses the process's own
 * log to tell when it is ready. placeIn() changes what start() reads: the listen address, the
 * tunnel lines and whether the program is wrapped to run in a namespace, so it has to come first.
 * stop() ends the process, also on a failed start and on destruction.
 */
#include "support/OpenVpnTestServer.h"

#include "support/NetworkNamespace.h"
#include "support/TestPki.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile file(path);
    // A short write counts as a failure, so a truncated configuration or script is not used.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

} // namespace

OpenVpnTestServer::~OpenVpnTestServer()
{
    stop();
}

bool OpenVpnTestServer::ensureTunDevice(QString* reason)
{
    if (QFile::exists(QStringLiteral("/dev/net/tun")))
        return true;
    QDir().mkpath(QStringLiteral("/dev/net"));
    // Character device 10, 200 is the number Linux gives the tun driver. A failed mkpath() ends
    // here too, since mknod() needs the folder.
    if (mknod("/dev/net/tun", S_IFCHR | 0666, makedev(10, 200)) != 0) {
        *reason = QStringLiteral("/dev/net/tun is missing and cannot be made (needs root)");
        return false;
    }
    return true;
}

bool OpenVpnTestServer::start(const TestPki& pki, const QString& folder, const QString& proto, int port,
                              const QString& user, const QString& password, QString* error)
{
    QDir().mkpath(folder);
    port_ = port;
    logPath_ = folder + QStringLiteral("/server.log");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // The script compares with files, so credentials with quotes or backslashes need no escaping.
    const QByteArray script = "#!/bin/sh\n{ IFS= read -r u; IFS= read -r p; } < \"$1\"\n[ \"$u\" = \"$(cat '"
        + folder.toUtf8() + "/user')\" ] && [ \"$p\" = \"$(cat '" + folder.toUtf8() + "/pass')\" ]\n";
    // script-security 2 lets OpenVPN run the verify script. With via-file it passes a temporary
    // file holding the user name on the first line and the password on the second, which the
    // script reads as $1.
    const QByteArray config = "mode server\ntls-server\ndev tun\ntopology subnet\n" + tunnelLines() + "local "
        + listenAddress_.toUtf8() + "\nproto "
        + QByteArray(proto == QLatin1String("udp") ? "udp" : "tcp-server") + "\nport "
        + QByteArray::number(port) + "\nca " + pki.caCert().toUtf8() + "\ncert " + pki.serverCert().toUtf8()
        + "\nkey " + pki.serverKey().toUtf8() + "\ndh none\nscript-security 2\nauth-user-pass-verify "
        + folder.toUtf8() + "/verify.sh via-file\ntmp-dir " + folder.toUtf8() + "\nverb 3\n";
    if (!writeFile(folder + QStringLiteral("/user"), user.toUtf8(), owner)
        || !writeFile(folder + QStringLiteral("/pass"), password.toUtf8(), owner)
        || !writeFile(folder + QStringLiteral("/verify.sh"), script, owner | QFile::ExeOwner)
        || !writeFile(folder + QStringLiteral("/server.conf"), config, owner)) {
        *error = QStringLiteral("cannot write the server files in ") + folder;
        return false;
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Qt truncates this file at each start, so a completion line from an earlier run in the same
    // folder cannot pass for this one's.
    process_.setStandardOutputFile(logPath_);
    const QString program = QStringLiteral("/usr/sbin/openvpn");
    const QStringList arguments { QStringLiteral("--config"), folder + QStringLiteral("/server.conf") };
    if (namespace_)
        process_.start(namespace_->wrapperProgram(), namespace_->wrappedArguments(program, arguments));
    else
        process_.start(program, arguments);
    if (process_.waitUntil(
            [this] { return logText().contains(QLatin1String("Initialization Sequence Completed")); }, 15000))
        return true;
    *error = QStringLiteral("OpenVPN server did not start:\n") + logText();
    stop();
    return false;
}

void OpenVpnTestServer::placeIn(const NetworkNamespace& ns, const QString& network)
{
    // Only the pointer is kept, so ns must outlive the last start().
    namespace_ = &ns;
    listenAddress_ = ns.innerAddress();
    network_ = network;
}

QByteArray OpenVpnTestServer::tunnelLines() const
{
    if (network_.isEmpty()) {
        return "ifconfig 10.199.0.1 255.255.255.0\nifconfig-pool 10.199.0.10 10.199.0.200\n"
               "push \"topology subnet\"\npush \"route-gateway 10.199.0.1\"\nifconfig-noexec\nroute-noexec\n";
    }
    // The client's address on the /24 gives it a route to this network and nothing else.
    const QByteArray net = network_.toUtf8();
    return "ifconfig " + net + ".1 255.255.255.0\nifconfig-pool " + net + ".10 " + net + ".200\n"
        + "push \"topology subnet\"\npush \"route-gateway " + net + ".1\"\n";
}

void OpenVpnTestServer::stop()
{
    // Let a held process go on first: while stopped it cannot act on a request to terminate.
    setHeld(false);
    process_.stop(5000);
}

void OpenVpnTestServer::setHeld(bool held)
{
    // Without a running process the id is 0, and kill(0, ...) would signal the test's own process
    // group.
    if (process_.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process_.processId()), held ? SIGSTOP : SIGCONT);
}

QString OpenVpnTestServer::logText() const
{
    // No log yet reads as empty text, so start() can poll before the file exists.
    QFile file(logPath_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
