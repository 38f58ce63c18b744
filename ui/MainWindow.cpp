#include "ui/MainWindow.h"

#include "api/ServiceHosts.h"
#include "chooser/ServerListWindow.h"
#include "core/LocalSettings.h"
#include "core/MessageBoxes.h"
#include "core/ReachabilityQt.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "pages/SettingsWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "ui/ConnectWindow.h"
#include "ui/DoubleClickGuard.h"
#include "ui/LoginWindow.h"
#include "ui/SystemTray.h"
#include "updater/ProgressDlg.h"
#include "updater/SoftwareUpdater.h"
#include "vpn/Connection.h"
#include "vpn/OpenVPNConnectorQt.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <stdexcept>
#include <type_traits>

namespace {
constexpr int kWidth = 340;
constexpr int kHeight = 500;
constexpr int kListRetryMs = 8000;
// How long the start's slower work waits for the window's first paint.
constexpr int kFirstPaintWaitMs = 500;
const QString kProduct = QStringLiteral("Vantrel");

// The outdated-version text is translated whole, host included: this is the key that
// showVersionOutdated() builds from serviceHosts::kVendorWebHost, written out for lupdate.
[[maybe_unused]] const char* const kOutdatedKey = QT_TRANSLATE_NOOP(
    "MainWindow", "Your version is outdated. Please, download new Vantrel app on www.vantrel.net");

std::shared_ptr<LocalSettings> settings()
{
    return LocalSettings::instance();
}

// The update driver's objects may be the ones reporting when they are replaced or dropped: each goes
// once control is back in the event loop, and tells nothing more meanwhile.
template<class T>
std::shared_ptr<T> makeDeferred(T* object)
{
    return std::shared_ptr<T>(object, [](T* gone) {
        if constexpr (std::is_base_of_v<QWidget, T>)
            gone->hide();
        gone->disconnect();
        gone->deleteLater();
    });
}
} // namespace

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    ui.setupUi(this);
    // From the embedded resources: under autostart the working folder is the home folder.
    setWindowIcon(QIcon(QStringLiteral(":/resources/vrl.png")));
    setWindowTitle(kProduct);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);

    initWindows();
    QCoreApplication::instance()->installEventFilter(new DoubleClickGuard(this));

    NetworkManager* api = NetworkManager::instance();
    connect(api, &NetworkManager::serverUpdated, this, &MainWindow::onServerUpdateFinished);
    connect(api, &NetworkManager::auth, this, &MainWindow::onAuthRequest);

    reachability_ = new ReachabilityQt(this);
    connect(reachability_, &ReachabilityQt::statusChangeWifi, this, &MainWindow::onStatusChangeWifi);
    reachability_->start();
    reachability_->checkNow();
}

MainWindow::~MainWindow()
{
    // Reverse order of creation; the connect screen's own destructor shuts the connection down.
    updateCheckTimer_.reset();
    listRetryTimer_.reset();
    progressDlg_.reset();
    updater_.reset();
    selectionWindow_.reset();
    accountWindow_.reset();
    purchaseWindow_.reset();
    serverListWindow_.reset();
    connectWindow_.reset();
    settingsWindow_.reset();
    loginWindow_.reset();
    delete reachability_;
    delete tray_;
}

// Built when first needed; at start, from the event loop once the window is up (creating the tray
// icon costs tens of milliseconds and the user looks at the window first).
SystemTray* MainWindow::tray()
{
    if (!tray_)
        initTray();
    return tray_;
}

void MainWindow::initTray()
{
    tray_ = new SystemTray(this);
    const bool ok = connect(tray_, &SystemTray::clickShow, this, &MainWindow::onTrayShow)
        && connect(tray_, &SystemTray::clickConnect, this, &MainWindow::onTrayConnect)
        && connect(tray_, &SystemTray::clickReconnect, this, &MainWindow::onTrayReconnect)
        && connect(tray_, &SystemTray::clickDisconnect, this, &MainWindow::onTrayDisconnect)
        && connect(tray_, &SystemTray::clickExit, this, &MainWindow::onExit);
    if (!ok) {
        qDebug() << "FAIL initTray signal";
        throw std::runtime_error("FAIL initTray signal");
    }
    // A tray built late takes the state it would have been told: idle, and shut until signed in.
    // Its icon stands in for the window, so it stays hidden while the window is up.
    tray_->setLocation(trayLocation_);
    updateTray();
    if (isVisible() && !isMinimized())
        tray_->trayIcon()->hide();
}

// The settings page holds the translator in force, so it is built at once and selects the
// stored language. The other pages are built by their accessors when
// first needed and take the texts of the language in force as they are built.
void MainWindow::initWindows()
{
    settingsWindow_ = std::make_shared<SettingsWindow>(this);
    settingsWindow_->setVersion(kAppVersion);
    connect(settingsWindow_.get(), &SettingsWindow::back, this, &MainWindow::onBack);
    connect(settingsWindow_.get(), &SettingsWindow::changed, this, &MainWindow::onSettingsChanged);
    addPage(settingsWindow_.get());
    settingsWindow_->selectLanguage();
    // The connect screen is built when first needed: a new user starts on the sign-in page.
}

void MainWindow::addPage(QWidget* page)
{
    ui.verticalLayout->addWidget(page);
    page->hide();
}

LoginWindow* MainWindow::loginWindow()
{
    if (!loginWindow_) {
        loginWindow_ = std::make_shared<LoginWindow>(this);
        connect(loginWindow_.get(), &LoginWindow::signedIn, this, &MainWindow::onSignIn);
        addPage(loginWindow_.get());
    }
    return loginWindow_.get();
}

ConnectWindow* MainWindow::connectWindow()
{
    if (!connectWindow_) {
        connectWindow_ = std::make_shared<ConnectWindow>(this, this);
        connect(connectWindow_.get(), &ConnectWindow::serverList, this, &MainWindow::onServerList);
        connect(connectWindow_.get(), &ConnectWindow::settings, this, &MainWindow::onSettings);
        connect(connectWindow_.get(), &ConnectWindow::account, this, &MainWindow::onAccount);
        connect(connectWindow_.get(), &ConnectWindow::connected, this, &MainWindow::onConnected);
        addPage(connectWindow_.get());
    }
    return connectWindow_.get();
}

ServerListWindow* MainWindow::serverListWindow()
{
    if (!serverListWindow_) {
        serverListWindow_ = std::make_shared<ServerListWindow>(this);
        connect(serverListWindow_.get(), &ServerListWindow::back, this, &MainWindow::onBack);
        connect(serverListWindow_.get(), &ServerListWindow::serverUpdate, this,
                &MainWindow::onServerListUpdateRequest);
        connect(serverListWindow_.get(), &ServerListWindow::serverSelected, this,
                &MainWindow::onChangeServer);
        addPage(serverListWindow_.get());
    }
    return serverListWindow_.get();
}

SubscriptionPurchaseWindow* MainWindow::purchaseWindow()
{
    if (!purchaseWindow_) {
        purchaseWindow_ = std::make_shared<SubscriptionPurchaseWindow>(this);
        connect(purchaseWindow_.get(), &SubscriptionPurchaseWindow::returnToSignUp, this,
                &MainWindow::onReturnToSignUp);
        addPage(purchaseWindow_.get());
    }
    return purchaseWindow_.get();
}

AccountWindow* MainWindow::accountWindow()
{
    if (!accountWindow_) {
        accountWindow_ = std::make_shared<AccountWindow>(this);
        connect(accountWindow_.get(), &AccountWindow::back, this, &MainWindow::onBack);
        connect(accountWindow_.get(), &AccountWindow::returnToSignUp, this, &MainWindow::onReturnToSignUp);
        connect(accountWindow_.get(), &AccountWindow::accountChanged, this,
                &MainWindow::onSubscriptionChange);
        addPage(accountWindow_.get());
    }
    return accountWindow_.get();
}

SelectionAccountWindow* MainWindow::selectionWindow()
{
    if (!selectionWindow_) {
        selectionWindow_ = std::make_shared<SelectionAccountWindow>(this);
        connect(selectionWindow_.get(), &SelectionAccountWindow::continueAuth, this,
                &MainWindow::onSubscriptionSelected);
        addPage(selectionWindow_.get());
    }
    return selectionWindow_.get();
}

bool MainWindow::connectionUp() const
{
    return connectWindow_ && connectWindow_->isConnected();
}

bool MainWindow::connectionBusy() const
{
    return connectWindow_ && connectWindow_->isBusy();
}

// Every page shown replaces the one that was up: two pages never share the window.
void MainWindow::showPage(QWidget* page)
{
    for (QWidget* other :
         { static_cast<QWidget*>(loginWindow_.get()), static_cast<QWidget*>(settingsWindow_.get()),
           static_cast<QWidget*>(connectWindow_.get()), static_cast<QWidget*>(serverListWindow_.get()),
           static_cast<QWidget*>(purchaseWindow_.get()), static_cast<QWidget*>(accountWindow_.get()),
           static_cast<QWidget*>(selectionWindow_.get()) }) {
        if (other && other != page)
            other->hide();
    }
    page->show();
}

void MainWindow::fixSize()
{
    adjustSize();
    setFixedSize(kWidth, kHeight);
}

// ---- Start page and sign-in ----

void MainWindow::showStartPage()
{
    const bool remember = settings()->value(settingsKeys::rememberUser).toBool();
    const QString login = settings()->value(settingsKeys::login).toString();
    const QString password = settings()->value(settingsKeys::password).toString();
    if (remember && !login.isEmpty() && !password.isEmpty()) {
        autoLoginPending_ = true;
        showPage(connectWindow());
        connectWindow()->setServers(NetworkManager::instance()->getServers());
        prepareSignIn(login, password);
        fixSize();
        buildTrayLater();
        // The window is shown first: the request (and the TLS set-up it needs) follows. A logout
        // meanwhile ends the automatic sign-in before it is sent.
        whenUp([this, login, password] {
            if (autoLoginPending_)
                NetworkManager::instance()->authRequest(login, password);
        });
        return;
    }
    showPage(loginWindow());
    SettingsWindow::resetSettings();
    if (tray_)
        tray_->setActionsEnabled(false);
    show();
    fixSize();
    buildTrayLater();
}

void MainWindow::onSignIn(const QString& login, const QString& password)
{
    // Through the settings page, so that the autostart entry follows "launchOnStart" back to off.
    SettingsWindow::resetSettings();
    signIn(login, password);
}

void MainWindow::signIn(const QString& login, const QString& password)
{
    prepareSignIn(login, password);
    NetworkManager::instance()->authRequest(login, password);
    fixSize();
}

// Everything of a sign-in but the request itself.
void MainWindow::prepareSignIn(const QString& login, const QString& password)
{
    // A returning user's own credentials are already stored: the file is not rewritten for them.
    if (settings()->value(settingsKeys::login).toString() != login
        || settings()->value(settingsKeys::password).toString() != password)
        settings()->setValues({ { settingsKeys::login, login }, { settingsKeys::password, password } });
    lite_ = settings()->flagBit0();
    signedIn_ = false;
    // A tray not built yet starts shut.
    if (tray_)
        tray_->setActionsEnabled(false);
    connectWindow()->setCredentials(login, password);
    connectWindow()->reloadSettings();
}

void MainWindow::buildTrayLater()
{
    whenUp([this] { tray(); });
}

// The start's slower work runs once the window has been painted, so that the window reaches the
// screen first. A window that is not on the screen (a hidden or minimised start) is not waited
// for, nor one that is not painted within a moment.
void MainWindow::whenUp(std::function<void()> work)
{
    afterFirstPaint_.push_back(std::move(work));
    if (afterFirstPaint_.size() > 1)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || isMinimized())
            runAfterFirstPaint();
    });
    QTimer::singleShot(kFirstPaintWaitMs, this, &MainWindow::runAfterFirstPaint);
}

void MainWindow::runAfterFirstPaint()
{
    std::vector<std::function<void()>> work;
    work.swap(afterFirstPaint_);
    for (const auto& step : work)
        step();
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !afterFirstPaint_.empty())
        QTimer::singleShot(0, this, &MainWindow::runAfterFirstPaint);
    return handled;
}

void MainWindow::onAuthRequest(NetworkManager::ApiError errorCode, const QString& errorString)
{
    qDebug() << "Auth Request finished [code:" << int(errorCode) << "error: " << errorString << "]";
    if (loginWindow_) {
        loginWindow()->setEnabled(true);
        loginWindow()->restoreCursor();
    }
    // A box raised here hands the activation back to the window when it closes; that activation
    // must not sign in again from the purchase page, or each answer would raise the next box.
    switch (errorCode) {
    case NetworkManager::ApiError::NoError:
    case NetworkManager::ApiError::LiteAccount:
        onSignInSucceeded(errorCode);
        break;
    case NetworkManager::ApiError::AuthFailed:
        skipReauthOnActivate_ = true;
        showWarningMessage(this, kProduct, tr("Wrong Login/Password."));
        break;
    case NetworkManager::ApiError::VersionOutdated:
        skipReauthOnActivate_ = true;
        showVersionOutdated();
        break;
    case NetworkManager::ApiError::NoSubscription:
        // The automatic sign-in has its answer: a later failure on the purchase page is no
        // offline start from the cache.
        autoLoginPending_ = false;
        signedIn_ = false;
        showPage(purchaseWindow());
        fixSize();
        break;
    default:
        onSignInFailed(errorCode);
        break;
    }
    updateTray();
}

// Connect in the tray is offered only to a signed-in user; while a tunnel is up or being made,
// the entries follow the connect screen.
void MainWindow::updateTray()
{
    if (connectionUp() || connectionBusy())
        return;
    tray()->setDisconnected(false);
    if (!signedIn_)
        tray()->setActionsEnabled(false);
}

void MainWindow::onSignInSucceeded(NetworkManager::ApiError errorCode)
{
    lite_ = errorCode == NetworkManager::ApiError::LiteAccount;
    settings()->setFlagBit0(lite_);
    if (lite_)
        settings()->setValue(settingsKeys::killConnect, false);

    // The purchase page counts as the sign-in page from here on.
    const bool signInShown = isShown(loginWindow_) || isShown(purchaseWindow_);
    const bool remember = settings()->value(settingsKeys::rememberUser).toBool();
    const QStringList users = NetworkManager::instance()->getVpnLogins();
    if (users.size() > 1 && !remember) {
        if (signInShown) {
            selectionWindow()->setUsers(users);
            showPage(selectionWindow());
            fixSize();
        }
        return;
    }
    const QString stored = settings()->value(settingsKeys::vpnLogin).toString();
    if (stored.isEmpty() || !users.contains(stored))
        settings()->setValue(settingsKeys::vpnLogin, users.isEmpty() ? QString() : users.first());
    showConnectPage();
}

void MainWindow::onSignInFailed(NetworkManager::ApiError errorCode)
{
    lite_ = settings()->flagBit0();
    if (autoLoginPending_) {
        // Offline start: the cached servers serve until the service answers again.
        scheduleSoftwareUpdateCheck();
        autoLoginPending_ = false;
        signedIn_ = true;
        updateTray();
        connectWindow()->setServers(NetworkManager::instance()->getServers());
        connectWindow()->autoConnect();
        return;
    }
    showPage(loginWindow());
    fixSize();
    if (errorCode != NetworkManager::ApiError::RequestFailed)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    loginWindow()->setEnabled(false);
    const bool online = NetworkManager::instance()->checkInternetConnection();
    loginWindow()->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    skipReauthOnActivate_ = true;
    showWarningMessage(this, kProduct,
                       online ? tr("Application has no access to Lumorra")
                              : tr("Application has no access to network."));
}

void MainWindow::onSubscriptionSelected(const QString& login)
{
    settings()->setValue(settingsKeys::vpnLogin, login);
    showConnectPage();
}

void MainWindow::showConnectPage()
{
    settings()->setValue(settingsKeys::rememberUser, true);
    signedIn_ = true;
    updateTray();
    if (isShown(loginWindow_) || isShown(selectionWindow_) || isShown(purchaseWindow_))
        showPage(connectWindow());
    if (isShown(serverListWindow_))
        serverListWindow()->setServers(NetworkManager::instance()->getServers(),
                                       connectWindow()->currentProtocol(), true);
    connectWindow()->setServers(NetworkManager::instance()->getServers());
    connectWindow()->autoConnect();
    scheduleSoftwareUpdateCheck();
    fixSize();
}

void MainWindow::showVersionOutdated()
{
    showWarningMessage(this, kProduct,
                       tr(QStringLiteral("Your version is outdated. Please, download new Vantrel app on %1")
                              .arg(serviceHosts::kVendorWebHost)
                              .toUtf8()
                              .constData()));
    QCoreApplication::quit();
}

// ---- Server list ----

void MainWindow::onServerList(int protocol)
{
    onServerListUpdateRequest();
    connectWindow()->saveSettings();
    showPage(serverListWindow());
    serverListWindow()->setServers(NetworkManager::instance()->getServers(), protocol, false);
    fixSize();
}

void MainWindow::onServerListUpdateRequest()
{
    NetworkManager::instance()->serverListRequest();
    NetworkManager::instance()->pingDoubleServerRequest();
}

void MainWindow::onServerUpdateFinished(NetworkManager::ApiError errorCode, const QString& errorStr)
{
    qDebug() << "onServerUpdateFinished success=" << int(errorCode) << "error=" << errorStr;
    if (isShown(loginWindow_) || connectionUp())
        return;
    if (errorCode == NetworkManager::ApiError::NoError) {
        connectWindow()->setServers(NetworkManager::instance()->getServers());
        if (isShown(serverListWindow_)) {
            serverListWindow()->setServers(NetworkManager::instance()->getServers(), -1, true);
        } else if (isShown(connectWindow_)) {
            show();
            connectWindow()->autoConnect();
            showPage(connectWindow());
            fixSize();
        }
        return;
    }
    if (errorCode == NetworkManager::ApiError::VersionOutdated) {
        showVersionOutdated();
        return;
    }
    listRetryTimer_ = std::make_shared<QTimer>();
    listRetryTimer_->setSingleShot(true);
    listRetryTimer_->setInterval(kListRetryMs);
    connect(listRetryTimer_.get(), &QTimer::timeout, this, &MainWindow::onServerListUpdateRequest);
    listRetryTimer_->start();
}

void MainWindow::onChangeServer(ServerIdentif server)
{
    qDebug() << "MainWindow::onChangeServer" << server;
    showPage(connectWindow());
    connectWindow()->onServerChanged(server);
    // Choosing a location starts the connection at once.
    connectWindow()->onClickConnect();
    fixSize();
}

// ---- Pages ----

void MainWindow::onSettings()
{
    qDebug() << "Show settings [mode: " << (lite_ ? "Lite" : "Full") << "]";
    QList<int> offered;
    const auto servers = connectWindow()->servers();
    for (const ServerInfo& server : servers) {
        if (!server.tcpPorts.isEmpty() && !offered.contains(5))
            offered << 5;
        if (!server.udpPorts.isEmpty() && !offered.contains(4))
            offered << 4;
        if (server.sslPort > 0 && !offered.contains(6))
            offered << 6;
    }
    connectWindow()->saveSettings();
    showPage(settingsWindow_.get());
    settingsWindow_->loadSettings(offered);
    settingsWindow_->showSettings(lite_ ? 0 : 1);
    fixSize();
}

void MainWindow::onAccount()
{
    connectWindow()->saveSettings();
    showPage(accountWindow());
    fixSize();
}

void MainWindow::onBack()
{
    connectWindow()->reloadSettings();
    showPage(connectWindow());
    fixSize();
}

void MainWindow::onStatus()
{
    showPage(connectWindow());
    fixSize();
}

// Logout and a change of VPN login take down a tunnel that is up or still being made.
bool MainWindow::stopConnectionForLogout()
{
    const bool connected = connectionUp();
    if (connected || connectionBusy()) {
        const auto answer = showQuestionMessage(this, tr("Logout"),
                                                tr("VPN connection is active. \nDisconnect and logout?"),
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        connectWindow()->stopConnection();
    }
    return true;
}

void MainWindow::onReturnToSignUp()
{
    skipReauthOnActivate_ = true;
    if (connectionUp() || connectionBusy()) {
        if (!stopConnectionForLogout())
            return;
    } else if (showQuestionMessage(this, tr("Logout"), tr("Do you want to logout?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    // Nothing asked for the old session may answer into the new one, not even while the steps
    // below run.
    NetworkManager::instance()->cancelRequests();
    signedIn_ = false;
    if (loginWindow_)
        loginWindow()->restoreCursor();
    SettingsWindow::resetSettings();
    listRetryTimer_.reset();
    autoLoginPending_ = false;
    lite_ = true;
    tray()->setActionsEnabled(false);
    connectWindow()->disableFirewall();
    loginWindow()->clear();
    showPage(loginWindow());
    NetworkManager::instance()->clearData();
    fixSize();
}

void MainWindow::onSubscriptionChange()
{
    if (!stopConnectionForLogout())
        return;
    connectWindow()->disableFirewall();
    selectionWindow()->setUsers(NetworkManager::instance()->getVpnLogins());
    showPage(selectionWindow());
    fixSize();
}

// ---- What the connect screen asks of its owner ----

QByteArray MainWindow::getConfig(const QString&)
{
    return NetworkManager::instance()->getConfig();
}

QByteArray MainWindow::getCertificate(const QString& id)
{
    return NetworkManager::instance()->getCertificate(id);
}

QByteArray MainWindow::getKey(const QString& id)
{
    return NetworkManager::instance()->getKey(id);
}

void MainWindow::setTrayConnected(bool)
{
    tray()->setConnected(false);
    // The connection entries stay shut while an update downloads.
    if (progressDlg_)
        tray()->setActionsEnabled(false);
}

void MainWindow::setTrayDisconnected(bool)
{
    // A tray not built yet starts idle by itself; building it here would hold up the start.
    if (!tray_)
        return;
    tray_->setDisconnected(false);
    // A tunnel taken down by logout ends after the sign-in page is up: its menu stays shut.
    if (!signedIn_ || progressDlg_)
        tray()->setActionsEnabled(false);
}

void MainWindow::setTrayConnecting()
{
    tray()->setConnecting();
}

void MainWindow::setTrayLocation(const QString& name)
{
    trayLocation_ = name;
    if (tray_)
        tray_->setLocation(name);
}

// ---- Tray, showing and hiding ----

void MainWindow::onTrayShow()
{
    onShow();
}

void MainWindow::onTrayConnect()
{
    connectWindow()->onClickConnect();
}

void MainWindow::onTrayDisconnect()
{
    connectWindow()->onClickConnect();
}

void MainWindow::onTrayReconnect()
{
    // One operation: the new attempt starts only when the old connection has reported its end.
    connectWindow()->reconnect();
    tray()->setConnecting();
}

void MainWindow::onShow()
{
    if (tray_)
        tray_->trayIcon()->hide();
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    activateWindow();
    QRect rect = geometry();
    centerScreen(rect);
    setGeometry(rect);
    raise();
}

void MainWindow::onHide()
{
    // Without a tray there would be nothing left to click: the window stays, minimised.
    if (!SystemTray::isAvailable()) {
        showMinimized();
        return;
    }
    tray()->trayIcon()->show();
    hide();
}

void MainWindow::onWakeUp()
{
    activateWindow();
}

void MainWindow::centerScreen(QRect& rect) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        qDebug() << "[FAIL] centerScreen: screen pointer is null";
        return;
    }
    const QRect screen = screens.first()->geometry();
    rect.moveTo(screen.width() / 2 - rect.width() / 2, screen.height() / 2 - rect.height() / 2);
}

void MainWindow::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
        if (SystemTray::isAvailable()) {
            if (windowState() & Qt::WindowMinimized) {
                tray()->trayIcon()->show();
                QTimer::singleShot(0, this, &QWidget::hide);
            } else {
                if (tray_) // a tray built later hides its icon while the window is up
                    tray_->trayIcon()->hide();
                QTimer::singleShot(0, this, &QWidget::show);
            }
            event->ignore();
        }
        break;
    case QEvent::ActivationChange:
        if (isActiveWindow()) {
            if (isShown(purchaseWindow_) && !skipReauthOnActivate_) {
                NetworkManager::instance()->authRequest(settings()->value(settingsKeys::login).toString(),
                                                        settings()->value(settingsKeys::password).toString());
            }
            skipReauthOnActivate_ = false;
        }
        break;
    case QEvent::LanguageChange:
        setWindowTitle(kProduct);
        if (tray_)
            tray_->retranslate();
        break;
    default:
        break;
    }
    QMainWindow::changeEvent(event);
}

// ---- Close and exit ----

// The ends of the program do not build the connect screen for them: a user who never signed in has
// no location to keep, and its building would look up the service's address.
void MainWindow::saveLocation()
{
    if (connectWindow_)
        connectWindow_->saveSettings();
    else
        settings()->setValue(settingsKeys::lastLocationId, serverIdentifToString(ServerIdentif()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveLocation();
    inCloseEvent_ = true;
    if (connectionUp()) {
        show();
        const auto answer
            = showQuestionMessage(this, tr("Exit"), tr("VPN connection is active. Disconnect and exit?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            inCloseEvent_ = false;
            event->ignore();
            return;
        }
    }
    onExit();
    inCloseEvent_ = false;
    event->accept();
    // The exit goes ahead: an installer downloaded for it starts once the application has ended.
    acceptedInstaller_ = installerAwaitingExit_;
    installerAwaitingExit_ = UpdateInstaller();
    finishExit();
}

void MainWindow::finishExit()
{
    // The program does not end with its last window: the exit roads end it themselves. The helper
    // is asked to lift the kill switch on every exit, whether or not this run set it.
    if (connectWindow_)
        connectWindow_->shutdownOnce();
    else if (OpenVPNConnectorQt* engine = Connection::connector())
        engine->disableFirewall();
    QCoreApplication::quit();
}

void MainWindow::onTerminationRequested()
{
    qDebug() << "Termination requested";
    saveLocation();
    if (tray_)
        tray_->trayIcon()->hide();
    finishExit();
}

void MainWindow::onExit()
{
    qDebug() << "onExit";
    if (tray_)
        tray_->trayIcon()->hide();
    showNormal();
    activateWindow();
    if (inCloseEvent_)
        return; // the close under way completes the exit
    close();
}

void MainWindow::onStatusChangeWifi(bool connected, bool open, const QString& ssid)
{
    qDebug() << "onStatusChangeWifi: " << connected << open << ssid;
    if (!isShown(loginWindow_) && connected)
        connectWindow()->onWirelessConnectionChanged(true, ssid);
}

// ---- Update driver ----

void MainWindow::scheduleSoftwareUpdateCheck()
{
    updateCheckTimer_ = makeDeferred(new QTimer);
    updateCheckTimer_->setSingleShot(true);
    connect(updateCheckTimer_.get(), &QTimer::timeout, this, &MainWindow::onCheckSoftwareUpdateScheduled);
    updateCheckTimer_->start(kUpdateCheckDelayMs);
}

void MainWindow::onCheckSoftwareUpdateScheduled()
{
    updateCheckTimer_.reset();
    if (updateUnderWay_) {
        qDebug() << "Update check skipped: an update is being handled";
        return;
    }
    updater_ = makeDeferred(new SoftwareUpdater);
    connect(updater_.get(), &SoftwareUpdater::newUpdate, this, &MainWindow::onCheckSoftwareUpdateNewVersion);
    connect(updater_.get(), &SoftwareUpdater::versionError, this, &MainWindow::onCheckSoftwareFailed);
    updater_->check();
}

void MainWindow::onCheckSoftwareFailed()
{
    scheduleSoftwareUpdateCheck();
}

void MainWindow::onCheckSoftwareUpdateNewVersion()
{
    updateUnderWay_ = true;
    onShow();
    const auto answer
        = showQuestionMessage(this, tr("Vantrel Update"), tr("Available new update. Download it?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        updateUnderWay_ = false;
        return;
    }
    onConfirmNewUpdate();
}

void MainWindow::onConfirmNewUpdate()
{
    progressDlg_ = makeDeferred(new ProgressDlg(this));
    connect(progressDlg_.get(), &ProgressDlg::cancel, this, &MainWindow::onCancelDownloadNewUpdate);
    connect(updater_.get(), &SoftwareUpdater::progressDownload, progressDlg_.get(),
            &ProgressDlg::setProgress);
    connect(updater_.get(), &SoftwareUpdater::downloadFailed, this, &MainWindow::onFailDownloadNewUpdate);
    connect(updater_.get(), &SoftwareUpdater::installFailed, this, &MainWindow::onFailInstallNewUpdate);
    connect(updater_.get(), &SoftwareUpdater::downloadComplited, this,
            &MainWindow::onDownloadNewUpdateComplited);
    updater_->downloadUpdate();
    // A download that failed at once has already closed its dialog and said so.
    if (progressDlg_) {
        progressDlg_->open();
        tray()->setActionsEnabled(false);
    }
}

// The tray's entries follow the connection again.
void MainWindow::restoreTrayAfterDownload()
{
    if (connectionUp())
        tray()->setConnected(false);
    else if (connectionBusy())
        tray()->setConnecting();
    else
        updateTray();
}

void MainWindow::endUpdateDownload()
{
    progressDlg_.reset();
    restoreTrayAfterDownload();
    if (updater_)
        updater_->cancelDownloadUpdate();
}

void MainWindow::onCancelDownloadNewUpdate()
{
    endUpdateDownload();
    updateUnderWay_ = false;
}

void MainWindow::onFailDownloadNewUpdate()
{
    endUpdateDownload();
    showWarningMessage(this, kProduct, tr("Error during downloading update."));
    updateUnderWay_ = false;
}

// The installer failed its check: it is never started, and the window stays.
void MainWindow::onFailInstallNewUpdate()
{
    endUpdateDownload();
    showWarningMessage(this, kProduct, tr("Error during installing update."));
    updateUnderWay_ = false;
}

void MainWindow::onDownloadNewUpdateComplited(QString updatePathName)
{
    connectWindow()->doUpdateClient(updatePathName);
    progressDlg_.reset();
    restoreTrayAfterDownload();
    // Asked like any exit while a connection is active; the installer runs only if the exit goes
    // ahead, and only after the application has ended.
    installerAwaitingExit_ = updater_->verifiedInstaller();
    onExit();
    installerAwaitingExit_ = UpdateInstaller();
    updateUnderWay_ = false;
}

UpdateInstaller MainWindow::takeAcceptedInstaller()
{
    UpdateInstaller installer = acceptedInstaller_;
    acceptedInstaller_ = UpdateInstaller();
    return installer;
}
