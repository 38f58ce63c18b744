#include "vpn/Connection.h"

#include "core/Log.h"
#include "vpn/OpenVPNConnectorQt.h"
#include "vpn/SafeConfigValue.h"

#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>

namespace {
Connection* theConnection = nullptr;
OpenVPNConnectorQt* theConnector = nullptr;

// Every value of the record that goes into a configuration file is a plain host, name or port.
bool hasPlainValues(const ServerInfo& server)
{
    bool plain = SafeConfigValue::isHost(server.ip) && SafeConfigValue::isServerName(server.sni)
        && (server.sslPort <= 0 || SafeConfigValue::isPort(server.sslPort));
    for (const QString& port : server.tcpPorts + server.udpPorts)
        plain = plain && SafeConfigValue::isPort(port);
    return plain;
}

} // namespace

Connection::Connection(QObject* parent)
    : QObject(parent)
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

void Connection::connectToServer(const ServerInfo& server, const QString& user, const QString& password,
                                 const QString& configPath)
{
    qDebug() << "Connect with VPN login" << user << "protocol" << server.protocol;
    if (server.protocol == 0 || server.protocol == 1) {
        failLater(QStringLiteral("PPTP and L2TP connections are not available on this system"));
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
    QMetaObject::invokeMethod(
        this, [this, text] { emit error(text); }, Qt::QueuedConnection);
}

void Connection::disconnectFromServer(bool)
{
    theConnector->stop();
}

void Connection::onOvpnConnected()
{
    emit connected();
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
