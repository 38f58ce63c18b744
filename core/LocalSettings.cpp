#include "core/LocalSettings.h"

#include "core/SettingsFileCheck.h"
#include "core/SettingsKeys.h"
#include "platform/DataProtection.h"
#include "platform/PrivateFile.h"
#include "platform/SettingsFile.h"

#include <QDebug>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Strict Base64: a plain value that merely looks like Base64 must not be mistaken for a sealed one.
std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

// A store that keeps its values in memory only: it reads nothing and cannot write.
bool readNothing(QIODevice&, QSettings::SettingsMap&)
{
    return true;
}

bool writeNothing(QIODevice&, const QSettings::SettingsMap&)
{
    return false;
}

} // namespace

LocalSettings::LocalSettings()
    : QObject(nullptr)
    , path_(SettingsFile::path(QStringLiteral("Drovik"), QStringLiteral("Vantrel")))
{
    settings_ = openChecked();
    // The file holds secrets: it exists with owner-only access before the first value is written,
    // and the atomic rewrites of QSettings keep the mode of the file they replace.
    if (!PrivateFile::ensure(settings_->fileName()))
        qWarning() << "Cannot restrict access to the settings file" << settings_->fileName();
    if (!settings_->value(settingsKeys::rememberUser, false).toBool())
        setDefaults();
}

// A damaged file must never stop the program: it is checked before Qt reads it, and one that
// fails the check, or that Qt's reader then finds malformed, is set aside.
QSettings* LocalSettings::openChecked()
{
    QString problem = SettingsFileCheck::problem(path_);
    if (problem.isEmpty()) {
        // The file itself, not Qt's look-up by name, which would also read the organisation's and
        // the system's files.
        auto* store = new QSettings(path_, QSettings::IniFormat);
        store->allKeys(); // reads every section, so that the status covers the whole file
        if (store->status() != QSettings::FormatError)
            return store;
        delete store;
        problem = QStringLiteral("is not in the settings format");
    }
    return setAside(problem);
}

QSettings* LocalSettings::setAside(const QString& problem)
{
    const QString kept = SettingsFileCheck::keepAside(path_);
    if (!kept.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Settings file %1 %2: kept as %3, starting from defaults")
                                    .arg(path_, problem, kept);
        return new QSettings(path_, QSettings::IniFormat);
    }
    qWarning().noquote() << QStringLiteral(
                                "Settings file %1 %2 and cannot be set aside: starting from defaults, "
                                "and nothing set in this run can be kept")
                                .arg(path_, problem);
    static const QSettings::Format memoryOnly
        = QSettings::registerFormat(QStringLiteral("unsaved"), readNothing, writeNothing);
    scratch_ = std::make_unique<QTemporaryDir>();
    return new QSettings(scratch_->filePath(QStringLiteral("Vantrel.unsaved")), memoryOnly);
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
    sync(key);
}

void LocalSettings::setValues(const QList<QPair<QString, QVariant>>& values)
{
    if (values.isEmpty())
        return;
    QStringList keys;
    for (const auto& entry : values) {
        write(entry.first, entry.second);
        keys << entry.first;
    }
    sync(keys.join(QStringLiteral(", ")));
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

// QSettings writes through a temporary file, so a failed write leaves the last good file as it
// was.
void LocalSettings::sync(const QString& what)
{
    if (writeFailing_)
        reopen();
    settings_->sync();
    PrivateFile::restrict(settings_->fileName());
    const bool written = settings_->status() == QSettings::NoError;
    if (written != writeFailing_)
        return;
    writeFailing_ = !written;
    if (writeFailing_) {
        failureTold_ = false;
        qWarning().noquote()
            << QStringLiteral("Settings cannot be written to %1 (storing %2): values set from now on are "
                              "kept in memory until a write goes through")
                   .arg(path_, what);
    } else {
        qDebug().noquote() << QStringLiteral("Settings are written to %1 again").arg(path_);
    }
}

// A store object keeps the first error it met for good. A fresh one on the same file shares the
// values not written yet (and writes them as it opens), so its status tells whether this write
// went through.
void LocalSettings::reopen()
{
    auto* fresh = new QSettings(settings_->fileName(), settings_->format());
    delete settings_;
    settings_ = fresh;
}

bool LocalSettings::takeUntoldWriteFailure()
{
    if (!writeFailing_ || failureTold_)
        return false;
    failureTold_ = true;
    return true;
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
    sync(QStringLiteral("the defaults"));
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
