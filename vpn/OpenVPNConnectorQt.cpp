#include "vpn/OpenVPNConnectorQt.h"

#include "platform/HelperChannel.h"
#include "platform/RuntimeFolder.h"
#include "platform/ServiceManager.h"
#include "vpn/BytePattern.h"
#include "vpn/BytePatternSet.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <poll.h>

namespace {

const int kMaxLineLength = 9999;
const int kMaxFailedAttempts = 1000;
// Linux refuses a loopback connection at once, where Windows retries for about a second: pace the
// attempts so that their budget stays seconds long. OpenVPN usually opens its port within a few
// milliseconds of its start, and each moment between that and the next attempt adds to the
// connect: the first attempts (about 25 ms) follow closely, then the pause grows by a millisecond
// every kAttemptsPerPauseStep attempts up to kAttemptPauseMaxUs (about nine seconds in all).
const int kQuickAttempts = 250;
const int kQuickPauseUs = 100;
const int kAttemptPauseMaxUs = 14000;
const int kAttemptsPerPauseStep = 20;

int attemptPauseUs(int failedAttempts)
{
    if (failedAttempts <= kQuickAttempts)
        return kQuickPauseUs;
    return qMin(kAttemptPauseMaxUs, 1000 * (1 + (failedAttempts - kQuickAttempts) / kAttemptsPerPauseStep));
}
// From the connection to the management port until the interface has taken the password and the
// notification commands. OpenVPN answers within milliseconds; a listener that accepts and stays
// silent must not hold the attempt (and the user's cancel) for ever.
const int kHandshakeLimitMs = 10000;
// After "signal SIGTERM": how long OpenVPN may take to close its interface before the run ends
// without it (the helper is asked to end OpenVPN in any case).
const int kStopGraceMs = 5000;

const QByteArray kPasswordPrompt = QByteArrayLiteral("ENTER PASSWORD:");
const QByteArray kNotificationCommands = QByteArrayLiteral("state on all\nlog on\nbytecount 1\n");

// Notification lines are looked at as bytes, through views into the read buffer: every test is
// for ASCII text, so the line is decoded only when it is handed on, and a line that is only passed
// on allocates nothing. Letter case is ignored by caseless patterns, without a copy of the line.
using Bytes = std::string_view;

Bytes view(const QByteArray& bytes)
{
    return Bytes(bytes.constData(), size_t(bytes.size()));
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// ASCII letter case is ignored.
bool startsWith(Bytes line, Bytes prefix)
{
    if (line.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(line[i]) != lowerAscii(prefix[i]))
            return false;
    }
    return true;
}

// The needles of the line tests, each with its search table built once.
const BytePattern kNeedAuth("need 'auth' username/password", Qt::CaseInsensitive);
const BytePattern kAuthNotVerified("'auth' username entered, but not yet verified", Qt::CaseInsensitive);
const BytePattern kConnectedSuccess("connected,success", Qt::CaseInsensitive);
const BytePattern kConnectedError("connected,error", Qt::CaseInsensitive);
const BytePattern kReconnecting("reconnecting", Qt::CaseInsensitive);

// Appends the line with each occurrence of secret (left to right, not overlapping) as "***".
void appendMasked(QByteArray* out, Bytes line, const BytePattern& secret)
{
    const char* from = line.data();
    const char* const end = from + line.size();
    while (const char* at = secret.findIn(from, end)) {
        out->append(from, int(at - from)).append("***", 3);
        from = at + secret.size();
    }
    out->append(from, int(end - from));
}

// The texts a log line is tested for, found in one pass (BytePatternSet), in the set's order; the
// run's secrets follow them when they are set.
enum LogText {
    AuthFailed,
    NoTapAdapters,
    CannotOpenTun,
    ProxyAuthentication,
    WriteUdp,
    NoBufferSpace,
    NoRoute
};

BytePatternSet fixedLogTexts()
{
    BytePatternSet texts;
    texts.add("AUTH: Received control message: AUTH_FAILED");
    texts.add("there are no tap-windows adapters on this system", Qt::CaseInsensitive);
    texts.add("cannot open tun/tap dev", Qt::CaseInsensitive);
    texts.add("proxy requires authentication", Qt::CaseInsensitive);
    texts.add("write udp", Qt::CaseInsensitive);
    texts.add("no buffer space available", Qt::CaseInsensitive);
    texts.add("no route to host", Qt::CaseInsensitive);
    return texts;
}

constexpr BytePatternSet::Found bit(int index)
{
    return index < 0 ? 0 : BytePatternSet::Found(1) << index;
}

bool isTapError(BytePatternSet::Found found)
{
    return (found & (bit(NoTapAdapters) | bit(CannotOpenTun))) != 0;
}

// A failed UDP write that OpenVPN cannot recover from by itself: the Windows texts and their Linux
// counterparts.
bool isUdpWriteError(BytePatternSet::Found found)
{
    return (found & bit(WriteUdp)) != 0 && (found & (bit(NoBufferSpace) | bit(NoRoute))) != 0;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The decimal number of a byte-count field (spaces around it and a leading '+' allowed); 0 when it
// is none or does not fit 64 bits.
qulonglong countField(Bytes field)
{
    while (!field.empty() && isAsciiSpace(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isAsciiSpace(field.back()))
        field.remove_suffix(1);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty())
        return 0;
    qulonglong value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10u, &value)
            || __builtin_add_overflow(value, unsigned(c - '0'), &value))
            return 0;
    }
    return value;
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
    interrupter.clear();
    {
        QMutexLocker locker(&socketMutex);
        managementSocket.close();
    }
    state = 1;
    qDebug() << "start OpenVPNConnectorQt";
    QThread::start(QThread::LowPriority);
}

// Ends the run at any moment: a connected OpenVPN is told to end over its interface; every other
// wait of the worker (the helper's answer, the connection attempts, the handshake) is cut short, and
// the worker then has the helper end OpenVPN.
void OpenVPNConnectorQt::stop()
{
    QMutexLocker locker(&socketMutex);
    stopRequested = true;
    interrupter.raise();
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

// The secrets that OpenVPN's lines may echo: masked before a line is passed on. An empty one is
// never looked for. Taken once per run, with the run's management password.
void OpenVPNConnectorQt::rememberSecrets()
{
    const QByteArray secret = password.toUtf8();
    passwordPattern = BytePattern(view(secret));
    managementPasswordPattern = BytePattern(view(managementPassword));
    logTexts = fixedLogTexts();
    passwordText = secret.isEmpty() ? -1 : logTexts.add(view(secret));
    managementPasswordText = managementPassword.isEmpty() ? -1 : logTexts.add(view(managementPassword));
}

// The management interface guards the tunnel: a fresh random password per run, in a file only this
// user can read (in the private session folder), which OpenVPN is told to ask for.
bool OpenVPNConnectorQt::makeManagementPassword()
{
    managementPassword.clear();
    for (int i = 0; i < 6; ++i)
        managementPassword
            += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    rememberSecrets();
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
    const LaunchResult launched = launch();
    if (launched == LaunchResult::Failed)
        return;
    if (launched == LaunchResult::Sent && reachManagement())
        readNotifications();
    qDebug() << "OpenVPN socket thread stopped";
    closeManagement();
    // Whatever became of the management connection, no OpenVPN of this run is left behind.
    if (launched == LaunchResult::Sent && !helperCommand6())
        qWarning() << "OpenVPNConnectorQt: the helper did not confirm that OpenVPN has ended";
    // The run's last lines reach the GUI thread before its end is reported, and never join a
    // batch of the next run.
    closeBatch();
    if (state != 0) {
        emit disconnected();
        state = 0;
    }
}

// Has the helper start OpenVPN. Sent: the request may have reached the helper (answered, or its
// answer cut short by a stop); Stopped: a stop came first and nothing was sent; Failed: the run ends
// here, its error reported.
OpenVPNConnectorQt::LaunchResult OpenVPNConnectorQt::launch()
{
    // The configuration holds the private key: the helper is handed its canonical path (it
    // refuses links) and the file goes as soon as the helper has answered.
    const QString canonical = QFileInfo(configPath).canonicalFilePath();
    if (!canonical.isEmpty())
        configPath = canonical;
    port = ManagementSocket::findFreePort();
    if (port == -1) {
        removeSecretFiles();
        emit error(5);
        return LaunchResult::Failed;
    }
    if (!makeManagementPassword()) {
        qWarning() << "OpenVPNConnectorQt: cannot write the management password file";
        removeSecretFiles();
        state = 0;
        emit error(1);
        return LaunchResult::Failed;
    }
    if (stopRequested) {
        removeSecretFiles();
        return LaunchResult::Stopped;
    }
    const bool launched = connectToPipeAndRunOpenVPN();
    // The helper has taken its copies (or never will): nothing of the attempt stays on disk.
    removeSecretFiles();
    if (launched || launchOutcome == HelperChannel::Result::Interrupted)
        return LaunchResult::Sent;
    state = 0;
    // No answer to a whole request: the helper may have started OpenVPN all the same.
    if (launchOutcome == HelperChannel::Result::ReadFailed)
        helperCommand6();
    return LaunchResult::Failed;
}

// Connects to the management port and completes the handshake. False when the run is to end
// (stopped, lost, or failed with its error reported).
bool OpenVPNConnectorQt::reachManagement()
{
    mgmtConnected = false;
    int failedAttempts = 0;
    while (!stopRequested) {
        ManagementSocket::ConnectResult result;
        {
            QMutexLocker locker(&socketMutex);
            if (stopRequested)
                return false;
            result = managementSocket.connectTo(port);
        }
        switch (result) {
        case ManagementSocket::ConnectResult::Connected:
            return authenticateManagement();
        case ManagementSocket::ConnectResult::ResolveFailed:
        case ManagementSocket::ConnectResult::SocketFailed:
        case ManagementSocket::ConnectResult::ForeignListener:
            state = 0;
            emit error(1);
            return false;
        case ManagementSocket::ConnectResult::Refused:
            if (++failedAttempts > kMaxFailedAttempts) {
                qDebug() << "Can't connect to openvpn socket after 1000 retries";
                state = 0;
                emit error(1);
                return false;
            }
            pause(attemptPauseUs(failedAttempts));
            break;
        }
    }
    return false;
}

// Waits the given time, or less when a stop comes.
void OpenVPNConnectorQt::pause(int microseconds)
{
    pollfd p { interrupter.fd(), POLLIN, 0 };
    const timespec wait { microseconds / 1000000, long(microseconds % 1000000) * 1000 };
    while (::ppoll(&p, 1, &wait, nullptr) < 0 && errno == EINTR) { }
}

// Answers the password prompt (it ends without a line break), switches on the notifications and
// waits for the interface to take the password; all within the handshake limit. Sends go under the
// socket lock, so a stop() cannot slip a command in between.
bool OpenVPNConnectorQt::authenticateManagement()
{
    const QDeadlineTimer deadline(kHandshakeLimitMs);
    switch (managementSocket.waitForPrompt(kPasswordPrompt, deadline, &interrupter)) {
    case ManagementSocket::PromptResult::Answered:
        // The notification commands go in the same write as the password: OpenVPN reads them once
        // it has taken the password, and one exchange less is one wait less for its small answers.
        // A refused password ends the run whatever OpenVPN makes of the lines after it.
        if (!sendUnlessStopped(managementPassword + '\n' + kNotificationCommands))
            return false;
        if (!passwordTaken(deadline))
            return false;
        break;
    case ManagementSocket::PromptResult::NoPrompt:
        if (!sendUnlessStopped(kNotificationCommands))
            return false;
        break;
    case ManagementSocket::PromptResult::TimedOut:
        return handshakeTimedOut();
    case ManagementSocket::PromptResult::Failed:
    case ManagementSocket::PromptResult::Interrupted:
        return false;
    }
    mgmtConnected = true;
    return true;
}

bool OpenVPNConnectorQt::sendUnlessStopped(const QByteArray& data)
{
    QMutexLocker locker(&socketMutex);
    return !stopRequested && managementSocket.sendAll(data);
}

// The interface's answer to the password: "SUCCESS: ..." takes it, "ERROR: ..." refuses it (then
// the listener is not the OpenVPN started with this password).
bool OpenVPNConnectorQt::passwordTaken(const QDeadlineTimer& deadline)
{
    for (;;) {
        QByteArray line;
        switch (managementSocket.readLine(&line, kMaxLineLength, deadline, &interrupter)) {
        case ManagementSocket::ReadResult::Ok:
            break;
        case ManagementSocket::ReadResult::TimedOut:
            return handshakeTimedOut();
        case ManagementSocket::ReadResult::Failed:
        case ManagementSocket::ReadResult::Interrupted:
            return false;
        }
        if (line.startsWith("SUCCESS:"))
            return true;
        if (line.startsWith("ERROR:")) {
            qWarning() << "OpenVPNConnectorQt: the management interface refused its password";
            state = 0;
            emit error(1);
            return false;
        }
    }
}

bool OpenVPNConnectorQt::handshakeTimedOut()
{
    qWarning() << "OpenVPNConnectorQt: the management interface did not answer within" << kHandshakeLimitMs
               << "ms";
    state = 0;
    emit error(1);
    return false;
}

// Handles notification lines until OpenVPN closes the interface. After a stop (which has sent
// "signal SIGTERM") OpenVPN's last lines are still handled, until it closes or the grace time is
// over.
void OpenVPNConnectorQt::readNotifications()
{
    QDeadlineTimer deadline(QDeadlineTimer::Forever);
    bool stopping = false;
    // Lines already at hand are looked at where they lie; one that must be waited for is read into a
    // buffer kept for every line, so reading a line allocates nothing.
    QByteArray waited;
    waited.reserve(kMaxLineLength);
    for (;;) {
        std::string_view line;
        if (!managementSocket.takeBufferedLine(&line, kMaxLineLength)) {
            const ManagementSocket::ReadResult result = managementSocket.readLine(
                &waited, kMaxLineLength, deadline, stopping ? nullptr : &interrupter);
            if (result == ManagementSocket::ReadResult::Interrupted) {
                stopping = true;
                deadline = QDeadlineTimer(kStopGraceMs);
                continue;
            }
            if (result == ManagementSocket::ReadResult::TimedOut)
                qWarning() << "OpenVPNConnectorQt: OpenVPN kept its management interface open after the stop";
            if (result != ManagementSocket::ReadResult::Ok)
                return;
            line = view(waited);
        }
        handleLine(line);
        // Nothing more to handle without waiting: what came so far goes to the GUI thread now.
        if (!managementSocket.hasBufferedLine())
            closeBatch();
    }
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

void OpenVPNConnectorQt::handleLine(std::string_view line)
{
    line = line.substr(0, line.find('\0'));
    // A notification is known by how its line starts: OpenVPN echoes other notifications inside its
    // log lines, which must not count twice.
    if (startsWith(line, ">LOG:")) {
        handleLogLine(line);
    } else if (startsWith(line, ">BYTECOUNT:")) {
        handleByteCount(line);
    } else if (startsWith(line, ">STATE:")) {
        handleStateLine(line);
    } else if (startsWith(line, ">PASSWORD:")) {
        if (kNeedAuth.isIn(line))
            answerCredential(QByteArrayLiteral("username"), user);
    } else if (startsWith(line, "SUCCESS:")) {
        if (kAuthNotVerified.isIn(line))
            answerCredential(QByteArrayLiteral("password"), password);
    } else if (startsWith(line, ">FATAL:")) {
        if (isTapError(logTexts.foundIn(line)) && !reportedTap) {
            reportedTap = true;
            closeBatch();
            emit error(2);
        }
    }
}

void OpenVPNConnectorQt::handleLogLine(std::string_view line)
{
    const BytePatternSet::Found found = logTexts.foundIn(line);
    if (found & bit(AuthFailed)) {
        closeBatch();
        emit error(0);
    } else if (isTapError(found)) {
        if (!reportedTap) {
            reportedTap = true;
            closeBatch();
            emit error(2);
        }
    } else if (found & bit(ProxyAuthentication)) {
        if (!reportedProxy) {
            reportedProxy = true;
            closeBatch();
            emit error(6);
        }
    } else {
        if (isUdpWriteError(found)) {
            closeBatch();
            emit error(7);
        }
        queueLog(line, (found & bit(passwordText)) != 0, (found & bit(managementPasswordText)) != 0);
    }
}

void OpenVPNConnectorQt::handleStateLine(std::string_view line)
{
    const size_t first = line.find(',');
    if (first != Bytes::npos) {
        const size_t second = line.find(',', first + 1);
        const Bytes name = line.substr(first + 1, second == Bytes::npos ? Bytes::npos : second - first - 1);
        closeBatch();
        emit stateChanged(QString::fromUtf8(name.data(), int(name.size())));
    }
    if (kConnectedSuccess.isIn(line)) {
        state = 2;
        closeBatch();
        emit connected();
    } else if (kConnectedError.isIn(line)) {
        state = 0;
        closeBatch();
        emit error(8);
    } else if (kReconnecting.isIn(line)) {
        state = 1;
        closeBatch();
        emit reconnecting();
    }
}

// ">BYTECOUNT:in,out": the field after the first colon (up to a second one) holds exactly two
// numbers.
void OpenVPNConnectorQt::handleByteCount(std::string_view line)
{
    const size_t colon = line.find(':');
    if (colon == Bytes::npos)
        return;
    Bytes field = line.substr(colon + 1);
    field = field.substr(0, field.find(':'));
    const size_t comma = field.find(',');
    if (comma == Bytes::npos || field.find(',', comma + 1) != Bytes::npos)
        return;
    // Counts are unsigned 64-bit: a tunnel passes 2 GiB soon enough.
    queueStatistics(countField(field.substr(0, comma)), countField(field.substr(comma + 1)));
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
        closeBatch();
        emit error(0);
    }
    send(QByteArrayLiteral("signal SIGTERM\n"));
}

// The worker's side: lines join the open batch, which goes to the GUI thread as a whole. OpenVPN's
// own lines are relayed to the connection log; they must never carry a secret.
void OpenVPNConnectorQt::queueLog(std::string_view line, bool hasPassword, bool hasManagementPassword)
{
    const int begin = openBatch.text.size();
    if (!hasPassword && !hasManagementPassword) {
        openBatch.text.append(line.data(), int(line.size()));
    } else if (!hasManagementPassword) {
        appendMasked(&openBatch.text, line, passwordPattern);
    } else {
        // Masked in turn, as the first mask may join or split the other secret.
        QByteArray once;
        if (hasPassword)
            appendMasked(&once, line, passwordPattern);
        else
            once.append(line.data(), int(line.size()));
        appendMasked(&openBatch.text, view(once), managementPasswordPattern);
    }
    openBatch.reports.push_back({ begin, openBatch.text.size(), 0, 0 });
}

void OpenVPNConnectorQt::queueStatistics(qulonglong bytesIn, qulonglong bytesOut)
{
    openBatch.reports.push_back({ -1, -1, bytesIn, bytesOut });
}

// Posts the open batch, if it holds anything; later reports go into a new one.
void OpenVPNConnectorQt::closeBatch()
{
    if (openBatch.reports.empty())
        return;
    const auto batch = std::make_shared<const Batch>(std::move(openBatch));
    // The next batch is likely as large: room for it at once rather than growth by copies.
    openBatch = Batch();
    openBatch.text.reserve(batch->text.size());
    openBatch.reports.reserve(batch->reports.size());
    QMetaObject::invokeMethod(
        this, [this, batch] { deliverBatch(*batch); }, Qt::QueuedConnection);
}

// On the GUI thread: emits the batch's reports one by one, in the order they came.
void OpenVPNConnectorQt::deliverBatch(const Batch& batch)
{
    const char* text = batch.text.constData();
    for (const Report& report : batch.reports) {
        if (report.begin < 0)
            emit statisticsUpdated(report.bytesIn, report.bytesOut);
        else
            emit log(QString::fromUtf8(text + report.begin, report.end - report.begin));
    }
}

// One exchange with the helper; true when a whole reply came back. A request that could not be built
// (a text too long for its field) is not sent and fails like a helper that cannot be reached.
bool OpenVPNConnectorQt::helperRequest(const QByteArray& record, quint8* result, quint32* value,
                                       HelperChannel::Result* outcome, int* systemError,
                                       const Interrupter* stopper, HelperCallThread* caller)
{
    QByteArray replyBytes;
    int errorNumber = 0;
    HelperChannel::Result channelResult = HelperChannel::Result::NotSent;
    if (!record.isEmpty()) {
        channelResult = caller ? caller->exchange(record, &replyBytes, &errorNumber, stopper)
                               : HelperChannel::exchange(record, &replyBytes, &errorNumber, stopper);
    }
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

// The launch request; a stop() cuts short the wait for the helper's answer (launchOutcome tells
// Interrupted, and nothing is reported).
bool OpenVPNConnectorQt::connectToPipeAndRunOpenVPN()
{
    const QString commandLine = openVpnCommandLine();
    qDebug() << commandLine;
    launchOutcome = HelperChannel::Result::Ok;
    int systemError = 0;
    if (helperRequest(HelperRequest::startProgram(commandLine, false), nullptr, nullptr, &launchOutcome,
                      &systemError, &interrupter, &launchCaller))
        return true;
    switch (launchOutcome) {
    case HelperChannel::Result::WriteFailed:
    case HelperChannel::Result::ReadFailed:
        emit error(4);
        return false;
    case HelperChannel::Result::Interrupted:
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

// "End the OpenVPN you started for me": answered 1 once nothing of this user runs any more.
bool OpenVPNConnectorQt::ensureServiceStarted(const QString& serviceName)
{
    return ServiceManager::ensureStarted(serviceName);
}

bool OpenVPNConnectorQt::helperCommand6()
{
    quint8 result = 0;
    return helperRequest(HelperRequest::bare(HelperRequest::Command6), &result, nullptr, nullptr, nullptr)
        && result != 0;
}
