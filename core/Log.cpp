#include "core/Log.h"

#include "platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QMutex diagnosticLogLock;
QMutex connectionLogLock;

QString levelText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("DBG");
    case QtWarningMsg:
        return QStringLiteral("WRN");
    case QtCriticalMsg:
        return QStringLiteral("CRT");
    case QtFatalMsg:
        return QStringLiteral("FTL");
    case QtInfoMsg:
        break;
    }
    return QString();
}

// Opens, writes and closes on every line so each line is on disk when the call returns, and a
// second process may append to the same file in between. Both logs name VPN logins and server
// addresses: they are the user's alone.
void appendLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (!PrivateFile::openForAppend(file))
        return;
    QTextStream stream(&file);
    stream << line;
    stream.flush();
}

} // namespace

QString diagnosticLogPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/log.txt");
}

QString connectionLogPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/log.txt");
}

QString diagnosticLogLine(QtMsgType type, const QString& message, const QDateTime& when)
{
    return when.toString(QStringLiteral("[dd.MM.yyyy hh:mm:ss.zzz] ")) + levelText(type) + QLatin1Char(' ')
        + message + QLatin1Char('\n');
}

QString connectionLogLine(const QString& text, const QTime& when)
{
    return when.toString(QStringLiteral("[hh:mm:ss] ")) + text + QLatin1Char('\n');
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QString line = diagnosticLogLine(type, message, QDateTime::currentDateTime());
    QMutexLocker locker(&diagnosticLogLock);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    QDir().mkpath(folder);
    appendLine(folder + QStringLiteral("/log.txt"), line);
}

void writeLog(const QString& text)
{
    QMutexLocker locker(&connectionLogLock);
    appendLine(connectionLogPath(), connectionLogLine(text, QTime::currentTime()));
}
