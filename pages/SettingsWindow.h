#pragma once

#include "ui_SettingsWindow.h"

#include <QList>
#include <QTranslator>
#include <QWidget>

// The settings page: interface language, VPN protocol, start-up and protection options. The
// options are stored when the page is left by its back button; a language takes effect at once.
// The page owns the application's one translator.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);
    ~SettingsWindow() override;

    void setVersion(const QString& version);
    // Selects the stored language, else the system's, else English, and so installs it.
    void selectLanguage();
    // Shows the stored options; protocolIds are the protocols the current servers offer.
    void loadSettings(const QList<int>& protocolIds);
    // 0: Lite mode (no protection options), 1: Full mode. Then shows the page.
    void showSettings(int mode);
    void setOptionsEnabled(bool enabled);
    static void resetSettings();

signals:
    void back();
    void changed();

public slots:
    void onSave();
    void onProtoChanged();
    void onLanguageChange(int index);

private:
    void initUi();
    void setProtocols(const QList<int>& protocolIds);
    void saveSettings();

    Ui_SettingsWindow ui;
    QTranslator translator;
    QList<int> protocols;
};
