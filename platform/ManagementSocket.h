#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

#include <string_view>

class Interrupter;

// A TCP connection to OpenVPN's management interface on the loopback address, and the choice of a
// free loopback port for it. Sending and reading may run on different threads; opening and closing
// are the caller's to serialise. Reads wait until a deadline and can be cut short by an interrupter
// raised on another thread.
class ManagementSocket
{
public:
    // ForeignListener: the port answered, but its listener belongs to another user (neither root
    // nor this one); nothing was sent.
    enum class ConnectResult { Connected, Refused, ResolveFailed, SocketFailed, ForeignListener };
    // Failed: the connection ended; TimedOut: the deadline passed; Interrupted: the interrupter was
    // raised.
    enum class PromptResult { Answered, NoPrompt, Failed, TimedOut, Interrupted };
    enum class ReadResult { Ok, Failed, TimedOut, Interrupted };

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
    // NoPrompt: a full line came first (left for readLine).
    PromptResult waitForPrompt(const QByteArray& prompt, const QDeadlineTimer& deadline,
                               const Interrupter* interrupter = nullptr);

    // Reads one line up to LF; the LF is dropped, a CR before it stays. At most maxLength bytes are
    // kept; the rest of a longer line is read and dropped. What came of a line before a time-out or
    // an interruption is dropped with it.
    ReadResult readLine(QByteArray* line, int maxLength,
                        const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                        const Interrupter* interrupter = nullptr);

    // True when a whole line is already buffered, so readLine returns it without waiting.
    bool hasBufferedLine() const;

    // Takes a whole line that is already buffered, as readLine would return it (at most maxLength
    // bytes), without copying it: the view is good until the next read. False when no whole line is
    // buffered; nothing is taken then.
    bool takeBufferedLine(std::string_view* line, int maxLength);

private:
    ReadResult fill(const QDeadlineTimer& deadline, const Interrupter* interrupter);

    int fd_ = -1;
    // The next LF at or after bufferPos_ once it has been looked for (-1: not looked for, or none);
    // lines come by the thousand, and each is then searched once.
    int lineEndAt(int from) const;

    QByteArray buffer_;
    int bufferPos_ = 0;
    mutable int knownLineEnd_ = -1;
};
