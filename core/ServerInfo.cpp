#include "core/ServerInfo.h"

namespace {

const QChar kFieldSeparator = QLatin1Char(';');
const QChar kPortSeparator = QLatin1Char('.');

// The record text has no escape, so a separator inside a value would shift every later field.
// Such characters are replaced in text fields and ports carrying them are left out.
QString field(const QString& value)
{
    QString clean = value;
    clean.replace(kFieldSeparator, QLatin1Char(','));
    return clean;
}

QString ports(const QStringList& list)
{
    QStringList clean;
    for (const QString& port : list) {
        if (!port.contains(kFieldSeparator) && !port.contains(kPortSeparator))
            clean << port;
    }
    return clean.join(kPortSeparator);
}

QStringList splitPorts(const QStringRef& text)
{
    QStringList ports;
    if (text.isEmpty())
        return ports;
    for (const QStringRef& port : text.split(kPortSeparator, Qt::KeepEmptyParts))
        ports << port.toString();
    return ports;
}

int number(const QStringRef& text)
{
    return text.toInt(); // not a number reads as 0
}

} // namespace

ServerInfo::ServerInfo(const QString& record)
{
    // Pieces of the record, copied out only where a field keeps them.
    const QVector<QStringRef> parts = record.splitRef(kFieldSeparator, Qt::KeepEmptyParts);
    if (parts.size() < 10)
        return;
    name = parts.at(0).toString();
    flag = parts.at(1).toString();
    title = parts.at(2) == parts.at(0) ? name : parts.at(2).toString();
    ip = parts.at(3).toString();
    favorite = number(parts.at(4)) != 0;
    user = parts.at(5).toString();
    password = parts.at(6).toString();
    tcpPorts = splitPorts(parts.at(7));
    udpPorts = splitPorts(parts.at(8));
    protocol = number(parts.at(9));
    if (parts.size() >= 11)
        sslPort = number(parts.at(10));
    if (parts.size() >= 12)
        type = number(parts.at(11));
    if (parts.size() >= 13)
        sni = parts.at(12).toString();
}

QString ServerInfo::toString() const
{
    // The 13 fields in order; joining them substitutes every value once, so a "%" in a value stays.
    const QStringList fields = { field(name),
                                 field(flag),
                                 field(title),
                                 field(ip),
                                 favorite ? QStringLiteral("1") : QStringLiteral("0"),
                                 field(user),
                                 field(password),
                                 ports(tcpPorts),
                                 ports(udpPorts),
                                 QString::number(protocol),
                                 QString::number(sslPort),
                                 QString::number(type),
                                 field(sni) };
    return fields.join(kFieldSeparator);
}
