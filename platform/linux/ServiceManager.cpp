#include "platform/ServiceManager.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDebug>
#include <QRegularExpression>

// systemd over the system bus: no shell and no systemctl, so the name reaches the manager as one
// argument and nothing else.
namespace {
const QString kService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnitInterface = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// systemd refuses longer unit names.
constexpr int kMaxUnitName = 255;

// Whether the loaded unit at path is active; false also when it cannot be told.
bool isActive(const QDBusConnection& bus, const QString& unitPath)
{
    QDBusInterface properties(kService, unitPath, kPropertiesInterface, bus);
    const QDBusReply<QDBusVariant> state
        = properties.call(QStringLiteral("Get"), kUnitInterface, QStringLiteral("ActiveState"));
    return state.isValid() && state.value().variant().toString() == QLatin1String("active");
}

} // namespace

bool ServiceManager::isAcceptedName(const QString& unitName)
{
    static const QRegularExpression form(QStringLiteral("\\A[A-Za-z0-9_.-]+\\.service\\z"));
    return unitName.size() <= kMaxUnitName && form.match(unitName).hasMatch();
}

bool ServiceManager::ensureStarted(const QString& unitName)
{
    if (!isAcceptedName(unitName)) {
        qWarning() << "ServiceManager: refused unit name" << unitName;
        return false;
    }
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qWarning() << "ServiceManager: no system bus:" << bus.lastError().message();
        return false;
    }
    QDBusInterface manager(kService, kManagerPath, kManagerInterface, bus);
    // A unit that is not loaded has no object yet; starting it loads it.
    const QDBusReply<QDBusObjectPath> unit = manager.call(QStringLiteral("GetUnit"), unitName);
    if (unit.isValid() && isActive(bus, unit.value().path()))
        return true;
    const QDBusReply<QDBusObjectPath> job
        = manager.call(QStringLiteral("StartUnit"), unitName, QStringLiteral("replace"));
    if (!job.isValid()) {
        qWarning() << "ServiceManager: starting" << unitName << "refused:" << job.error().message();
        return false;
    }
    return true;
}
