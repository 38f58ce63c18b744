/*
 * Appends each event as one line with a UTC time and flushes it. open() has to come before
 * write(), and callers pass outside text through quoted(), because write() escapes nothing itself.
 */
#include "helper/Journal.h"

#include <QDateTime>

#include <fcntl.h>
#include <unistd.h>

bool Journal::open(const QString& path)
{
    if (path.isEmpty())
        return file_.open(stderr, QIODevice::WriteOnly | QIODevice::Append);
    // The journal can hold paths and OpenVPN's output: root and its reader only.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    return file_.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

void Journal::write(const QString& event, const QString& fields)
{
    QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + event;
    if (!fields.isEmpty())
        line += QLatin1Char(' ') + fields;
    line += QLatin1Char('\n');
    file_.write(line.toUtf8());
    file_.flush();
}

QString Journal::quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        // The backslash is escaped too, so a literal \x0a in the text stays distinct from an
        // escaped newline.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // Two hex digits, padded with zero: a newline becomes \x0a and a tab \x09.
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
