// Takes a picture of each page of the client, signed in to a local stand-in of the service, so
// that the look can be checked by eye. Run by scripts/screenshots.sh under Xvfb.
#include "api/NetworkManager.h"
#include "chooser/SearchEdit.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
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
#include "ui/MovableWidget.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Set once in main before the first picture; both picture functions add the slash and the file
// name themselves.
QString outputFolder;

// Keeps the event loop turning for at least ms milliseconds, where a plain sleep would hold up
// painting, layout and timers. Other timers fire in here too, the message box poll among them.
void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets pending layout and painting finish, then has the window draw itself into a pixmap. A failed
// save is printed and returned, not fatal, so the caller can go on to the next page.
bool shoot(MainWindow& window, const QString& name)
{
    settle();
    const QString path = outputFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Takes a picture of the next message box once it is up, then closes it with its No button (or OK
// when it has none), so that the caller's exec() returns.
void shootNextMessageBox(const QString& name, bool* ok)
{
    // Call this before the click that opens the box: that click blocks in exec(), and only a timer
    // already running gets a turn in the box's own event loop. The timer has no parent because it
    // outlives this call, and ok must live as long as the timer does.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name, ok] {
        // With no modal widget, or one that is not a message box, the cast gives null and the next
        // tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before settle(), which would otherwise fire this timer again and handle the same
        // box twice. It is still emitting timeout here, hence deleteLater() and not delete.
        poll->stop();
        poll->deleteLater();
        settle();
        const QString path = outputFolder + QLatin1Char('/') + name + QStringLiteral(".png");
        const bool saved = box->grab().save(path);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
        *ok &= saved;
        // No is tried first so that a question is declined; button() returns null when the box has
        // no such button.
        QAbstractButton* button = box->button(QMessageBox::No);
        if (!button)
            button = box->button(QMessageBox::Ok);
        button->click();
    });
    poll->start(50);
}

// Builds a sign-in reply with logins demo1, demo2 and so on, each given the same eight locations:
// five in group 1 and three in group 2. So signInReply(2) holds 16 servers.
QByteArray signInReply(int logins, bool lite = false)
{
    ServiceReply service;
    for (int i = 1; i <= logins; ++i) {
        const QString user = QStringLiteral("demo%1").arg(i);
        service.addLogin({ user, QStringLiteral("secret"), QDateTime::currentDateTimeUtc().addDays(3) });
        // Germany is the one location with a nonzero port after the TCP and UDP lists; the others
        // pass 0 there.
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
        // More locations for the location page: standard ones and Double VPN pairs.
        const QList<QPair<QString, QString>> more = { { QStringLiteral("Sweden"), QStringLiteral("SE") },
                                                      { QStringLiteral("Canada"), QStringLiteral("CA") },
                                                      { QStringLiteral("Japan"), QStringLiteral("JP") },
                                                      { QStringLiteral("NL-DE"), QStringLiteral("NL") },
                                                      { QStringLiteral("NL-FR"), QStringLiteral("NL") },
                                                      { QStringLiteral("DE-SE"), QStringLiteral("DE") } };
        // The hyphen decides the group: "NL-DE" goes to 2, "Sweden" to 1. A standard location with
        // a hyphen in its name would land among the pairs.
        for (const auto& location : more) {
            service.addServer({ location.first,
                                QStringLiteral("127.0.0.1"),
                                location.second,
                                user,
                                { QStringLiteral("443") },
                                { QStringLiteral("1194") },
                                0,
                                QString(),
                                location.first.contains(QLatin1Char('-')) ? 2 : 1 });
        }
    }
    service.setConfig("client\n");
    return service.signIn(lite);
}

// Signs in as a user would, through the page's fields and button. The result says only that an
// auth signal came within 20 seconds; its arguments are not looked at.
bool signIn(MainWindow& window)
{
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    // These object names must match the page's: findChild() returns null for a name it does not
    // find.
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
    // Read after QApplication is made, since that removes Qt's own options from argv.
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outputFolder);

    TestHttpsServer service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the local service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    // Set before the first MainWindow or NetworkManager::instance(), so that the client finds them
    // whenever it reads them.
    qputenv("VANTREL_API_HOST", service.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", service.caFile().toUtf8());
    qputenv("VANTREL_PROBE_HOST", "127.0.0.1:9");
    // The command "true" exits successfully at once, so no ping is really sent.
    qputenv("VANTREL_PING_PROGRAM", "true");

    // Joined with &= and not &&, so that a failure does not skip the pictures after it.
    bool ok = true;
    {
        // The frameless windows' title bar, which no page shows, on the page's background.
        QWidget holder;
        // The selector matches the object name set next, which keeps the colour off the title bar
        // inside.
        holder.setStyleSheet(QStringLiteral("QWidget#holder { background-color: #fafafa; }"));
        holder.setObjectName(QStringLiteral("holder"));
        auto* layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(new MovableWidget(&holder));
        holder.show();
        settle();
        const QString path = outputFolder + QStringLiteral("/titlebar.png");
        const bool saved = holder.grab().save(path);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
        ok &= saved;
    }
    // Two logins, so that signing in leads to the page for choosing one.
    service.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply(2));
    {
        MainWindow window;
        window.showStartPage();
        window.onShow();
        ok &= shoot(window, QStringLiteral("signin"));
        // Armed before the click below, which is made with nothing typed and opens the box.
        shootNextMessageBox(QStringLiteral("message-information"), &ok);
        window.loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
        ok &= signIn(window);
        ok &= shoot(window, QStringLiteral("selection"));
        window.selectionWindow()->findChildren<QRadioButton*>().value(0)->setChecked(true);
        window.selectionWindow()->findChild<QPushButton*>(QStringLiteral("btContinue"))->click();
    }
    // Login and location joined by "::"; both must exist in signInReply(2). Stored before the
    // second window is made.
    LocalSettings::instance()->setValue(settingsKeys::lastLocationId, QStringLiteral("demo1::Germany"));
    MainWindow window;
    window.showStartPage();
    window.onShow();
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    // Nothing is typed this time: the window signs in by itself. wait() counts only signals that
    // arrive while it runs, so the same spy serves the later sign-ins.
    ok &= auth.wait(20000);
    ok &= shoot(window, QStringLiteral("connect"));
    // The location page: the standard list, the Double VPN tree with a group open, the Favorites
    // view with one favourite, and a search.
    window.connectWindow()->ui.btnSelectLocation->click();
    ok &= shoot(window, QStringLiteral("location"));
    ServerListWindow* locations = window.serverListWindow();
    locations->findChild<QPushButton*>(QStringLiteral("pbDouble"))->click();
    locations->treeView()->expand(locations->treeView()->model()->index(1, 0));
    ok &= shoot(window, QStringLiteral("location-double"));
    locations->findChild<QPushButton*>(QStringLiteral("pbStandart"))->click();
    // Marks the second row as a favourite through column 1, while the standard list is still
    // showing.
    locations->treeView()->model()->setData(locations->treeView()->model()->index(1, 1), true);
    locations->findChild<QPushButton*>(QStringLiteral("pbFavorites"))->click();
    ok &= shoot(window, QStringLiteral("location-favorites"));
    locations->findChild<QPushButton*>(QStringLiteral("pbSearch"))->click();
    // Of the locations in signInReply(), only Netherlands contains these letters, case aside.
    locations->searchEdit()->setText(QStringLiteral("ne"));
    ok &= shoot(window, QStringLiteral("location-search"));
    window.onBack();
    // The looks of a connection under way and made, without a tunnel behind them.
    window.connectWindow()->updateUi(ConnectWindow::Connecting);
    ok &= shoot(window, QStringLiteral("connecting"));
    window.connectWindow()->updateUi(ConnectWindow::Connected);
    ok &= shoot(window, QStringLiteral("connected"));
    // Back to idle, so that the pages that follow are not taken in a connected state.
    window.connectWindow()->updateUi(ConnectWindow::Idle);
    window.onSettings();
    ok &= shoot(window, QStringLiteral("settings"));
    window.onBack();
    window.onAccount();
    ok &= shoot(window, QStringLiteral("account"));
    shootNextMessageBox(QStringLiteral("message-question"), &ok);
    window.accountWindow()->findChild<QPushButton*>(QStringLiteral("pbLogOut"))->click();

    // Replaces the earlier reply for the same path and act, so the next request gets this one. The
    // window changes page on the auth signal, with no click needed.
    service.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                         QStringLiteral(VANTREL_TEST_DATA "/api/signin-nosub.xml"));
    NetworkManager::instance()->authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    ok &= auth.wait(20000);
    ok &= shoot(window, QStringLiteral("purchase"));

    // The lite reply must have arrived before the settings page is opened, hence the wait first.
    service.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply(1, true));
    NetworkManager::instance()->authRequest(QStringLiteral("demo"), QStringLiteral("demo"));
    ok &= auth.wait(20000);
    window.onSettings();
    ok &= shoot(window, QStringLiteral("settings-lite"));
    // Zero only if every picture was saved and every awaited sign-in was answered.
    return ok ? 0 : 1;
}
