#include "platform/Autostart.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The per-user XDG autostart entry: ~/.config/autostart/Vantrel.desktop (or under
// $XDG_CONFIG_HOME when that is an absolute path).

namespace {

QString configHome()
{
    const QString xdg = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Inside a quoted argument of an Exec key, ", `, $ and \ take a backslash; a literal % is written %%.
QString quoteArgument(const QString& argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// Every value of a desktop entry is read with the string escapes undone before the Exec quoting
// is parsed, so each backslash of the quoting is written doubled (systemd's autostart generator
// refuses a bare \" or \$).
QString escapeStringValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

namespace Autostart {

QString location()
{
    return configHome() + QStringLiteral("/autostart/Vantrel.desktop");
}

QString command(const QString& programPath)
{
    return escapeStringValue(quoteArgument(QDir::toNativeSeparators(programPath)) + QStringLiteral(" -h"));
}

bool enable(const QString& programPath)
{
    const QString path = location();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning() << "Autostart: cannot create the folder of" << path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Autostart: cannot write" << path << file.errorString();
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vantrel\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(command(programPath));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        qWarning() << "Autostart: cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

bool disable()
{
    const QString path = location();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (!QFile::remove(path)) {
        qWarning() << "Autostart: cannot remove" << path;
        return false;
    }
    return true;
}

bool isEnabled()
{
    return QFileInfo::exists(location());
}

} // namespace Autostart
