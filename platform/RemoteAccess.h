#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// The system's dial-up VPN service (PPTP and L2TP), in the terms of a remote-access phone book:
// a device list, one entry named "Vantrel" rewritten by every dial, its credentials, an
// asynchronous dial that reports its states to a callback, and the operations on the held
// connection. Calls return 0 for success or an error code that errorString() explains.
//
// On Linux the service is NetworkManager with its pptp/l2tp plugins, reached over the system bus
// (DBUS_SYSTEM_BUS_ADDRESS or the standard socket). Each object opens a bus connection of its own.
//   VANTREL_NM_VPN_PLUGIN_DIRS  colon-separated folders of the plugins' *.name files, in place of
//                               /usr/lib/NetworkManager/VPN and /etc/NetworkManager/VPN
//   VANTREL_SYSFS_NET           the folder of the network interfaces' counters, in place of
//                               /sys/class/net
class RemoteAccess
{
public:
    enum class Protocol { Pptp, L2tp };

    // The dial states a callback may report, named as the connect screen's log shows them.
    enum class State {
        OpenPort,
        ConnectDevice,
        Authenticate,
        AuthProject,
        Connected,
        Disconnected,
    };

    enum Error : quint32 {
        NoError = 0,
        ErrorNoSystemBus = 1, // no system bus to connect to
        ErrorBusCall = 2, // a call on the bus failed
        ErrorInvalidValue = 3, // a value for the entry is not a plain host / login
        ErrorNoEntry = 4, // no entry written yet
        ErrorServiceUnknown = 5, // the dialling service (NetworkManager) is not on the bus
        // A dial that ended before it connected: ErrorDialBase + the service's reason number.
        ErrorDialBase = 100,
    };

    struct Device
    {
        QString name;
        QString type; // contains "vpn" for a VPN device
        QString service; // the service that serves it (the plugin's D-Bus name on Linux)
    };

    // The entry's fields; the options are the connection's security requirements.
    struct Entry
    {
        QString serverAddress;
        QString userName;
        Device device;
        Protocol protocol = Protocol::Pptp;
        bool requireMsChapV2 = false; // no other authentication
        bool requireMaxEncryption = false; // 128-bit MPPE
        bool remoteDefaultGateway = false; // all traffic through the link
        bool usePreSharedKey = false; // L2TP over IPsec with a pre-shared key
    };

    using Handle = QString; // empty: no connection
    // Called for each state of a dial, error 0 or an error code; from the thread that watches the
    // service (the GUI thread on Linux).
    using DialCallback = std::function<void(State state, quint32 error)>;

    virtual ~RemoteAccess() = default;

    // The devices the service offers for the protocol (the installed plugins on Linux).
    virtual quint32 enumDevices(Protocol protocol, QList<Device>* devices) = 0;
    virtual quint32 setEntryProperties(const Entry& entry) = 0;
    // The L2TP pre-shared key of the entry.
    virtual quint32 setCredentials(const QString& preSharedKey) = 0;
    // The login and password the entry dials with (the password is kept with the entry).
    virtual quint32 setEntryDialParams(const QString& userName, const QString& password) = 0;
    virtual quint32 dial(const DialCallback& callback, Handle* handle) = 0;
    // True while the handle still names a connection that is being dialled or is up.
    virtual bool connectStatus(const Handle& handle) = 0;
    // The link's byte counters (32-bit, as the link reports them); false when they cannot be read.
    virtual bool linkStatistics(const Handle& handle, quint32* bytesReceived, quint32* bytesSent) = 0;
    virtual QString errorString(quint32 error) const = 0;
    virtual void hangUp(const Handle& handle) = 0;
    // The client's IPv4 address on the link, empty when there is none.
    virtual QString projectionAddress(const Handle& handle) = 0;

    // The system's service.
    static std::unique_ptr<RemoteAccess> create();
};
