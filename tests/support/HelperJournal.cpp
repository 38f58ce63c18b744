/*
 * Turns the helper's journal text into values that tests can compare. parseJournal picks out the
 * request lines and splits them into fields, and summary shortens its result to one short string
 * per call. The OpenVPN arguments take a separate path: they are cut from their own kind of line
 * into a list that argumentAfter searches.
 */
#include "support/HelperJournal.h"

#include <QRegularExpression>

QList<HelperCall> parseJournal(const QString& text)
{
    // A value is either a quoted string, in which a backslash protects the next character, or a
    // run of non-blanks. So zone="a b" is one field with the value a b.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(\"(?:[^\"\\\\]|\\\\.)*\"|\\S+)"));
    QList<HelperCall> calls;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String(" request ")))
            continue;
        HelperCall call;
        QRegularExpressionMatchIterator it = pair.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            QString value = match.captured(2);
            if (value.startsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            // A key that occurs twice in a line keeps its last value. Escapes within quotes stay
            // as written.
            call.fields.insert(match.captured(1), value);
        }
        call.command = call.field(QStringLiteral("command")).toInt();
        calls << call;
    }
    return calls;
}

// Requests with commands 1 (blockDNS=1), 6 and 2 give the list 1:dns1, 2.
QStringList summary(const QList<HelperCall>& calls)
{
    QStringList out;
    for (const HelperCall& call : calls) {
        if (call.command == 6)
            continue;
        QString item = QString::number(call.command);
        if (call.command == 1 || call.command == 3)
            item += QStringLiteral(":dns") + call.field(QStringLiteral("blockDNS"));
        else if (call.command == 8)
            item += QStringLiteral(":restore") + call.field(QStringLiteral("restore")) + QLatin1Char(':')
                + call.field(QStringLiteral("zone"));
        out << item;
    }
    return out;
}

QStringList lastOpenVpnArguments(const QString& text)
{
    static const QRegularExpression arguments(
        QStringLiteral(" openvpn-started .*arguments=\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = arguments.match(line);
        // Each matching line replaces the earlier result, so the last start in the text wins.
        if (match.hasMatch())
            found = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return found;
}

QString argumentAfter(const QStringList& arguments, const QString& option, int offset)
{
    const int at = arguments.indexOf(option);
    // Without the test for -1, an absent option with offset 1 would yield index 0, the first
    // argument. An index past the end gives an empty string.
    return at < 0 ? QString() : arguments.value(at + offset);
}
