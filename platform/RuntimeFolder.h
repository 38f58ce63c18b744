#pragma once

#include <QString>

// The program's private runtime folder, "vantrel" in the user's runtime folder, and inside it one
// session folder per running process for every file that holds a secret. Both are the user's alone
// (0700, no symbolic link on the way); their paths are canonical, as the helper refuses links.
namespace RuntimeFolder {
// The private folder, created when missing; empty (with a warning) when none can be had safely.
QString privateFolder();
// This process's session folder, created on first use with a lock that tells whether its process
// still runs; empty when there is no private folder.
QString sessionFolder();
// Removes the session folders of processes that have ended (killed or crashed ones leave theirs
// behind). Returns how many were removed.
int removeStaleSessions();
// True when the path is a real folder (not a link) owned by this user and closed to group and
// others.
bool isPrivateFolder(const QString& path);
} // namespace RuntimeFolder
