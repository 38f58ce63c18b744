#pragma once

#include <QString>

// The client's version: sent with every API request, shown on the settings page and compared by
// the update check. The Qt application version stays empty on purpose.
inline const QString kAppVersion = QStringLiteral("3.6.9");
