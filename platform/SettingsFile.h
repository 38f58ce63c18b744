#pragma once

#include <QString>

// Where the per-user settings store of an application lives: Qt's native format under the user
// scope, which here is an INI file.
namespace SettingsFile {
QString path(const QString& organisation, const QString& application);
} // namespace SettingsFile
