#include "fuzz/FuzzEntries.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "helper/ConfigPolicy.h"
#include "helper/LaunchRequest.h"
#include "platform/InstallerSignature.h"
#include "platform/Ping.h"
#include "platform/SettingsFile.h"
#include "vpn/HelperRequest.h"
#include "vpn/OpenVPNConnectorQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <arpa/inet.h>
#include <cmath>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// An oracle found what must never happen: the fuzzer records the input.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

// A loopback listener made once, where each management stream is served from.
int managementListener(int* port)
{
    static int fd = -1;
    static int listenPort = 0;
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        require(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0
                && ::listen(fd, 4) == 0
                && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        listenPort = ntohs(address.sin_port);
    }
    *port = listenPort;
    return fd;
}

// Plays OpenVPN's side: writes the stream, ends it, and takes whatever the client answers.
void serveStream(int fd, const QByteArray& data)
{
    for (int sent = 0; sent < data.size();) {
        const ssize_t n = ::send(fd, data.constData() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<int>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, 0) > 0) { }
    ::close(fd);
}

// The directives a configuration holds, read line by line the way OpenVPN does: leading "--",
// the names of inline blocks (whose content is data), the directives inside <connection> blocks,
// and the directive named by "setenv opt".
QStringList directivesOf(const QByteArray& config)
{
    QList<QByteArray> lines = config.split('\n');
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);
    QStringList names;
    QString inlineBlock;
    for (const QByteArray& line : qAsConst(lines)) {
        const QStringList words = ConfigPolicy::words(line);
        if (words.isEmpty())
            continue;
        QString first = words.first();
        if (!inlineBlock.isEmpty()) {
            if (line.trimmed() == QStringLiteral("</%1>").arg(inlineBlock).toUtf8())
                inlineBlock.clear();
            continue;
        }
        if (first.startsWith(QLatin1String("</")))
            continue;
        if (first.startsWith(QLatin1Char('<')) && first.endsWith(QLatin1Char('>'))) {
            const QString name = first.mid(1, first.size() - 2);
            if (name != QLatin1String("connection"))
                inlineBlock = name;
            names << name;
            continue;
        }
        if (first.startsWith(QLatin1String("--")))
            first.remove(0, 2);
        names << first;
        if (first == QLatin1String("setenv") && words.size() > 2 && words.at(1) == QLatin1String("opt"))
            names << words.at(2);
    }
    return names;
}

} // namespace

QStringList FuzzEntries::targets()
{
    return { QStringLiteral("api_reply"),      QStringLiteral("management_stream"),
             QStringLiteral("helper_request"), QStringLiteral("launch_line"),
             QStringLiteral("config_policy"),  QStringLiteral("ping_output"),
             QStringLiteral("settings_file"),  QStringLiteral("installer_signature") };
}

bool FuzzEntries::run(const QString& target, const QByteArray& data)
{
    using Entry = void (*)(const QByteArray&);
    const Entry entries[] = { apiReply,     managementStream, helperRequest, launchLine,
                              configPolicy, pingOutput,       settingsFile,  installerSignature };
    const int index = targets().indexOf(target);
    if (index < 0)
        return false;
    entries[index](data);
    return true;
}

// The first byte chooses the kind of reply, the rest is its body. The account data it leaves is
// saved to the store and loaded back by a second client object.
void FuzzEntries::apiReply(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    // Server records start pings: they must fail at once, never reach the network.
    qputenv("VANTREL_PING_PROGRAM", "/nonexistent/ping");
    // Made once and never destroyed: at exit their destructors would save to a store whose
    // crypto library has already been torn down.
    static NetworkManager& client = *new NetworkManager;
    static NetworkManager& reader = *new NetworkManager;
    const auto kind = static_cast<NetworkManager::Reply>(static_cast<quint8>(data.at(0)) % 6);
    client.readReply(kind, data.mid(1));
    client.saveCache();
    reader.loadCache();
    require(reader.getConfig() == client.getConfig());
    QCoreApplication::processEvents();
}

void FuzzEntries::managementStream(const QByteArray& data)
{
    int port = 0;
    const int listener = managementListener(&port);
    OpenVPNConnectorQt connector;
    connector.user = QStringLiteral("fuzz-user");
    connector.password = QStringLiteral("fuzz secret");
    connector.rememberSecrets();
    require(connector.managementSocket.connectTo(port) == ManagementSocket::ConnectResult::Connected);
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    require(peer >= 0);
    std::thread server(serveStream, peer, data);
    connector.readNotifications();
    connector.closeManagement();
    server.join();
}

// A record shorter than the fixed size is filled with zeros, so that the fuzzer reaches whole
// records; a longer one stays as it is. What is accepted must read back the same once rebuilt.
void FuzzEntries::helperRequest(const QByteArray& data)
{
    QByteArray record = data;
    if (record.size() < HelperRequest::size)
        record.append(QByteArray(HelperRequest::size - record.size(), '\0'));
    const auto request = HelperRequest::decode(record);
    if (!request)
        return;
    QByteArray rebuilt;
    switch (request->command) {
    case HelperRequest::StartProgram: {
        QString why;
        LaunchRequest::parse(request->commandLine, &why);
        rebuilt = HelperRequest::startProgram(request->commandLine, request->launchFlag);
        break;
    }
    case HelperRequest::EnableFirewall:
    case HelperRequest::UpdateFirewall:
        rebuilt = HelperRequest::firewall(request->command, request->addresses, request->options);
        break;
    case HelperRequest::ChangeTimezone:
        rebuilt = HelperRequest::timezone(request->restore, request->zone);
        break;
    default:
        rebuilt = HelperRequest::bare(request->command);
        break;
    }
    const auto again = HelperRequest::decode(rebuilt);
    require(again.has_value());
    require(again->command == request->command && again->launchFlag == request->launchFlag
            && again->commandLine == request->commandLine && again->addresses == request->addresses
            && again->options == request->options && again->restore == request->restore
            && again->zone == request->zone);
}

void FuzzEntries::launchLine(const QByteArray& data)
{
    QString why;
    const auto request = LaunchRequest::parse(QString::fromUtf8(data), &why);
    if (!request) {
        require(!why.isEmpty());
        return;
    }
    require(request->port >= LaunchRequest::lowestPort && request->port <= 65535);
    require(QFileInfo(request->configPath).isAbsolute() && QFileInfo(request->passwordFile).isAbsolute());
}

// Oracle: no accepted configuration holds a directive outside the allowed list.
void FuzzEntries::configPolicy(const QByteArray& data)
{
    if (!ConfigPolicy::problem(data).isEmpty())
        return;
    const QStringList allowed = ConfigPolicy::allowedDirectives();
    for (const QString& name : directivesOf(data))
        require(allowed.contains(name));
}

void FuzzEntries::pingOutput(const QByteArray& data)
{
    const auto time = Ping::replyTime(data);
    if (time)
        require(std::isfinite(*time) && *time >= 0);
}

// The store as the program opens it at start-up, then every value read.
void FuzzEntries::settingsFile(const QByteArray& data)
{
    const QString path = SettingsFile::path(QStringLiteral("Drovik"), QStringLiteral("Vantrel"));
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    {
        LocalSettings store;
        for (const QString& key : store.settings_->allKeys())
            LocalSettings::toStringList(store.value(key));
    }
    QDir(folder).removeRecursively();
}

void FuzzEntries::installerSignature(const QByteArray& data)
{
    static InstallerSignature::Trust trust = [] {
        QFile root(QStringLiteral(VANTREL_FUZZ_INSTALLER_ROOT));
        require(root.open(QIODevice::ReadOnly));
        InstallerSignature::Trust made;
        made.caPem = root.readAll();
        made.publisher = QStringLiteral("Vantrel Fuzz Publisher");
        return made;
    }();
    const int fd = memfd_create("installer", MFD_CLOEXEC);
    require(fd >= 0);
    require(::write(fd, data.constData(), data.size()) == data.size());
    QString why;
    const auto result = InstallerSignature::verifyDescriptor(fd, trust, &why);
    ::close(fd);
    // Nothing made by a fuzzer is signed by the root's key.
    require(result != InstallerSignature::Result::Verified);
}
