#include "core/Log.h"

#include "platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

#include <sys/stat.h>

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

// The diagnostic log opens, writes and closes on every line so each line is on disk when the call
// returns, and a second process may append to the same file in between. Both logs name VPN logins
// and server addresses: they are the user's alone.
void appendLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (!PrivateFile::openForAppend(file))
        return;
    QTextStream stream(&file);
    stream << line;
    stream.flush();
}

// The connection log receives a line for each of OpenVPN's log lines: it stays open between lines
// rather than being opened and closed for each. It is opened afresh whenever the name no longer
// leads to the open file (the connect screen deletes it before each attempt; a link put in its
// place is refused by the open) or the file's access has been widened. Every line still reaches the
// file before the call returns, appended, so a second process may write in between.
class KeptLog
{
public:
    void append(const QString& path, const QString& line)
    {
        if (!stillOpen(path) && !reopen(path))
            return;
        *stream_ << line;
        stream_->flush();
    }

private:
    bool stillOpen(const QString& path) const
    {
        if (!file_.isOpen() || path_ != path)
            return false;
        struct stat named;
        return ::lstat(nativePath_.constData(), &named) == 0 && S_ISREG(named.st_mode)
            && named.st_dev == device_ && named.st_ino == inode_ && (named.st_mode & 077) == 0;
    }

    bool reopen(const QString& path)
    {
        stream_.reset();
        file_.close();
        file_.setFileName(path);
        if (!PrivateFile::openForAppend(file_))
            return false;
        struct stat opened;
        if (::fstat(file_.handle(), &opened) != 0) {
            file_.close();
            return false;
        }
        // A QFile opened on a descriptor forgets its name: the name is kept here.
        path_ = path;
        nativePath_ = QFile::encodeName(path);
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
        stream_ = std::make_unique<QTextStream>(&file_);
        return true;
    }

    QFile file_;
    QString path_;
    QByteArray nativePath_;
    std::unique_ptr<QTextStream> stream_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

KeptLog& connectionLog()
{
    static KeptLog log;
    return log;
}

// The local date and time for a log line. QDateTime::currentDateTime() looks the time zone up again
// on every call (a third of a connection-log line's cost); lines come in bursts within a second, so
// the zone is looked up once per second of the system clock. Each log has its own, used under its
// lock.
class LocalClock
{
public:
    void now(QDate* date, QTime* time)
    {
        const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
        const qint64 second = msecs / 1000;
        if (second != second_) {
            second_ = second;
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(second * 1000);
            date_ = local.date();
            time_ = local.time();
        }
        *date = date_;
        *time = time_.addMSecs(int(msecs % 1000)); // zones differ from UTC by whole seconds
    }

private:
    qint64 second_ = -1;
    QDate date_;
    QTime time_;
};

QString diagnosticLine(QtMsgType type, const QString& message, const QDate& date, const QTime& time)
{
    return date.toString(QStringLiteral("[dd.MM.yyyy ")) + time.toString(QStringLiteral("hh:mm:ss.zzz] "))
        + levelText(type) + QLatin1Char(' ') + message + QLatin1Char('\n');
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
    return diagnosticLine(type, message, when.date(), when.time());
}

QString connectionLogLine(const QString& text, const QTime& when)
{
    return when.toString(QStringLiteral("[hh:mm:ss] ")) + text + QLatin1Char('\n');
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static LocalClock clock;
    QMutexLocker locker(&diagnosticLogLock);
    QDate date;
    QTime time;
    clock.now(&date, &time);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    QDir().mkpath(folder);
    appendLine(folder + QStringLiteral("/log.txt"), diagnosticLine(type, message, date, time));
}

void writeLog(const QString& text)
{
    static LocalClock clock;
    QMutexLocker locker(&connectionLogLock);
    QDate date;
    QTime time;
    clock.now(&date, &time);
    connectionLog().append(connectionLogPath(), connectionLogLine(text, time));
}
