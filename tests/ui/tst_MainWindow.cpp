/*
 * Checks the main window, its sign-in page and its tray menu without a VPN service behind them.
 * Each test builds the widgets it needs on the stack, drives them through their child widgets,
 * actions and signals, and reads back texts, flags and visibility. Two things outlive a test: the
 * settings object and the forced answer to whether the desktop has a tray, so a test that forces
 * the answer lifts it again at its end. Where Qt posts its events, the tests run the event loop
 * before they look.
 */
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "platform/WindowPlacement.h"
#include "support/MessageBoxSpy.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A translator without a file. It changes two texts of the sign-in page, enough to see whether the
// page sets its texts again when the language changes.
class LoginTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means "not mine", and Qt then goes on to the next translator or the source
        // text. All contexts but the sign-in page's stay as they are.
        if (qstrcmp(context, "LoginWindow") != 0)
            return {};
        if (qstrcmp(source, "Login") == 0)
            return QStringLiteral("Sign in");
        // The source text ends in a space and must match exactly; without the space the
        // placeholder would stay untranslated.
        if (qstrcmp(source, "Username ") == 0)
            return QStringLiteral("Username");
        return {};
    }
    // The base class reports itself empty when no file is loaded, and Qt sends no language change
    // for an empty translator. Without this override the page would never be told.
    bool isEmpty() const override { return false; }
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shellAndStartPage();
    void startBuildsOnlyWhatTheWindowShows();
    void showAndHide_data();
    void showAndHide();
    void bringToFrontKeepsWindowOnTop();
    void trayStates();
    void trayActivation();
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void signInSendsTheTextsAsTyped();
    void returnKeys();
    void loginRetranslates();
    void trayFollowsTheLanguage();
};

void TestMainWindow::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
}

void TestMainWindow::shellAndStartPage()
{
    // Planted so that the reset can be seen: after showStartPage() the login must be empty again
    // and rememberUser false.
    LocalSettings::instance()->setValue(settingsKeys::rememberUser, true);
    LocalSettings::instance()->setValue(settingsKeys::login, QStringLiteral("someone"));
    MainWindow window;
    window.showStartPage();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel"));
    QCOMPARE(window.objectName(), QStringLiteral("MainWindowClass"));
    QCOMPARE(window.size(), QSize(340, 500));
    // Equal smallest and largest sizes mean that the user can't resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // From the resources, whatever the working folder: a missing file still gives a non-null icon.
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
    QVERIFY(window.loginWindow()->isVisible());
    // The sign-in start page begins from default settings, with the tray's connection entries off.
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::login).toString(), QString());
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::rememberUser).toBool(), false);
    QVERIFY(!window.tray()->connectAction()->isEnabled());
    QVERIFY(!window.tray()->disconnectAction()->isEnabled());
}

// A new user starts on the sign-in page: the connect screen is built when first needed, and the
// tray once the window has been painted, or from the event loop when the window is not shown.
void TestMainWindow::startBuildsOnlyWhatTheWindowShows()
{
    {
        // The block ends this window before the second part builds its own.
        MainWindow window;
        window.showStartPage();
        QVERIFY(window.isVisible());
        // Looked up with findChild() on purpose. The connectWindow() accessor builds the page when
        // it is missing, so asking through it would spoil the check.
        QVERIFY(!window.findChild<ConnectWindow*>());
        QVERIFY(!window.findChild<SystemTray*>());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The tray comes from the event loop after the window has been painted, so it is waited
        // for; the connect page must still be missing then.
        QTRY_VERIFY(window.findChild<SystemTray*>());
        QVERIFY(!window.findChild<ConnectWindow*>());
        QVERIFY(!window.tray()->connectAction()->isEnabled());
        QVERIFY(window.connectWindow());
        // The accessor has just built the page, and exactly one: the second lookup finds what the
        // first call made.
        QCOMPARE(window.findChildren<ConnectWindow*>().size(), 1);
    }
    // A hidden start on a desktop with a tray: the tray stands in for the window at once.
    SystemTray::overrideAvailable(true);
    {
        MainWindow window;
        window.showStartPage();
        window.onHide();
        // No events run between onHide() and this line, so the tray has to be built inside
        // onHide() itself.
        QVERIFY(window.findChild<SystemTray*>());
        QVERIFY(!window.isVisible());
    }
    // An empty value drops the forced answer, so the tests after this one see the real desktop
    // again.
    SystemTray::overrideAvailable(std::nullopt);
}

void TestMainWindow::showAndHide_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("desktop with a tray") << true;
    QTest::newRow("desktop without a tray") << false;
}

void TestMainWindow::showAndHide()
{
    QFETCH(bool, tray);
    // Set before the window is built, so both rows run the same on any desktop, whether or not it
    // has a tray.
    SystemTray::overrideAvailable(tray);
    MainWindow window;
    window.showStartPage();
    window.onShow();
    QVERIFY(window.isVisible());
    // With a tray, window and icon take turns: the icon is hidden while the window shows and
    // visible while it doesn't.
    QVERIFY(!window.tray()->trayIcon()->isVisible());
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    window.onHide(); // as a hidden start does
    if (tray) {
        QVERIFY(!window.isVisible());
        QVERIFY(window.tray()->trayIcon()->isVisible());
    } else {
        // Nothing to click in a tray that does not exist: the window stays, minimised.
        QVERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowMinimized);
    }
    window.onShow();
    QVERIFY(window.isVisible());
    QVERIFY(!window.tray()->trayIcon()->isVisible());
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));

    // Minimised by the user: into the tray where there is one, and back on restore.
    window.setWindowState(Qt::WindowMinimized);
    // The window reacts to the change of state through events, so they get 50 ms to run before the
    // result is read.
    QTest::qWait(50);
    // One check for both rows: with a tray the minimised window must be hidden and the icon shown,
    // without one the window stays and there is no icon.
    QCOMPARE(window.isVisible(), !tray);
    QCOMPARE(window.tray()->trayIcon()->isVisible(), tray);
    window.setWindowState(Qt::WindowNoState);
    QTest::qWait(50);
    QVERIFY(window.isVisible());
    QVERIFY(!window.tray()->trayIcon()->isVisible());
    SystemTray::overrideAvailable(std::nullopt);
}

void TestMainWindow::bringToFrontKeepsWindowOnTop()
{
    MainWindow window;
    window.showStartPage();
    window.onShow();
    WindowPlacement::bringToFront(&window);
    // Qt hides a widget when its window flags change, so the flag alone isn't enough: the window
    // must also be visible again and keep its size.
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(340, 500));
}

void TestMainWindow::trayStates()
{
    // A tray on its own, without a main window: the states are set by hand, in the order a
    // connection goes through them.
    SystemTray tray;
    QVERIFY(tray.trayIcon()->isVisible());
    // No location has been set yet, so the text ends after the space that comes before its name.
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connect "));
    QVERIFY(tray.connectAction()->isEnabled());
    QVERIFY(!tray.reconnectAction()->isEnabled());
    QVERIFY(!tray.disconnectAction()->isEnabled());
    QCOMPARE(tray.showAction()->text(), QStringLiteral("Vantrel"));

    tray.setLocation(QStringLiteral("Germany"));
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connect ")); // not before the next state
    tray.setConnecting();
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connecting to Germany"));
    QVERIFY(!tray.connectAction()->isEnabled() && !tray.reconnectAction()->isEnabled());
    tray.setConnected(false);
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connected to Germany"));
    QVERIFY(tray.reconnectAction()->isEnabled() && tray.disconnectAction()->isEnabled());
    // A change of language must build the text again from the present state and location and not
    // fall back to the starting text.
    tray.retranslate();
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connected to Germany"));
    tray.setDisconnected(false);
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connect Germany"));
    tray.setActionsEnabled(false);
    tray.retranslate();
    // With the entries switched off, retranslate() gives the connecting text, although the last
    // state set was disconnected.
    QCOMPARE(tray.connectAction()->text(), QStringLiteral("Connecting to Germany"));
}

void TestMainWindow::trayActivation()
{
    SystemTray tray;
    QSignalSpy shows(&tray, &SystemTray::clickShow);
    QSignalSpy exits(&tray, &SystemTray::clickExit);
    // The icon's signal is sent by hand, as no desktop clicks it here. Only a plain click asks for
    // the window, and the menu entry then raises the same signal, hence the counts 0, 1 and 2.
    emit tray.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(shows.size(), 0);
    emit tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(shows.size(), 1);
    tray.showAction()->trigger();
    QCOMPARE(shows.size(), 2);
    tray.quitAction()->trigger();
    QCOMPARE(exits.size(), 1);
}

void TestMainWindow::emptyFieldsAreRefused_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::newRow("no user name") << QString() << "pw";
    QTest::newRow("no password") << "alice" << QString();
    QTest::newRow("neither") << QString() << QString();
}

// A missing field stops the sign-in on the page itself: one message box and no signedIn signal, so
// nothing would go out to the service.
void TestMainWindow::emptyFieldsAreRefused()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    MessageBoxSpy boxes;
    LoginWindow page;
    page.show();
    QSignalSpy signedIn(&page, &LoginWindow::signedIn);
    page.findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(login);
    page.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(password);
    page.findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QCOMPARE(signedIn.size(), 0);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("Vantrel"));
    QCOMPARE(boxes.boxes().first().text, QStringLiteral("You must enter username and password to sign in."));
    // The busy cursor belongs to a sign-in under way. Set before the check, it would stay on after
    // the refusal.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMainWindow::signInSendsTheTextsAsTyped()
{
    LoginWindow page;
    page.show();
    QSignalSpy signedIn(&page, &LoginWindow::signedIn);
    // Three spaces count as a user name: the page refuses only empty fields and doesn't trim, so
    // the password keeps its outer spaces too.
    page.findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("   "));
    page.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral(" p w "));
    page.findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QCOMPARE(signedIn.size(), 1);
    QCOMPARE(signedIn.at(0), (QVariantList { QStringLiteral("   "), QStringLiteral(" p w ") }));
    QVERIFY(QGuiApplication::overrideCursor());
    // The override cursor is shared by the whole application, not the page. Whoever takes the
    // signedIn signal has to restore it, or it stays after the page is gone.
    page.restoreCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
    page.clear();
    QVERIFY(page.findChild<QLineEdit*>(QStringLiteral("edLogin"))->text().isEmpty());
    QVERIFY(page.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text().isEmpty());
}

void TestMainWindow::returnKeys()
{
    MessageBoxSpy boxes;
    QWidget window;
    // Without a parent only at first: the layout gives the page to the window, which deletes it at
    // the end of the test.
    auto* page = new LoginWindow;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    window.show();
    // A field reports focus only in the active window, so the focus checks below depend on this
    // call.
    QApplication::setActiveWindow(&window);
    auto* login = page->findChild<QLineEdit*>(QStringLiteral("edLogin"));
    auto* password = page->findChild<QLineEdit*>(QStringLiteral("edPassword"));
    password->setFocus();
    QVERIFY(password->hasFocus());
    page->hide();
    page->show(); // the page comes back without a field cursor
    QVERIFY(!login->hasFocus() && !password->hasFocus());

    QSignalSpy signedIn(page, &LoginWindow::signedIn);
    login->setFocus();
    login->setText(QStringLiteral("alice"));
    // Return in the name field only moves on to the password; the form is sent by Return in the
    // password field.
    QTest::keyClick(login, Qt::Key_Return);
    QCOMPARE(signedIn.size(), 0);
    QVERIFY(password->hasFocus());
    QTest::keyClick(password, Qt::Key_Return); // empty password: the same check as the button
    QCOMPARE(boxes.boxes().size(), 1);
    password->setText(QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(signedIn.size(), 1);
    // The accepted sign-in set the application's busy cursor, and no one else is there to take it
    // off.
    page->restoreCursor();
}

void TestMainWindow::loginRetranslates()
{
    LoginWindow page;
    LoginTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Qt posts the language change to the top-level widgets, so the texts are new only after the
    // events have run. The same goes for the removal below.
    QCoreApplication::processEvents();
    // The texts are copied now and compared after the removal, so a failed check can't return
    // while the translator is still installed.
    const QString button = page.findChild<QPushButton*>(QStringLiteral("pbSignIn"))->text();
    const QString placeholder = page.findChild<QLineEdit*>(QStringLiteral("edLogin"))->placeholderText();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(button, QStringLiteral("Sign in"));
    QCOMPARE(placeholder, QStringLiteral("Username"));
    QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("pbSignIn"))->text(), QStringLiteral("Login"));
}

void TestMainWindow::trayFollowsTheLanguage()
{
    MainWindow window;
    // The tray is reached through the window here, so this also covers that a change of language
    // gets from the application down to the tray's menu.
    window.showStartPage();
    window.onShow();
    QTranslator german;
    // The German file comes from the built-in resources; load() gives false when it is missing,
    // and the test stops there instead of comparing English texts.
    QVERIFY(german.load(QStringLiteral(":/translations/Vantrel_de")));
    QCoreApplication::installTranslator(&german);
    QCoreApplication::processEvents();
    const QString quit = window.tray()->quitAction()->text();
    const QString reconnect = window.tray()->reconnectAction()->text();
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::processEvents();
    QCOMPARE(quit, QStringLiteral("Beenden"));
    QCOMPARE(reconnect, QStringLiteral("Neu verbinden"));
    // Read after the removal: the menu must find its way back to the source text as well.
    QCOMPARE(window.tray()->quitAction()->text(), QStringLiteral("Quit"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
