#pragma once

#include <QString>

#include <optional>

// The three things the helper takes from a start-OpenVPN command line. The client sends
//   <program> --config "<configuration path>" --management 127.0.0.1 <port> "<password file>"
//       --management-query-passwords
// where the program part (everything before " --config ") is ignored: the helper runs only its own
// OpenVPN. Paths may be in double quotes and must be absolute. The management interface must have a
// password (anyone on this machine can reach a loopback port) and a port of 1024 or above, which no
// system service of this machine can be listening on. Anything else on the line makes the request
// malformed.
struct LaunchRequest
{
    static constexpr int lowestPort = 1024;

    QString program; // as named by the client, for the journal only
    QString configPath;
    int port = 0;
    QString passwordFile;

    // Nothing, with *why set, when the line is refused.
    static std::optional<LaunchRequest> parse(const QString& commandLine, QString* why);
};
