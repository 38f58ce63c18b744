/*
 * Defines the key names of the settings store as shared constants, each with a text equal to its
 * own identifier. The list at the end copies them, so it has to stay below them, where they are
 * already initialised. Being inline, each constant is one object for the whole program, however
 * many sources include it. The text is what identifies a stored value: after changing it, a value
 * saved under the old text is no longer found.
 */
#pragma once

#include <QString>
#include <QStringList>

// Names under which the settings store keeps its values. Callers use these constants only.
namespace settingsKeys {
inline const QString autoConnectOnStart = QStringLiteral("autoConnectOnStart");
inline const QString launchOnStart = QStringLiteral("launchOnStart");
inline const QString login = QStringLiteral("login");
inline const QString password = QStringLiteral("password");
inline const QString advProtocol = QStringLiteral("advProtocol");
inline const QString lastLocationId = QStringLiteral("lastLocationId");
inline const QString rememberUser = QStringLiteral("rememberUser");
// Five separate names, down to cachedUsers: storing a value under one leaves the other four as
// they are.
inline const QString cachedServers = QStringLiteral("cachedServers");
inline const QString cachedConfig = QStringLiteral("cachedConfig");
inline const QString cachedCertif = QStringLiteral("cachedCertif");
inline const QString cachedKeys = QStringLiteral("cachedKeys");
inline const QString cachedUsers = QStringLiteral("cachedUsers");
// Three separate names, ending in Tcp, Udp and Ssl, so a value kept under one is not found under
// the others.
inline const QString favoriteServersTcp = QStringLiteral("favoriteServersTcp");
inline const QString favoriteServersUdp = QStringLiteral("favoriteServersUdp");
inline const QString favoriteServersSsl = QStringLiteral("favoriteServersSsl");
inline const QString killConnect = QStringLiteral("killConnect");
inline const QString flag = QStringLiteral("flag");
inline const QString iPv6LeakProtect = QStringLiteral("iPv6LeakProtect");
inline const QString allowLocalDevices = QStringLiteral("allowLocalDevices");
inline const QString changeTimezone = QStringLiteral("changeTimezone");
inline const QString language = QStringLiteral("language");
// The list below is written out by hand, so a new constant does not join it by itself and has to
// be added there too.
inline const QString vpnLogin = QStringLiteral("vpnLogin");

// All keys in table order.
inline const QStringList all = { autoConnectOnStart,
                                 launchOnStart,
                                 login,
                                 password,
                                 advProtocol,
                                 lastLocationId,
                                 rememberUser,
                                 cachedServers,
                                 cachedConfig,
                                 cachedCertif,
                                 cachedKeys,
                                 cachedUsers,
                                 favoriteServersTcp,
                                 favoriteServersUdp,
                                 favoriteServersSsl,
                                 killConnect,
                                 flag,
                                 iPv6LeakProtect,
                                 allowLocalDevices,
                                 changeTimezone,
                                 language,
                                 vpnLogin };
} // namespace settingsKeys
