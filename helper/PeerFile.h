#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Reads a file that a client names to the root helper. It is read only when it is a regular file
// (not a link) owned by the client and closed to group and others, so a client can hand over only
// what is already its own and private. The checks are made on the opened file itself.
namespace PeerFile {
// Empty *why on success.
QByteArray read(const QString& path, uid_t owner, qint64 maxBytes, QString* why);
} // namespace PeerFile
