#include "vpn/OpenVPNConnectorQt.h"

#include "platform/HelperChannel.h"
#include "platform/RuntimeFolder.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace {

const int kMaxLineLength = 9999;
const int kMaxFailedAttempts = 1000;
// Linux refuses a loopback connection at once, where Windows retries for about a second: pace the
// attempts so that their budget stays seconds long.
const unsigned long kAttemptPauseMs = 10;
// After a stop that came before the management connection: how long to look for OpenVPN to end it.
const int kStopAttempts = 300;

const QByteArray kPasswordPrompt = QByteArrayLiteral("ENTER PASSWORD:");
const QString kAuthFailed = QStringLiteral("AUTH: Received control message: AUTH_FAILED");

bool startsWith(const QString& line, const char* prefix)
{
    return line.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool contains(const QString& line, const char* text)
{
    return line.contains(QLatin1String(text), Qt::CaseInsensitive);
}

bool isTapError(const QString& line)
{
    return contains(line, "There are no TAP-Windows adapters on this system")
        || contains(line, "Cannot open TUN/TAP dev");
}

// A failed UDP write that OpenVPN cannot recover from by itself: the Windows texts and their Linux
// counterparts.
bool isUdpWriteError(const QString& line)
{
    return contains(line, "write UDP")
        && (contains(line, "No buffer space available") || contains(line, "No route to host"));
}

QByteArray quoted(const QByteArray& value)
{
    QByteArray escaped;
    escaped.reserve(value.size() + 2);
    escaped += '"';
    for (const char c : value) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    escaped += '"';
    return escaped;
}

} // namespace

OpenVPNConnectorQt::OpenVPNConnectorQt(QObject* parent)
    : QThread(parent)
{ }

OpenVPNConnectorQt::~OpenVPNConnectorQt()
{
    wait();
    QMutexLocker locker(&socketMutex);
    managementSocket.close();
}

void OpenVPNConnectorQt::start(const QString& path, const QString& login, const QString& secret)
{
    if (isRunning()) {
        stop();
        wait();
    }
    configPath = path;
    user = login;
    password = secret;
    mgmtConnected = false;
    stopRequested = false;
    {
        QMutexLocker locker(&socketMutex);
        managementSocket.close();
    }
    state = 1;
    qDebug() << "start OpenVPNConnectorQt";
    QThread::start(QThread::LowPriority);
}

void OpenVPNConnectorQt::stop()
{
    QMutexLocker locker(&socketMutex);
    stopRequested = true;
    if (managementSocket.isOpen() && mgmtConnected)
        managementSocket.sendAll(QByteArrayLiteral("signal SIGTERM\n"));
}

QString OpenVPNConnectorQt::openVpnCommandLine() const
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                     + QStringLiteral("/openvpn/openvpn"));
    const QString passwordFile = managementPasswordFile ? managementPasswordFile->fileName() : QString();
    return program + QStringLiteral(" --config \"") + QDir::toNativeSeparators(configPath)
        + QStringLiteral("\" --management 127.0.0.1 ") + QString::number(port) + QStringLiteral(" \"")
        + QDir::toNativeSeparators(passwordFile) + QStringLiteral("\" --management-query-passwords");
}

QByteArray OpenVPNConnectorQt::credentialAnswer(const QByteArray& kind, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (bytes.contains('\r') || bytes.contains('\n'))
        return QByteArray();
    return kind + " \"Auth\" " + quoted(bytes) + '\n';
}

// The management interface guards the tunnel: a fresh random password per run, in a file only this
// user can read (in the private session folder), which OpenVPN is told to ask for.
bool OpenVPNConnectorQt::makeManagementPassword()
{
    managementPassword.clear();
    for (int i = 0; i < 6; ++i)
        managementPassword
            += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    const QString folder = RuntimeFolder::sessionFolder();
    if (folder.isEmpty())
        return false;
    managementPasswordFile = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/management-XXXXXX"));
    if (!managementPasswordFile->open())
        return false;
    const bool written
        = managementPasswordFile->write(managementPassword + '\n') == managementPassword.size() + 1
        && managementPasswordFile->flush();
    managementPasswordFile->close();
    return written;
}

void OpenVPNConnectorQt::run()
{
    reportedTap = false;
    reportedProxy = false;
    refusedCredentials = false;
    // The configuration holds the private key: the helper is handed its canonical path (it
    // refuses links) and the file goes as soon as the helper has answered.
    const QString canonical = QFileInfo(configPath).canonicalFilePath();
    if (!canonical.isEmpty())
        configPath = canonical;
    port = ManagementSocket::findFreePort();
    if (port == -1) {
        removeSecretFiles();
        emit error(5);
        return;
    }
    if (!makeManagementPassword()) {
        qWarning() << "OpenVPNConnectorQt: cannot write the management password file";
        removeSecretFiles();
        state = 0;
        emit error(1);
        return;
    }
    const bool launched = connectToPipeAndRunOpenVPN();
    // The helper has taken its copies (or never will): nothing of the attempt stays on disk.
    removeSecretFiles();
    if (!launched) {
        state = 0;
        return;
    }
    mgmtConnected = false;
    int failedAttempts = 0;
    bool endedEarly = false;
    while (!stopRequested) {
        if (!mgmtConnected) {
            const Attempt attempt = connectManagement(&failedAttempts);
            if (attempt == Attempt::Retry)
                continue;
            if (attempt != Attempt::Connected) {
                endedEarly = true;
                break;
            }
        }
        QByteArray line;
        if (!managementSocket.readLine(&line, kMaxLineLength))
            break;
        handleLine(line);
    }
    if (stopRequested && !mgmtConnected && !endedEarly)
        endOpenVpnBeforeManagement();
    qDebug() << "OpenVPN socket thread stopped";
    closeManagement();
    if (state != 0) {
        emit disconnected();
        state = 0;
    }
}

OpenVPNConnectorQt::Attempt OpenVPNConnectorQt::connectManagement(int* failedAttempts)
{
    ManagementSocket::ConnectResult result;
    {
        QMutexLocker locker(&socketMutex);
        result = managementSocket.connectTo(port);
    }
    switch (result) {
    case ManagementSocket::ConnectResult::Connected:
        break;
    case ManagementSocket::ConnectResult::ResolveFailed:
    case ManagementSocket::ConnectResult::SocketFailed:
    case ManagementSocket::ConnectResult::ForeignListener:
        state = 0;
        emit error(1);
        return Attempt::Failed;
    case ManagementSocket::ConnectResult::Refused:
        if (++*failedAttempts > kMaxFailedAttempts) {
            qDebug() << "Can't connect to openvpn socket after 1000 retries";
            state = 0;
            emit error(1);
            return Attempt::Failed;
        }
        msleep(kAttemptPauseMs);
        return Attempt::Retry;
    }
    // An interface that closes before it took the commands ends the run as a lost connection does.
    return authenticateManagement() ? Attempt::Connected : Attempt::Lost;
}

// Answers the password prompt (it ends without a line break) before anything else, then switches on
// the notifications. Sends go under the socket lock, so a stop() cannot slip a command in between.
bool OpenVPNConnectorQt::authenticateManagement()
{
    const ManagementSocket::PromptResult prompt = managementSocket.waitForPrompt(kPasswordPrompt);
    if (prompt == ManagementSocket::PromptResult::Failed)
        return false;
    QMutexLocker locker(&socketMutex);
    if (prompt == ManagementSocket::PromptResult::Answered
        && !managementSocket.sendAll(managementPassword + '\n'))
        return false;
    if (!managementSocket.sendAll(QByteArrayLiteral("state on all\nlog on\nbytecount 1\n")))
        return false;
    mgmtConnected = true;
    // A stop() that came while the prompt was answered could not send its SIGTERM yet.
    if (stopRequested)
        managementSocket.sendAll(QByteArrayLiteral("signal SIGTERM\n"));
    return true;
}

bool OpenVPNConnectorQt::send(const QByteArray& data)
{
    QMutexLocker locker(&socketMutex);
    return managementSocket.sendAll(data);
}

void OpenVPNConnectorQt::removeSecretFiles()
{
    managementPasswordFile.reset();
    if (!configPath.isEmpty())
        QFile::remove(configPath);
}

void OpenVPNConnectorQt::closeManagement()
{
    QMutexLocker locker(&socketMutex);
    managementSocket.close();
    mgmtConnected = false;
}

// A stop that came while OpenVPN was starting: OpenVPN would otherwise wait at its credential prompt
// for ever, so connect once more, briefly, to end it.
void OpenVPNConnectorQt::endOpenVpnBeforeManagement()
{
    for (int attempt = 0; attempt < kStopAttempts; ++attempt) {
        ManagementSocket::ConnectResult result;
        {
            QMutexLocker locker(&socketMutex);
            result = managementSocket.connectTo(port);
        }
        if (result == ManagementSocket::ConnectResult::Connected)
            break;
        if (result != ManagementSocket::ConnectResult::Refused)
            return;
        msleep(kAttemptPauseMs);
    }
    if (!managementSocket.isOpen())
        return;
    const ManagementSocket::PromptResult prompt = managementSocket.waitForPrompt(kPasswordPrompt);
    if (prompt == ManagementSocket::PromptResult::Failed)
        return;
    if (prompt == ManagementSocket::PromptResult::Answered && !send(managementPassword + '\n'))
        return;
    if (!send(QByteArrayLiteral("signal SIGTERM\n")))
        return;
    QByteArray line;
    while (managementSocket.readLine(&line, kMaxLineLength)) { }
}

void OpenVPNConnectorQt::handleLine(const QByteArray& raw)
{
    const int nul = raw.indexOf('\0');
    const QString line = QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
    // A notification is known by how its line starts: OpenVPN echoes other notifications inside its
    // log lines, which must not count twice.
    if (startsWith(line, ">PASSWORD:")) {
        if (contains(line, "Need 'Auth' username/password"))
            answerCredential(QByteArrayLiteral("username"), user);
    } else if (startsWith(line, "SUCCESS:")) {
        if (contains(line, "'Auth' username entered, but not yet verified"))
            answerCredential(QByteArrayLiteral("password"), password);
    } else if (startsWith(line, ">LOG:")) {
        handleLogLine(line);
    } else if (startsWith(line, ">FATAL:")) {
        if (isTapError(line) && !reportedTap) {
            reportedTap = true;
            emit error(2);
        }
    } else if (startsWith(line, ">BYTECOUNT:")) {
        handleByteCount(line);
    } else if (startsWith(line, ">STATE:")) {
        handleStateLine(line);
    }
}

void OpenVPNConnectorQt::handleLogLine(const QString& line)
{
    if (line.contains(kAuthFailed, Qt::CaseSensitive)) {
        emit error(0);
    } else if (isTapError(line)) {
        if (!reportedTap) {
            reportedTap = true;
            emit error(2);
        }
    } else if (contains(line, "Proxy requires authentication")) {
        if (!reportedProxy) {
            reportedProxy = true;
            emit error(6);
        }
    } else {
        if (isUdpWriteError(line))
            emit error(7);
        emit log(withoutSecrets(line));
    }
}

void OpenVPNConnectorQt::handleStateLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() > 1)
        emit stateChanged(fields.at(1));
    if (contains(line, "CONNECTED,SUCCESS")) {
        state = 2;
        emit connected();
    } else if (contains(line, "CONNECTED,ERROR")) {
        state = 0;
        emit error(8);
    } else if (contains(line, "RECONNECTING")) {
        state = 1;
        emit reconnecting();
    }
}

void OpenVPNConnectorQt::handleByteCount(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return;
    const QStringList counts = parts.at(1).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (counts.size() != 2)
        return;
    // Counts are unsigned 64-bit: a tunnel passes 2 GiB soon enough.
    const qulonglong bytesIn = counts.at(0).trimmed().toULongLong();
    const qulonglong bytesOut = counts.at(1).trimmed().toULongLong();
    emit statisticsUpdated(bytesIn, bytesOut);
}

void OpenVPNConnectorQt::answerCredential(const QByteArray& kind, const QString& value)
{
    const QByteArray answer = credentialAnswer(kind, value);
    if (!answer.isEmpty()) {
        send(answer);
        return;
    }
    // A line break would end the answer early and start a command of its own: refuse, report, and
    // end OpenVPN rather than leave it waiting for an answer that never comes.
    qWarning() << "OpenVPNConnectorQt: the" << QString::fromLatin1(kind)
               << "holds a line break and is not sent";
    if (!refusedCredentials) {
        refusedCredentials = true;
        emit error(0);
    }
    send(QByteArrayLiteral("signal SIGTERM\n"));
}

// OpenVPN's own lines are relayed to the connection log; they must never carry a secret.
QString OpenVPNConnectorQt::withoutSecrets(QString line) const
{
    if (!password.isEmpty())
        line.replace(password, QStringLiteral("***"));
    if (!managementPassword.isEmpty())
        line.replace(QString::fromLatin1(managementPassword), QStringLiteral("***"));
    return line;
}

// One exchange with the helper; true when a whole reply came back. A request that could not be built
// (a text too long for its field) is not sent and fails like a helper that cannot be reached.
bool OpenVPNConnectorQt::helperRequest(const QByteArray& record, quint8* result, quint32* value,
                                       HelperChannel::Result* outcome, int* systemError)
{
    QByteArray replyBytes;
    int errorNumber = 0;
    HelperChannel::Result channelResult = record.isEmpty()
        ? HelperChannel::Result::NotSent
        : HelperChannel::exchange(record, &replyBytes, &errorNumber);
    const std::optional<HelperReply> reply = HelperReply::decode(replyBytes);
    if (channelResult == HelperChannel::Result::Ok && !reply)
        channelResult = HelperChannel::Result::ReadFailed;
    if (outcome)
        *outcome = channelResult;
    if (systemError)
        *systemError = errorNumber;
    if (channelResult != HelperChannel::Result::Ok)
        return false;
    if (result)
        *result = reply->result;
    if (value)
        *value = reply->value;
    return true;
}

bool OpenVPNConnectorQt::connectToPipeAndRunOpenVPN()
{
    const QString commandLine = openVpnCommandLine();
    qDebug() << commandLine;
    HelperChannel::Result outcome = HelperChannel::Result::Ok;
    int systemError = 0;
    if (helperRequest(HelperRequest::startProgram(commandLine, false), nullptr, nullptr, &outcome,
                      &systemError))
        return true;
    switch (outcome) {
    case HelperChannel::Result::WriteFailed:
    case HelperChannel::Result::ReadFailed:
        emit error(4);
        return false;
    case HelperChannel::Result::WaitFailed:
        qWarning() << "OpenVPNConnectorQt::connectToPipeAndRunOpenVPN, WaitNamedPipe failed" << systemError;
        break;
    case HelperChannel::Result::OpenFailed:
        qWarning() << "OpenVPNConnectorQt::connectToPipeAndRunOpenVPN, CreateFileW failed";
        break;
    case HelperChannel::Result::NotSent:
    case HelperChannel::Result::Ok:
        break;
    }
    // A helper that cannot be reached must not leave the connect screen waiting for ever.
    emit error(3);
    return false;
}

bool OpenVPNConnectorQt::runViaHelperWithResult(const QString& commandLine, quint32* value)
{
    quint8 result = 0;
    return helperRequest(HelperRequest::startProgram(commandLine, true), &result, value, nullptr, nullptr)
        && result != 0;
}

bool OpenVPNConnectorQt::enableFirewall(const QString& allowedAddresses, const FirewallOptions* options)
{
    quint8 result = 0;
    const QByteArray record
        = HelperRequest::firewall(HelperRequest::EnableFirewall, allowedAddresses, *options);
    return helperRequest(record, &result, nullptr, nullptr, nullptr) && result != 0;
}

bool OpenVPNConnectorQt::updateFirewall(const QString& allowedAddresses, const FirewallOptions* options)
{
    quint8 result = 0;
    const QByteArray record
        = HelperRequest::firewall(HelperRequest::UpdateFirewall, allowedAddresses, *options);
    return helperRequest(record, &result, nullptr, nullptr, nullptr) && result != 0;
}

bool OpenVPNConnectorQt::disableFirewall()
{
    quint8 result = 0;
    return helperRequest(HelperRequest::bare(HelperRequest::DisableFirewall), &result, nullptr, nullptr,
                         nullptr)
        && result != 0;
}

bool OpenVPNConnectorQt::firewallSupported()
{
    quint8 result = 0;
    if (!helperRequest(HelperRequest::bare(HelperRequest::FirewallSupported), &result, nullptr, nullptr,
                       nullptr))
        return false;
    qDebug() << "firewallSupported(), returned: " << (result != 0 ? "true" : "false");
    return result != 0;
}

bool OpenVPNConnectorQt::timezonechangeSupported()
{
    quint8 result = 0;
    if (!helperRequest(HelperRequest::bare(HelperRequest::TimezoneChangeSupported), &result, nullptr, nullptr,
                       nullptr))
        return false;
    qDebug() << "timezonechangeSupported(), returned: " << (result != 0 ? "true" : "false");
    return result != 0;
}

bool OpenVPNConnectorQt::changeTimezone(bool restore, const QString& timezoneIANA)
{
    quint8 result = 0;
    return helperRequest(HelperRequest::timezone(restore, timezoneIANA), &result, nullptr, nullptr, nullptr)
        && result != 0;
}

bool OpenVPNConnectorQt::helperCommand6()
{
    quint8 result = 0;
    return helperRequest(HelperRequest::bare(HelperRequest::Command6), &result, nullptr, nullptr, nullptr)
        && result != 0;
}
