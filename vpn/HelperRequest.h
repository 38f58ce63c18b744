#pragma once

#include "vpn/FirewallOptions.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// One request record to the privileged helper: always exactly 32,009 bytes, integers little-endian.
//
//   offset 0      command number, unsigned 32-bit                                  all commands
//   offset 4      launch flag (0/1)                                                  0
//   offset 5      program command line, UTF-16LE, ended by a two-byte NUL            0
//   offset 4      allowed addresses joined by ";", UTF-16LE, two-byte NUL            1, 3
//   32004..32008  killConnect, iPv6LeakProtect, allowLocalDevices, changeTimezone,
//                 blockDNS option bytes (0/1)                                        1, 3
//   offset 4      restore flag (1 = back to the previous zone, 0 = set the zone)     8
//   offset 5      IANA time-zone name, UTF-8, ended by a NUL byte                    8
//
// Commands 2, 5, 6 and 7 carry nothing after the number; every byte a command does not use is 0.
// The builders return an empty array when a text does not fit its field (or holds a NUL, which the
// helper would read as the end of the text): such a request is not sent.
class HelperRequest
{
public:
    enum Command : quint32 {
        StartProgram = 0,
        EnableFirewall = 1,
        DisableFirewall = 2,
        UpdateFirewall = 3,
        FirewallSupported = 5,
        Command6 = 6,
        TimezoneChangeSupported = 7,
        ChangeTimezone = 8,
    };

    static constexpr int size = 32009;
    static constexpr int optionsOffset = 32004;
    // Longest texts, without their terminators.
    static constexpr int maxCommandLineUnits = 16001; // UTF-16 code units
    static constexpr int maxAddressUnits = 15999; // UTF-16 code units; never reaches the option bytes
    static constexpr int maxZoneBytes = 32003; // UTF-8 bytes

    // Command 0: launch flag 0 starts OpenVPN, 1 starts a program whose value the reply reports.
    static QByteArray startProgram(const QString& commandLine, bool launchFlag);
    // Commands 1 and 3.
    static QByteArray firewall(Command command, const QString& addresses, const FirewallOptions& options);
    // Command 8.
    static QByteArray timezone(bool restore, const QString& zone);
    // Commands 2, 5, 6 and 7.
    static QByteArray bare(Command command);

    // Reads a record back (the helper's side). Nothing for a record of the wrong size, an unknown
    // command, a flag or option byte other than 0/1, a text without its terminator inside its field,
    // or a text that is not valid UTF-16 / UTF-8.
    static std::optional<HelperRequest> decode(const QByteArray& record);

    Command command = StartProgram;
    bool launchFlag = false; // command 0
    QString commandLine; // command 0
    QString addresses; // commands 1, 3
    FirewallOptions options; // commands 1, 3
    bool restore = false; // command 8
    QString zone; // command 8
};
