/*
 * Brings up the whole local service in order of dependency and publishes it to the client through
 * environment variables and canned API replies. The PKI comes first because the servers take their
 * certificates from it, the TCP server comes before the stunnel that forwards to its port, and the
 * API comes last. Only then is the sign-in reply built, as it lists the ports of the running
 * servers.
 */
#include "support/LocalVpnService.h"

#include "support/LocalPorts.h"
#include "support/ServiceReply.h"
#include "support/VpnClientTemplate.h"

#include <QDateTime>

const QString LocalVpnService::kUser = QStringLiteral("alice");
const QString LocalVpnService::kPassword = QStringLiteral("vpn-Secret \"quoted\"");
const QString LocalVpnService::kLocation = QStringLiteral("Local");
const QString LocalVpnService::kZone = QStringLiteral("Europe/Berlin");
const QString LocalVpnService::kInstallerPath = QStringLiteral("/files/vantrel_update.run");

bool LocalVpnService::start(const QString& folder, QString* error)
{
    // The helper is started with pretendSupport on. Whenever a step fails, the parts already
    // running stay up until stop() or the destructor ends them.
    if (!pki_.generate(folder + QStringLiteral("/pki"), error)
        || !helper_.start(folder + QStringLiteral("/helper"), error, true))
        return false;
    if (!udpServer_.start(pki_, folder + QStringLiteral("/udp"), QStringLiteral("udp"),
                          LocalPorts::freePort(), kUser, kPassword, error)
        || !tcpServer_.start(pki_, folder + QStringLiteral("/tcp"), QStringLiteral("tcp"),
                             LocalPorts::freePort(), kUser, kPassword, error))
        return false;
    tlsPort_ = LocalPorts::freePort();
    if (!stunnelServer_.start(pki_, folder + QStringLiteral("/tls"), tlsPort_, tcpServer_.port(), error))
        return false;
    if (!api_.start()) {
        *error = api_.errorString();
        return false;
    }
    // The API's address is read after it has started. The client has to read these variables later
    // than this point to reach the local service.
    qputenv("VANTREL_CA_FILE", api_.caFile().toLocal8Bit());
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toLocal8Bit());
    // Like the real service, it names its newest client: by default the one under test.
    offerUpgrade(QStringLiteral("3.6.9"), installerLink());
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("time"), ServiceReply::timezone(kZone));
    return true;
}

void LocalVpnService::stop()
{
    // Parts end in the reverse of their start order, so the stunnel goes before the TCP server
    // behind it. This also runs after a start that failed halfway.
    api_.close();
    stunnelServer_.stop();
    tcpServer_.stop();
    udpServer_.stop();
    helper_.stop();
}

QString LocalVpnService::installerLink() const
{
    return QStringLiteral("https://%1%2").arg(api_.hostAndPort(), kInstallerPath);
}

void LocalVpnService::offerUpgrade(const QString& version, const QString& link)
{
    // The members are set first because signInReply() reads them. The whole reply is replaced,
    // with the default VPN password, so a reply with another password that a test had set for
    // "wizardsetup" is lost.
    upgradeVersion_ = version;
    upgradeLink_ = link;
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply());
}

QByteArray LocalVpnService::signInReply(const QString& vpnPassword) const
{
    ServiceReply reply;
    // The login expires 30 days after the call, so it is current whenever the test runs.
    reply.addLogin({ kUser, vpnPassword, QDateTime::currentDateTime().addDays(30) });
    ServiceReply::Server server;
    server.name = kLocation;
    server.ip = QStringLiteral("127.0.0.1");
    server.flag = QStringLiteral("de");
    server.user = kUser;
    server.tcpPorts = QStringList { QString::number(tcpServer_.port()) };
    server.udpPorts = QStringList { QString::number(udpServer_.port()) };
    server.sslPort = tlsPort_;
    server.sni = QStringLiteral("vpn.example.com");
    reply.addServer(server);
    reply.setCertificate(kUser, TestPki::read(pki_.clientCert()), TestPki::read(pki_.clientKey()));
    reply.setConfig(VpnClientTemplate::make(TestPki::read(pki_.caCert())));
    reply.setUpgrade(upgradeVersion_, upgradeLink_);
    return reply.signIn();
}
