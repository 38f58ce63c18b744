/*
 * Generates a sign-in reply of adjustable size from index arithmetic alone, so the same options
 * give the same names and logins each time. A server index is split into a site (index / logins)
 * and a login (index % logins), which makes neighbouring indexes share one name under different
 * logins. serverName() repeats that split, so a test can work out a name without parsing the
 * reply.
 */
#include "support/LargeCatalogue.h"

#include "support/ServiceReply.h"

#include <QStringList>

namespace LargeCatalogue {

namespace {

const char* const kCountries[] = { "DE", "NL", "US", "GB", "FR", "SE", "CH", "JP", "CA", "ES" };

// The body is one repeated byte in base64, so it has the shape and size of a PEM block but holds
// no real key material. 1200 bytes become 1600 characters, or 25 lines of 64.
QByteArray pem(const char* kind, int bytes, char fill)
{
    const QByteArray body = QByteArray(bytes, fill).toBase64();
    QByteArray out = QByteArray("-----BEGIN ") + kind + "-----\n";
    for (int i = 0; i < body.size(); i += 64)
        out += body.mid(i, 64) + '\n';
    return out + "-----END " + kind + "-----\n";
}

QString login(int index)
{
    return QStringLiteral("vpnuser%1").arg(index);
}

} // namespace

QString serverName(const Options& options, int index)
{
    // With 3 logins, indexes 9 to 11 are site 3 and are all named "GB-DE3", while indexes 0 to 2
    // are "DE-City0". qMax keeps a login count of 0 from dividing by zero.
    const int site = index / qMax(1, options.logins);
    const QString country = QLatin1String(kCountries[site % 10]);
    if (site % 10 == 3)
        return QStringLiteral("%1-%2%3").arg(country, QLatin1String(kCountries[(site / 10) % 10])).arg(site);
    return QStringLiteral("%1-City%2").arg(country).arg(site);
}

QByteArray signInReply(const Options& options)
{
    ServiceReply reply;
    for (int i = 0; i < options.logins; ++i) {
        reply.addLogin({ login(i), QStringLiteral("Pw+%1-secret").arg(i),
                         QDateTime::fromSecsSinceEpoch(1830297600, Qt::UTC) });
        reply.setCertificate(login(i), pem("CERTIFICATE", 1200, char('a' + i % 20)),
                             pem("PRIVATE KEY", 1700, char('k' + i % 10)));
    }
    for (int i = 0; i < options.servers; ++i) {
        const int site = i / qMax(1, options.logins);
        ServiceReply::Server server;
        server.name = serverName(options, i);
        server.ip = options.address;
        server.flag = QString::fromLatin1(kCountries[site % 10]).toLower();
        server.user = login(i % qMax(1, options.logins));
        server.tcpPorts = QStringList { QStringLiteral("443"), QStringLiteral("1194") };
        server.udpPorts
            = QStringList { QStringLiteral("1194"), QStringLiteral("1195"), QStringLiteral("53") };
        server.sslPort = 8443;
        server.sni = QStringLiteral("cdn%1.example.net").arg(site);
        // This test for a Double VPN site must stay the same as the one in serverName(), or names
        // and groups would disagree.
        server.group = site % 10 == 3 ? 2 : 1;
        reply.addServer(server);
    }
    QByteArray config;
    for (int i = 0; i < 120; ++i)
        config += "# template line " + QByteArray::number(i) + "\nremote-cert-tls server\n";
    reply.setConfig(config);
    return reply.signIn();
}

} // namespace LargeCatalogue
