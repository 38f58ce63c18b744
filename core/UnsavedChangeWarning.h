#pragma once

class QWidget;

// After the user changed a setting (an option, the language, a favourite): tells them, once in
// each spell of failed writes, that the settings file could not be written.
void warnIfChangeNotSaved(QWidget* parent);
