// The exit an update download ends in, with the real application object, its main window and a real
// tunnel through the local VPN service (root and /dev/net/tun, like tst_MainFlow). Answered No, the
// tunnel stays and nothing runs. Answered Yes, the installer runs with "/VERYSILENT" only after the
// application has ended: it copies, as it starts, the client's diagnostic log and the helper's
// journal, and those copies already hold the end of the main window and of the tunnel.
#include "support/HelperJournal.h"
#include "support/InstallerKinds.h"
#include "support/LocalPorts.h"
#include "support/LocalVpnService.h"
#include "support/LogLines.h"
#include "support/MarkerInstaller.h"
#include "support/MessageBoxSpy.h"
#include "support/ProcessTable.h"
#include "support/QuitRequest.h"
#include "support/SignedInstaller.h"

#include "api/NetworkManager.h"
#include "core/Application.h"
#include "core/LocalSettings.h"
#include "core/Log.h"
#include "core/ServerIdentif.h"
#include "core/SettingsKeys.h"
#include "ui/ConnectWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"
#include "updater/SoftwareUpdater.h"

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kAccount = QStringLiteral("account@example.com");
const QString kAccountPassword = QStringLiteral("acc0unt-Secret");
const int kConnectMs = 40000;
const QString kExitQuestion = QStringLiteral("VPN connection is active. \nDisconnect and exit?");

std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestUpdateExit : public QObject
{
    Q_OBJECT
public:
    explicit TestUpdateExit(Application* app)
        : app_(app)
    { }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exitAnsweredNoRunsNothing();
    void exitAnsweredYesRunsTheInstallerAfterTheEnd(); // ends the application: last

private:
    MainWindow* window() const { return app_->mainWindow(); }
    QList<ProcessEntry> openVpnProcesses() const
    {
        return ProcessTable::childrenNamed(service_.helper().pid(), QStringLiteral("openvpn"));
    }
    // Runs a check now, as its timer would after the next sign-in.
    void offerAndDownload();

    Application* app_;
    QTemporaryDir dir_;
    LocalVpnService service_;
    SignedInstaller pki_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<LogLines> log_;
    QString marker_;
};

void TestUpdateExit::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: OpenVPN's server makes a tun device");
    QString reason;
    if (!OpenVpnTestServer::ensureTunDevice(&reason))
        QSKIP(qPrintable(reason));
    qRegisterMetaType<NetworkManager::ApiError>();
    QVERIFY(dir_.isValid());
    QVERIFY2(service_.start(dir_.path(), &reason), qPrintable(reason));
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(LocalPorts::freePort()));
    // Every message goes to the client's diagnostic log, as in the program.
    log_ = std::make_unique<LogLines>(true);
    boxes_ = std::make_unique<MessageBoxSpy>();

    // The service offers a newer client, signed by the publisher the client trusts.
    QVERIFY2(pki_.generate(dir_.filePath(QStringLiteral("signing")), &reason), qPrintable(reason));
    qputenv("VANTREL_UPDATE_CA_FILE", pki_.rootCert().toUtf8());
    qputenv("VANTREL_UPDATE_PUBLISHER", SignedInstaller::publisher().toUtf8());
    marker_ = dir_.filePath(QStringLiteral("installer-ran"));
    const QByteArray script
        = MarkerInstaller::script(marker_, { diagnosticLogPath(), service_.helper().journalPath() });
    const QByteArray signedInstaller
        = InstallerKinds::make(pki_, script, InstallerKinds::Kind::Good, &reason);
    QVERIFY2(!signedInstaller.isEmpty(), qPrintable(reason));
    service_.api().setAnswer(LocalVpnService::kInstallerPath, TestHttpsServer::Answer::file(signedInstaller));

    // A user who signed in before, with the kill switch on, connects at start.
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(kAccount, kAccountPassword);
    QVERIFY(auth.wait(20000));
    store()->setValue(settingsKeys::login, kAccount);
    store()->setValue(settingsKeys::password, kAccountPassword);
    store()->setValue(settingsKeys::rememberUser, true);
    store()->setValue(settingsKeys::vpnLogin, LocalVpnService::kUser);
    store()->setValue(
        settingsKeys::lastLocationId,
        serverIdentifToString(ServerIdentif(LocalVpnService::kUser, LocalVpnService::kLocation)));
    store()->setValue(settingsKeys::advProtocol, QStringLiteral("udp"));
    store()->setValue(settingsKeys::killConnect, true);
    store()->setValue(settingsKeys::autoConnectOnStart, true);

    QVERIFY(app_->start(false));
    QTRY_VERIFY_WITH_TIMEOUT(window()->connectWindow()->isConnected(), kConnectMs);
    QCOMPARE(openVpnProcesses().size(), 1);
    // Offered from now on: a check that ran while the tunnel came up found nothing newer.
    QVERIFY(boxes_->boxes().isEmpty());
    service_.offerUpgrade(QStringLiteral("3.7"), service_.installerLink());
}

void TestUpdateExit::cleanupTestCase()
{
    boxes_.reset();
    log_.reset();
    service_.stop();
}

void TestUpdateExit::offerAndDownload()
{
    window()->scheduleSoftwareUpdateCheck();
    window()->updateCheckTimer()->start(0);
}

void TestUpdateExit::exitAnsweredNoRunsNothing()
{
    boxes_->queueAnswer(QMessageBox::Yes);
    boxes_->queueAnswer(QMessageBox::No);
    offerAndDownload();
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 2, 30000);
    QCOMPARE(boxes_->boxes().at(0).title, QStringLiteral("Vantrel Update"));
    QCOMPARE(boxes_->boxes().at(1).text, kExitQuestion);

    // The client stays as it was, connected, with the tray following the connection again; the
    // verified installer is handed to no one.
    QVERIFY(window()->isVisible());
    QVERIFY(!window()->progressDialog());
    QVERIFY(window()->connectWindow()->isConnected());
    QCOMPARE(openVpnProcesses().size(), 1);
    QVERIFY(window()->tray()->disconnectAction()->isEnabled());
    QVERIFY(window()->tray()->reconnectAction()->isEnabled());
    QVERIFY(window()->takeAcceptedInstaller().isNull());
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 0);
    QVERIFY(MarkerInstaller::arguments(marker_).isEmpty());
    QCOMPARE(log_->count(QStringLiteral("doUpdateClient")), 1);
}

void TestUpdateExit::exitAnsweredYesRunsTheInstallerAfterTheEnd()
{
    boxes_->clear();
    const int mark = service_.helper().journal().size();
    boxes_->queueAnswer(QMessageBox::Yes);
    boxes_->queueAnswer(QMessageBox::Yes);
    QVERIFY(quitRequested([this] { offerAndDownload(); }, 60000));
    QCOMPARE(boxes_->boxes().size(), 2);
    QCOMPARE(boxes_->boxes().at(1).text, kExitQuestion);
    // The exit has asked for the tunnel to end (OpenVPN ends on its own time after the request);
    // the installer waits for the application's last step.
    QTRY_VERIFY_WITH_TIMEOUT(openVpnProcesses().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(service_.helper().journal().mid(mark).contains(QStringLiteral("openvpn-exited")),
                             15000);
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 0);
    QVERIFY(MarkerInstaller::arguments(marker_).isEmpty());

    // What the program does once its event loop has returned.
    QPointer<MainWindow> gone = window();
    app_->finish();
    QVERIFY(gone.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(MarkerInstaller::arguments(marker_),
                              QStringList { QStringLiteral("/VERYSILENT") }, 20000);

    // What had happened when the installer started: the window was gone after the tunnel and the
    // helper's requests, and the start of the installer was the client's last word.
    const QString logThen = readText(marker_ + QStringLiteral(".1"));
    const int windowClosed = logThen.lastIndexOf(QStringLiteral("Main window closed"));
    const int installing = logThen.lastIndexOf(QStringLiteral("Execute install update"));
    QVERIFY2(windowClosed > 0 && installing > windowClosed, qPrintable(logThen.right(2000)));
    QVERIFY(logThen.lastIndexOf(QStringLiteral("onExit")) < windowClosed);
    const QString journalThen = readText(marker_ + QStringLiteral(".2")).mid(mark);
    QVERIFY2(journalThen.contains(QStringLiteral("openvpn-exited")), qPrintable(journalThen));
    QVERIFY2(summary(parseJournal(journalThen)).contains(QStringLiteral("2")), qPrintable(journalThen));
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 1);
    QCOMPARE(log_->count(QStringLiteral("Error: Failed to run update process.")), 0);
}

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    TestUpdateExit test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpdateExit.moc"
