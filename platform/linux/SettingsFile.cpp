#include "platform/SettingsFile.h"

#include <QStandardPaths>

namespace SettingsFile {

// The file Qt's own look-up chooses first: $XDG_CONFIG_HOME (or ~/.config), then
// organisation/application.conf.
QString path(const QString& organisation, const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
}

} // namespace SettingsFile
