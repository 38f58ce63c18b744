#include "core/UnsavedChangeWarning.h"

#include "core/LocalSettings.h"
#include "core/MessageBoxes.h"

#include <QCoreApplication>

void warnIfChangeNotSaved(QWidget* parent)
{
    if (!LocalSettings::instance()->takeUntoldWriteFailure())
        return;
    showWarningMessage(
        parent, QStringLiteral("Vantrel"),
        QCoreApplication::translate("LocalSettings",
                                    "Your change could not be saved: the settings file cannot be "
                                    "written (is the disk full?). It stays in effect while Vantrel "
                                    "runs."));
}
