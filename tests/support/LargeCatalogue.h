#pragma once

#include <QByteArray>
#include <QString>

// A large account's sign-in reply in the service's format, made at run time: `servers` server
// elements spread over `logins` VPN logins, every server name listed under each login (as the
// service lists one server once per login), one in ten a Double VPN server ("DE-NL" style names),
// with a certificate and key per login and a configuration template.
namespace LargeCatalogue {

struct Options
{
    int servers = 10000;
    int logins = 3;
    // Every server's address. One beginning with "-" is refused by the ping jobs without
    // starting a process, for measurements that leave the ping command out.
    QString address = QStringLiteral("127.0.0.1");
};

QByteArray signInReply(const Options& options);

// The name of server `index` of a reply made with these options.
QString serverName(const Options& options, int index);

} // namespace LargeCatalogue
