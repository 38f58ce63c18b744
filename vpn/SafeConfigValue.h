#pragma once

#include <QString>

// Values from the service are written into OpenVPN's and stunnel's configuration files, one per
// line. A value with a line break, a blank or a control character could add directives of its
// own, so such values are refused before any file is written.
class SafeConfigValue
{
public:
    // A host name or address: not empty, no blank, no control character.
    static bool isHost(const QString& host);
    // A TLS server name: may be empty; no blank, no control character.
    static bool isServerName(const QString& name);
    // A port in decimal digits only, 1 to 65535.
    static bool isPort(const QString& port);
    static bool isPort(int port);
};
