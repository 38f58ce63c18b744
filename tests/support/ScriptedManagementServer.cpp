/*
 * Plays the server side of a management connection: a password prompt first, then a log of the
 * lines that arrive. onConnection() sets the starting state from the behaviour flags, so they must
 * be set before the client connects, and onReadyRead() cuts the stream into lines that are taken
 * as a password until one is accepted and as commands after that.
 */
#include "support/ScriptedManagementServer.h"

ScriptedManagementServer::ScriptedManagementServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedManagementServer::onConnection);
}

bool ScriptedManagementServer::listen(int port)
{
    return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
}

void ScriptedManagementServer::behaveLike(const ScriptedManagementServer& other)
{
    // The password is not copied; the new server needs its own setPassword().
    askPassword_ = other.askPassword_;
    silent_ = other.silent_;
    ignorePassword_ = other.ignorePassword_;
}

void ScriptedManagementServer::send(const QByteArray& bytes)
{
    if (client_) {
        client_->write(bytes);
        client_->flush();
    }
}

void ScriptedManagementServer::closeClient()
{
    if (client_)
        client_->disconnectFromHost();
}

void ScriptedManagementServer::onConnection()
{
    QTcpSocket* socket = server_.nextPendingConnection();
    if (!socket)
        return;
    // client_ is not reset on disconnect, so one object serves a single connection in its life and
    // closes later ones at once.
    if (client_) {
        socket->close();
        socket->deleteLater();
        return;
    }
    client_ = socket;
    authenticated_ = !askPassword_;
    connect(socket, &QTcpSocket::readyRead, this, &ScriptedManagementServer::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] { clientClosed = true; });
    if (silent_)
        return;
    if (askPassword_)
        send("ENTER PASSWORD:");
    else
        send(">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info\r\n");
}

void ScriptedManagementServer::onReadyRead()
{
    // A line may be split over several reads; the unfinished end waits in pending_ for the rest.
    pending_ += client_->readAll();
    int end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (authenticated_) {
            received << line;
            continue;
        }
        passwordReceived_ = line;
        if (ignorePassword_)
            continue;
        // An unset password matches nothing, so even an empty line is refused.
        if (!password_.isEmpty() && line == password_) {
            authenticated_ = true;
            send("SUCCESS: password is correct\r\n>INFO:OpenVPN Management Interface Version 5 -- type "
                 "'help' for more info\r\n");
        } else {
            send("ERROR: bad password\r\n");
            client_->disconnectFromHost();
        }
    }
}
