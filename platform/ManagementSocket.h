#pragma once

#include <QByteArray>

// A TCP connection to OpenVPN's management interface on the loopback address, and the choice of a
// free loopback port for it. Sending and reading may run on different threads; opening and closing
// are the caller's to serialise.
class ManagementSocket
{
public:
    // ForeignListener: the port answered, but its listener belongs to another user (neither root
    // nor this one); nothing was sent.
    enum class ConnectResult { Connected, Refused, ResolveFailed, SocketFailed, ForeignListener };
    enum class PromptResult { Answered, NoPrompt, Failed };

    ManagementSocket() = default;
    ~ManagementSocket();
    ManagementSocket(const ManagementSocket&) = delete;
    ManagementSocket& operator=(const ManagementSocket&) = delete;

    // A loopback TCP port that is free at the time of the call; -1 when none can be had.
    static int findFreePort();

    // One attempt to connect to 127.0.0.1 at the port.
    ConnectResult connectTo(int port);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Sends every byte; false when the peer has gone or a send fails (never raises SIGPIPE).
    bool sendAll(const QByteArray& data);

    // Waits for a prompt that ends without a line break. Answered: the prompt was seen and consumed.
    // NoPrompt: a full line came first (left for readLine). Failed: the connection ended.
    PromptResult waitForPrompt(const QByteArray& prompt);

    // Reads one line up to LF; the LF is dropped, a CR before it stays. At most maxLength bytes are
    // kept; the rest of a longer line is read and dropped. False when the connection ends or fails.
    bool readLine(QByteArray* line, int maxLength);

private:
    bool fill();

    int fd_ = -1;
    QByteArray buffer_;
    int bufferPos_ = 0;
};
