/*
 * Accepts local socket connections, reads one fixed-size request at a time and answers it with the
 * preset result. A launch request is parsed and its files are read before the answer goes out;
 * launched() follows the reply, so a test reacts to a launch that was already answered. The silent
 * and mute settings return earlier and emit no signal.
 */
#include "support/ScriptedHelper.h"

#include "vpn/HelperReply.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>

ScriptedHelper::ScriptedHelper(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &ScriptedHelper::onConnection);
}

bool ScriptedHelper::listen(const QString& path)
{
    path_ = path;
    // A socket file left by a run that crashed would make listen() fail.
    QLocalServer::removeServer(path);
    return server_.listen(path);
}

void ScriptedHelper::setReply(quint8 result, quint32 value)
{
    result_ = result;
    value_ = value;
}

bool ScriptedHelper::parseLaunch(const QString& commandLine, Launch* launch)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\S+) --config \"([^\"]*)\" --management 127\\.0\\.0\\.1 (\\d+) \"([^\"]*)\" "
                       "--management-query-passwords$"));
    const QRegularExpressionMatch match = form.match(commandLine);
    if (!match.hasMatch())
        return false;
    launch->program = match.captured(1);
    launch->configPath = match.captured(2);
    launch->port = match.captured(3).toInt();
    launch->passwordFile = match.captured(4);
    return true;
}

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ScriptedHelper::onConnection()
{
    // One newConnection signal may stand for several waiting connections, so take them until none
    // is left.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A record may arrive in pieces. What is there stays buffered, and the next readyRead
            // checks again.
            if (socket->bytesAvailable() < HelperRequest::size)
                return;
            const QByteArray record = socket->read(HelperRequest::size);
            // A record that does not decode is not kept in requests, yet it is answered like the
            // others.
            const std::optional<HelperRequest> request = HelperRequest::decode(record);
            if (request)
                requests << *request;
            Launch launch;
            const bool isLaunch = request && request->command == HelperRequest::StartProgram
                && !request->launchFlag && parseLaunch(request->commandLine, &launch);
            if (isLaunch) {
                launch.config = contents(launch.configPath);
                launch.password = contents(launch.passwordFile).trimmed();
                launch.configMode = QFileInfo(launch.configPath).permissions();
                launch.passwordMode = QFileInfo(launch.passwordFile).permissions();
            }
            // This comes before the silent_ check, so a muted launch stays open even when both are
            // set.
            if (isLaunch && muteOnLaunch_)
                return;
            if (silent_) {
                socket->disconnectFromServer();
                return;
            }
            HelperReply reply;
            reply.result = result_;
            reply.value = value_;
            socket->write(reply.encode());
            socket->flush();
            if (isLaunch)
                emit launched(launch);
        });
    }
}
