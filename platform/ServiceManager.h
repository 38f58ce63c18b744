#pragma once

#include <QString>

// The system's service manager, asked to have a background service running.
namespace ServiceManager {
// A unit name of our own form: letters, digits, '-', '_' and '.', ending in ".service".
bool isAcceptedName(const QString& unitName);
// True when the unit runs; otherwise asks for it to be started and answers whether that request
// was accepted. A name that is not accepted is never sent.
bool ensureStarted(const QString& unitName);
} // namespace ServiceManager
