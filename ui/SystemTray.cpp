/*
 * Builds a tray icon with a context menu and keeps the menu's labels, enabled actions and icon in
 * step with the connection state. Menu clicks and a plain click on the icon are passed on as this
 * object's own signals, with no work done here. The enabled flags double as the record of the
 * current state: the state setters write them and retranslate() reads them back. The location goes
 * into the labels only when a state is set or the texts are retranslated.
 */
#include "ui/SystemTray.h"

#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QMenu>

namespace {
const QString kProduct = QStringLiteral("Vantrel");
const QString kIconDisconnected = QStringLiteral(":/resources/eye-gray-dark-win.svg");
const QString kIconConnected = QStringLiteral(":/resources/eye-green.svg");
// One value for the whole process; while it is empty, isAvailable() asks Qt.
std::optional<bool> availableOverride;
} // namespace

SystemTray::SystemTray(QObject* parent)
    : QObject(parent)
{
    init();
}

SystemTray::~SystemTray()
{
    // The icon goes first, as it still refers to the menu. The menu has no parent and
    // setContextMenu() takes no ownership, so it must be deleted here.
    delete trayIcon_;
    delete menu_;
}

void SystemTray::init()
{
    trayIcon_ = new QSystemTrayIcon(this);
    menu_ = new QMenu;
    showAction_ = new QAction(kProduct, this);
    connectAction_ = new QAction(tr("Connect"), this);
    reconnectAction_ = new QAction(tr("Reconnect"), this);
    disconnectAction_ = new QAction(tr("Disconnect"), this);
    quitAction_ = new QAction(tr("Quit"), this);

    menu_->addAction(showAction_);
    menu_->addSeparator();
    menu_->addAction(connectAction_);
    menu_->addAction(reconnectAction_);
    menu_->addAction(disconnectAction_);
    menu_->addSeparator();
    menu_->addAction(quitAction_);
    trayIcon_->setContextMenu(menu_);

    const bool ok = connect(showAction_, &QAction::triggered, this, &SystemTray::clickShow)
        && connect(connectAction_, &QAction::triggered, this, &SystemTray::clickConnect)
        && connect(reconnectAction_, &QAction::triggered, this, &SystemTray::clickReconnect)
        && connect(disconnectAction_, &QAction::triggered, this, &SystemTray::clickDisconnect)
        && connect(quitAction_, &QAction::triggered, this, &SystemTray::clickExit);
    if (!ok)
        qDebug() << "FAIL connect system tray signal";
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &SystemTray::onTrayActivated);

    setDisconnected(false); // sets the first icon before the icon is shown
    trayIcon_->setVisible(true);
}

void SystemTray::setStateActions(bool connect, bool reconnect, bool disconnect)
{
    connectAction_->setEnabled(connect);
    reconnectAction_->setEnabled(reconnect);
    disconnectAction_->setEnabled(disconnect);
}

bool SystemTray::isAvailable()
{
    return availableOverride ? *availableOverride : QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::overrideAvailable(std::optional<bool> available)
{
    availableOverride = available;
}

void SystemTray::setDisconnected(bool balloon)
{
    if (balloon)
        trayIcon_->showMessage(kProduct, tr("Your connection is not secured now!"),
                               QSystemTrayIcon::Information, 10000);
    connectAction_->setText(tr("Connect %1").arg(location_));
    setStateActions(true, false, false);
    trayIcon_->setIcon(QIcon(kIconDisconnected));
}

void SystemTray::setConnecting()
{
    // The icon is left alone, so the one from the previous state stays while connecting.
    connectAction_->setText(tr("Connecting to %1").arg(location_));
    setStateActions(false, false, false);
}

void SystemTray::setConnected(bool balloon)
{
    if (balloon)
        trayIcon_->showMessage(kProduct, tr("Your connection is encrypted and secured now!"),
                               QSystemTrayIcon::Information, 2000);
    connectAction_->setText(tr("Connected to %1").arg(location_));
    setStateActions(false, true, true);
    trayIcon_->setIcon(QIcon(kIconConnected));
}

void SystemTray::setLocation(const QString& name)
{
    // Only stored: call this before the state setter whose label should show the new name.
    location_ = name;
}

void SystemTray::setActionsEnabled(bool enabled)
{
    setStateActions(enabled, enabled, enabled);
}

void SystemTray::retranslate()
{
    // The label is chosen from the flags the setters left: Connect enabled means disconnected,
    // Disconnect enabled without Connect means connected, neither means connecting. The order of
    // the tests matters when setActionsEnabled(true) has enabled all three: the first one wins.
    if (connectAction_->isEnabled())
        connectAction_->setText(tr("Connect %1").arg(location_));
    else if (disconnectAction_->isEnabled())
        connectAction_->setText(tr("Connected to %1").arg(location_));
    else
        connectAction_->setText(tr("Connecting to %1").arg(location_));
    reconnectAction_->setText(tr("Reconnect"));
    disconnectAction_->setText(tr("Disconnect"));
    quitAction_->setText(tr("Quit"));
}

void SystemTray::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click shows the window; other reasons, such as the request for the context
    // menu, are ignored.
    if (reason == QSystemTrayIcon::Trigger)
        emit clickShow();
}
