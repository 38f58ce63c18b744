#pragma once

#include <QString>

class QFile;

// Files that hold secrets: created and kept readable and writable by their owner only.
namespace PrivateFile {
// Creates the file (and its folder) if missing, without a moment of wider access, and narrows the
// access of an existing one. False when the file cannot be created or restricted.
bool ensure(const QString& path);
// Narrows the access of an existing file to its owner.
bool restrict(const QString& path);
// Opens the file named by file.fileName() for appending text: created readable and writable by its
// owner only, an existing one narrowed to that. A symbolic link is not followed: the mode changed
// must be that of our own file. False when the file cannot be opened.
bool openForAppend(QFile& file);
} // namespace PrivateFile
