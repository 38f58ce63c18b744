#include "ui/MainWindow.h"

#include "core/LocalSettings.h"
#include "core/ReachabilityQt.h"
#include "core/SettingsKeys.h"
#include "ui/LoginWindow.h"
#include "ui/SystemTray.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace {
constexpr int kWidth = 340;
constexpr int kHeight = 500;
} // namespace

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    ui.setupUi(this);
    // From the embedded resources: under autostart the working folder is the home folder.
    setWindowIcon(QIcon(QStringLiteral(":/resources/vrl.png")));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);

    initTray();
    initWindows();

    reachability_ = new ReachabilityQt(this);
    connect(reachability_, &ReachabilityQt::statusChangeWifi, this, &MainWindow::onStatusChangeWifi);
    reachability_->start();
    reachability_->checkNow();
}

MainWindow::~MainWindow()
{
    loginWindow_.reset();
    delete reachability_;
    delete tray_;
}

void MainWindow::initTray()
{
    tray_ = new SystemTray(this);
    if (!connect(tray_, &SystemTray::clickShow, this, &MainWindow::onShow)) {
        qDebug() << "FAIL initTray signal";
        throw std::runtime_error("FAIL initTray signal");
    }
}

void MainWindow::initWindows()
{
    loginWindow_ = std::make_shared<LoginWindow>(this);
    ui.verticalLayout->addWidget(loginWindow_.get());
}

void MainWindow::showStartPage()
{
    loginWindow_->show();
    LocalSettings::instance()->setDefaults();
    tray_->setActionsEnabled(false);
    show();
    fixSize();
}

void MainWindow::fixSize()
{
    adjustSize();
    setFixedSize(kWidth, kHeight);
}

void MainWindow::onShow()
{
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
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    tray_->trayIcon()->show();
    hide();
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

void MainWindow::onStatusChangeWifi(bool connected, bool open, const QString& ssid)
{
    qDebug() << "onStatusChangeWifi:" << connected << open << ssid;
}
