#pragma once

#include <QString>

// Where the client finds the service. The built-in names can be overridden at run time, so tests
// and private deployments can point the client at their own hosts:
//   VANTREL_API_HOST    host or host:port of the service's HTTPS API
//   VANTREL_PROBE_HOST  host or host:port of the public web site fetched by the reachability probe
namespace serviceHosts {

inline const QString kApiHost = QStringLiteral("api.vantrel.net");
inline const QString kProbeHost = QStringLiteral("www.example.com");
// The vendor's web site, named in the message about an outdated client.
inline const QString kVendorWebHost = QStringLiteral("www.vantrel.net");

QString apiHost();
QString probeHost();

} // namespace serviceHosts
