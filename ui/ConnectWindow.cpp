#include "ui/ConnectWindow.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/Log.h"
#include "core/MessageBoxes.h"
#include "core/SettingsKeys.h"
#include "core/UrlOpener.h"
#include "core/VpnProtocol.h"
#include "ui/ConnectWindowHost.h"
#include "ui/RotateWidget.h"
#include "ui/ShowLog.h"
#include "vpn/OpenVPNConnectorQt.h"
#include "vpn/StunnelManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

namespace {

const QString kTitle = QStringLiteral("Vantrel");
const int kMaxAttempts = 3;
const int kSubscriptionRefreshMs = 10000;
const int kSubscriptionWindowDays = 7;
const int kWirelessSettleMs = 2000;

// Kept in the catalogue with its translations for the update messages, though no message of this
// page shows it at present; marked here so that lupdate keeps it.
[[maybe_unused]] const char* const kUpdateNameEmpty
    = QT_TRANSLATE_NOOP("ConnectWindow", "Name of update file is empty.");

QVariant setting(const QString& key)
{
    return LocalSettings::instance()->value(key);
}

QString locationButtonStyle(const QString& colour)
{
    return QStringLiteral(
               "border: none; font-family: Arial; font-size: 16px; color: %1; background: transparent;")
        .arg(colour);
}

QString locationLabelStyle(const QString& colour)
{
    return QStringLiteral("font-family: Arial; font-size: 16px; color: %1;").arg(colour);
}

} // namespace

ConnectWindow::ConnectWindow(QWidget* parent, ConnectWindowHost* host)
    : QWidget(parent)
    , connection_(this)
{
    engine_ = Connection::connector();
    ui.setupUi(this);
    mainWindow_ = host ? host : dynamic_cast<ConnectWindowHost*>(parent);
    updateUi(Idle);

    connect(ui.btnSettings, &QPushButton::clicked, this, &ConnectWindow::onSettings);
    connect(ui.btnAccount, &QPushButton::clicked, this, &ConnectWindow::onAccount);
    connect(ui.btnConnect, &QPushButton::clicked, this, &ConnectWindow::onClickConnect);
    connect(ui.btnSelectLocation, &QPushButton::clicked, this, &ConnectWindow::onSelectLocation);
    connect(&connection_, &Connection::connected, this, &ConnectWindow::onConnected);
    connect(&connection_, &Connection::disconnected, this, &ConnectWindow::onDisconnected);
    connect(&connection_, &Connection::error, this, &ConnectWindow::onConnectionError);
    connect(ui.btRenew, &QPushButton::clicked, this, &ConnectWindow::onRenewButtonClicked);
    // The engine's thread reports its start at once and its end after every report it sent, so
    // the end tells when a connection has nothing more to say.
    connect(
        engine_, &QThread::started, this, [this] { ++runsStarted_; }, Qt::DirectConnection);
    connect(engine_, &QThread::finished, this, &ConnectWindow::onEngineFinished, Qt::QueuedConnection);

    connect(&connection_, &Connection::logUpdate, this, &ConnectWindow::onConnectionUpdateLog);

    autoConnectPending_ = setting(settingsKeys::autoConnectOnStart).toString() == QLatin1String("true");
    stunnel_ = std::make_shared<StunnelManager>(nullptr);
    connect(stunnel_.get(), &StunnelManager::ready, this, &ConnectWindow::onStunnelReady);
    connect(stunnel_.get(), &StunnelManager::failed, this, &ConnectWindow::onStunnelFailed);
    options_.killConnect = setting(settingsKeys::killConnect).toBool();
    options_.iPv6LeakProtect = setting(settingsKeys::iPv6LeakProtect).toBool();
    options_.allowLocalDevices = setting(settingsKeys::allowLocalDevices).toBool();
    options_.changeTimezone = setting(settingsKeys::changeTimezone).toBool();
    NetworkManager* api = NetworkManager::instance();
    connect(api, &NetworkManager::gotIpTimezone, this, &ConnectWindow::onChangeTimezone);
    resolveApiHost();
    subscriptionTimer_ = std::make_shared<QTimer>(this);
    subscriptionTimer_->setInterval(kSubscriptionRefreshMs);
    connect(subscriptionTimer_.get(), &QTimer::timeout, this, &ConnectWindow::doUpdateSubscriptionInfo);
    connect(api, &NetworkManager::gotBuyLink, this, &ConnectWindow::goBuyLink);
    built_ = true;
}

ConnectWindow::~ConnectWindow()
{
    // The owner may be part-way through its own destruction: leave it alone from here on.
    mainWindow_ = nullptr;
    if (!closing_)
        shutdown();
    rotateWidget_.reset();
    // The job writes into makeOvpnFile_: it must be over before the writer goes.
    if (configWatcher_)
        configWatcher_->waitForFinished();
    delete configWatcher_;
    configWatcher_ = nullptr;
}

// ---- page and location

void ConnectWindow::setServers(const QVector<ServerInfo>& servers)
{
    qDebug() << "ConnectWindow::setServers count:" << servers.size();
    servers_.clear();
    for (const ServerInfo& server : servers)
        servers_.insert(ServerIdentif(server.user, server.name), server);
    const ServerIdentif last = serverIdentifFromString(setting(settingsKeys::lastLocationId).toString());
    if (servers_.contains(last)) {
        onServerChanged(last);
        return;
    }
    selectedServer_ = ServerInfo();
    ui.lbLocation->setText(QString());
}

void ConnectWindow::onServerChanged(ServerIdentif server)
{
    qDebug() << "ConnectWindow::onServerChanged" << server;
    if (!servers_.contains(server))
        return;
    LocalSettings::instance()->setValue(settingsKeys::lastLocationId, serverIdentifToString(server));
    selectedServer_ = servers_.value(server);
    ui.lbLocation->setText(selectedServer_.name);
    if (mainWindow_)
        mainWindow_->setTrayLocation(selectedServer_.name);
}

void ConnectWindow::saveSettings()
{
    const QString text = serverIdentifToString(ServerIdentif(selectedServer_.user, selectedServer_.name));
    qDebug() << "ConnectWindow::saveSettings" << text;
    LocalSettings::instance()->setValue(settingsKeys::lastLocationId, text);
}

void ConnectWindow::setCredentials(const QString&, const QString&)
{
    // The tunnel signs in with the VPN login of the chosen server, not with the account.
}

void ConnectWindow::doUpdateClient(QString updatePathName)
{
    qDebug() << "doUpdateClient" << updatePathName;
}

void ConnectWindow::onSettings()
{
    emit settings();
}

void ConnectWindow::onAccount()
{
    emit account();
}

void ConnectWindow::onMyIpUpdated(bool, QString, QString) { }

void ConnectWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    subscriptionTimer_->start();
    doUpdateSubscriptionInfo();
}

void ConnectWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    subscriptionTimer_->stop();
}

void ConnectWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui.retranslateUi(this);
    QWidget::changeEvent(event);
}

void ConnectWindow::doUpdateSubscriptionInfo()
{
    if (!isVisible())
        return;
    const QString login = setting(settingsKeys::vpnLogin).toString();
    const QDateTime expire = NetworkManager::instance()->getVpnUser(login).expire();
    const qint64 days = expire.daysTo(QDateTime::currentDateTime());
    const bool near = expire.isValid() && qAbs(days) <= kSubscriptionWindowDays;
    ui.btRenew->setVisible(near);
    ui.lbSubscribtionInfo->setVisible(near);
    ui.lbSubscribtionAdditionalInfo->setVisible(near);
    if (near)
        ui.lbSubscribtionInfo->setText(
            tr("VPN subscription expires: %1").arg(expire.toString(QStringLiteral("dd.MM.yyyy"))));
}

void ConnectWindow::onRenewButtonClicked()
{
    NetworkManager::instance()->getBuyLinkRequest(setting(settingsKeys::vpnLogin).toString());
    ui.btRenew->setEnabled(false);
}

void ConnectWindow::goBuyLink(QString url)
{
    // Every page that can buy hears the link; only the one on screen opens it.
    if (isVisible())
        UrlOpener::openWebLink(url);
    ui.btRenew->setEnabled(true);
}

// ---- connection state machine

void ConnectWindow::onClickConnect()
{
    if (state_ == WritingConfig || state_ == ConfigReady) {
        cancelRequested_ = true;
        if (configWatcher_ && configWatcher_->isRunning())
            configWatcher_->cancel();
        else if (state_ == ConfigReady)
            onAsyncFinished(); // only stunnel was awaited: nothing else will settle the page
        return;
    }
    doConnectStep();
}

void ConnectWindow::doConnectStep()
{
    switch (state_) {
    case Idle:
        startStep();
        break;
    case WritingConfig:
        if (showLog_)
            showLog_->clearLog();
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/log.txt"));
        state_ = ConfigReady;
        onAsyncFinished();
        break;
    case ConfigReady:
        // OpenVPN talks to whatever listens on the local port: only once it is this attempt's own
        // stunnel (its ready() continues from here).
        if (isStealth() && !stunnel_->isReady()) {
            qDebug() << "Waiting for stunnel";
            break;
        }
        startEngine();
        break;
    case Connected:
    case Connecting:
        disconnectStep();
        break;
    case Ended:
        break;
    }
}

bool ConnectWindow::engineBusy() const
{
    return (engine_ && engine_->isRunning()) || runsStarted_ != runsFinished_;
}

void ConnectWindow::startStep()
{
    if (closing_)
        return;
    if (engineBusy()) {
        // The previous connection has not ended yet: its last reports would land in this attempt.
        startPending_ = true;
        return;
    }
    qDebug() << "Connecting";
    ++connectAttempts_;
    const int attempt = ++attempt_;
    cancelRequested_ = false;
    if (mainWindow_)
        mainWindow_->onBack();
    const ServerInfo server = selectedServer_;
    if (server.flag.isEmpty() || server.ip.isEmpty()) {
        onSelectLocation();
        startPending_ = false;
        return;
    }
    if (connection_.isConnected()) {
        writeLog(QStringLiteral("connection_.isConnected()"));
        return;
    }
    state_ = Connecting;
    QByteArray config, cert, key;
    if (!loadConnectionData(&config, &cert, &key)) {
        state_ = Idle;
        startWhenQuiet();
        return;
    }
    updateUi(Connecting);
    doFirewall(false);
    waitMs(1000);
    if (closing_ || attempt != attempt_)
        return; // the program is ending, or a newer attempt owns the page now
    if (state_ != Connecting) {
        // Cancelled during the wait: the engine never started, so no report will end the attempt.
        if (state_ == Idle)
            settleIdle();
        return;
    }
    const ConfigServer record = configRecord(config, cert, key);
    startConfigJob(record);
}

bool ConnectWindow::loadConnectionData(QByteArray* config, QByteArray* cert, QByteArray* key)
{
    const QString login = selectedServer_.user;
    *config = mainWindow_ ? mainWindow_->getConfig(selectedServer_.name) : QByteArray();
    if (config->isEmpty()) {
        showWarningMessage(boxParent(), kTitle, tr("Error of loading of the config."));
        return false;
    }
    *cert = mainWindow_ ? mainWindow_->getCertificate(login) : QByteArray();
    if (cert->isEmpty()) {
        showWarningMessage(boxParent(), kTitle, tr("Error of loading of the certificate."));
        return false;
    }
    *key = mainWindow_ ? mainWindow_->getKey(login) : QByteArray();
    if (key->isEmpty()) {
        showWarningMessage(boxParent(), kTitle, tr("Error of loading of the key."));
        return false;
    }
    return true;
}

ConfigServer ConnectWindow::configRecord(const QByteArray& config, const QByteArray& cert,
                                         const QByteArray& key)
{
    const VpnProtocol entry = protocolByCode(protocolCode());
    state_ = WritingConfig;
    ConfigServer record;
    record.proto = entry.code;
    record.host = selectedServer_.ip;
    record.cert = cert;
    record.key = key;
    record.config = config;
    if (entry.id == 4)
        record.ports = selectedServer_.udpPorts;
    else if (entry.id != 6)
        record.ports = selectedServer_.tcpPorts;
    if (entry.id == 6) {
        stunnel_->start(selectedServer_.ip, selectedServer_.sslPort, selectedServer_.sni);
        record.localPort = stunnel_->localPort();
    }
    return record;
}

void ConnectWindow::startConfigJob(const ConfigServer& record)
{
    state_ = WritingConfig;
    if (configWatcher_) {
        // One writer, one job at a time: an earlier attempt's job ends before this one starts.
        configWatcher_->disconnect(this);
        configWatcher_->waitForFinished();
        delete configWatcher_;
    }
    configWatcher_ = new QFutureWatcher<void>();
    MakeOVPNFile* writer = &makeOvpnFile_;
    const bool stealth = isStealth();
    QFuture<void> job = QtConcurrent::run([writer, record, stealth] {
        if (stealth)
            writer->makeStealthOvpn(record);
        else
            writer->makeOvpn(record);
    });
    configWatcher_->setFuture(job);
    connect(configWatcher_, &QFutureWatcher<void>::finished, this, &ConnectWindow::onAsyncFinished);
}

void ConnectWindow::onAsyncFinished()
{
    switch (state_) {
    case WritingConfig:
    case ConfigReady:
        if (cancelRequested_) {
            state_ = Idle;
            stopStunnelIfStealth();
            updateUi(Idle);
            if (!closing_)
                restoreIdleRules();
            startWhenQuiet();
        } else {
            doConnectStep();
        }
        break;
    case Ended:
        stopStunnelIfStealth();
        ui.btnConnect->setEnabled(true);
        state_ = Idle;
        break;
    default:
        break;
    }
}

void ConnectWindow::startEngine()
{
    state_ = Connecting;
    qDebug() << "OpenVpn config:" << makeOvpnFile_.fileName;
    autoConnectPending_ = false;
    timezoneApplied_ = false;
    const ServerInfo server = selectedServer_;
    connection_.connectToServer(server, server.user, server.password, makeOvpnFile_.fileName);
}

void ConnectWindow::disconnectStep()
{
    qDebug() << "Disconnecting";
    state_ = Idle;
    // The page keeps its look until the engine reports; when no connection runs, nothing will.
    awaitingDisconnect_ = engineBusy();
    connection_.disconnectFromServer(true);
}

bool ConnectWindow::acceptsReports() const
{
    return !ignoreEngineReports_ && !closing_;
}

void ConnectWindow::onConnected()
{
    if (!acceptsReports() || awaitingDisconnect_)
        return; // a connection that is being taken down
    state_ = Connected;
    connectAttempts_ = 0;
    if (options_.changeTimezone)
        startTimezoneChange();
    updateUi(Connected);
    emit connected();
}

void ConnectWindow::onDisconnected()
{
    if (!acceptsReports())
        return;
    awaitingDisconnect_ = false;
    state_ = Ended;
    if (mainWindow_)
        mainWindow_->setTrayConnecting();
    updateUi(Ended);
    ui.btnConnect->setEnabled(false);
    update();
    QCoreApplication::processEvents();
    onAsyncFinished();
    restoreIdleRules();
    startWhenQuiet();
}

void ConnectWindow::onConnectionError(QString msg)
{
    if (!acceptsReports() || awaitingDisconnect_)
        return; // the user already asked to stop: no retry against the user's will
    state_ = Ended;
    // The failed connection may still report its end, even while the look is being updated
    // below; keep that out of this road and out of the next attempt.
    abandonEngineRun();
    updateUi(Ended);
    if (mainWindow_)
        mainWindow_->setTrayConnecting();
    if (connectAttempts_ < kMaxAttempts) {
        state_ = Idle;
        startPending_ = true;
        startWhenQuiet();
        return;
    }
    connectAttempts_ = 0;
    if (!msg.isEmpty()) {
        writeLog(QStringLiteral("onConnectionError()"));
        if (mainWindow_)
            mainWindow_->onShow();
        showInformationMessage(boxParent(), kTitle, msg);
    }
    stopStunnelIfStealth();
    state_ = Idle;
    updateUi(Idle);
    restoreIdleRules();
    startWhenQuiet();
}

void ConnectWindow::abandonEngineRun()
{
    if (!engineBusy())
        return;
    ignoreEngineReports_ = true;
    connection_.disconnectFromServer(false);
}

void ConnectWindow::onEngineFinished()
{
    ++runsFinished_;
    if (engineBusy())
        return;
    ignoreEngineReports_ = false;
    if (awaitingDisconnect_) {
        // The connection ended without its report (it never got as far as OpenVPN).
        onDisconnected();
        return;
    }
    startWhenQuiet();
}

void ConnectWindow::onStunnelReady()
{
    if (state_ == ConfigReady && !cancelRequested_)
        doConnectStep();
}

// stunnel carries the attempt's traffic: its failure, before or after OpenVPN is up, is the
// attempt's failure, with the retries and the message of any engine error.
void ConnectWindow::onStunnelFailed(QString text)
{
    switch (state_) {
    case Connected:
    case Connecting:
    case WritingConfig:
    case ConfigReady:
        onConnectionError(text);
        break;
    default:
        break;
    }
}

void ConnectWindow::startWhenQuiet()
{
    if (!startPending_ || closing_ || state_ != Idle || engineBusy())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!startPending_ || closing_ || state_ != Idle || engineBusy())
                return;
            startPending_ = false;
            onClickConnect();
        },
        Qt::QueuedConnection);
}

void ConnectWindow::settleIdle()
{
    stopStunnelIfStealth();
    updateUi(Idle);
    restoreIdleRules();
    startWhenQuiet();
}

void ConnectWindow::restoreIdleRules()
{
    // Whichever road led back to idle, the helper ends up with the same rules: DNS blocked again
    // and the time zone given back.
    doFirewall(true);
    if (options_.changeTimezone)
        doTimezone(true, QString());
    timezoneApplied_ = false;
}

void ConnectWindow::reconnect()
{
    startPending_ = true;
    switch (state_) {
    case Connected:
    case Connecting:
        // The engine's report, or the end of the one-second wait, brings the page back to idle.
        disconnectStep();
        break;
    case WritingConfig:
    case ConfigReady:
        onClickConnect(); // cancel; the job's end brings the page back to idle
        break;
    default:
        startWhenQuiet();
        break;
    }
}

void ConnectWindow::stopConnection()
{
    const bool dropped = startPending_;
    startPending_ = false;
    switch (state_) {
    case Connected:
    case Connecting:
        disconnectStep();
        break;
    case WritingConfig:
    case ConfigReady:
        onClickConnect();
        break;
    case Idle:
        // A retry that was waiting for the failed connection to end: nothing will settle it now.
        if (dropped && !awaitingDisconnect_)
            settleIdle();
        break;
    default:
        break;
    }
}

bool ConnectWindow::isBusy() const
{
    return state_ != Idle || startPending_ || awaitingDisconnect_;
}

void ConnectWindow::autoConnect()
{
    if (selectedServer_.flag.isEmpty() || selectedServer_.ip.isEmpty() || !autoConnectPending_)
        return;
    // The start step re-reads the settings and so wants an automatic connection again until the
    // engine runs; a server-list update in that time must not toggle the attempt off.
    if (isBusy())
        return;
    autoConnectPending_ = false;
    onClickConnect();
}

QString ConnectWindow::protocolCode() const
{
    const QString code = setting(settingsKeys::advProtocol).toString();
    return code.isEmpty() ? QStringLiteral("tcp") : code;
}

int ConnectWindow::currentProtocol()
{
    if (setting(settingsKeys::advProtocol).toString().isEmpty())
        LocalSettings::instance()->setValue(settingsKeys::advProtocol, QStringLiteral("tcp"));
    return protocolByCode(setting(settingsKeys::advProtocol).toString()).id;
}

bool ConnectWindow::isStealth() const
{
    return protocolByCode(protocolCode()).id == 6;
}

void ConnectWindow::stopStunnelIfStealth()
{
    if (isStealth())
        stunnel_->stop();
}

void ConnectWindow::onSelectLocation()
{
    switch (state_) {
    case Idle:
        emit serverList(currentProtocol());
        break;
    case Ended:
        break;
    default:
        onShowLog();
        break;
    }
}

ShowLog* ConnectWindow::showLogWindow()
{
    if (!showLog_)
        showLog_ = std::make_shared<ShowLog>(this);
    return showLog_.get();
}

void ConnectWindow::onShowLog()
{
    showLogWindow()->show();
}

void ConnectWindow::onConnectionUpdateLog(QString text)
{
    qDebug() << "ConnectWindow::onConnectionUpdateLog - " << text;
    showLogWindow()->onUpdateLog(text);
}

void ConnectWindow::updateUi(int state)
{
    switch (state) {
    case Connecting:
        ui.btnConnect->setIcon(QIcon(QStringLiteral(":/resources/connect-orange.svg")));
        ui.btnSelectLocation->setIcon(QIcon(QStringLiteral(":/resources/location-info.svg")));
        ui.btnSelectLocation->setIconSize(QSize(15, 15));
        ui.btnSelectLocation->setText(tr("Show connection"));
        ui.btnSelectLocation->setStyleSheet(locationButtonStyle(QStringLiteral("#9b9b9b")));
        ui.lbLocation->setStyleSheet(locationLabelStyle(QStringLiteral("#ff9600")));
        ui.btnSettings->setEnabled(false);
        ui.lbRotatorGreen->hide();
        ui.lbRotatorAnimation->show();
        ui.lbRotatorAnimation->clear();
        ui.lbRotatorAnimation->setStyleSheet(
            QStringLiteral("QLabel{background-color:transparent; image: none;}"));
        rotateWidget_ = std::make_shared<RotateWidget>(QStringLiteral(":/resources/rotator-orange.png"),
                                                       ui.lbRotatorAnimation);
        if (mainWindow_)
            mainWindow_->setTrayConnecting();
        break;
    case Idle:
    case Ended:
        ui.btnConnect->setIcon(QIcon(QStringLiteral(":/resources/connect-green.svg")));
        ui.btnSelectLocation->setIcon(QIcon(QStringLiteral(":/resources/location-blue.svg")));
        ui.btnSelectLocation->setIconSize(QSize(15, 15));
        ui.btnSelectLocation->setText(tr("Select VPN Location"));
        ui.btnSelectLocation->setStyleSheet(locationButtonStyle(QStringLiteral("#33a5db")));
        ui.lbLocation->setStyleSheet(locationLabelStyle(QStringLiteral("#4a4a4a")));
        ui.btnSettings->setEnabled(true);
        ui.lbShield->setStyleSheet(QStringLiteral("image: url(:/resources/shield-grey.svg);"));
        ui.lbRotatorGreen->hide();
        ui.lbRotatorAnimation->setStyleSheet(QStringLiteral(
            "QLabel{background-color:transparent; image: url(:/resources/rotator-orange.png);}"));
        ui.lbRotatorAnimation->show();
        rotateWidget_.reset();
        if (mainWindow_)
            mainWindow_->setTrayDisconnected(true);
        break;
    case Connected:
        ui.btnConnect->setIcon(QIcon(QStringLiteral(":/resources/connect-red.svg")));
        ui.lbLocation->setStyleSheet(locationLabelStyle(QStringLiteral("#7ed321")));
        ui.lbShield->setStyleSheet(QStringLiteral("image: url(:/resources/shield-green.svg);"));
        ui.lbRotatorGreen->show();
        ui.lbRotatorAnimation->hide();
        rotateWidget_.reset();
        if (mainWindow_)
            mainWindow_->setTrayConnected(true);
        break;
    default:
        break;
    }
    // Events are served after a restyle, except at shutdown, which may run in the destructor, and
    // while the page is being built: its owner may build it from an event handler, and an event
    // served then could ask for the page before it exists.
    if (!closing_ && built_)
        QCoreApplication::processEvents();
}

void ConnectWindow::waitMs(qint64 ms)
{
    // Serves events for the whole wait without spinning: the loop sleeps until an event or the end.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}

void ConnectWindow::shutdown()
{
    closing_ = true;
    startPending_ = false;
    // Exit during the configuration job: the job's end must not start the engine.
    cancelRequested_ = true;
    connection_.disconnectFromServer(false);
    if (configWatcher_)
        configWatcher_->waitForFinished();
    onAsyncFinished();
    stunnel_->stop();
    if (engine_)
        engine_->disableFirewall();
    firewallOn_ = false;
    if (timezoneApplied_ && engine_)
        engine_->changeTimezone(true, QString());
    timezoneApplied_ = false;
}

void ConnectWindow::shutdownOnce()
{
    if (!closing_)
        shutdown();
}

QWidget* ConnectWindow::boxParent()
{
    return parentWidget();
}

// ---- kill switch and time zone

void ConnectWindow::reloadSettings()
{
    autoConnectPending_ = setting(settingsKeys::autoConnectOnStart).toBool();
    dropUnusableLocation(protocolByCode(protocolCode()).id);
    const bool killConnect = setting(settingsKeys::killConnect).toBool();
    const bool allowLocalDevices = setting(settingsKeys::allowLocalDevices).toBool();
    options_.iPv6LeakProtect = setting(settingsKeys::iPv6LeakProtect).toBool();
    options_.changeTimezone = setting(settingsKeys::changeTimezone).toBool();
    if (killConnect != options_.killConnect || allowLocalDevices != options_.allowLocalDevices) {
        options_.killConnect = killConnect;
        options_.allowLocalDevices = allowLocalDevices;
        doFirewall(true);
    }
    setFirewall(killConnect);
}

void ConnectWindow::dropUnusableLocation(int protocolId)
{
    bool unusable = false;
    if (protocolId == 4)
        unusable = selectedServer_.udpPorts.isEmpty();
    else if (protocolId == 5)
        unusable = selectedServer_.tcpPorts.isEmpty();
    else if (protocolId == 6)
        unusable = selectedServer_.sslPort <= 0;
    if (!unusable)
        return;
    selectedServer_ = ServerInfo();
    // Written only when it changes: each write rewrites the settings file, and with no location
    // chosen this runs at every start.
    if (!setting(settingsKeys::lastLocationId).toString().isEmpty())
        LocalSettings::instance()->setValue(settingsKeys::lastLocationId, QString());
    ui.lbLocation->setText(QString());
}

void ConnectWindow::setFirewall(bool on)
{
    if (firewallOn_ == on || !engine_)
        return;
    if (!engine_->firewallSupported()) {
        showInformationMessage(boxParent(), kTitle, tr("Firewall does not support on your system."));
        return;
    }
    bool done = false;
    if (on) {
        const QString ips = firewallIps().join(QLatin1Char(';'));
        const auto word = [](bool value) { return value ? "true" : "false"; };
        qDebug() << "kill_c: " << word(options_.killConnect) << "ipv6_b: " << word(options_.iPv6LeakProtect)
                 << "allow_loc_ip: " << word(options_.allowLocalDevices)
                 << "change_t: " << word(options_.changeTimezone);
        qDebug() << "Allow Firewall ip:" << ips;
        options_.blockDNS = !autoConnectPending_;
        done = engine_->enableFirewall(ips, &options_);
    } else {
        done = engine_->disableFirewall();
    }
    if (done)
        firewallOn_ = on;
}

void ConnectWindow::disableFirewall()
{
    setFirewall(false);
}

void ConnectWindow::doFirewall(bool blockDNS)
{
    if (!firewallOn_ || !engine_)
        return;
    const QString ips = firewallIps().join(QLatin1Char(';'));
    qDebug() << "Change Firewall ip:" << ips;
    options_.blockDNS = blockDNS;
    engine_->updateFirewall(ips, &options_);
}

QStringList ConnectWindow::firewallIps() const
{
    QStringList ips { QStringLiteral("127.0.0.1") };
    for (const ServerInfo& server : servers_) {
        if (!server.ip.isEmpty() && !ips.contains(server.ip))
            ips << server.ip;
    }
    ips << apiHostIps_;
    return ips;
}

void ConnectWindow::resolveApiHost()
{
    apiHostIps_.clear();
    const QString host = QUrl(NetworkManager::apiUrl()).host();
    const QHostInfo info = QHostInfo::fromName(host);
    if (!info.addresses().isEmpty())
        apiHostIps_ << info.addresses().first().toString();
}

void ConnectWindow::startTimezoneChange()
{
    if (engine_ && engine_->timezonechangeSupported()) {
        NetworkManager::instance()->ipTimezoneRequest();
        return;
    }
    showInformationMessage(boxParent(), kTitle, tr("Timezone changes does not support on your system."));
    LocalSettings::instance()->setValue(settingsKeys::changeTimezone, false);
    options_.changeTimezone = setting(settingsKeys::changeTimezone).toBool();
}

void ConnectWindow::onChangeTimezone(QString timezoneIANA, bool success)
{
    qDebug() << "onChangeTimezone" << timezoneIANA << (success ? "true" : "false");
    if (state_ != Connected) {
        // The tunnel went down before the answer came: nothing would ever restore this zone.
        qDebug() << "Time zone answer ignored: not connected";
        return;
    }
    if (success && !timezoneIANA.isEmpty()) {
        doTimezone(false, timezoneIANA);
        timezoneApplied_ = true;
        return;
    }
    showInformationMessage(boxParent(), kTitle, tr("Timezone is not changed because of no data."));
}

void ConnectWindow::doTimezone(bool restore, QString timezoneIANA)
{
    if (engine_)
        engine_->changeTimezone(restore, timezoneIANA);
}

void ConnectWindow::onWirelessConnectionChanged(bool connected, QString)
{
    if (connected)
        QTimer::singleShot(kWirelessSettleMs, this, [this] { doFirewall(true); });
}
