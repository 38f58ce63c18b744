/*
 * Collects logins, servers, keys and optional parts, and signIn() writes them out as one XML text
 * in the order they were added. Values are Base64, whose alphabet holds no XML special characters,
 * so nothing needs escaping. The static functions make small replies without prior setup;
 * upgrade() goes through signIn() on an otherwise empty object, so its text also has the ver and
 * auth elements.
 */
#include "support/ServiceReply.h"

namespace {

QByteArray b64(const QByteArray& value)
{
    return value.toBase64();
}

QByteArray b64(const QString& value)
{
    return value.toUtf8().toBase64();
}

// An empty value still gives the attribute, as name="", so a reader finds it present but empty.
QByteArray attribute(const char* name, const QString& value)
{
    return QByteArray(" ") + name + "=\"" + b64(value) + '"';
}

} // namespace

void ServiceReply::setCertificate(const QString& user, const QByteArray& cert, const QByteArray& key)
{
    // Entries are appended: a second call for the same user adds another pair and does not replace
    // the first.
    keys_ << qMakePair(user, qMakePair(cert, key));
}

QByteArray ServiceReply::signIn(bool lite) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply>\n";
    xml += "  <ver type=\"" + QByteArray(lite ? "lite" : "full") + "\">" + b64(QByteArray("true"))
        + "</ver>\n";
    xml += "  <auth>" + b64(QByteArray("true")) + "</auth>\n";
    for (const Login& login : logins_) {
        // Seconds since 1970 as decimal text, which is then encoded: one day after the epoch is
        // "86400", written as "ODY0MDA=". An invalid time gives an empty attribute.
        const QString expire
            = login.expire.isValid() ? QString::number(login.expire.toSecsSinceEpoch()) : QString();
        xml += "  <file" + attribute("user", login.user) + attribute("pass", login.password)
            + attribute("exp", expire) + "/>\n";
    }
    for (const Server& server : servers_) {
        // Ports are joined before encoding, so 80 and 443 become the Base64 of "80,443". An SSL
        // port of 0 is written as empty, not as "0".
        xml += "  <vpn" + attribute("name", server.name) + attribute("ip", server.ip)
            + attribute("tcp", server.tcpPorts.join(QLatin1Char(',')))
            + attribute("udp", server.udpPorts.join(QLatin1Char(',')))
            + attribute("ssl", server.sslPort > 0 ? QString::number(server.sslPort) : QString())
            + attribute("flag", server.flag) + attribute("user", server.user)
            + attribute("group", QString::number(server.group)) + attribute("sni", server.sni) + "/>\n";
    }
    for (const auto& entry : keys_) {
        xml += "  <cert" + attribute("user", entry.first) + ">" + b64(entry.second.first) + "</cert>\n";
        xml += "  <key" + attribute("user", entry.first) + ">" + b64(entry.second.second) + "</key>\n";
    }
    if (!config_.isEmpty())
        xml += "  <config>" + b64(config_) + "</config>\n";
    // One value is enough to write the element; the other is then empty inside it.
    if (!upgradeVersion_.isEmpty() || !upgradeLink_.isEmpty())
        xml += "  <upgrade><ver>" + b64(upgradeVersion_) + "</ver><link>" + b64(upgradeLink_)
            + "</link></upgrade>\n";
    xml += "</reply>\n";
    return xml;
}

QByteArray ServiceReply::upgrade(const QString& version, const QString& link)
{
    ServiceReply reply;
    reply.setUpgrade(version, link);
    return reply.signIn();
}

QByteArray ServiceReply::timezone(const QString& zone)
{
    return "<reply><timezone>" + b64(zone) + "</timezone></reply>";
}

QByteArray ServiceReply::buyLink(const QString& link)
{
    return "<reply><link>" + b64(link) + "</link></reply>";
}
