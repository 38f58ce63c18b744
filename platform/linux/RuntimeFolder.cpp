#include "platform/RuntimeFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

#include <memory>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFolderName = QStringLiteral("vantrel");
const QString kSessionPrefix = QStringLiteral("session-");
const QString kLockName = QStringLiteral("session.lock");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Why the path is not a private folder of this user; empty when it is one.
QString notPrivate(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(native(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to user %1").arg(st.st_uid);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("it is open to others (mode %1)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

// A private folder at the path: one made here (0700), or one that already is private. Anything
// else may have been planted by another user and is never used.
QString ensurePrivate(const QString& path)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST) {
        qWarning() << "Runtime folder: cannot create" << path << ::strerror(errno);
        return QString();
    }
    const QString why = notPrivate(path);
    if (!why.isEmpty()) {
        qWarning() << "Runtime folder: refused" << path << "because" << why;
        return QString();
    }
    return path;
}

// The user's runtime folder as Qt gives it (Qt checks its owner and mode), else a folder of this
// user in the temporary folder. Canonical: no link on the way.
QString baseFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QFileInfo(runtime).canonicalFilePath();
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    if (temp.isEmpty())
        return QString();
    return ensurePrivate(temp + QStringLiteral("/vantrel-") + QString::number(::geteuid()));
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// A session folder is stale when its lock can be taken (the owner has ended), or when it has no
// lock yet and the process named in it does not run.
bool isStale(const QString& path, qint64 pid)
{
    const QString lockPath = path + QLatin1Char('/') + kLockName;
    if (!QFileInfo::exists(lockPath))
        return !processRuns(pid);
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

// Removes a folder entry without following a link.
void removeEntry(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(native(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// This process's session; its folder goes when the process ends normally, and the next start
// removes it when the process was killed.
struct Session
{
    QMutex mutex;
    QString path;
    std::unique_ptr<QLockFile> lock;

    ~Session()
    {
        if (path.isEmpty())
            return;
        lock.reset();
        QDir(path).removeRecursively();
    }
};

Session& session()
{
    static Session theSession;
    return theSession;
}

QString openSession(Session& s)
{
    const QString folder = RuntimeFolder::privateFolder();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + kSessionPrefix + QString::number(::getpid());
    // Not ours yet: a leftover of an ended process that had the same number.
    removeEntry(path);
    if (ensurePrivate(path).isEmpty())
        return QString();
    auto lock = std::make_unique<QLockFile>(path + QLatin1Char('/') + kLockName);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        qWarning() << "Runtime folder: cannot lock the session folder" << path;
        return QString();
    }
    s.lock = std::move(lock);
    s.path = path;
    return path;
}

} // namespace

namespace RuntimeFolder {

bool isPrivateFolder(const QString& path)
{
    return notPrivate(path).isEmpty();
}

QString privateFolder()
{
    const QString base = baseFolder();
    if (base.isEmpty()) {
        qWarning() << "Runtime folder: no private runtime folder can be had";
        return QString();
    }
    return ensurePrivate(base + QLatin1Char('/') + kFolderName);
}

QString sessionFolder()
{
    Session& s = session();
    QMutexLocker locker(&s.mutex);
    if (!s.path.isEmpty()) {
        if (isPrivateFolder(s.path) && QFileInfo::exists(s.path + QLatin1Char('/') + kLockName))
            return s.path;
        // Removed from under us: start afresh.
        s.lock.reset();
        s.path.clear();
    }
    return openSession(s);
}

int removeStaleSessions()
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return 0;
    const QString own = kSessionPrefix + QString::number(::getpid());
    int removed = 0;
    const QStringList names = QDir(folder).entryList({ kSessionPrefix + QLatin1Char('*') },
                                                     QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool number = false;
        const qint64 pid = name.mid(kSessionPrefix.size()).toLongLong(&number);
        const QString path = folder + QLatin1Char('/') + name;
        if (name == own || !number || !isPrivateFolder(path) || !isStale(path, pid))
            continue;
        QDir(path).removeRecursively();
        qDebug() << "Removed the session folder of ended process" << pid;
        ++removed;
    }
    return removed;
}

} // namespace RuntimeFolder
