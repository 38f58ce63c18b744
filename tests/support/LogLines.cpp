/*
 * Captures Qt messages through a handler that must be a plain function, which is why the state
 * sits in file-level variables shared by all instances. keep() stores each message and passes it
 * on; the destructor puts the earlier handler back.
 */
#include "support/LogLines.h"

#include "core/Log.h"

#include <QMutex>

namespace {
QMutex lock;
QStringList kept;
QtMessageHandler previous = nullptr;
bool toDiagnosticLog = false;

void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The mutex is released before the other handlers run, so a slow one does not block
        // readers and one that calls lines() does not deadlock.
        QMutexLocker locker(&lock);
        kept << message;
    }
    if (toDiagnosticLog)
        messageHandler(type, context, message);
    if (previous)
        previous(type, context, message);
}
} // namespace

LogLines::LogLines(bool alsoDiagnosticLog)
{
    clear();
    toDiagnosticLog = alsoDiagnosticLog;
    previous = qInstallMessageHandler(keep);
}

LogLines::~LogLines()
{
    qInstallMessageHandler(previous);
    previous = nullptr;
}

QStringList LogLines::lines() const
{
    QMutexLocker locker(&lock);
    return kept;
}

int LogLines::count(const QString& text) const
{
    QMutexLocker locker(&lock);
    int found = 0;
    for (const QString& line : qAsConst(kept))
        found += line.contains(text) ? 1 : 0;
    return found;
}

void LogLines::clear()
{
    QMutexLocker locker(&lock);
    kept.clear();
}
