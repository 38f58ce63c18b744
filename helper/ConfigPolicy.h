#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decides whether an OpenVPN configuration may be run by the root helper. OpenVPN runs as root, so
// a configuration must not run programs, load code, write files or read files of its own choosing
// (a file's first line could be sent to a server, e.g. by auth-user-pass). Keys and certificates
// come inline (<ca>, <cert>, <key>, ...), which is normal and allowed.
class ConfigPolicy
{
public:
    // Empty when the configuration is acceptable, else why it is refused.
    static QString problem(const QByteArray& config);

    // OpenVPN's own way of splitting a configuration line into words (quotes, backslashes, comments).
    // *complete is false when a quote is left open.
    static QStringList words(const QByteArray& line, bool* complete = nullptr);
};
