/*
 * Looks up each host in the environment on every call; an unset or blank variable gives the
 * built-in name.
 */
#include "api/ServiceHosts.h"

#include <QtGlobal>

namespace {

QString fromEnvironment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

namespace serviceHosts {

QString apiHost()
{
    return fromEnvironment("VANTREL_API_HOST", kApiHost);
}

QString probeHost()
{
    return fromEnvironment("VANTREL_PROBE_HOST", kProbeHost);
}

} // namespace serviceHosts
