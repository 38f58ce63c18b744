/*
 * Connects through one of two engines and reports through one set of signals. connectToServer()
 * dials protocols 0 and 1 through RemoteAccess and hands other records, with their configuration
 * file, to the OpenVPN connector. A dial reports through rasDialCallback(), which posts events
 * that customEvent() turns into signals; after a successful one a timer polls the link for loss
 * and traffic. rasConn is the held link: it is set once dialling has started and cleared by a
 * refused dial, a lost link or a hang-up.
 */
#include "vpn/Connection.h"

#include "core/Log.h"
#include "vpn/OpenVPNConnectorQt.h"
#include "vpn/SafeConfigValue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

namespace {
Connection* theConnection = nullptr;
OpenVPNConnectorQt* theConnector = nullptr;

// The latest dial state with its outcome: written where the dialler reports, read on the GUI thread.
QMutex rasStatusMutex;
QString rasStatusText;

// Qt delivers types from QEvent::User (1000) to MaxUser (65535) to customEvent(), so both numbers
// must stay in that range and differ from each other.
const QEvent::Type kRasConnectedEvent = QEvent::Type(1001);
const QEvent::Type kRasErrorEvent = QEvent::Type(1002);
const int kStatisticsIntervalMs = 1000;
// A hang-up waits for the link to go, but never for ever: a service that does not answer must
// not freeze the window.
const qint64 kHangUpWaitMs = 10000;
const unsigned long kHangUpPollMs = 5;

QString rasStateName(RemoteAccess::State state)
{
    switch (state) {
    case RemoteAccess::State::OpenPort:
        return QStringLiteral("OpenPort");
    case RemoteAccess::State::ConnectDevice:
        return QStringLiteral("ConnectDevice");
    case RemoteAccess::State::Authenticate:
        return QStringLiteral("Authenticate");
    case RemoteAccess::State::AuthProject:
        return QStringLiteral("AuthProject");
    case RemoteAccess::State::Connected:
        return QStringLiteral("Connected");
    case RemoteAccess::State::Disconnected:
        return QStringLiteral("Disconnected");
    }
    return QString();
}

// Every value of the record that goes into a configuration file is a plain host, name or port.
bool hasPlainValues(const ServerInfo& server)
{
    // An sslPort of 0 or less counts as not given and passes; a positive one must satisfy
    // isPort().
    bool plain = SafeConfigValue::isHost(server.ip) && SafeConfigValue::isServerName(server.sni)
        && (server.sslPort <= 0 || SafeConfigValue::isPort(server.sslPort));
    for (const QString& port : server.tcpPorts + server.udpPorts)
        plain = plain && SafeConfigValue::isPort(port);
    return plain;
}

} // namespace

Connection::Connection(QObject* parent, std::unique_ptr<RemoteAccess> remoteAccess)
    : QObject(parent)
    , dialler(std::move(remoteAccess))
{
    theConnection = this;
    theConnector = new OpenVPNConnectorQt;
    connect(theConnector, &OpenVPNConnectorQt::connected, this, &Connection::onOvpnConnected);
    connect(theConnector, &OpenVPNConnectorQt::disconnected, this, &Connection::onOvpnDisconnected);
    connect(theConnector, &OpenVPNConnectorQt::error, this, &Connection::onOvpnError);
    connect(theConnector, &OpenVPNConnectorQt::statisticsUpdated, this, &Connection::onStatisticsUpdate);
    connect(theConnector, &OpenVPNConnectorQt::log, this, &Connection::onOvpnLogUpdate);
}

Connection::~Connection()
{
    // A link still held goes down with the program.
    if (!rasConn.isEmpty())
        dialler->hangUp(rasConn);
    theConnector->stop();
    delete theConnector;
    theConnector = nullptr;
    if (theConnection == this)
        theConnection = nullptr;
}

Connection* Connection::instance()
{
    return theConnection;
}

OpenVPNConnectorQt* Connection::connector()
{
    return theConnector;
}

// Code 0 is a refused login here, not success. An unlisted code is shown as a number: 7 gives
// "Code error: 7".
QString Connection::errorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Invalid username or password");
    case 1:
        return QStringLiteral("Not open openvpn socket");
    case 2:
        return QStringLiteral("Can not alocate TUN");
    case 3:
        return QStringLiteral("Can not connect to helper");
    case 4:
        return QStringLiteral("Can not write to helper");
    default:
        return QStringLiteral("Code error: %1").arg(code);
    }
}

// Protocols 0 and 1 do not use configPath. For the others, a missing file or a refused value ends
// in a queued error() and the connector is not started.
void Connection::connectToServer(const ServerInfo& server, const QString& user, const QString& password,
                                 const QString& configPath)
{
    qDebug() << "Connect with VPN login" << user << "protocol" << server.protocol;
    if (server.protocol == 0 || server.protocol == 1) {
        dial(server, user, password);
        return;
    }
    // The configuration writer hands on no file for a server whose values it refused; the stunnel
    // wrapper starts nothing for one, which OpenVPN would not notice, so the record is checked here.
    if (configPath.isEmpty() || !QFileInfo(configPath).isFile() || !hasPlainValues(server)) {
        failLater(QStringLiteral("Invalid server address"));
        return;
    }
    writeLog(QStringLiteral("Do connect to OpenVPN"));
    writeLog(configPath);
    theConnector->start(configPath, user, password);
}

// Reported from the event loop, as every engine report is, so the caller's step has ended first.
void Connection::failLater(const QString& text)
{
    qWarning() << "Connection:" << text;
    // The text is captured by value because the caller's string may be gone by then, and with this
    // as context Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, text] { emit error(text); }, Qt::QueuedConnection);
}

// Stops both engines without asking which is in use: hangUpRas() returns at once when no link is
// held. With one held it can block for up to kHangUpWaitMs.
void Connection::disconnectFromServer(bool)
{
    hangUpRas();
    theConnector->stop();
}

void Connection::onOvpnConnected()
{
    emit connected();
    // Counting restarts at zero, so the first OpenVPN sample yields a step equal to its total.
    firstSample = true;
    prevIn = prevOut = lastIn = lastOut = 0;
}

void Connection::onOvpnError(int code)
{
    emit error(errorText(code));
}

void Connection::onOvpnDisconnected()
{
    emit disconnected(false);
}

// OpenVPN reports running totals; the screen gets the step since the previous sample as well.
void Connection::onStatisticsUpdate(qulonglong bytesIn, qulonglong bytesOut)
{
    firstSample = false;
    // The old totals must move to prevIn and prevOut before the new ones overwrite them. Totals of
    // 1000 and then 1500 bytes in give a step of 500. The subtraction is unsigned, so it relies on
    // totals that do not fall.
    prevIn = lastIn;
    prevOut = lastOut;
    lastIn = bytesIn;
    lastOut = bytesOut;
    emit statisticsChanged(static_cast<double>(lastIn - prevIn), static_cast<double>(lastOut - prevOut),
                           static_cast<double>(lastIn), static_cast<double>(lastOut));
}

void Connection::onOvpnLogUpdate(QString line)
{
    writeLog(line);
    emit logUpdate(line);
}

// An empty environment variable counts as unset. The built-in key is stored as hexadecimal digits,
// which are decoded to bytes and read as UTF-8.
QString Connection::l2tpPreSharedKey()
{
    const QString key = qEnvironmentVariable("VANTREL_L2TP_PSK");
    if (!key.isEmpty())
        return key;
    return QString::fromUtf8(QByteArray::fromHex(VANTREL_L2TP_PSK_HEX));
}

QString Connection::localIpAddress() const
{
    return rasConn.isEmpty() ? QString() : dialler->projectionAddress(rasConn);
}

void Connection::reportLater(const QString& errorText, const QString& logText)
{
    QMetaObject::invokeMethod(
        this,
        [this, errorText, logText] {
            emit error(errorText);
            emit logUpdate(logText);
        },
        Qt::QueuedConnection);
}

// PPTP (0) or L2TP (1): find the service's VPN device, write the entry "Vantrel" with the login
// and password, and dial; the outcome arrives through rasDialCallback.
void Connection::dial(const ServerInfo& server, const QString& user, const QString& password)
{
    const bool l2tp = server.protocol == 1;
    const auto protocol = l2tp ? RemoteAccess::Protocol::L2tp : RemoteAccess::Protocol::Pptp;
    QList<RemoteAccess::Device> devices;
    if (const quint32 code = dialler->enumDevices(protocol, &devices)) {
        const QString text = QStringLiteral("RasEnumDevices return error code: %1").arg(code);
        writeLog(text);
        // This failure has its own queued call instead of reportLater() because logUpdate() comes
        // before error() here and error() leaves out the code.
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                emit logUpdate(text);
                emit error(QStringLiteral("RasEnumDevices return error code"));
            },
            Qt::QueuedConnection);
        return;
    }
    const QString start = l2tp ? QStringLiteral("Do connect to L2TP") : QStringLiteral("Do connect to PPTP");
    writeLog(start);
    QMetaObject::invokeMethod(
        this, [this, start] { emit logUpdate(start); }, Qt::QueuedConnection);

    RemoteAccess::Entry entry;
    bool found = false;
    // The first device whose type contains "vpn" in any letter case wins. An empty list leaves
    // found false and ends in the error below.
    for (const RemoteAccess::Device& device : devices) {
        if (device.type.toLower().contains(QLatin1String("vpn"))) {
            entry.device = device;
            found = true;
            break;
        }
    }
    if (!found) {
        const QString text = QStringLiteral("Unable to find device with VPN PPTP");
        writeLog(text);
        reportLater(text, text);
        return;
    }
    entry.serverAddress = server.ip;
    entry.userName = user;
    entry.protocol = protocol;
    entry.requireMsChapV2 = true;
    entry.requireMaxEncryption = true;
    entry.remoteDefaultGateway = true;
    entry.usePreSharedKey = l2tp;
    if (const quint32 code = dialler->setEntryProperties(entry)) {
        qWarning() << "Connection: the entry was not written, code" << code;
        const QString text = QStringLiteral("RasSetEntryProperties return error code");
        reportLater(text, text);
        return;
    }
    if (l2tp)
        dialler->setCredentials(l2tpPreSharedKey());
    if (const quint32 code = dialler->setEntryDialParams(user, password)) {
        const QString text = QStringLiteral("RasSetEntryDialParams return error code: %1").arg(code);
        writeLog(text);
        reportLater(QStringLiteral("RasSetEntryDialParams return error code"), text);
        return;
    }
    // The callback may run before dial() returns, but it reaches rasConn only through posted
    // events. They are handled back in the event loop, when rasConn already holds the handle that
    // customEvent() may need to hang up.
    RemoteAccess::Handle handle;
    const quint32 code = dialler->dial(
        [this](RemoteAccess::State state, quint32 error) { rasDialCallback(state, error); }, &handle);
    if (code) {
        const QString text = QStringLiteral("RasDial return error code: %1").arg(code);
        writeLog(text);
        reportLater(QStringLiteral("RasDial return error code"), text);
        rasConn.clear();
        return;
    }
    rasConn = handle;
}

// Runs where the dialler reports (any thread): reaches the object only by posted events.
void Connection::rasDialCallback(RemoteAccess::State state, quint32 error)
{
    QString line;
    {
        // The lock spans the name and its suffix, so customEvent(), which takes the same lock to
        // read the text, cannot see half of it, even though the event is posted before the lock is
        // released.
        QMutexLocker lock(&rasStatusMutex);
        const QString name = rasStateName(state);
        if (!name.isEmpty())
            rasStatusText = name;
        if (error == RemoteAccess::NoError) {
            if (state == RemoteAccess::State::Connected)
                QCoreApplication::postEvent(this, new QEvent(kRasConnectedEvent));
            rasStatusText += QStringLiteral(": Ok");
        } else {
            rasStatusText += QStringLiteral(": ") + dialler->errorString(error).left(1024);
            QCoreApplication::postEvent(this, new QEvent(kRasErrorEvent));
        }
        line = rasStatusText;
    }
    writeLog(line);
}

void Connection::customEvent(QEvent* event)
{
    if (event->type() == kRasConnectedEvent) {
        emit connected();
        firstSample = true;
        prevIn = prevOut = 0;
        timerId = startTimer(kStatisticsIntervalMs, Qt::CoarseTimer);
    } else if (event->type() == kRasErrorEvent) {
        // Hanging up comes first, so when a link is held, disconnected(false) goes out before
        // error(). The lock is not held during that wait, when the callback may still need it.
        hangUpRas();
        QString text;
        {
            QMutexLocker lock(&rasStatusMutex);
            text = rasStatusText;
        }
        emit error(text);
    }
}

void Connection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QObject::timerEvent(event);
        return;
    }
    if (rasConn.isEmpty())
        return;
    // The link went down without a call to hangUpRas(). Handle and timer are cleared before the
    // signal, so a slot that asks isConnected() gets false.
    if (!dialler->connectStatus(rasConn)) {
        rasConn.clear();
        killTimer(timerId);
        timerId = 0;
        emit disconnected(false);
        return;
    }
    quint32 received = 0;
    quint32 sent = 0;
    // A failed reading skips this tick and leaves prevIn and prevOut alone, so the next step
    // covers the missed interval too.
    if (!dialler->linkStatistics(rasConn, &received, &sent))
        return;
    // The first reading only sets the baseline, so traffic counted before it does not show up as a
    // step.
    if (firstSample) {
        prevIn = received;
        prevOut = sent;
        firstSample = false;
        return;
    }
    // The link's counters are 32-bit: the step is taken modulo 2^32, so a wrap stays a small step.
    const quint32 stepIn = received - static_cast<quint32>(prevIn);
    // For example, prevOut 4294967000 and sent 704 give 296 + 704 = 1000.
    const quint32 stepOut = sent - static_cast<quint32>(prevOut);
    emit statisticsChanged(double(stepIn), double(stepOut), double(received), double(sent));
    prevIn = received;
    prevOut = sent;
}

// Blocks the calling thread until the link is gone or the time is up. No events are served
// meanwhile, so timerEvent() cannot report the same loss as well.
void Connection::hangUpRas()
{
    if (rasConn.isEmpty())
        return;
    dialler->hangUp(rasConn);
    QElapsedTimer waited;
    waited.start();
    while (dialler->connectStatus(rasConn) && waited.elapsed() < kHangUpWaitMs)
        QThread::msleep(kHangUpPollMs);
    if (timerId) {
        killTimer(timerId);
        timerId = 0;
    }
    // The handle is dropped even if the wait ran out, and before the signal, so a slot that calls
    // disconnectFromServer() again finds no link to hang up.
    rasConn.clear();
    emit disconnected(false);
}
