// Clicks on the location page as the window system delivers them, through the real main window
// against the local service (API, OpenVPN servers and the helper stand-in on 127.0.0.1): a double
// click on a location chooses it once and connects once, although the connect page comes up under
// the pointer between its two clicks. Needs root and /dev/net/tun, like the other connecting tests.
#include "api/NetworkManager.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "support/LocalVpnService.h"
#include "support/MessageBoxSpy.h"
#include "support/OpenVpnTestServer.h"
#include "support/ServiceReply.h"
#include "support/TestPki.h"
#include "support/VpnClientTemplate.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const int kConnectMs = 40000;

int attemptsStarted = 0;
int mouseTime = 100000; // the window system's clock for the events below
QtMessageHandler previousHandler = nullptr;

void countAttempts(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("Connecting"))
        ++attemptsStarted;
    previousHandler(type, context, message);
}

// Mouse events as the window system sends them, with their times: Qt makes a double click of a
// second press that follows the first within the double-click interval at the same spot. The
// event loop runs between the clicks, as it does between a user's.
class Mouse
{
public:
    explicit Mouse(QWindow* window)
        : window_(window)
    { }

    void click(const QPoint& at)
    {
        send(at, Qt::LeftButton, QEvent::MouseButtonPress);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease);
        mouseTime += 5000; // the next click is a click of its own
    }

    void doubleClick(const QPoint& at)
    {
        send(at, Qt::LeftButton, QEvent::MouseButtonPress);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
        send(at, Qt::LeftButton, QEvent::MouseButtonPress);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease);
        mouseTime += 5000;
    }

private:
    void send(const QPoint& at, Qt::MouseButtons buttons, QEvent::Type type)
    {
        mouseTime += 40;
        // The same entry QTest's own window clicks use (declared by QtTest).
        qt_handleMouseEvent(window_, at, window_->mapToGlobal(at), buttons, Qt::LeftButton, type,
                            Qt::NoModifier, mouseTime);
    }

    QWindow* window_;
};

} // namespace

class TestLocationClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void doubleClickOnALocationConnectsOnce();
    void singleClickOnALocationConnects();
    void doubleClickWithinOneWidgetStaysADoubleClick();

private:
    QByteArray signInReply() const;
    void signInAndOpenLocations();
    // A location row of the list under the connect page's widget, in window coordinates.
    QPoint rowUnder(QWidget* connectPageWidget, QString* name) const;

    QTemporaryDir dir_;
    LocalVpnService service_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<MainWindow> window_;
};

void TestLocationClicks::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<NetworkManager::ApiError>();
    previousHandler = qInstallMessageHandler(countAttempts);
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(service_.start(dir_.path(), &error), qPrintable(error));
    service_.api().setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), signInReply());
}

void TestLocationClicks::cleanupTestCase()
{
    service_.stop();
    if (previousHandler)
        qInstallMessageHandler(previousHandler);
}

void TestLocationClicks::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    LocalSettings::instance()->setDefaults();
    NetworkManager::instance()->clearData();
}

void TestLocationClicks::cleanup()
{
    if (window_) {
        window_->connectWindow()->stopConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!window_->connectWindow()->isBusy(), 20000);
    }
    window_.reset();
    boxes_.reset();
}

// Enough locations that the list reaches down under the connect button; all of them lead to the
// local OpenVPN servers.
QByteArray TestLocationClicks::signInReply() const
{
    ServiceReply reply;
    reply.addLogin(
        { LocalVpnService::kUser, LocalVpnService::kPassword, QDateTime::currentDateTime().addDays(30) });
    for (int i = 1; i <= 9; ++i) {
        ServiceReply::Server server;
        server.name = QStringLiteral("Local %1").arg(i);
        server.ip = QStringLiteral("127.0.0.1");
        server.flag = QStringLiteral("de");
        server.user = LocalVpnService::kUser;
        server.tcpPorts = QStringList { QString::number(service_.tcpPort()) };
        server.udpPorts = QStringList { QString::number(service_.udpPort()) };
        reply.addServer(server);
    }
    reply.setCertificate(LocalVpnService::kUser, TestPki::read(service_.pki().clientCert()),
                         TestPki::read(service_.pki().clientKey()));
    reply.setConfig(VpnClientTemplate::make(TestPki::read(service_.pki().caCert())));
    return reply.signIn();
}

void TestLocationClicks::signInAndOpenLocations()
{
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->loginWindow()
        ->findChild<QLineEdit*>(QStringLiteral("edLogin"))
        ->setText(QStringLiteral("alice"));
    window_->loginWindow()
        ->findChild<QLineEdit*>(QStringLiteral("edPassword"))
        ->setText(QStringLiteral("pw"));
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window_->loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QVERIFY(auth.wait(20000));
    QVERIFY(window_->connectWindow()->isVisible());
    QCOMPARE(window_->connectWindow()->state(), ConnectWindow::Idle);

    // The user opens the list and lets its fresh copy arrive.
    QSignalSpy listed(NetworkManager::instance(), &NetworkManager::serverUpdated);
    Mouse(window_->windowHandle())
        .click(window_->connectWindow()->ui.btnSelectLocation->mapTo(
            window_.get(), window_->connectWindow()->ui.btnSelectLocation->rect().center()));
    QVERIFY(window_->serverListWindow()->isVisible());
    QVERIFY(listed.wait(20000));
    QVERIFY(window_->serverListWindow()->isVisible());
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("pbStandart"))->isChecked());
}

QPoint TestLocationClicks::rowUnder(QWidget* connectPageWidget, QString* name) const
{
    const QPoint at = connectPageWidget->mapTo(window_.get(), connectPageWidget->rect().center());
    ServerTreeView* view = window_->serverListWindow()->treeView();
    const QModelIndex index = view->indexAt(view->viewport()->mapFrom(window_.get(), at));
    *name = index.sibling(index.row(), 0).data().toString();
    return index.column() == 0 ? at : QPoint();
}

void TestLocationClicks::doubleClickOnALocationConnectsOnce()
{
    signInAndOpenLocations();
    QString name;
    const QPoint at = rowUnder(window_->connectWindow()->ui.btnConnect, &name);
    QVERIFY2(!at.isNull() && name.startsWith(QStringLiteral("Local")), qPrintable(name));
    QSignalSpy chosen(window_->serverListWindow(), &ServerListWindow::serverSelected);
    QSignalSpy connected(window_->connectWindow(), &ConnectWindow::connected);
    attemptsStarted = 0;

    Mouse(window_->windowHandle()).doubleClick(at);

    QCOMPARE(chosen.size(), 1);
    QCOMPARE(window_->connectWindow()->selectedServer().name, name);
    QVERIFY(window_->connectWindow()->isVisible());
    QTRY_VERIFY2_WITH_TIMEOUT(window_->connectWindow()->isConnected() || !boxes_->boxes().isEmpty()
                                  || !window_->connectWindow()->isBusy(),
                              qPrintable(service_.helper().journal()), kConnectMs);
    QVERIFY2(window_->connectWindow()->isConnected(), qPrintable(boxes_->boxes().value(0).text));
    QCOMPARE(connected.size(), 1);
    QCOMPARE(attemptsStarted, 1);
    QCOMPARE(LocalSettings::instance()->value(settingsKeys::lastLocationId).toString(),
             LocalVpnService::kUser + QStringLiteral("::") + name);

    // The connect button still takes single clicks: one disconnects.
    Mouse(window_->windowHandle()).click(at);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->connectWindow()->isBusy(), 20000);
    QCOMPARE(window_->connectWindow()->state(), ConnectWindow::Idle);
}

void TestLocationClicks::singleClickOnALocationConnects()
{
    signInAndOpenLocations();
    QString name;
    const QPoint at = rowUnder(window_->connectWindow()->ui.btnConnect, &name);
    QVERIFY(!at.isNull());
    QSignalSpy chosen(window_->serverListWindow(), &ServerListWindow::serverSelected);
    attemptsStarted = 0;

    Mouse(window_->windowHandle()).click(at);

    QCOMPARE(chosen.size(), 1);
    QTRY_VERIFY2_WITH_TIMEOUT(window_->connectWindow()->isConnected() || !boxes_->boxes().isEmpty()
                                  || !window_->connectWindow()->isBusy(),
                              qPrintable(service_.helper().journal()), kConnectMs);
    QVERIFY2(window_->connectWindow()->isConnected(), qPrintable(boxes_->boxes().value(0).text));
    QCOMPARE(attemptsStarted, 1);

    // A second single click, after the double-click interval, on the same spot is a click on the
    // connect button: it disconnects.
    Mouse(window_->windowHandle()).click(at);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->connectWindow()->isBusy(), 20000);
    QCOMPARE(window_->connectWindow()->state(), ConnectWindow::Idle);
}

void TestLocationClicks::doubleClickWithinOneWidgetStaysADoubleClick()
{
    // Where nothing changes under the pointer, a double click is what it always was: in the
    // sign-in page's name field it selects a word.
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto* field = window_->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"));
    field->setText(QStringLiteral("alice bob"));
    const QRect inside = field->contentsRect();
    const QPoint onFirstWord(inside.left() + field->fontMetrics().horizontalAdvance(QStringLiteral("al"))
                                 + 12,
                             inside.center().y());
    Mouse(window_->windowHandle()).doubleClick(field->mapTo(window_.get(), onFirstWord));
    QCOMPARE(field->selectedText(), QStringLiteral("alice"));
}

QTEST_MAIN(TestLocationClicks)
#include "tst_LocationClicks.moc"
