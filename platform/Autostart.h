#pragma once

#include <QString>

// Starting the program with the user's session, hidden in the tray (option -h).
namespace Autostart {
// Registers programPath to start with the session. False when the entry cannot be written.
bool enable(const QString& programPath);
// Removes the registration; true also when there was none.
bool disable();
bool isEnabled();
// Where the registration lives, for diagnostics and tests.
QString location();
// The command the session runs, in the form the registration stores it.
QString command(const QString& programPath);
} // namespace Autostart
