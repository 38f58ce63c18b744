#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The machine's processes as /proc shows them, for checks that a test left no OpenVPN or stunnel
// behind.
struct ProcessEntry
{
    qint64 pid = 0;
    qint64 parentPid = 0;
    QString name; // the kernel's short name (comm)
    QStringList arguments;
};

namespace ProcessTable {
QList<ProcessEntry> all();
// Processes whose parent is parentPid.
QList<ProcessEntry> childrenOf(qint64 parentPid);
// Processes with an argument that contains text.
QList<ProcessEntry> withArgumentContaining(const QString& text);
// The stunnel clients (run on a file named stunnel.conf) that parentPid started.
QList<ProcessEntry> stunnelClientsOf(qint64 parentPid);
// Processes of the given short name whose parent is parentPid.
QList<ProcessEntry> childrenNamed(qint64 parentPid, const QString& name);
} // namespace ProcessTable
