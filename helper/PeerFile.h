#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Reads a file that a client names to the root helper. It is read only when it is a regular file
// owned by the client and closed to group and others, reached without following a link anywhere in
// its path, so a client can hand over only what is already its own and private. Nothing else is
// ever opened for reading: a FIFO or a device could block the helper or act on being opened.
namespace PeerFile {
// Empty *why on success.
QByteArray read(const QString& path, uid_t owner, qint64 maxBytes, QString* why);
} // namespace PeerFile
