#pragma once

#include <QByteArray>
#include <QString>

class Interrupter;

// The request channel to the privileged helper: a Unix domain socket that only the helper (root)
// can create, /run/vantrel/VantrelOpenVPNService.sock, or the path in VANTREL_HELPER_SOCKET.
// One request per connection: the whole 32,009-byte record (see vpn/HelperRequest.h) is sent, then
// the 5-byte reply is read. Blocking; safe to call from any thread at the same time (no shared
// state apart from the time limit).
//
// How each result maps onto the helper-request operations of OpenVPNConnectorQt:
//   NotSent     the request is not a full record (a text did not fit): fails like a failed open,
//               nothing logged.
//   WaitFailed  the helper's socket does not exist or nobody listens (ENOENT/ECONNREFUSED: at once,
//               no wait), or it stayed busy for the whole wait (EAGAIN): connectToPipeAndRunOpenVPN logs
//               "OpenVPNConnectorQt::connectToPipeAndRunOpenVPN, WaitNamedPipe failed" with *systemError.
//   OpenFailed  any other failure to connect, at the first try (e.g. EACCES) or at the one try after
//               the wait: connectToPipeAndRunOpenVPN logs "OpenVPNConnectorQt::connectToPipeAndRunOpenVPN,
//               CreateFileW failed". Neither open failure emits a signal.
//   WriteFailed the record could not be sent completely (EPIPE, time limit, ...): connectToPipeAndRunOpenVPN
//               emits error(4).
//   ReadFailed  no complete 5-byte reply (helper closed early, short reply, time limit): error(4) too.
//   Interrupted the caller's interrupter was raised before a whole reply came (*systemError
//               ECANCELED); the request may have reached the helper, whose answer is not awaited.
//   Ok          *reply holds exactly 5 bytes (decode with HelperReply::decode).
// Every other operation simply reports false for every result but Ok.
class HelperChannel
{
public:
    enum class Result { Ok, NotSent, WaitFailed, OpenFailed, WriteFailed, ReadFailed, Interrupted };

    static constexpr int defaultTimeLimitMs = 10000;

    // The socket path in use: VANTREL_HELPER_SOCKET when set and not empty, else the fixed path.
    static QString socketPath();
    static QString defaultSocketPath();

    // Sends one request and reads its reply. A busy helper (full backlog, EAGAIN) is waited for up to
    // the time limit and then tried exactly once more; the send and the receive together are bounded
    // by the time limit as well, so a hung helper cannot block the caller for ever. *systemError
    // (optional) receives the errno of the failing step, 0 on success or NotSent. A raised
    // interrupter (optional) ends every wait at once.
    static Result exchange(const QByteArray& request, QByteArray* reply, int* systemError = nullptr,
                           const Interrupter* interrupter = nullptr);

    // For tests: the busy wait and the exchange limit, in milliseconds (default 10,000).
    static void setTimeLimit(int milliseconds);
    static int timeLimit();
};
