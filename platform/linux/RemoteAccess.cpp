/*
 * Dials PPTP and L2TP links by driving NetworkManager over D-Bus. The entry's properties are set
 * first, then the pre-shared key if one is used, then the login and password; these steps store
 * one profile in NetworkManager, which dial then activates. The D-Bus path that the activation
 * returns is the handle for status, statistics, address and hang-up. Progress arrives as state
 * signals, is filtered by that path and passed to the caller's callback until the dial connects or
 * fails. Calls block, while signals need a running event loop.
 */
#include "platform/RemoteAccess.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QRegularExpression>
#include <QUuid>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

// NetworkManager's connection settings: setting name -> property -> value.
using NmSettings = QMap<QString, QVariantMap>;
// Lets a QVariant hold the nested map, which is how the settings travel as a call argument.
Q_DECLARE_METATYPE(NmSettings)

namespace {

// Also the name of the manager object's interface, so the activation and deactivation calls pass
// it twice, as service and as interface.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsIface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kProfileIface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kVpnIface = QStringLiteral("org.freedesktop.NetworkManager.VPN.Connection");
const QString kIp4Iface = QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
// Both the id written into the profile and the one findProfile looks for. With a different name,
// an existing profile would no longer be found and a second one would be added.
const QString kEntryName = QStringLiteral("Vantrel");
const int kCallTimeoutMs = 10000;

// NetworkManager's VPN connection states and the reasons it gives for a change.
enum VpnState : uint {
    // Compared with the raw number in the signal, so the values must stay equal to
    // NetworkManager's own.
    Prepare = 1,
    NeedAuth = 2,
    Connect = 3,
    IpConfigGet = 4,
    Activated = 5,
    Failed = 6,
    Down = 7
};
enum VpnReason : uint { NoSecrets = 9, LoginFailed = 10 };
// Active connection states from which the connection does not come back.
const uint kActiveDeactivating = 3;

// The result is compared with the service key of the plugin description files, so it must match
// their spelling exactly.
QString pluginService(RemoteAccess::Protocol protocol)
{
    return protocol == RemoteAccess::Protocol::L2tp ? QStringLiteral("org.freedesktop.NetworkManager.l2tp")
                                                    : QStringLiteral("org.freedesktop.NetworkManager.pptp");
}

QStringList pluginDirs()
{
    // A set variable replaces both default folders instead of adding to them: "/a::/b" gives just
    // /a and /b, as empty parts are dropped.
    const QString dirs = qEnvironmentVariable("VANTREL_NM_VPN_PLUGIN_DIRS");
    if (!dirs.isEmpty())
        return dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return { QStringLiteral("/usr/lib/NetworkManager/VPN"), QStringLiteral("/etc/NetworkManager/VPN") };
}

// The [VPN Connection] keys of a plugin's description file.
QMap<QString, QString> pluginKeys(const QString& path)
{
    // An unreadable file gives an empty map, the same as one without the section, so the caller
    // simply finds no matching service in it.
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section header switches collecting off again, so equal key names elsewhere
            // in the file do not overwrite these.
            inSection = line == QLatin1String("[VPN Connection]");
            continue;
        }
        // The first equals sign splits the line: "name=a=b" gives the key name and the value
        // "a=b". A line without one, or with nothing before it, is passed over.
        const int equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The profile carries only plain values: a host name or address, a login of the usual characters.
bool isPlainHost(const QString& host)
{
    // The lookahead limits the whole name to 253 characters; each label has 1 to 63 and begins and
    // ends with a letter or digit. "vpn-1.example" matches, "-vpn.example" does not.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]"
                       "{0,61}[A-Za-z0-9])?)*$"));
    // Dotted IPv4 addresses already match the name pattern. QHostAddress is consulted just for
    // texts with a colon, that is for IPv6.
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && !QHostAddress(host).isNull());
}

bool isPlainLogin(const QString& login)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._@+-]{1,128}$"));
    return plain.match(login).hasMatch();
}

QString currentUserName()
{
    // The entry lies in static storage that a later lookup may overwrite, so the name is copied
    // out at once. A user id without an entry gives an empty name.
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString reasonText(uint reason)
{
    // The position in the table is the reason's number, so the order matters: 9 is the missing
    // secrets and 10 the failed login, as in VpnReason.
    static const char* const texts[] = {
        "The reason for the VPN connection state change is unknown",
        "No reason was given for the VPN connection state change",
        "The VPN connection was disconnected by the user",
        "The VPN connection was disconnected because the underlying device was disconnected",
        "The service providing the VPN connection was stopped",
        "The IP configuration of the VPN connection was invalid",
        "The connection attempt to the VPN server timed out",
        "A timeout occurred while starting the service providing the VPN connection",
        "Starting the service providing the VPN connection failed",
        "Necessary secrets for the VPN connection were not provided",
        "Authentication to the VPN server failed",
        "The connection was deleted from the settings",
    };
    // Numbers past the end of the table, from 12 on, are shown as they are.
    if (reason < sizeof(texts) / sizeof(texts[0]))
        return QString::fromLatin1(texts[reason]);
    return QStringLiteral("The VPN connection ended for reason %1").arg(reason);
}

// Reads NetworkManager over a private connection to the system bus and follows its VPN state signal.
class NetworkManagerDialler : public QObject, public RemoteAccess
{
    Q_OBJECT

public:
    NetworkManagerDialler();
    ~NetworkManagerDialler() override;

    quint32 enumDevices(Protocol protocol, QList<Device>* devices) override;
    quint32 setEntryProperties(const Entry& entry) override;
    quint32 setCredentials(const QString& preSharedKey) override;
    quint32 setEntryDialParams(const QString& userName, const QString& password) override;
    quint32 dial(const DialCallback& callback, Handle* handle) override;
    bool connectStatus(const Handle& handle) override;
    bool linkStatistics(const Handle& handle, quint32* bytesReceived, quint32* bytesSent) override;
    QString errorString(quint32 error) const override;
    void hangUp(const Handle& handle) override;
    QString projectionAddress(const Handle& handle) override;

private slots:
    void onVpnStateChanged(uint state, uint reason, const QDBusMessage& message);

private:
    bool ensureBus();
    QDBusMessage call(const QString& path, const QString& iface, const QString& method,
                      const QVariantList& args = {}, bool quiet = false);
    bool property(const QString& path, const QString& iface, const QString& name, QVariant* value,
                  bool quiet = false);
    NmSettings profileSettings(bool withSecrets) const;
    quint32 writeProfile(bool withSecrets);
    QString findProfile(QString* uuid);
    QStringList addresses(const Handle& handle);
    void report(State state, quint32 error);

    // Qt's registry name for this object's private connection; the destructor needs it to
    // disconnect.
    QString busName_;
    QDBusConnection bus_ { QString() };
    // Set by the first attempt, whether or not it succeeded.
    bool busTried_ = false;
    // True once an entry has passed its checks, even if writing the profile then failed.
    bool haveEntry_ = false;
    Entry entry_;
    QString password_;
    QString preSharedKey_;
    // D-Bus path of the stored profile; looked up again by each write that reaches the bus, and
    // required by dial.
    QString profilePath_;
    QString uuid_;
    // Path of the connection activated last; signals from other paths are dropped.
    Handle active_;
    // Set only while a dial is under way. When it is null, state signals are ignored.
    DialCallback callback_;
    // The state reported last, which tells how far a dial got when it fails for a reason other
    // than the login.
    State lastState_ = State::OpenPort;
};

NetworkManagerDialler::NetworkManagerDialler()
{
    // connectToBus returns the existing connection when a name is already in use, so each object
    // takes a fresh number to get its own.
    static QAtomicInt serial;
    busName_ = QStringLiteral("vantrel-remote-access-%1").arg(serial.fetchAndAddRelaxed(1));
    // QtDBus can marshal and unpack these map types only after they are registered, so this comes
    // before any call.
    qDBusRegisterMetaType<NmSettings>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

NetworkManagerDialler::~NetworkManagerDialler()
{
    if (busTried_) {
        // Qt closes a connection only when no QDBusConnection refers to it any more, so the member
        // gives up its reference before the disconnect.
        bus_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(busName_);
    }
}

// The connection is opened on first use and kept; the state signal is subscribed to at once, so
// that it is in place before any dial.
bool NetworkManagerDialler::ensureBus()
{
    if (!busTried_) {
        // Set before the attempt, so a failure is remembered too: later calls return false at once
        // and the bus is not tried again by this object.
        busTried_ = true;
        const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS",
                                                     QStringLiteral("unix:path=/run/dbus/system_bus_socket"));
        bus_ = QDBusConnection::connectToBus(address, busName_);
        // The empty path subscribes to the signal from every VPN connection, because the path of a
        // future dial is not known yet. The slot does the filtering.
        if (bus_.isConnected())
            bus_.connect(kService, QString(), kVpnIface, QStringLiteral("VpnStateChanged"), this,
                         SLOT(onVpnStateChanged(uint, uint, QDBusMessage)));
        else
            qWarning() << "RemoteAccess: no system bus:" << bus_.lastError().message();
    }
    return bus_.isConnected();
}

// Needs an opened bus, so callers go through ensureBus first; dial relies on the profile path,
// which is set only after that. Failures come back as a message of another type, which callers
// must check before using the arguments. With quiet set, a failure that is expected is not logged.
QDBusMessage NetworkManagerDialler::call(const QString& path, const QString& iface, const QString& method,
                                         const QVariantList& args, bool quiet)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, iface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage && !quiet)
        qWarning() << "RemoteAccess:" << method << "on" << path << "failed:" << reply.errorName();
    return reply;
}

bool NetworkManagerDialler::property(const QString& path, const QString& iface, const QString& name,
                                     QVariant* value, bool quiet)
{
    // Get wraps the value in a D-Bus variant, which is unwrapped below. On failure the caller's
    // value stays untouched.
    const QDBusMessage reply = call(path, kPropertiesIface, QStringLiteral("Get"), { iface, name }, quiet);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    *value = reply.arguments().first().value<QDBusVariant>().variant();
    return true;
}

quint32 NetworkManagerDialler::enumDevices(Protocol protocol, QList<Device>* devices)
{
    devices->clear();
    if (!ensureBus())
        return ErrorNoSystemBus;
    // A bus that cannot answer is an error, whereas an absent NetworkManager is a normal result
    // with an empty list.
    const QDBusReply<bool> owned = bus_.interface()->isServiceRegistered(kService);
    if (!owned.isValid())
        return ErrorBusCall;
    if (!owned.value())
        return NoError; // no NetworkManager: no device
    const QString service = pluginService(protocol);
    for (const QString& dir : pluginDirs()) {
        const QDir folder(dir);
        for (const QString& file : folder.entryList({ QStringLiteral("*.name") }, QDir::Files, QDir::Name)) {
            const QMap<QString, QString> keys = pluginKeys(folder.filePath(file));
            // A description without a name key is listed under its file name.
            if (keys.value(QStringLiteral("service")) == service)
                devices->append({ keys.value(QStringLiteral("name"), file), QStringLiteral("vpn"), service });
        }
    }
    return NoError;
}

quint32 NetworkManagerDialler::setEntryProperties(const Entry& entry)
{
    // Checked before anything is stored, so a rejected entry leaves the previous one in place.
    if (!isPlainHost(entry.serverAddress) || !isPlainLogin(entry.userName))
        return ErrorInvalidValue;
    entry_ = entry;
    haveEntry_ = true;
    // A password given for an earlier entry must not be sent with the new one. The profile is
    // written without secrets until setEntryDialParams supplies the next password.
    password_.clear();
    return writeProfile(false);
}

quint32 NetworkManagerDialler::setCredentials(const QString& preSharedKey)
{
    // Kept in memory only. It reaches the profile with the next write that includes secrets, so it
    // has to be set before setEntryDialParams is called.
    preSharedKey_ = preSharedKey;
    return NoError;
}

quint32 NetworkManagerDialler::setEntryDialParams(const QString& userName, const QString& password)
{
    if (!haveEntry_)
        return ErrorNoEntry;
    if (!isPlainLogin(userName))
        return ErrorInvalidValue;
    // Replaces the login given with the entry; the write that follows sends the complete profile
    // again, now with the password.
    entry_.userName = userName;
    password_ = password;
    return writeProfile(true);
}

// The whole profile: written anew by every dial. Secrets go only into vpn.secrets with flags 0,
// which NetworkManager keeps in its root-only store and never hands out in GetSettings.
NmSettings NetworkManagerDialler::profileSettings(bool withSecrets) const
{
    const QString yes = QStringLiteral("yes");
    // The plugin data is a map of strings to strings, so switches are the text "yes" and are left
    // out when off, not written as booleans.
    QMap<QString, QString> data {
        { QStringLiteral("gateway"), entry_.serverAddress },
        { QStringLiteral("user"), entry_.userName },
        { QStringLiteral("password-flags"), QStringLiteral("0") },
    };
    // MS-CHAPv2 is demanded by refusing the other methods, which leaves it as the one still
    // allowed.
    if (entry_.requireMsChapV2) {
        for (const char* key : { "refuse-eap", "refuse-pap", "refuse-chap", "refuse-mschap" })
            data.insert(QString::fromLatin1(key), yes);
    }
    if (entry_.requireMaxEncryption) {
        data.insert(QStringLiteral("require-mppe"), yes);
        data.insert(QStringLiteral("require-mppe-128"), yes);
    }
    if (entry_.usePreSharedKey) {
        data.insert(QStringLiteral("ipsec-enabled"), yes);
        data.insert(QStringLiteral("ipsec-psk-flags"), QStringLiteral("0"));
    }
    QVariantMap vpn { { QStringLiteral("service-type"), entry_.device.service },
                      { QStringLiteral("data"), QVariant::fromValue(data) } };
    if (withSecrets) {
        QMap<QString, QString> secrets { { QStringLiteral("password"), password_ } };
        if (entry_.usePreSharedKey)
            secrets.insert(QStringLiteral("ipsec-psk"), preSharedKey_);
        vpn.insert(QStringLiteral("secrets"), QVariant::fromValue(secrets));
    }
    // uuid_ must already be filled in here, which writeProfile sees to before it builds the
    // settings.
    const QVariantMap connection {
        { QStringLiteral("id"), kEntryName },
        { QStringLiteral("uuid"), uuid_ },
        { QStringLiteral("type"), QStringLiteral("vpn") },
        { QStringLiteral("autoconnect"), false },
        // Only this user sees and uses the profile.
        { QStringLiteral("permissions"), QStringList { QStringLiteral("user:%1:").arg(currentUserName()) } },
    };
    // The flag has the opposite sense: with remoteDefaultGateway true, never-default is false and
    // the link may carry the default route.
    const QVariantMap ipv4 { { QStringLiteral("method"), QStringLiteral("auto") },
                             { QStringLiteral("never-default"), !entry_.remoteDefaultGateway } };
    return { { QStringLiteral("connection"), connection },
             { QStringLiteral("vpn"), vpn },
             { QStringLiteral("ipv4"), ipv4 } };
}

QString NetworkManagerDialler::findProfile(QString* uuid)
{
    // NetworkManager lists paths without names, so the settings of one profile after another are
    // fetched, a blocking call for each, until the id matches.
    const QDBusMessage list = call(kSettingsPath, kSettingsIface, QStringLiteral("ListConnections"));
    if (list.type() != QDBusMessage::ReplyMessage || list.arguments().isEmpty())
        return QString();
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(list.arguments().first());
    for (const QDBusObjectPath& path : paths) {
        const QDBusMessage reply = call(path.path(), kProfileIface, QStringLiteral("GetSettings"));
        // A profile whose settings cannot be read is skipped, so that it does not end the search.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const auto settings = qdbus_cast<NmSettings>(reply.arguments().first());
        const QVariantMap connection = settings.value(QStringLiteral("connection"));
        // The uuid is handed back only on a match; otherwise the caller's value remains as it was.
        if (connection.value(QStringLiteral("id")).toString() == kEntryName) {
            *uuid = connection.value(QStringLiteral("uuid")).toString();
            return path.path();
        }
    }
    return QString();
}

quint32 NetworkManagerDialler::writeProfile(bool withSecrets)
{
    if (!ensureBus())
        return ErrorNoSystemBus;
    // Searched anew at each write, since the profile may have been deleted or added outside this
    // object. This also sets uuid_ to the stored profile's, which the settings must repeat.
    profilePath_ = findProfile(&uuid_);
    // Empty only when no profile was found and none was written before. If a known profile has
    // been deleted meanwhile, its old uuid is used again for the new one.
    if (uuid_.isEmpty())
        uuid_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QVariant settings = QVariant::fromValue(profileSettings(withSecrets));
    if (!profilePath_.isEmpty()) {
        // Update replaces the stored settings instead of merging into them, which is why the whole
        // profile is sent.
        const QDBusMessage reply = call(profilePath_, kProfileIface, QStringLiteral("Update"), { settings });
        return reply.type() == QDBusMessage::ReplyMessage ? NoError : ErrorBusCall;
    }
    const QDBusMessage reply
        = call(kSettingsPath, kSettingsIface, QStringLiteral("AddConnection"), { settings });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ErrorBusCall;
    profilePath_ = reply.arguments().first().value<QDBusObjectPath>().path();
    return NoError;
}

// The state signal is subscribed to from the first use of the bus. The activation call blocks
// without serving events, so no state of the new connection is handled before its path is known.
quint32 NetworkManagerDialler::dial(const DialCallback& callback, Handle* handle)
{
    if (profilePath_.isEmpty())
        return ErrorNoEntry;
    // The two "/" paths stand for no particular device and no specific object, leaving the choice
    // to NetworkManager.
    const QVariantList args { QVariant::fromValue(QDBusObjectPath(profilePath_)),
                              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
                              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))) };
    const QDBusMessage reply = call(kManagerPath, kService, QStringLiteral("ActivateConnection"), args);
    // After a failure the bus is asked whether NetworkManager is there at all, to tell a refused
    // call from a service that is not running.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return bus_.interface()->isServiceRegistered(kService).value() ? ErrorBusCall : ErrorServiceUnknown;
    // The dial's state is replaced only after a successful activation, so a failed call leaves the
    // earlier handle and callback as they were.
    active_ = reply.arguments().first().value<QDBusObjectPath>().path();
    callback_ = callback;
    lastState_ = State::OpenPort;
    *handle = active_;
    return NoError;
}

void NetworkManagerDialler::report(State state, quint32 error)
{
    lastState_ = state;
    // Works on a copy, because the member is cleared before the call. The callback may then start
    // another dial, whose new callback_ is not wiped out afterwards.
    const DialCallback callback = callback_;
    if (state == State::Connected || error != NoError)
        callback_ = nullptr; // the dial has ended; the held link is watched by its status
    callback(state, error);
}

// Maps NetworkManager's VPN states onto dial states; states of other connections are ignored.
void NetworkManagerDialler::onVpnStateChanged(uint state, uint reason, const QDBusMessage& message)
{
    // No callback means that no dial is waiting: it has ended, was hung up or has not begun.
    if (!callback_ || message.path() != active_)
        return;
    switch (state) {
    case Prepare:
        report(State::OpenPort, NoError);
        break;
    case NeedAuth:
        report(State::Authenticate, NoError);
        break;
    case Connect:
        report(State::ConnectDevice, NoError);
        break;
    case IpConfigGet:
        report(State::AuthProject, NoError);
        break;
    case Activated:
        report(State::Connected, NoError);
        break;
    case Failed:
    case Down: {
        // Reason 10 gives Authenticate with ErrorDialBase + 10. Reason 6 after Connect gives
        // ConnectDevice, the state reported last, with ErrorDialBase + 6; errorString subtracts
        // the base again to find the text.
        const bool authentication = reason == NoSecrets || reason == LoginFailed;
        report(authentication ? State::Authenticate : lastState_, ErrorDialBase + reason);
        break;
    }
    default:
        break;
    }
}

bool NetworkManagerDialler::connectStatus(const Handle& handle)
{
    QVariant state;
    // Read quietly, as a vanished object is expected here and would otherwise be logged each time
    // the status is asked for.
    if (handle.isEmpty() || !ensureBus()
        || !property(handle, kActiveIface, QStringLiteral("State"), &state, true))
        return false; // the active connection object is gone: the usual end of a link
    // States below 3 count as up, so a connection that is still being activated gives true as
    // well.
    return state.toUInt() < kActiveDeactivating;
}

QStringList NetworkManagerDialler::addresses(const Handle& handle)
{
    // Takes two steps: the active connection names its IPv4 configuration object, and that object
    // holds the addresses.
    QVariant config;
    if (handle.isEmpty() || !ensureBus()
        || !property(handle, kActiveIface, QStringLiteral("Ip4Config"), &config))
        return {};
    const QString configPath = config.value<QDBusObjectPath>().path();
    QVariant data;
    // "/" is how D-Bus writes "no object": the link has no IPv4 configuration to read.
    if (configPath.isEmpty() || configPath == QLatin1String("/")
        || !property(configPath, kIp4Iface, QStringLiteral("AddressData"), &data))
        return {};
    QStringList result;
    // The list of maps arrives still packed in a QDBusArgument and has to be cast to the
    // registered type.
    for (const QVariantMap& address : qdbus_cast<QList<QVariantMap>>(data.value<QDBusArgument>()))
        result << address.value(QStringLiteral("address")).toString();
    return result;
}

// The interface that carries one of the addresses.
QString interfaceWithAddress(const QStringList& addresses)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    QString name;
    for (ifaddrs* it = list; it && name.isEmpty(); it = it->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before the
        // family is read.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        // Compared as text, since the addresses from NetworkManager are strings too. The first
        // match ends the loop.
        if (addresses.contains(QHostAddress(it->ifa_addr).toString()))
            name = QString::fromLocal8Bit(it->ifa_name);
    }
    freeifaddrs(list);
    return name;
}

bool readCounter(const QString& path, quint32* value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    // Parsed as 64 bits and then cut to the low 32, so the count wraps: 4294967301 bytes are
    // reported as 5. Text that is not a number stores 0 and returns false.
    const qulonglong count = file.readAll().trimmed().toULongLong(&ok);
    *value = static_cast<quint32>(count); // the link reports 32-bit counters
    return ok;
}

bool NetworkManagerDialler::linkStatistics(const Handle& handle, quint32* bytesReceived, quint32* bytesSent)
{
    // NetworkManager supplies the addresses and the system's interface list turns them into a
    // name, under which the kernel's counters are found.
    const QString name = interfaceWithAddress(addresses(handle));
    // The name becomes one folder of the path below, so a slash or a leading dot, which could lead
    // elsewhere, is refused.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return false;
    const QString root = qEnvironmentVariable("VANTREL_SYSFS_NET", QStringLiteral("/sys/class/net"));
    const QString dir = root + QLatin1Char('/') + name + QStringLiteral("/statistics/");
    // The sent counter is read only if the received one was; after a false result the two outputs
    // may be partly written.
    return readCounter(dir + QStringLiteral("rx_bytes"), bytesReceived)
        && readCounter(dir + QStringLiteral("tx_bytes"), bytesSent);
}

QString NetworkManagerDialler::errorString(quint32 error) const
{
    switch (error) {
    case NoError:
        return QStringLiteral("No error");
    case ErrorNoSystemBus:
        return QStringLiteral("The system bus cannot be reached");
    case ErrorBusCall:
        return QStringLiteral("A call to NetworkManager failed");
    case ErrorInvalidValue:
        return QStringLiteral("The server address or the login is not valid");
    case ErrorNoEntry:
        return QStringLiteral("The connection profile has not been written");
    case ErrorServiceUnknown:
        return QStringLiteral("NetworkManager is not running");
    default:
        if (error >= ErrorDialBase)
            return reasonText(error - ErrorDialBase);
        return QStringLiteral("Unknown error %1").arg(error);
    }
}

void NetworkManagerDialler::hangUp(const Handle& handle)
{
    // Cleared before the deactivation call, so the Down signal that follows is not reported as a
    // failed dial.
    if (handle == active_)
        callback_ = nullptr; // a hung-up dial reports nothing more
    if (handle.isEmpty() || !ensureBus())
        return;
    // The reply is not examined: a failure is just logged, and the caller learns the link's real
    // state from connectStatus.
    call(kManagerPath, kService, QStringLiteral("DeactivateConnection"),
         { QVariant::fromValue(QDBusObjectPath(handle)) });
}

QString NetworkManagerDialler::projectionAddress(const Handle& handle)
{
    // The first address is the link's own; without any, value(0) gives an empty string.
    return addresses(handle).value(0);
}

} // namespace

std::unique_ptr<RemoteAccess> RemoteAccess::create()
{
    // Does not touch the bus yet, so an unreachable bus shows up as an error of the first method
    // that needs it.
    return std::make_unique<NetworkManagerDialler>();
}

#include "RemoteAccess.moc"
