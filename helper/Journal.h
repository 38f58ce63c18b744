#pragma once

#include <QFile>
#include <QString>

// The helper's journal: one line per event, appended and flushed at once, so a reader sees each
// request as soon as it has been answered.
//
//   <UTC time, ISO 8601 with ms> <event> [key=value ...]
//
// Values that are texts are written in double quotes with \\, \" and \xHH (for control bytes)
// escaped, so no outside text can start a line of its own. See helper/README.md for the events.
class Journal
{
public:
    // An empty path writes to standard error.
    bool open(const QString& path);
    void write(const QString& event, const QString& fields = QString());

    static QString quoted(const QString& text);

private:
    QFile file_;
};
