#include "platform/SingleApplication.h"

#include "platform/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

// One lock file and one local socket per user and identifier, in the program's private runtime
// folder. The lock decides who is first; a lock left by a crashed instance is stale and is taken
// over, with its socket. Without a private folder there is no safe place for either: every start
// then runs as the only instance.

namespace {

constexpr char kAck = '\x06';

QString baseName(const QString& id)
{
    const QByteArray hash
        = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("single-") + QString::fromLatin1(hash);
}

QByteArray frame(const QString& message)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << message;
    return data;
}

} // namespace

class SingleApplication::Private
{
public:
    QString id;
    QString socketPath;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    bool decided = false;
    bool primary = false;
    // No private folder: the check was skipped (said once more when a message is offered, as the
    // first time may come before the diagnostic log is set up).
    bool unchecked = false;
    bool uncheckedReported = false;
};

SingleApplication::SingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv)
    , d(new Private)
{
    d->id = id;
}

SingleApplication::~SingleApplication()
{
    if (d->server)
        d->server->close();
}

bool SingleApplication::isRunning()
{
    if (d->decided)
        return !d->primary;
    d->decided = true;
    const QString folder = RuntimeFolder::privateFolder();
    if (folder.isEmpty()) {
        d->primary = true;
        d->unchecked = true;
        qWarning() << "Single instance: no private runtime folder, the instance check is skipped";
        return false;
    }
    d->socketPath = folder + QLatin1Char('/') + baseName(d->id) + QStringLiteral(".sock");
    d->lock.reset(new QLockFile(folder + QLatin1Char('/') + baseName(d->id) + QStringLiteral(".lock")));
    // A running instance may run for days: only a dead owner makes the lock stale, never its age.
    d->lock->setStaleLockTime(0);
    d->primary = d->lock->tryLock(0);
    if (!d->primary)
        return true;

    QLocalServer::removeServer(d->socketPath); // a socket left behind by a crashed instance
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!d->server->listen(d->socketPath)) {
        qWarning() << "Single instance: cannot listen on" << d->socketPath << d->server->errorString();
        return false;
    }
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = d->server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                QString message;
                in >> message;
                if (!in.commitTransaction())
                    return; // not all of it yet
                socket->write(&kAck, 1);
                socket->flush();
                emit messageReceived(message);
            });
        }
    });
    return false;
}

bool SingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    if (!isRunning()) {
        if (d->unchecked && !d->uncheckedReported) {
            d->uncheckedReported = true;
            qWarning() << "Single instance: the instance check was skipped, this start runs on its own";
        }
        return false; // the first instance never delivers to itself
    }

    QElapsedTimer timer;
    timer.start();
    auto remaining = [&] { return qMax(0, timeoutMs - int(timer.elapsed())); };

    QLocalSocket socket;
    socket.connectToServer(d->socketPath);
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(frame(message));
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining()))
            return false;
    }
    return socket.read(1) == QByteArray(1, kAck);
}
