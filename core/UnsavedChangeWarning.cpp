#include "core/UnsavedChangeWarning.h"

#include "core/LocalSettings.h"
#include "core/MessageBoxes.h"

#include <QString>

void warnIfChangeNotSaved(QWidget* parent)
{
    if (!LocalSettings::instance()->takeUntoldWriteFailure())
        return;
    showWarningMessage(
        parent, QStringLiteral("Vantrel"),
        // Not in the translation catalogues: shown in English in every language.
        QStringLiteral("Your change could not be saved: the settings file cannot be written (is the "
                       "disk full?). It stays in effect while Vantrel runs."));
}
