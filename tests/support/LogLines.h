#pragma once

#include <QStringList>
#include <QtGlobal>

// Keeps every Qt message of the process while it lives (from any thread), and passes each on to the
// handler that was there before. With alsoDiagnosticLog, each message is written to the client's
// diagnostic log as well, as the program's own handler does. One at a time.
class LogLines
{
public:
    explicit LogLines(bool alsoDiagnosticLog = false);
    ~LogLines();

    QStringList lines() const;
    // How many messages contain the text.
    int count(const QString& text) const;
    void clear();
};
