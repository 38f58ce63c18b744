#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decides whether an OpenVPN configuration may be run by the root helper. OpenVPN runs as root, so
// only what a client configuration needs is accepted, each directive with the argument forms known
// to be harmless: no file names (keys and certificates come inline), no programs, no paths, plain
// numbers, keywords and host names. Everything else is refused, also directives this code has never
// heard of, so a newer OpenVPN cannot widen what passes. The configuration is read the way OpenVPN
// reads it: its line splitting, leading "--", inline blocks, <connection> blocks and "setenv opt".
class ConfigPolicy
{
public:
    // Empty when the configuration is acceptable, else why it is refused (naming the directive and
    // the line).
    static QString problem(const QByteArray& config);

    // The directive names that may appear (with their own argument rules), sorted.
    static QStringList allowedDirectives();

    // OpenVPN's own way of splitting a configuration line into words (quotes, backslashes, comments).
    // *complete is false when OpenVPN would refuse the line: a quote left open or a backslash before
    // anything but a backslash, a double quote or a blank.
    static QStringList words(const QByteArray& line, bool* complete = nullptr);
};
