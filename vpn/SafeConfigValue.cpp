/*
 * Tests values without changing them: host and server name share one character scan and differ
 * only on empty text; a textual port ends in the numeric range check.
 */
#include "vpn/SafeConfigValue.h"

namespace {

bool hasUnsafeCharacter(const QString& text)
{
    for (const QChar c : text) {
        // isSpace() misses invisible format characters such as U+200B, hence the category tests.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

} // namespace

bool SafeConfigValue::isHost(const QString& host)
{
    return !host.isEmpty() && !hasUnsafeCharacter(host);
}

bool SafeConfigValue::isServerName(const QString& name)
{
    return !hasUnsafeCharacter(name);
}

bool SafeConfigValue::isPort(const QString& port)
{
    // At most five digits, so toInt() cannot overflow: 99999 fails the range check, 00080 passes
    // as 80.
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (const QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return isPort(port.toInt());
}

bool SafeConfigValue::isPort(int port)
{
    return port >= 1 && port <= 65535;
}
