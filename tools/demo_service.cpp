// A local stand-in of the whole service for trying the client for real: the HTTPS API with a demo
// account, OpenVPN servers for UDP and TCP, a stunnel server for "Imitation HTTPS" and the helper
// stand-in. The VPN servers run in a network namespace of the demo's own, reached over a veth pair, so
// that the client's tunnel carries real packets without touching the host's other routes; where no
// namespace can be made they run on 127.0.0.1 and the client connects without a tunnel device. It
// writes the client's environment to a file, prints the account and what to ping, and stops
// everything it started on SIGINT or SIGTERM, or when the process that started it goes.
// With --offer-update it also offers a newer client, signed by a signing PKI of its own that the
// client is told to trust; that installer only prints a line to say it ran.
// Run by scripts/demo-service.sh and by ./run.sh; needs root (OpenVPN's tun device, the helper).
#include "core/Version.h"
#include "platform/SignalWatcher.h"
#include "support/HelperStandIn.h"
#include "support/LocalPorts.h"
#include "support/NetworkNamespace.h"
#include "support/OpenVpnTestServer.h"
#include "support/ServiceReply.h"
#include "support/SignedInstaller.h"
#include "support/StunnelTestServer.h"
#include "support/TestHttpsServer.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

struct Options
{
    QString account = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    quint16 port = 0;
    QString envFile;
    bool pretendSupport = false;
    bool offerUpdate = false;
};

// The servers of one VPN login: each login has its own, since a server checks one name and password.
struct LoginServers
{
    ServiceReply::Login login;
    int udpPort = 0;
    int tcpPort = 0;
    int tlsPort = 0;
    std::unique_ptr<OpenVpnTestServer> udp;
    std::unique_ptr<OpenVpnTestServer> tcp;
    std::unique_ptr<StunnelTestServer> tls;
};

const char* const kTimeZone = "Europe/Berlin";
const QString kInstallerPath = QStringLiteral("/files/vantrel_update.run");

// The version the demo offers with --offer-update: the client's own with the second part one up.
QString newerVersion()
{
    const QStringList parts = kAppVersion.split(QLatin1Char('.'));
    return QStringLiteral("%1.%2.0").arg(parts.value(0)).arg(parts.value(1).toInt() + 1);
}

void say(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// A fresh password per run: nothing needs it to be known beforehand, the client gets it from the
// service's reply.
QString randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return text;
}

QString shellQuoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

class DemoService
{
public:
    explicit DemoService(const Options& options)
        : options_(options)
    { }
    ~DemoService() { stop(); }

    bool start(QString* error);
    void stop();
    void printSummary() const;

private:
    int newPort();
    bool startLogin(LoginServers* entry, int index, QString* error);
    bool startService(QString* error);
    bool offerUpdate(QString* error);
    void answer(const TestHttpsServer::Request& request);
    QByteArray signInReply() const;
    QByteArray doublePings() const;
    bool writeEnvironment(QString* error);
    QString environmentText() const;

    Options options_;
    QTemporaryDir folder_ { QDir::tempPath() + QStringLiteral("/vantrel-demo-XXXXXX") };
    TestPki pki_;
    SignedInstaller signing_;
    HelperStandIn helper_;
    NetworkNamespace namespace_;
    bool tunnel_ = false; // the VPN servers run in namespace_ and carry packets
    std::vector<std::unique_ptr<LoginServers>> logins_;
    std::unique_ptr<TestHttpsServer> service_;
    QSet<int> usedPorts_;
    int probePort_ = 0;
    int stunnelPort_ = 0;
    bool wroteEnvironment_ = false;
};

// A loopback port not handed out before in this run (the servers bind theirs one after another).
int DemoService::newPort()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int port = LocalPorts::freePort();
        if (port > 0 && !usedPorts_.contains(port)) {
            usedPorts_.insert(port);
            return port;
        }
    }
    return 0;
}

bool DemoService::start(QString* error)
{
    if (!folder_.isValid()) {
        *error = QStringLiteral("cannot make a private folder: ") + folder_.errorString();
        return false;
    }
    // The helper puts its socket in the runtime folder: keep it in ours, private and removed at the end.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
    if (!OpenVpnTestServer::ensureTunDevice(error))
        return false;
    if (!pki_.generate(folder_.filePath(QStringLiteral("pki")), error))
        return false;
    NetworkNamespace::removeLeftovers();
    QString reason;
    tunnel_ = namespace_.create(&reason);
    if (!tunnel_)
        say(QStringLiteral("No network namespace can be made here (%1): the VPN servers run on 127.0.0.1 and "
                           "the client connects without a tunnel device, so no packet passes.")
                .arg(reason));
    if (!helper_.start(folder_.filePath(QStringLiteral("helper")), error, options_.pretendSupport))
        return false;
    for (int i = 1; i <= 2; ++i) {
        logins_.push_back(std::make_unique<LoginServers>());
        if (!startLogin(logins_.back().get(), i, error))
            return false;
    }
    if (!startService(error) || (options_.offerUpdate && !offerUpdate(error)))
        return false;
    // Ports nobody binds now: none may be the service's.
    usedPorts_.insert(service_->serverPort());
    probePort_ = newPort();
    stunnelPort_ = newPort();
    return writeEnvironment(error);
}

bool DemoService::startLogin(LoginServers* entry, int index, QString* error)
{
    entry->login = { QStringLiteral("vpn%1").arg(index), randomPassword(),
                     QDateTime::currentDateTimeUtc().addDays(30 * index) };
    const QString folder = folder_.filePath(entry->login.user);
    const QString& user = entry->login.user;
    const QString& password = entry->login.password;
    entry->udp = std::make_unique<OpenVpnTestServer>();
    entry->tcp = std::make_unique<OpenVpnTestServer>();
    entry->tls = std::make_unique<StunnelTestServer>();
    if (tunnel_) {
        const QString udpNetwork = NetworkNamespace::freeNetwork24();
        const QString tcpNetwork = NetworkNamespace::freeNetwork24();
        if (udpNetwork.isEmpty() || tcpNetwork.isEmpty()) {
            *error = QStringLiteral("no free network for the tunnels");
            return false;
        }
        entry->udp->placeIn(namespace_, udpNetwork);
        entry->tcp->placeIn(namespace_, tcpNetwork);
        entry->tls->placeIn(namespace_);
    }
    entry->udpPort = newPort();
    if (!entry->udp->start(pki_, folder + QStringLiteral("/udp"), QStringLiteral("udp"), entry->udpPort, user,
                           password, error))
        return false;
    entry->tcpPort = newPort();
    if (!entry->tcp->start(pki_, folder + QStringLiteral("/tcp"), QStringLiteral("tcp"), entry->tcpPort, user,
                           password, error))
        return false;
    entry->tlsPort = newPort();
    return entry->tls->start(pki_, folder + QStringLiteral("/tls"), entry->tlsPort, entry->tcpPort, error);
}

bool DemoService::startService(QString* error)
{
    service_ = std::make_unique<TestHttpsServer>();
    if (!service_->start(options_.port)) {
        *error = QStringLiteral("cannot start the HTTPS service: ") + service_->errorString();
        return false;
    }
    service_->setReply(QStringLiteral("/upd/double.xml"), QString(), doublePings());
    service_->setReply(QStringLiteral("/buy"), QString(),
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Vantrel demo service: "
                       "nothing to buy here.</p></body></html>");
    // Each account request is answered for the credentials it carries, just before the reply is
    // looked up.
    QObject::connect(service_.get(), &TestHttpsServer::requestReceived, service_.get(),
                     [this](const TestHttpsServer::Request& request) { answer(request); });
    return true;
}

// The newer client's installer, signed as a service signs one; it only says that it ran.
bool DemoService::offerUpdate(QString* error)
{
    if (!signing_.generate(folder_.filePath(QStringLiteral("update-signing")), error))
        return false;
    const QByteArray script = "#!/bin/sh\necho \"Vantrel demo update " + newerVersion().toUtf8()
        + " installer ran with: $*\"\nexit 0\n";
    const QByteArray installer = signing_.sign(script, SignedInstaller::Signer::Publisher, error);
    if (installer.isEmpty())
        return false;
    service_->setAnswer(kInstallerPath, TestHttpsServer::Answer::file(installer));
    return true;
}

void DemoService::answer(const TestHttpsServer::Request& request)
{
    // The server keeps every request for tests; a long demo run does not need them.
    service_->clearRequests();
    const QString act = request.value(QStringLiteral("act"));
    if (request.path != QLatin1String("/connect")) {
        say(QStringLiteral("request %1").arg(request.path));
        return;
    }
    const bool known = request.value(QStringLiteral("login")) == options_.account
        && request.value(QStringLiteral("pass")) == options_.password;
    say(QStringLiteral("request /connect act=%1 login=\"%2\": %3")
            .arg(act, request.value(QStringLiteral("login")),
                 known ? QStringLiteral("signed in") : QStringLiteral("wrong account name or password")));
    QByteArray reply;
    if (!known)
        reply = "<reply><ver type=\"full\">" + QByteArray("true").toBase64() + "</ver><auth>"
            + QByteArray("false").toBase64() + "</auth></reply>";
    else if (act == QLatin1String("time"))
        reply = ServiceReply::timezone(QLatin1String(kTimeZone));
    else if (act == QLatin1String("buy"))
        reply = ServiceReply::buyLink(QStringLiteral("https://%1/buy").arg(service_->hostAndPort()));
    else
        reply = signInReply();
    service_->setReply(request.path, act, reply);
}

QByteArray DemoService::signInReply() const
{
    ServiceReply reply;
    reply.setConfig(VpnClientTemplate::make(TestPki::read(pki_.caCert()),
                                            tunnel_ ? VpnClientTemplate::Device::Tunnel
                                                    : VpnClientTemplate::Device::None));
    const QByteArray cert = TestPki::read(pki_.clientCert());
    const QByteArray key = TestPki::read(pki_.clientKey());
    const struct
    {
        const char* name;
        const char* flag;
        int group;
    } locations[] = { { "Germany", "de", 1 },        { "Netherlands", "nl", 1 },
                      { "Sweden", "se", 1 },         { "Germany-Netherlands", "nl", 2 },
                      { "Germany-Sweden", "se", 2 }, { "Netherlands-Sweden", "se", 2 } };
    for (const auto& entry : logins_) {
        reply.addLogin(entry->login);
        reply.setCertificate(entry->login.user, cert, key);
        for (const auto& location : locations) {
            reply.addServer({ QString::fromLatin1(location.name),
                              entry->udp->listenAddress(),
                              QString::fromLatin1(location.flag),
                              entry->login.user,
                              { QString::number(entry->tcpPort) },
                              { QString::number(entry->udpPort) },
                              entry->tlsPort,
                              QStringLiteral("demo.vantrel.test"),
                              location.group });
        }
    }
    // The newest client: a newer one when the demo offers an update, else the client's own.
    reply.setUpgrade(options_.offerUpdate ? newerVersion() : kAppVersion,
                     QStringLiteral("https://%1%2").arg(service_->hostAndPort(), kInstallerPath));
    return reply.signIn(false);
}

// The service's extra delay of each Double VPN server (plain values).
QByteArray DemoService::doublePings() const
{
    return "<reply><p p=\"35\">Germany-Netherlands</p><p p=\"48\">Germany-Sweden</p>"
           "<p p=\"41\">Netherlands-Sweden</p></reply>";
}

QString DemoService::environmentText() const
{
    QList<QPair<QString, QString>> variables {
        { QStringLiteral("VANTREL_API_HOST"), service_->hostAndPort() },
        { QStringLiteral("VANTREL_CA_FILE"), service_->caFile() },
        { QStringLiteral("VANTREL_HELPER_SOCKET"), helper_.socketPath() },
        // Nothing listens there: the client's online check never leaves this machine.
        { QStringLiteral("VANTREL_PROBE_HOST"), QStringLiteral("127.0.0.1:%1").arg(probePort_) },
        { QStringLiteral("VANTREL_STUNNEL_PORT"), QString::number(stunnelPort_) },
    };
    // Who may sign the offered update: the demo's own root and publisher.
    if (options_.offerUpdate)
        variables << qMakePair(QStringLiteral("VANTREL_UPDATE_CA_FILE"), signing_.rootCert())
                  << qMakePair(QStringLiteral("VANTREL_UPDATE_PUBLISHER"), SignedInstaller::publisher());
    QString text;
    for (const auto& variable : variables)
        text += QStringLiteral("export %1=%2\n").arg(variable.first, shellQuoted(variable.second));
    return text;
}

bool DemoService::writeEnvironment(QString* error)
{
    if (options_.envFile.isEmpty())
        return true;
    // Written whole, under its final name at once: whoever waits for the file may read it then.
    QSaveFile file(options_.envFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(environmentText().toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(options_.envFile, file.errorString());
        return false;
    }
    wroteEnvironment_ = true;
    return true;
}

void DemoService::printSummary() const
{
    QStringList logins;
    for (const auto& entry : logins_)
        logins << entry->login.user;
    QString servers = QStringLiteral("on 127.0.0.1 (no tunnel device: nothing to ping)");
    if (tunnel_) {
        servers = QStringLiteral(
                      "in network namespace %1 at %2; while connected, ping the server's tunnel address:")
                      .arg(namespace_.name(), namespace_.innerAddress());
        for (const auto& entry : logins_)
            servers += QStringLiteral("\n    %1: ping %2 (UDP), ping %3 (TCP or \"Imitation HTTPS\")")
                           .arg(entry->login.user, entry->udp->tunnelAddress(), entry->tcp->tunnelAddress());
    }
    say(QStringLiteral("Vantrel demo service is running, on this machine only.\n"
                       "  Account name: %1\n  Password:     %2\n"
                       "  VPN logins:   %3 (the client receives them when it signs in)\n"
                       "  Helper:       %4\n"
                       "  VPN servers:  %8\n"
                       "  Update:       %7\n"
                       "Environment for the client%5:\n%6"
                       "Stop it with Ctrl+C.")
            .arg(options_.account, options_.password, logins.join(QStringLiteral(", ")),
                 options_.pretendSupport
                     ? QStringLiteral("pretends to support the kill switch and time zone")
                     : QStringLiteral("answers \"not supported\" to the kill switch and time zone"),
                 options_.envFile.isEmpty() ? QString()
                                            : QStringLiteral(" (also in %1)").arg(options_.envFile),
                 environmentText(),
                 options_.offerUpdate
                     ? QStringLiteral("version %1 offered, about 5 s after sign-in; its installer prints "
                                      "a line where the client runs")
                           .arg(newerVersion())
                     : QStringLiteral("none offered (--offer-update offers one)"),
                 servers));
}

void DemoService::stop()
{
    // The helper first: it ends the client's OpenVPN before the servers go.
    helper_.stop();
    for (auto& entry : logins_) {
        if (entry->tls)
            entry->tls->stop();
        if (entry->tcp)
            entry->tcp->stop();
        if (entry->udp)
            entry->udp->stop();
    }
    service_.reset();
    namespace_.remove();
    if (wroteEnvironment_)
        QFile::remove(options_.envFile);
    wroteEnvironment_ = false;
}

bool parseOptions(const QStringList& arguments, Options* options, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local demo of the Vantrel service on this machine (needs root)."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("HTTPS port (default: any free one)."),
                                  QStringLiteral("port"));
    const QCommandLineOption envFile(QStringLiteral("env-file"),
                                     QStringLiteral("Write the client's environment to this file."),
                                     QStringLiteral("path"));
    const QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Demo account name."),
                                     QStringLiteral("name"), options->account);
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Demo account password."),
                                      QStringLiteral("text"), options->password);
    const QCommandLineOption pretend(
        QStringLiteral("pretend-support"),
        QStringLiteral("Let the helper answer kill-switch and time-zone requests as supported."));
    const QCommandLineOption offerUpdate(
        QStringLiteral("offer-update"),
        QStringLiteral("Offer a newer client, signed by the demo's own signing PKI (its root and publisher "
                       "go to the client through the environment)."));
    parser.addOptions({ port, envFile, account, password, pretend, offerUpdate });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return false;
    }
    bool ok = true;
    if (parser.isSet(port))
        options->port = static_cast<quint16>(parser.value(port).toUInt(&ok));
    if (!ok) {
        *error = QStringLiteral("not a port: %1").arg(parser.value(port));
        return false;
    }
    options->envFile
        = parser.isSet(envFile) ? QFileInfo(parser.value(envFile)).absoluteFilePath() : QString();
    options->account = parser.value(account);
    options->password = parser.value(password);
    options->pretendSupport = parser.isSet(pretend);
    options->offerUpdate = parser.isSet(offerUpdate);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Goes with the process that started it, whatever way that one ends.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 1;
    QCoreApplication app(argc, argv);
    Options options;
    QString error;
    if (!parseOptions(QCoreApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app,
                     [](int) { QCoreApplication::quit(); });
    if (!watcher.install()) {
        std::fprintf(stderr, "cannot watch for signals\n");
        return 1;
    }
    if (geteuid() != 0) {
        std::fprintf(stderr,
                     "The demo service needs root: OpenVPN's servers make tun devices and the helper "
                     "runs OpenVPN for the client.\n");
        return 1;
    }
    DemoService demo(options);
    if (!demo.start(&error)) {
        std::fprintf(stderr, "The demo service could not start: %s\n", qPrintable(error));
        return 1;
    }
    demo.printSummary();
    const int code = app.exec();
    demo.stop();
    say(QStringLiteral("Vantrel demo service stopped."));
    return code;
}
