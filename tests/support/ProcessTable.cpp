/*
 * Takes a snapshot of /proc and filters it by parent, name or argument. all() reads the stat and
 * cmdline files of each numeric folder through readEntry(), and the other queries scan that list
 * or narrow another query's result. Nothing is cached: each call reads /proc again, so two calls
 * may see different processes.
 */
#include "support/ProcessTable.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    // A process can end between the listing and this read; the empty result then makes readEntry()
    // drop it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool readEntry(qint64 pid, ProcessEntry* entry)
{
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    const QByteArray stat = readProcFile(base + QStringLiteral("stat"));
    // "pid (comm) state ppid ...": comm may hold blanks and parentheses, so split at the last ')'.
    const int close = stat.lastIndexOf(')');
    const int open = stat.indexOf('(');
    if (close < 0 || open < 0)
        return false;
    // Skipping ") " leaves the state at index 0 and the parent at 1. For "42 (a) b) S 7 ..." the
    // name is "a) b" and the parent 7.
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return false;
    entry->pid = pid;
    entry->name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    entry->parentPid = rest.at(1).toLongLong();
    entry->arguments.clear();
    const QByteArray cmdline = readProcFile(base + QStringLiteral("cmdline"));
    // Arguments end in a NUL, so the split leaves an empty last part. Arguments that are really
    // empty are dropped as well, so positions in the list may shift.
    for (const QByteArray& argument : cmdline.split('\0')) {
        if (!argument.isEmpty())
            entry->arguments << QString::fromUtf8(argument);
    }
    return true;
}

} // namespace

namespace ProcessTable {

QList<ProcessEntry> all()
{
    QList<ProcessEntry> entries;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        ProcessEntry entry;
        if (number && readEntry(pid, &entry))
            entries << entry;
    }
    return entries;
}

QList<ProcessEntry> childrenOf(qint64 parentPid)
{
    QList<ProcessEntry> found;
    for (const ProcessEntry& entry : all()) {
        if (entry.parentPid == parentPid)
            found << entry;
    }
    return found;
}

QList<ProcessEntry> withArgumentContaining(const QString& text)
{
    QList<ProcessEntry> found;
    for (const ProcessEntry& entry : all()) {
        for (const QString& argument : entry.arguments) {
            if (argument.contains(text)) {
                found << entry;
                // List a process once, however many of its arguments match.
                break;
            }
        }
    }
    return found;
}

QList<ProcessEntry> childrenNamed(qint64 parentPid, const QString& name)
{
    QList<ProcessEntry> found;
    for (const ProcessEntry& entry : childrenOf(parentPid)) {
        if (entry.name == name)
            found << entry;
    }
    return found;
}

QList<ProcessEntry> stunnelClientsOf(qint64 parentPid)
{
    QList<ProcessEntry> clients;
    for (const ProcessEntry& entry : withArgumentContaining(QStringLiteral("/stunnel.conf"))) {
        if (entry.parentPid == parentPid)
            clients << entry;
    }
    return clients;
}

} // namespace ProcessTable
