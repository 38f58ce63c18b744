#pragma once

#include "helper/HelperOptions.h"
#include "helper/PeerConnection.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>

class Journal;
class OpenVPNRunner;
class PeerProcess;
class QSocketNotifier;
class HelperRequest;
struct ucred;

// Serves the helper socket: checks each client with SO_PEERCRED, takes one request per connection,
// starts OpenVPN on command 0, and journals and answers the firewall and time-zone commands without
// touching this machine (see helper/README.md).
class HelperServer : public QObject
{
    Q_OBJECT

public:
    HelperServer(const HelperOptions& options, Journal* journal, QObject* parent = nullptr);
    ~HelperServer() override;

    // Creates the socket (owner and mode for the served user or group) and the private folder.
    bool listen(QString* why);
    // Ends OpenVPN and removes the socket.
    void shutdown();

    // The reply to one record from a client (the server calls it for every connection).
    QByteArray handle(const QByteArray& record, const Peer& peer);

private:
    void onAcceptable();
    bool peerAllowed(const ucred& peer) const;
    quint8 answer(const HelperRequest& request, const Peer& peer, QString* fields);
    quint8 startOpenVPN(const QString& commandLine, const Peer& peer, QString* fields);
    bool runOpenVPN(const QStringList& arguments, const QStringList& copies, const Peer& peer,
                    QString* fields);
    void onPeerGone();
    void forgetPeer();
    quint8 endOpenVPN(uid_t peerUid, QString* fields);
    QString privateCopy(const QString& path, uid_t peerUid, qint64 maxBytes, const QString& name,
                        QByteArray* content, QString* why);
    bool prepareFolder(const QString& path, mode_t mode, QString* why) const;
    void removeLeftovers();

    HelperOptions options_;
    Journal* journal_;
    OpenVPNRunner* openvpn_;
    PeerProcess* peer_ = nullptr; // the client the running OpenVPN was started for
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int connections_ = 0;
    quint64 runs_ = 0;
};
