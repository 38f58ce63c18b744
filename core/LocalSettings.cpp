#include "core/LocalSettings.h"

#include "core/SettingsKeys.h"
#include "platform/DataProtection.h"
#include "platform/PrivateFile.h"

#include <QDebug>
#include <QSettings>

namespace {

// Strict Base64: a plain value that merely looks like Base64 must not be mistaken for a sealed one.
std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

} // namespace

LocalSettings::LocalSettings()
    : QObject(nullptr)
{
    settings_ = new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                              QStringLiteral("Vantrel"));
    // The file holds secrets: it exists with owner-only access before the first value is written,
    // and the atomic rewrites of QSettings keep the mode of the file they replace.
    if (!PrivateFile::ensure(settings_->fileName()))
        qWarning() << "Cannot restrict access to the settings file" << settings_->fileName();
    if (!settings_->value(settingsKeys::rememberUser, false).toBool())
        setDefaults();
}

LocalSettings::~LocalSettings()
{
    delete settings_;
}

std::shared_ptr<LocalSettings> LocalSettings::instance()
{
    static std::shared_ptr<LocalSettings> theInstance(new LocalSettings);
    return theInstance;
}

QVariant LocalSettings::value(const QString& key) const
{
    const QVariant stored = settings_->value(key);
    if (!stored.isValid())
        return stored;
    if (key == settingsKeys::password)
        return unprotectPassword(stored.toString());
    if (key == settingsKeys::cachedKeys) {
        const QByteArray bytes = stored.toByteArray();
        if (bytes.isEmpty())
            return QByteArray();
        if (const auto sealed = decodeBase64(bytes)) {
            if (const auto plain = DataProtection::unprotect(*sealed))
                return *plain;
        }
        return bytes; // written in plain by an earlier version
    }
    return stored;
}

void LocalSettings::setValue(const QString& key, const QVariant& value)
{
    write(key, value);
    sync();
}

void LocalSettings::write(const QString& key, const QVariant& value)
{
    if (key == settingsKeys::password) {
        settings_->setValue(key, protectPassword(value.toString()));
    } else if (key == settingsKeys::cachedKeys) {
        const QByteArray plain = value.toByteArray();
        QString text;
        if (!plain.isEmpty()) {
            if (const auto sealed = DataProtection::protect(plain))
                text = QString::fromLatin1(sealed->toBase64());
            else
                qWarning() << "Cannot protect the cached keys; they are not stored";
        }
        settings_->setValue(key, text);
    } else {
        settings_->setValue(key, value);
    }
}

void LocalSettings::sync()
{
    settings_->sync();
    PrivateFile::restrict(settings_->fileName());
}

void LocalSettings::setDefaults()
{
    using namespace settingsKeys;
    const QString empty;
    write(login, empty);
    write(password, empty);
    write(rememberUser, false);
    write(autoConnectOnStart, false);
    write(launchOnStart, false);
    write(advProtocol, QStringLiteral("tcp"));
    write(favoriteServersTcp, empty);
    write(favoriteServersUdp, empty);
    write(favoriteServersSsl, empty);
    write(lastLocationId, empty);
    write(cachedServers, empty);
    write(cachedCertif, empty);
    write(cachedUsers, empty);
    write(killConnect, false);
    write(flag, 1);
    write(iPv6LeakProtect, true);
    write(allowLocalDevices, false);
    write(changeTimezone, false);
    write(vpnLogin, empty);
    sync();
}

bool LocalSettings::flagBit0() const
{
    return (settings_->value(settingsKeys::flag, 0).toInt() & 1) != 0;
}

void LocalSettings::setFlagBit0(bool on)
{
    int flags = settings_->value(settingsKeys::flag, 0).toInt();
    flags = on ? (flags | 1) : (flags & ~1);
    setValue(settingsKeys::flag, flags);
}

QString LocalSettings::protectPassword(const QString& password)
{
    if (password.isEmpty())
        return {};
    const auto sealed = DataProtection::protect(password.toUtf8());
    if (!sealed) {
        // Better to lose the password than to keep it in the clear.
        qWarning() << "Cannot protect a password; it is not stored";
        return {};
    }
    return QString::fromLatin1(sealed->toBase64());
}

QString LocalSettings::unprotectPassword(const QString& text)
{
    if (text.isEmpty())
        return text;
    const auto sealed = decodeBase64(text.toLatin1());
    if (!sealed)
        return text;
    const auto plain = DataProtection::unprotect(*sealed);
    return plain ? QString::fromUtf8(*plain) : text;
}

QStringList LocalSettings::toStringList(const QVariant& value)
{
    const QStringList list = value.toStringList();
    if (list.size() == 1 && list.first().isEmpty())
        return {};
    return list;
}

QString LocalSettings::fileName() const
{
    return settings_->fileName();
}
