#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The payload of a test installer: a shell script that, when run, first copies each snapshot file
// to "<marker>.<n>" (n counting from 1) and then writes its arguments, one per line, to marker, which
// appears whole. It ends before the signature appended to it. Its copies tell what had happened
// when it started.
namespace MarkerInstaller {
QByteArray script(const QString& marker, const QStringList& snapshots = {});
// The arguments the installer was run with; empty while it has not run.
QStringList arguments(const QString& marker);
} // namespace MarkerInstaller
