/*
 * Composes a shell script that leaves evidence of its run in files next to a marker path, and
 * reads that evidence back.
 */
#include "support/MarkerInstaller.h"

#include <QFile>

namespace {
QByteArray quoted(const QString& path)
{
    QByteArray text = QFile::encodeName(path);
    // Inside single quotes only the quote itself is special: a'b becomes 'a'\''b'.
    text.replace('\'', "'\\''");
    return '\'' + text + '\'';
}
} // namespace

namespace MarkerInstaller {

QByteArray script(const QString& marker, const QStringList& snapshots)
{
    QByteArray text = "#!/bin/sh\n# Vantrel test installer\n";
    for (int i = 0; i < snapshots.size(); ++i)
        text += "cp " + quoted(snapshots.at(i)) + ' ' + quoted(marker + QStringLiteral(".%1").arg(i + 1))
            + "\n";
    // The arguments go to a ".part" file that is then renamed, so a reader never finds the marker
    // half written.
    text += "printf '%s\\n' \"$@\" > " + quoted(marker + QStringLiteral(".part")) + " && mv "
        + quoted(marker + QStringLiteral(".part")) + ' ' + quoted(marker) + "\nexit 0\n";
    return text;
}

QStringList arguments(const QString& marker)
{
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A run without arguments writes one blank line, which is skipped, so it also gives an empty
    // list.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace MarkerInstaller
