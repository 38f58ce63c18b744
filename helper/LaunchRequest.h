#pragma once

#include <QString>

#include <optional>

// The two (three) things the helper takes from a start-OpenVPN command line. The client sends
//   <program> --config "<configuration path>" --management 127.0.0.1 <port> [<password file>]
//       --management-query-passwords
// where the program part (everything before " --config ") is ignored: the helper runs only its own
// OpenVPN. Paths may be in double quotes and must be absolute; the port is 1..65535. Anything
// else on the line makes the request malformed.
struct LaunchRequest
{
    QString program; // as named by the client, for the journal only
    QString configPath;
    int port = 0;
    QString passwordFile; // empty when not given

    static std::optional<LaunchRequest> parse(const QString& commandLine);
};
