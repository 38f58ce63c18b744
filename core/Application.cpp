#include "core/Application.h"

#include "platform/RuntimeFolder.h"
#include "platform/SignalWatcher.h"
#include "platform/WindowPlacement.h"
#include "ui/MainWindow.h"
#include "updater/UpdateInstaller.h"

#include <QComboBox>
#include <QDebug>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kWakeUp = QStringLiteral("Wake up!");
constexpr int kWakeUpAttempts = 2;
constexpr int kWakeUpTimeoutMs = 500;
constexpr int kWakeUpPauseMs = 100;

// What every process sets up once before its first window can show: the fonts of the pages, the
// readers of their SVG images and icons, the style-sheet machinery and the first widgets of each
// kind. Done in the pause after the first wake-up attempt, which is idle time; it touches nothing
// outside this process, and an instance that wakes another one never gets here.
void prepareFirstWindow()
{
    QFont arial(QStringLiteral("Arial"));
    for (const int pixels : { 12, 13, 16 }) {
        arial.setPixelSize(pixels);
        QFontMetrics(arial).horizontalAdvance(QStringLiteral("Vantrel"));
    }
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Vantrel"));
    QImage(QStringLiteral(":/resources/shield-grey.svg")).isNull();
    QIcon(QStringLiteral(":/resources/connect-green.svg")).pixmap(16, 16);
    QLabel styled;
    styled.setStyleSheet(QStringLiteral("QLabel { font: 12px Arial; color: #4a4a4a; }"));
    styled.ensurePolished();
    QComboBox combo;
    combo.addItem(QStringLiteral("Vantrel"));
    combo.ensurePolished();
    QPushButton button(QStringLiteral("Vantrel"));
    button.ensurePolished();
    QLineEdit edit;
    edit.ensurePolished();
}
} // namespace

Application::Application(int& argc, char** argv)
    : SingleApplication(QStringLiteral("Quorvex"), argc, argv)
{
    isRunning(); // makes a first instance listen; the decision is isOnlyInstance()'s
    setOrganizationName(QStringLiteral("Drovik"));
    setApplicationName(QStringLiteral("Vantrel"));
    connect(this, &SingleApplication::messageReceived, this, &Application::handleMessage);
    // The program ends only by its own exit roads: a message box closed while the window sits in
    // the tray must not end it (and take a tunnel down with it).
    setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    delete mainWindow_;
}

bool Application::start(bool hidden)
{
    qDebug().noquote() << QString(64, QLatin1Char('-'));
    qDebug() << QString(applicationName() + QLatin1Char(' ') + applicationVersion()
                        + QStringLiteral(" started. Build date: ") + QLatin1String(__DATE__)
                        + QStringLiteral(", ") + QLatin1String(__TIME__));
    if (!isOnlyInstance())
        return false;
    // Only now is no other instance using them: a killed or crashed run's secret files go.
    RuntimeFolder::removeStaleSessions();
    mainWindow_ = new MainWindow(nullptr);
    // From here on a request to end (a session logout, kill, Ctrl+C) takes the orderly exit road.
    signalWatcher_ = new SignalWatcher(this);
    connect(signalWatcher_, &SignalWatcher::terminationRequested, mainWindow_,
            &MainWindow::onTerminationRequested);
    if (!signalWatcher_->install())
        qWarning() << "Cannot watch for termination signals";
    mainWindow_->showStartPage();
    if (hidden)
        mainWindow_->onHide();
    else
        mainWindow_->onShow();
    return true;
}

void Application::finish()
{
    const UpdateInstaller installer = mainWindow_ ? mainWindow_->takeAcceptedInstaller() : UpdateInstaller();
    delete mainWindow_;
    mainWindow_ = nullptr;
    qDebug() << "Main window closed";
    if (!installer.isNull())
        installer.start();
}

bool Application::isOnlyInstance()
{
    for (int attempt = 0; attempt < kWakeUpAttempts; ++attempt) {
        processEvents();
        qDebug() << "Try wake up!";
        if (sendMessage(kWakeUp, kWakeUpTimeoutMs))
            return false;
        qDebug() << "Not one";
        QEventLoop loop;
        QTimer::singleShot(kWakeUpPauseMs, &loop, &QEventLoop::quit);
        if (attempt == 0)
            QTimer::singleShot(0, &loop, prepareFirstWindow);
        loop.exec();
    }
    return true;
}

void Application::bringToFront()
{
    WindowPlacement::bringToFront(mainWindow_);
}

void Application::handleMessage(const QString& cmd)
{
    qDebug() << "Wake up!";
    if (cmd != kWakeUp || !mainWindow_)
        return;
    mainWindow_->onShow();
    mainWindow_->activateWindow();
    bringToFront();
}
