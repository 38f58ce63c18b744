#pragma once

#include "api/NetworkManager.h"
#include "core/ServerIdentif.h"
#include "ui/ConnectWindowHost.h"
#include "ui_MainWindow.h"
#include "updater/UpdateInstaller.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class AccountWindow;
class ConnectWindow;
class LoginWindow;
class ProgressDlg;
class QTimer;
class ReachabilityQt;
class SelectionAccountWindow;
class ServerListWindow;
class SettingsWindow;
class SoftwareUpdater;
class SubscriptionPurchaseWindow;
class SystemTray;

// The application's only top-level window: it owns every page, shows one at a time, keeps a fixed
// size of 340 x 500 and runs the sign-in flow.
class MainWindow : public QMainWindow, public ConnectWindowHost
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainWindow() override;

    void showStartPage();

    // What the connect screen asks of its owner.
    QByteArray getConfig(const QString& id) override;
    QByteArray getCertificate(const QString& id) override;
    QByteArray getKey(const QString& id) override;
    void setTrayConnected(bool balloon) override;
    void setTrayDisconnected(bool balloon) override;
    void setTrayConnecting() override;
    void setTrayLocation(const QString& name) override;

    // The tray is built on first access (at start, right after the window is shown).
    SystemTray* tray();
    // Pages other than the settings page and the connect screen are built when first needed, so
    // that the window appears without paying for pages the user may never open; each accessor
    // builds its page.
    LoginWindow* loginWindow();
    ConnectWindow* connectWindow();
    SettingsWindow* settingsWindow() const { return settingsWindow_.get(); }
    ServerListWindow* serverListWindow();
    SubscriptionPurchaseWindow* purchaseWindow();
    AccountWindow* accountWindow();
    SelectionAccountWindow* selectionWindow();
    bool isLite() const { return lite_; }
    bool isSignedIn() const { return signedIn_; }

    // Update driver: the next check runs 5000 ms after the newest schedule; a failed check is
    // scheduled again. One chain: a new schedule replaces a pending one.
    void scheduleSoftwareUpdateCheck();
    static constexpr int kUpdateCheckDelayMs = 5000;
    QTimer* updateCheckTimer() const { return updateCheckTimer_.get(); }
    SoftwareUpdater* updater() const { return updater_.get(); }
    ProgressDlg* progressDialog() const { return progressDlg_.get(); }
    // The verified installer whose download ended in an exit that went ahead; null otherwise. The
    // application starts it once it has ended.
    UpdateInstaller takeAcceptedInstaller();

public slots:
    void onSettings();
    void onAccount();
    void onShow() override;
    void onHide();
    void onExit();
    // A request to end from outside (SIGTERM, SIGINT, SIGHUP): the exit road without the question,
    // so the tunnel, stunnel and the helper's rules are taken down as by Exit answered Yes.
    void onTerminationRequested();
    void onStatus();
    void onConnected() { }
    void onWakeUp();
    void onBack() override;

private slots:
    void onSignIn(const QString& login, const QString& password);
    void onReturnToSignUp();
    void onServerList(int protocol);
    void onChangeServer(ServerIdentif server);
    void onServerUpdateFinished(NetworkManager::ApiError errorCode, const QString& errorStr);
    void onServerListUpdateRequest();
    void onAuthRequest(NetworkManager::ApiError errorCode, const QString& errorString);
    void onTrayConnect();
    void onTrayReconnect();
    void onTrayDisconnect();
    void onTrayShow();
    void onSettingsChanged() { }
    void onStatusChangeWifi(bool connected, bool open, const QString& ssid);
    void onSubscriptionSelected(const QString& login);
    void onSubscriptionChange();
    void onCheckSoftwareUpdateScheduled();
    void onCheckSoftwareUpdateNewVersion();
    void onCheckSoftwareFailed();
    void onConfirmNewUpdate();
    void onCancelDownloadNewUpdate();
    void onFailDownloadNewUpdate();
    void onFailInstallNewUpdate();
    void onDownloadNewUpdateComplited(QString updatePathName);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initTray();
    void buildTrayLater();
    void saveLocation();
    void whenUp(std::function<void()> work);
    void runAfterFirstPaint();
    void initWindows();
    void addPage(QWidget* page);
    // A tunnel is up, or being made or taken down; false while the connect screen was never built.
    bool connectionUp() const;
    bool connectionBusy() const;
    template<class Page>
    static bool isShown(const std::shared_ptr<Page>& page)
    {
        return page && page->isVisible();
    }
    void fixSize();
    void centerScreen(QRect& rect) const;
    void signIn(const QString& login, const QString& password);
    void prepareSignIn(const QString& login, const QString& password);
    void onSignInSucceeded(NetworkManager::ApiError errorCode);
    void onSignInFailed(NetworkManager::ApiError errorCode);
    void showConnectPage();
    void showVersionOutdated();
    void showPage(QWidget* page);
    void updateTray();
    bool stopConnectionForLogout();
    void finishExit();
    void endUpdateDownload();
    void restoreTrayAfterDownload();

    Ui::MainWindowClass ui;
    SystemTray* tray_ = nullptr;
    QString trayLocation_; // told before the tray was built
    std::shared_ptr<LoginWindow> loginWindow_;
    std::shared_ptr<ConnectWindow> connectWindow_;
    std::shared_ptr<SettingsWindow> settingsWindow_;
    std::shared_ptr<ServerListWindow> serverListWindow_;
    std::shared_ptr<SubscriptionPurchaseWindow> purchaseWindow_;
    std::shared_ptr<AccountWindow> accountWindow_;
    std::shared_ptr<SelectionAccountWindow> selectionWindow_;
    std::shared_ptr<SoftwareUpdater> updater_;
    std::shared_ptr<ProgressDlg> progressDlg_;
    ReachabilityQt* reachability_ = nullptr;
    bool autoLoginPending_ = false;
    bool lite_ = true;
    // The connect page has been reached with this account's data (or its cached data, offline).
    bool signedIn_ = false;
    std::vector<std::function<void()>> afterFirstPaint_; // see whenUp()
    std::shared_ptr<QTimer> listRetryTimer_;
    std::shared_ptr<QTimer> updateCheckTimer_;
    bool skipReauthOnActivate_ = false;
    bool inCloseEvent_ = false;
    // From the question about a newer version until its road ends (answered No, download cancelled
    // or failed, exit refused): no other check replaces the updater meanwhile.
    bool updateUnderWay_ = false;
    UpdateInstaller installerAwaitingExit_; // while the exit that follows a download is asked for
    UpdateInstaller acceptedInstaller_; // that exit went ahead
};
