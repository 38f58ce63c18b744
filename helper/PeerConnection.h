#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// One client connection: collects one request record, hands it to the server, sends the 5-byte
// reply and closes. A client that stops short (end of file, or silence beyond the time limit) is
// answered with the short record as it stands, which the server reads as malformed.
class PeerConnection : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the connected socket. handler(record) returns the reply bytes.
    PeerConnection(int fd, uid_t peerUid, std::function<QByteArray(const QByteArray&, uid_t)> handler,
                   int timeLimitMs, QObject* parent = nullptr);
    ~PeerConnection() override;

signals:
    void finished();

private:
    void onReadable();
    void answer();

    int fd_;
    uid_t peerUid_;
    std::function<QByteArray(const QByteArray&, uid_t)> handler_;
    QByteArray record_;
    QSocketNotifier* notifier_;
    QTimer* timer_;
    bool done_ = false;
};
