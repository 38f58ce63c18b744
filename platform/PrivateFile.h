#pragma once

#include <QString>

// Files that hold secrets: created and kept readable and writable by their owner only.
namespace PrivateFile {
// Creates the file (and its folder) if missing, without a moment of wider access, and narrows the
// access of an existing one. False when the file cannot be created or restricted.
bool ensure(const QString& path);
// Narrows the access of an existing file to its owner.
bool restrict(const QString& path);
} // namespace PrivateFile
