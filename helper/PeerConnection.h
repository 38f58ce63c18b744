#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// Who is at the other end of one connection (SO_PEERCRED), and the connection itself.
struct Peer
{
    uid_t uid;
    pid_t pid;
    int socket;
};

// One client connection: collects one request record, hands it to the server, sends the 5-byte
// reply and closes. A client that stops short (end of file, or silence beyond the time limit) is
// answered with the short record as it stands, which the server reads as malformed.
class PeerConnection : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QByteArray(const QByteArray&, const Peer&)>;

    // Takes ownership of the connected socket. handler(record, peer) returns the reply bytes.
    PeerConnection(int fd, uid_t peerUid, pid_t peerPid, Handler handler, int timeLimitMs,
                   QObject* parent = nullptr);
    ~PeerConnection() override;

signals:
    void finished();

private:
    void onReadable();
    void answer();

    Peer peer_;
    Handler handler_;
    QByteArray record_;
    QSocketNotifier* notifier_;
    QTimer* timer_;
    bool done_ = false;
};
