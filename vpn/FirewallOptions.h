#pragma once

// The five kill-switch option bytes that travel with the helper's firewall requests, in wire order.
// Each is sent as 0 (off) or 1 (on).
struct FirewallOptions
{
    bool killConnect = false;
    bool iPv6LeakProtect = false;
    bool allowLocalDevices = false;
    bool changeTimezone = false;
    bool blockDNS = false;

    bool operator==(const FirewallOptions& other) const
    {
        return killConnect == other.killConnect && iPv6LeakProtect == other.iPv6LeakProtect
            && allowLocalDevices == other.allowLocalDevices && changeTimezone == other.changeTimezone
            && blockDNS == other.blockDNS;
    }
    bool operator!=(const FirewallOptions& other) const { return !(*this == other); }
};
