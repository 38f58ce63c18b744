/*
 * Moves the settings between LocalSettings and the widgets, and switches the interface language.
 * loadSettings() fills the widgets, showSettings() adapts the page to a mode, and the back button
 * saves before it leaves. A new language takes effect at once, not on saving: onLanguageChange()
 * swaps the translator, retranslates the page and refills the protocol list. Call loadSettings()
 * before showSettings(), because the latter reads the kill switch box.
 */
#include "pages/SettingsWindow.h"

#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/UnsavedChangeWarning.h"
#include "core/VpnProtocol.h"
#include "pages/RowHeightDelegate.h"
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>

namespace {

struct Language
{
    const char* code;
    const char* name; // UTF-8, shown untranslated
};

// The code serves as item data, as the stored setting and as the end of the translation's file
// name, so a changed code no longer matches what users have stored.
const Language kLanguages[] = {
    { "ar", "عربي" },     { "de", "Deutsch" },     { "en", "English" },   { "es", "Espanol" },
    { "fr", "Français" }, { "hi", "हिन्दी" },       { "it", "Italiano" },  { "ja", "日本人" },
    { "ko", "한국인" },   { "pl", "Polski" },      { "pt", "Português" }, { "ru", "Русский" },
    { "tr", "Türk" },     { "uk", "Український" }, { "vi", "Việt nam" },  { "zh_CN", "简体中文" },
};

bool storedFlag(const QString& key)
{
    // A stored bool reads as the text "true" whether it comes back as a bool or as a string; a
    // missing value or any other text counts as off.
    return LocalSettings::instance()->value(key).toString() == QLatin1String("true");
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    initUi();
}

// The translator takes itself out of the application when it is destroyed.
SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::initUi()
{
    // The combo box does not own its delegate, so the parent given here is what deletes it.
    ui.cbProto->setItemDelegate(new RowHeightDelegate(ui.cbProto));

    connect(ui.pbBack, &QPushButton::clicked, this, &SettingsWindow::onSave);
    // clicked is not emitted by setChecked(), so loading the stored values does not report the
    // check boxes as changed.
    connect(ui.cbAutoconnectOnStart, &QCheckBox::clicked, this, &SettingsWindow::changed);
    connect(ui.cbLaunchOnStart, &QCheckBox::clicked, this, &SettingsWindow::changed);
    connect(ui.cbProto, qOverload<int>(&QComboBox::currentIndexChanged), this, &SettingsWindow::changed);
    connect(ui.cbKillSwitch, &QCheckBox::clicked, this, &SettingsWindow::changed);
    connect(ui.cbAllowLocalDevices, &QCheckBox::clicked, this, &SettingsWindow::changed);
    connect(ui.cbChangeTimezone, &QCheckBox::clicked, this, &SettingsWindow::changed);
    connect(ui.cbLanguage, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SettingsWindow::onLanguageChange);

    // Hidden until showSettings(1) finds the kill switch checked.
    ui.cbAllowLocalDevices->hide();
    ui.lbAllowLocalDesc->hide();
    ui.lbTimezoneDesc->setIndent(5);
    ui.lbKillSwitchDesc->setIndent(5);
    ui.lbAllowLocalDesc->setIndent(5);

    ui.cbLanguage->setItemDelegate(new RowHeightDelegate(ui.cbLanguage));
    // The first entry becomes current as it is added, which installs its translation once.
    for (const Language& language : kLanguages)
        ui.cbLanguage->addItem(QString::fromUtf8(language.name), QString::fromLatin1(language.code));
}

void SettingsWindow::setVersion(const QString& version)
{
    ui.lbAppVersion->setText(version);
}

// Tries the stored code, then the system language, then English. A system locale "de_AT" is cut to
// "de" and finds Deutsch; "C" becomes "c", matches nothing and ends at English.
void SettingsWindow::selectLanguage()
{
    const QString stored = LocalSettings::instance()->value(settingsKeys::language).toString();
    int index = ui.cbLanguage->findData(stored, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        const QString system = QLocale::system().name().split(QLatin1Char('_')).first().toLower();
        index = ui.cbLanguage->findData(system, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    if (index < 0)
        index = ui.cbLanguage->findData(QStringLiteral("en"), Qt::UserRole, Qt::MatchExactly);
    // Selecting the entry that is already current emits nothing, so the translation is not loaded
    // again.
    ui.cbLanguage->setCurrentIndex(index);
}

void SettingsWindow::loadSettings(const QList<int>& protocolIds)
{
    ui.cbLaunchOnStart->setChecked(storedFlag(settingsKeys::launchOnStart));
    ui.cbAutoconnectOnStart->setChecked(storedFlag(settingsKeys::autoConnectOnStart));
    ui.cbKillSwitch->setChecked(storedFlag(settingsKeys::killConnect));
    ui.cbAllowLocalDevices->setChecked(storedFlag(settingsKeys::allowLocalDevices));
    ui.cbChangeTimezone->setChecked(storedFlag(settingsKeys::changeTimezone));

    // Detached while the list is refilled; the connect below then leaves a single connection
    // however often this runs.
    disconnect(ui.cbProto, qOverload<int>(&QComboBox::currentIndexChanged), this,
               &SettingsWindow::onProtoChanged);
    setProtocols(protocolIds);
    ui.cbProto->setCurrentIndex(0);
    const QString stored = LocalSettings::instance()->value(settingsKeys::advProtocol).toString();
    for (int i = 0; i < ui.cbProto->count(); ++i) {
        const QString code = ui.cbProto->itemData(i).toString();
        if (!code.isEmpty() && code == stored) {
            ui.cbProto->setCurrentIndex(i);
            break;
        }
    }
    connect(ui.cbProto, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SettingsWindow::onProtoChanged);

    // A change of language here runs onLanguageChange(), which refills the protocol list and keeps
    // the selection made above.
    selectLanguage();
}

void SettingsWindow::showSettings(int mode)
{
    // A mode other than 0 or 1 shows the page with the visibility as it was.
    if (mode == 0) {
        ui.cbKillSwitch->hide();
        ui.lbKillSwitchDesc->hide();
        ui.cbAllowLocalDevices->hide();
        ui.lbAllowLocalDesc->hide();
    } else if (mode == 1) {
        ui.cbKillSwitch->show();
        ui.lbKillSwitchDesc->show();
        // After a Lite session hid them, the local-devices option follows the kill switch again.
        ui.cbAllowLocalDevices->setVisible(ui.cbKillSwitch->isChecked());
        ui.lbAllowLocalDesc->setVisible(ui.cbKillSwitch->isChecked());
    }
    show();
}

void SettingsWindow::setOptionsEnabled(bool enabled)
{
    ui.cbAutoconnectOnStart->setEnabled(enabled);
    ui.cbLaunchOnStart->setEnabled(enabled);
    ui.cbAllowLocalDevices->setEnabled(enabled);
    ui.cbChangeTimezone->setEnabled(enabled);
}

void SettingsWindow::resetSettings()
{
    LocalSettings::instance()->setDefaults();
    // The defaults say "do not launch on startup"; an entry left from before would start the
    // program with the session while the page shows the option off.
    Autostart::disable();
}

void SettingsWindow::onSave()
{
    // Saved first, so a receiver of back() already reads the new values.
    saveSettings();
    emit back();
}

void SettingsWindow::onProtoChanged() { }

void SettingsWindow::onLanguageChange(int)
{
    // Removing also when empty: a translator whose file did not load is still installed.
    QCoreApplication::removeTranslator(&translator);
    const QString code = ui.cbLanguage->currentData().toString();
    if (!translator.load(QStringLiteral(":/translations/Vantrel_") + code))
        qDebug() << "No translation for" << code;
    QCoreApplication::installTranslator(&translator);

    ui.retranslateUi(this);

    // setProtocols() clears the list, which loses the selection; the index still fits afterwards
    // because the same ids give the same rows.
    const int current = ui.cbProto->currentIndex();
    setProtocols(protocols);
    ui.cbProto->setCurrentIndex(current);
}

void SettingsWindow::setProtocols(const QList<int>& protocolIds)
{
    // Kept for the refill on a language change, which passes this very list back in.
    protocols = protocolIds;
    ui.cbProto->clear();
    // Rows come in the order of the table, which ends at id -1, not in the order of protocolIds;
    // an id the table lacks adds nothing.
    for (const VpnProtocol* row = vpnProtocols(); row->id != -1; ++row) {
        if (protocolIds.contains(row->id))
            ui.cbProto->addItem(row->translatedTitle(), row->code);
    }
}

void SettingsWindow::saveSettings()
{
    qDebug() << "saveSettings()";
    const auto settings = LocalSettings::instance();
    const QString protocol = ui.cbProto->currentData().toString();
    settings->setValue(settingsKeys::autoConnectOnStart, ui.cbAutoconnectOnStart->isChecked());
    settings->setValue(settingsKeys::launchOnStart, ui.cbLaunchOnStart->isChecked());
    settings->setValue(settingsKeys::advProtocol, protocol);
    settings->setValue(settingsKeys::killConnect, ui.cbKillSwitch->isChecked());
    // Has no widget on this page: each save stores true.
    settings->setValue(settingsKeys::iPv6LeakProtect, true);
    settings->setValue(settingsKeys::allowLocalDevices, ui.cbAllowLocalDevices->isChecked());
    settings->setValue(settingsKeys::changeTimezone, ui.cbChangeTimezone->isChecked());
    settings->setValue(settingsKeys::language, ui.cbLanguage->currentData().toString());
    qDebug() << "Protocol:" << protocol;
    warnIfChangeNotSaved(this);

    // Runs on each save, even when the box was not touched, to bring the startup entry in line
    // with the stored setting.
    if (ui.cbLaunchOnStart->isChecked())
        Autostart::enable(QCoreApplication::applicationFilePath());
    else
        Autostart::disable();
}
