#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// The helper's command-line options (see helper/README.md).
struct HelperOptions
{
    QString socketPath = QStringLiteral("/run/vantrel/VantrelOpenVPNService.sock");
    std::optional<uid_t> user; // the served user: owner of the socket, may connect
    std::optional<gid_t> group; // the served group: group of the socket, its members may connect
    QString openvpn = QStringLiteral("/usr/sbin/openvpn");
    QString journal; // empty: standard error
    QString stateDir = QStringLiteral("/run/vantrel/helper");
    bool pretendSupport = false;

    // Parses the program's arguments; on failure *error says why.
    static std::optional<HelperOptions> fromArguments(const QStringList& arguments, QString* error);
};
