// Takes a picture of each page of the client, signed in to a local stand-in of the service, so
// that the look can be checked by eye. Run by scripts/screenshots.sh under Xvfb.
#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "pages/SettingsWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <cstdio>

namespace {

QString outputFolder;

void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool shoot(MainWindow& window, const QString& name)
{
    settle();
    const QString path = outputFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

QByteArray signInReply(int logins)
{
    ServiceReply service;
    for (int i = 1; i <= logins; ++i) {
        const QString user = QStringLiteral("demo%1").arg(i);
        service.addLogin({ user, QStringLiteral("secret"), QDateTime::currentDateTimeUtc().addDays(3) });
        service.addServer({ QStringLiteral("Germany"),
                            QStringLiteral("127.0.0.1"),
                            QStringLiteral("DE"),
                            user,
                            { QStringLiteral("443") },
                            { QStringLiteral("1194") },
                            443,
                            QStringLiteral("cdn.example"),
                            1 });
        service.addServer({ QStringLiteral("Netherlands"),
                            QStringLiteral("127.0.0.1"),
                            QStringLiteral("NL"),
                            user,
                            { QStringLiteral("443") },
                            { QStringLiteral("1194") },
                            0,
                            QString(),
                            1 });
    }
    service.setConfig("client\n");
    return service.signIn(false);
}

bool signIn(MainWindow& window)
{
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("demo"));
    window.loginWindow()
        ->findChild<QLineEdit*>(QStringLiteral("edPassword"))
        ->setText(QStringLiteral("demo"));
    window.loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    return auth.wait(20000);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outputFolder);

    TestHttpsServer service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the local service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    qputenv("VANTREL_API_HOST", service.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", service.caFile().toUtf8());
    qputenv("VANTREL_PROBE_HOST", "127.0.0.1:9");
    qputenv("VANTREL_PING_PROGRAM", "true");

    bool ok = true;
    service.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply(2));
    {
        MainWindow window;
        window.showStartPage();
        window.onShow();
        ok &= shoot(window, QStringLiteral("signin"));
        ok &= signIn(window);
        ok &= shoot(window, QStringLiteral("selection"));
        window.selectionWindow()->findChildren<QRadioButton*>().value(0)->setChecked(true);
        window.selectionWindow()->findChild<QPushButton*>(QStringLiteral("btContinue"))->click();
    }
    LocalSettings::instance()->setValue(settingsKeys::lastLocationId, QStringLiteral("demo1::Germany"));
    MainWindow window;
    window.showStartPage();
    window.onShow();
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    ok &= auth.wait(20000);
    ok &= shoot(window, QStringLiteral("connect"));
    window.onSettings();
    ok &= shoot(window, QStringLiteral("settings"));
    window.onBack();
    window.onAccount();
    ok &= shoot(window, QStringLiteral("account"));

    service.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    NetworkManager::instance()->authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    ok &= auth.wait(20000);
    ok &= shoot(window, QStringLiteral("purchase"));
    return ok ? 0 : 1;
}
