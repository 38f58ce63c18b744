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

QStringList splitPorts(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(kPortSeparator, Qt::KeepEmptyParts);
}

int number(const QString& text)
{
    return text.toInt(); // not a number reads as 0
}

} // namespace

ServerInfo::ServerInfo(const QString& record)
{
    const QStringList parts = record.split(kFieldSeparator, Qt::KeepEmptyParts);
    if (parts.size() < 10)
        return;
    name = parts.at(0);
    flag = parts.at(1);
    title = parts.at(2);
    ip = parts.at(3);
    favorite = number(parts.at(4)) != 0;
    user = parts.at(5);
    password = parts.at(6);
    tcpPorts = splitPorts(parts.at(7));
    udpPorts = splitPorts(parts.at(8));
    protocol = number(parts.at(9));
    if (parts.size() >= 11)
        sslPort = number(parts.at(10));
    if (parts.size() >= 12)
        type = number(parts.at(11));
    if (parts.size() >= 13)
        sni = parts.at(12);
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
