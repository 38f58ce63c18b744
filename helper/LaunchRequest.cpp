/*
 * Takes the client's command line apart and accepts a single fixed shape, from which it keeps the
 * program, two paths and the management port. The text is split into words, then count and
 * keywords are checked, then port and paths; the first failure ends it with a reason. No file is
 * opened here.
 */
#include "helper/LaunchRequest.h"

#include <QStringList>

namespace {

// Words separated by blanks; a word in double quotes may hold blanks (no escapes, as on the
// client's side). Nothing when a quote is left open.
std::optional<QStringList> split(const QString& text)
{
    QStringList words;
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        if (text.at(i) == QLatin1Char('"')) {
            const int end = text.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                return std::nullopt;
            // The quotes are dropped, and "" gives an empty word that still counts.
            words << text.mid(i + 1, end - i - 1);
            i = end + 1;
            // A closing quote must end the word, so "/a"b is refused and not joined.
            if (i < text.size() && text.at(i) != QLatin1Char(' '))
                return std::nullopt;
            continue;
        }
        int end = text.indexOf(QLatin1Char(' '), i);
        if (end < 0)
            end = text.size();
        const QString word = text.mid(i, end - i);
        // A quote inside an unquoted word, as in a"b, is refused as well.
        if (word.contains(QLatin1Char('"')))
            return std::nullopt;
        words << word;
        i = end;
    }
    return words;
}

bool usablePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<int> portNumber(const QString& text)
{
    // Five digits keep toInt in range: 99999 converts and is then refused by the limit in parse().
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toInt();
}

} // namespace

std::optional<LaunchRequest> LaunchRequest::parse(const QString& commandLine, QString* why)
{
    auto refuse = [why](const char* reason) {
        *why = QLatin1String(reason);
        return std::nullopt;
    };
    const QString marker = QStringLiteral(" --config ");
    const int at = commandLine.indexOf(marker);
    // Skips only the marker's leading blank, so --config becomes the first word. In "openvpn
    // --config /a" the marker is at 7 and splitting starts at 8.
    const auto words = at < 0 ? std::nullopt : split(commandLine.mid(at + 1));
    if (!words)
        return refuse("unusable command line");
    const QStringList& w = *words;
    // --config PATH --management 127.0.0.1 PORT PWFILE --management-query-passwords
    if (w.size() == 6 && w.last() == QLatin1String("--management-query-passwords"))
        return refuse("no management password file");
    if (w.size() != 7 || w.at(0) != QLatin1String("--config") || w.at(2) != QLatin1String("--management")
        || w.at(3) != QLatin1String("127.0.0.1") || w.last() != QLatin1String("--management-query-passwords"))
        return refuse("unusable command line");
    LaunchRequest request;
    // Everything before the marker, kept as sent: unsplit, unchecked and with its quotes.
    request.program = commandLine.left(at);
    request.configPath = w.at(1);
    request.passwordFile = w.at(5);
    const auto port = portNumber(w.at(4));
    if (!port || *port > 65535)
        return refuse("unusable management port");
    if (*port < lowestPort)
        return refuse("management port below 1024");
    if (!usablePath(request.configPath) || !usablePath(request.passwordFile))
        return refuse("paths must be absolute");
    request.port = *port;
    why->clear();
    return request;
}
