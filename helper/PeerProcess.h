#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;

// The client process at the other end of a connection, watched through a pidfd: gone() is emitted
// once when it has ended, however it ended (kill -9 included). The pidfd comes from the connection
// itself (SO_PEERPIDFD) where the kernel offers it, so it is the very process that connected, even
// if its pid has been reused since; else from pidfd_open on the pid SO_PEERCRED gave.
class PeerProcess : public QObject
{
    Q_OBJECT

public:
    // Null when the process cannot be watched; *gone tells whether that is because it has ended.
    static PeerProcess* watch(int socket, pid_t pid, bool* gone, QString* why, QObject* parent = nullptr);
    ~PeerProcess() override;

    pid_t pid() const { return pid_; }
    bool alive() const;

signals:
    void gone();

private:
    PeerProcess(int pidfd, pid_t pid, QObject* parent);
    void onReadable();

    int pidfd_;
    pid_t pid_;
    QSocketNotifier* notifier_;
};
