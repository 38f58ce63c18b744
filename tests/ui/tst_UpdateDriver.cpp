// The main window's update driver as a user meets it, against a local HTTPS service that offers an
// update and serves its installer: when checks run and are repeated, the question, the progress
// dialog with the tray's entries shut, the failures and their boxes, Cancel, the texts in every
// language, and the exit that a verified installer leads to. Not connected here (tst_UpdateExit
// asks the exit question over a real tunnel). The system language here is not one of the client's,
// so the texts are the English catalogue's wording unless a test chooses another language.
#include "support/InstallerKinds.h"
#include "support/LogLines.h"
#include "support/MarkerInstaller.h"
#include "support/MessageBoxSpy.h"
#include "support/QuitRequest.h"
#include "support/ServiceReply.h"
#include "support/SignedInstaller.h"
#include "support/TestHttpsServer.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/SettingsWindow.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SystemTray.h"
#include "updater/ProgressDlg.h"
#include "updater/SoftwareUpdater.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Answer = TestHttpsServer::Answer;
using Kind = InstallerKinds::Kind;

const QString kAccount = QStringLiteral("account@example.com");
const QString kAccountPassword = QStringLiteral("acc0unt-Secret");
const QString kInstallerPath = QStringLiteral("/files/vantrel_update.run");
// The English wording of the update texts.
const QString kQuestion = QStringLiteral("New update is available. Install it?");
const QString kInstallFailed = QStringLiteral("Error is occured during update installing");
const QString kDownloadFailed = QStringLiteral("Error is occured during update downloading");

const QStringList kCodes
    = { QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ru"),
        QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("vi"), QStringLiteral("zh_CN") };

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool trayShut(const SystemTray* tray)
{
    return !tray->connectAction()->isEnabled() && !tray->reconnectAction()->isEnabled()
        && !tray->disconnectAction()->isEnabled();
}

} // namespace

class TestUpdateDriver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkOutcomes_data();
    void checkOutcomes();
    void failedCheckIsRepeated();
    void twoSignInsWithinTheDelayGiveOneCheck();
    void offlineStartSchedulesTheCheck();
    void failedDownloads_data();
    void failedDownloads();
    void cancelMidTransfer();
    void checkDuringTheDownloadLeavesIt();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();
    void verifiedInstallerLeadsToTheExit(); // asks the program to quit: last

private:
    QString link() const { return QStringLiteral("https://%1%2").arg(api_.hostAndPort(), kInstallerPath); }
    QByteArray reply(const QString& version, const QString& link) const;
    QByteArray installer(Kind kind);
    void signIn(const QString& offered);
    // The test keeps the clock: the pending check, after its 5000 ms are checked, waits until the
    // test lets it run (runPendingCheck), however slowly the test runs meanwhile.
    void holdClock();
    // Lets the pending check run now, as its timer would, and waits for the service's answer (the
    // question, when there is one, has been answered by then).
    void runPendingCheck();
    // The download folder of this test (each test has a temporary folder of its own).
    QString downloadedFile() const;
    QProgressBar* bar() const { return window_->progressDialog()->findChild<QProgressBar*>(); }
    SystemTray* tray() const { return window_->tray(); }
    bool anyDialogShown() const;

    QTemporaryDir dir_;
    TestHttpsServer api_;
    SignedInstaller pki_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<LogLines> log_;
    std::unique_ptr<MainWindow> window_;
    QString marker_;
    int folders_ = 0;
};

void TestUpdateDriver::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<NetworkManager::ApiError>();
    QVERIFY(dir_.isValid());
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
    QString error;
    QVERIFY2(pki_.generate(dir_.filePath(QStringLiteral("pki")), &error), qPrintable(error));
    qputenv("VANTREL_UPDATE_CA_FILE", pki_.rootCert().toUtf8());
    qputenv("VANTREL_UPDATE_PUBLISHER", SignedInstaller::publisher().toUtf8());
}

void TestUpdateDriver::init()
{
    const QString folder = dir_.filePath(QStringLiteral("test-%1").arg(++folders_));
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
    marker_ = folder + QStringLiteral("/installer-ran");
    boxes_ = std::make_unique<MessageBoxSpy>();
    log_ = std::make_unique<LogLines>();
    LocalSettings::instance()->setDefaults();
    NetworkManager::instance()->clearData();
    api_.clearReplies();
    api_.clearRequests();
    api_.setFault(TestHttpsServer::Fault::None);
}

void TestUpdateDriver::cleanup()
{
    // Whatever a test did, no installer was started by the window itself.
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 0);
    QVERIFY(MarkerInstaller::arguments(marker_).isEmpty());
    window_.reset();
    boxes_.reset();
    log_.reset();
}

QByteArray TestUpdateDriver::reply(const QString& version, const QString& offeredLink) const
{
    ServiceReply service;
    service.addLogin(
        { QStringLiteral("vpn1"), QStringLiteral("secret1"), QDateTime::currentDateTimeUtc().addDays(30) });
    service.addServer({ QStringLiteral("Germany"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("DE"),
                        QStringLiteral("vpn1"),
                        { QStringLiteral("443") },
                        { QStringLiteral("1194") },
                        0,
                        QString(),
                        1 });
    service.setCertificate(QStringLiteral("vpn1"), "CERT", "KEY");
    service.setConfig("client\n");
    service.setUpgrade(version, offeredLink);
    return service.signIn();
}

QByteArray TestUpdateDriver::installer(Kind kind)
{
    QString error;
    const QByteArray bytes = InstallerKinds::make(pki_, MarkerInstaller::script(marker_), kind, &error);
    if (bytes.isEmpty())
        qWarning() << "cannot make the installer:" << error;
    return bytes;
}

// The sign-in page, typed and sent: the connect page follows, with the update check 5000 ms away.
void TestUpdateDriver::signIn(const QString& offered)
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), reply(offered, link()));
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
    window_->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(kAccount);
    window_->loginWindow()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(kAccountPassword);
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window_->loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    QVERIFY(auth.wait(20000));
    QTRY_VERIFY(window_->connectWindow()->isVisible());
    QVERIFY(tray()->connectAction()->isEnabled());
    QCOMPARE(MainWindow::kUpdateCheckDelayMs, 5000);
    holdClock();
}

void TestUpdateDriver::holdClock()
{
    QTimer* timer = window_->updateCheckTimer();
    QVERIFY(timer && timer->isActive() && timer->isSingleShot());
    QCOMPARE(timer->interval(), 5000);
    timer->start(3600 * 1000);
}

void TestUpdateDriver::runPendingCheck()
{
    QTimer* timer = window_->updateCheckTimer();
    QVERIFY(timer);
    QSignalSpy answer(NetworkManager::instance(), &NetworkManager::programUpdate);
    timer->start(0);
    QVERIFY(answer.wait(30000));
}

QString TestUpdateDriver::downloadedFile() const
{
    const QDir folder(QDir::tempPath());
    const QStringList found = folder.entryList({ QStringLiteral("Vantrel-*") }, QDir::Dirs);
    return found.size() == 1 ? folder.filePath(found.first() + QStringLiteral("/vantrel_update.run"))
                             : QString();
}

bool TestUpdateDriver::anyDialogShown() const
{
    for (ProgressDlg* dialog : window_->findChildren<ProgressDlg*>()) {
        if (dialog->isVisible())
            return true;
    }
    return false;
}

void TestUpdateDriver::checkOutcomes_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("withLink");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("repeated");
    QTest::newRow("newer") << "3.6.10" << true << false << true << false;
    QTest::newRow("equal") << "3.6.9" << true << false << false << false;
    QTest::newRow("older") << "3.6.8" << true << false << false << false;
    QTest::newRow("one part") << "4" << true << false << false << false;
    QTest::newRow("newer without a link") << "3.7" << false << false << false << true;
    QTest::newRow("request failed") << "3.7" << true << true << false << true;
}

// A newer version is asked about (answered No here: nothing more happens); no newer one ends the
// chain; a failed check is scheduled again, 5000 ms on.
void TestUpdateDriver::checkOutcomes()
{
    QFETCH(QString, version);
    QFETCH(bool, withLink);
    QFETCH(bool, fails);
    QFETCH(bool, asked);
    QFETCH(bool, repeated);
    signIn(version);
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  reply(version, withLink ? link() : QString()));
    if (fails)
        api_.setFault(TestHttpsServer::Fault::ServerError);
    QPointer<QTimer> used = window_->updateCheckTimer();
    boxes_->queueAnswer(QMessageBox::No);
    runPendingCheck();

    QCOMPARE(boxes_->boxes().size(), asked ? 1 : 0);
    if (asked) {
        const MessageBoxSpy::Box box = boxes_->boxes().first();
        QCOMPARE(box.title, QStringLiteral("Vantrel Update"));
        QCOMPARE(box.text, kQuestion);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.parent, window_.get());
    }
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->progressDialog());
    QVERIFY(!anyDialogShown());
    QVERIFY(tray()->connectAction()->isEnabled());
    QTimer* next = window_->updateCheckTimer();
    QCOMPARE(next != nullptr, repeated);
    if (repeated) {
        QVERIFY(next != used.data());
        QVERIFY(next->isActive() && next->isSingleShot());
        QCOMPARE(next->interval(), 5000);
    }
}

// Every failed check schedules the next one, without limit, each replacing the last; the first
// answer that names a newer version is asked about.
void TestUpdateDriver::failedCheckIsRepeated()
{
    signIn(QStringLiteral("3.7"));
    api_.setFault(TestHttpsServer::Fault::ServerError);
    for (int round = 1; round <= 3; ++round) {
        QPointer<QTimer> used = window_->updateCheckTimer();
        runPendingCheck();
        QCOMPARE(log_->count(QStringLiteral("NetworkManager::programUpdateRequest")), round);
        QVERIFY(window_->updateCheckTimer() != used.data());
        holdClock();
        QTRY_VERIFY(used.isNull());
        QVERIFY(boxes_->boxes().isEmpty());
    }
    api_.setFault(TestHttpsServer::Fault::None);
    boxes_->queueAnswer(QMessageBox::No);
    runPendingCheck();
    QCOMPARE(boxes_->boxes().size(), 1);
    QVERIFY(!window_->updateCheckTimer());
}

// The second sign-in's schedule replaces the first: one check, 5000 ms after the second. (The first
// is held, so the second comes within its delay however slowly the test runs.)
void TestUpdateDriver::twoSignInsWithinTheDelayGiveOneCheck()
{
    signIn(QStringLiteral("3.6.9"));
    QPointer<QTimer> first = window_->updateCheckTimer();
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    NetworkManager::instance()->authRequest(kAccount, kAccountPassword);
    QVERIFY(auth.wait(20000));
    QCOMPARE(auth.first().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::NoError);
    QTimer* second = window_->updateCheckTimer();
    QVERIFY(second && second != first.data());
    QVERIFY(second->isActive());
    QCOMPARE(second->interval(), 5000);
    // The first schedule is gone before it could run.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(log_->count(QStringLiteral("NetworkManager::programUpdateRequest")), 0);

    // Left to its own timer this time.
    QSignalSpy answer(NetworkManager::instance(), &NetworkManager::programUpdate);
    QVERIFY(answer.wait(20000));
    QCOMPARE(log_->count(QStringLiteral("NetworkManager::programUpdateRequest")), 1);
    QCOMPARE(answer.count(), 1);
    // Not newer: the chain ends until the next sign-in.
    QVERIFY(!window_->updateCheckTimer());
    QVERIFY(boxes_->boxes().isEmpty());
}

// A remembered account whose automatic sign-in cannot reach the service starts offline, and the
// update check is scheduled all the same; it is repeated until the service answers.
void TestUpdateDriver::offlineStartSchedulesTheCheck()
{
    const auto store = LocalSettings::instance();
    store->setValue(settingsKeys::login, kAccount);
    store->setValue(settingsKeys::password, kAccountPassword);
    store->setValue(settingsKeys::rememberUser, true);
    api_.setFault(TestHttpsServer::Fault::ServerError);
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
    QVERIFY(auth.wait(30000));
    QCOMPARE(auth.first().at(0).value<NetworkManager::ApiError>(), NetworkManager::ApiError::RequestFailed);
    QVERIFY(window_->connectWindow()->isVisible());
    QVERIFY(boxes_->boxes().isEmpty());
    holdClock();

    runPendingCheck();
    holdClock();
    api_.setFault(TestHttpsServer::Fault::None);
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  reply(QStringLiteral("3.7"), link()));
    boxes_->queueAnswer(QMessageBox::No);
    runPendingCheck();
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text, kQuestion);
}

void TestUpdateDriver::failedDownloads_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("warning");
    QTest::newRow("unsigned") << "" << Kind::Unsigned << kInstallFailed;
    QTest::newRow("tampered") << "" << Kind::Tampered << kInstallFailed;
    QTest::newRow("other publisher") << "" << Kind::OtherPublisher << kInstallFailed;
    QTest::newRow("untrusted root") << "" << Kind::UntrustedRoot << kInstallFailed;
    QTest::newRow("expired signer") << "" << Kind::ExpiredSigner << kInstallFailed;
    QTest::newRow("not code signing") << "" << Kind::NotCodeSigning << kInstallFailed;
    QTest::newRow("truncated") << "" << Kind::Truncated << kInstallFailed;
    QTest::newRow("404") << "404" << Kind::Good << kDownloadFailed;
    QTest::newRow("302 to http") << "302" << Kind::Good << kDownloadFailed;
    QTest::newRow("closed mid-transfer") << "cut" << Kind::Good << kDownloadFailed;
}

// The dialog shows the download with the tray's entries shut; a failure closes it, restores the
// tray and says so, and the window stays. Only a verified installer would lead on to the exit.
void TestUpdateDriver::failedDownloads()
{
    QFETCH(QString, fault);
    QFETCH(Kind, kind);
    QFETCH(QString, warning);
    const QByteArray bytes = installer(kind);
    QVERIFY(!bytes.isEmpty());
    Answer answer = Answer::file(bytes);
    if (fault == QLatin1String("404")) {
        answer.status = 404;
        answer.reason = "Not Found";
    } else if (fault == QLatin1String("302")) {
        answer = Answer::redirect(302, "http://" + api_.hostAndPort().toLatin1() + "/files/other");
    } else if (fault == QLatin1String("cut")) {
        answer.cutAt = bytes.size() / 2;
    }
    api_.setAnswer(kInstallerPath, answer);
    signIn(QStringLiteral("3.7"));
    api_.holdAnswers(kInstallerPath);
    QSignalSpy held(&api_, &TestHttpsServer::requestHeld);
    boxes_->queueAnswer(QMessageBox::Yes);
    runPendingCheck();
    QVERIFY(held.count() == 1 || held.wait(20000));

    // Under way: the dialog is open over the window and the tray's connection entries are shut.
    ProgressDlg* dialog = window_->progressDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), window_.get());
    QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
    QCOMPARE(bar()->value(), 0);
    QVERIFY(trayShut(tray()));
    // A change of the connection meanwhile leaves them shut.
    window_->setTrayDisconnected(false);
    QVERIFY(trayShut(tray()));
    QSignalSpy values(bar(), &QProgressBar::valueChanged);

    QVERIFY(api_.releaseHeld());
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 2, 20000);
    const MessageBoxSpy::Box box = boxes_->boxes().at(1);
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.text, warning);
    QCOMPARE(box.parent, window_.get());
    QVERIFY(!window_->progressDialog());
    QVERIFY(!anyDialogShown());
    QVERIFY(tray()->connectAction()->isEnabled());
    QVERIFY(window_->isVisible());
    QVERIFY(window_->connectWindow()->isVisible());
    QVERIFY(window_->takeAcceptedInstaller().isNull());
    QVERIFY(!window_->updateCheckTimer());

    // What the bar showed: whole percentages, never back, all of it once everything arrived.
    int last = 0;
    for (const QList<QVariant>& call : qAsConst(values)) {
        const int value = call.at(0).toInt();
        QVERIFY(value >= last && value <= 100);
        last = value;
    }
    QCOMPARE(last == 100, warning == kInstallFailed);
    // Refused or incomplete, the file is no program.
    QCOMPARE(modeOf(downloadedFile()), 0600);
    if (warning == kInstallFailed) {
        QCOMPARE(readFile(downloadedFile()), bytes);
        QCOMPARE(log_->count(QStringLiteral("Error: Failed to run update process.")), 1);
    }
}

void TestUpdateDriver::cancelMidTransfer()
{
    Answer stalled = Answer::file(installer(Kind::Good) + QByteArray(256 * 1024, '#'));
    stalled.cutAt = 128 * 1024;
    stalled.closeAtCut = false;
    api_.setAnswer(kInstallerPath, stalled);
    signIn(QStringLiteral("3.7"));
    boxes_->queueAnswer(QMessageBox::Yes);
    runPendingCheck();
    QVERIFY(window_->progressDialog());
    QVERIFY(trayShut(tray()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(downloadedFile()).size() > 0, 20000);

    QTest::mouseClick(window_->progressDialog()->findChild<QPushButton*>(QStringLiteral("pushButton")),
                      Qt::LeftButton);
    QVERIFY(!window_->progressDialog());
    QVERIFY(!anyDialogShown());
    QVERIFY(tray()->connectAction()->isEnabled());
    QCOMPARE(boxes_->boxes().size(), 1); // the question only
    QVERIFY(window_->takeAcceptedInstaller().isNull());
    // The part that arrived stays where it was written, and is no program.
    const QByteArray part = readFile(downloadedFile());
    QVERIFY(!part.isEmpty() && part.size() < stalled.body.size());
    QVERIFY(stalled.body.startsWith(part));
    QCOMPARE(modeOf(downloadedFile()), 0600);
    // The dialog goes for good once the event loop runs.
    QTRY_VERIFY(window_->findChildren<ProgressDlg*>().isEmpty());
}

// A schedule that comes due while the offered update downloads (a sign-in meanwhile) does not take
// the download and its dialog away.
void TestUpdateDriver::checkDuringTheDownloadLeavesIt()
{
    Answer notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    api_.setAnswer(kInstallerPath, notFound);
    signIn(QStringLiteral("3.7"));
    api_.holdAnswers(kInstallerPath);
    QSignalSpy held(&api_, &TestHttpsServer::requestHeld);
    boxes_->queueAnswer(QMessageBox::Yes);
    runPendingCheck();
    QVERIFY(held.count() == 1 || held.wait(20000));
    SoftwareUpdater* updater = window_->updater();
    ProgressDlg* dialog = window_->progressDialog();
    QVERIFY(updater && dialog);

    window_->scheduleSoftwareUpdateCheck();
    window_->updateCheckTimer()->start(0);
    QTRY_COMPARE(log_->count(QStringLiteral("Update check skipped")), 1);
    QCOMPARE(window_->updater(), updater);
    QCOMPARE(window_->progressDialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(boxes_->boxes().size(), 1);

    QVERIFY(api_.releaseHeld());
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 2, 20000);
    QCOMPARE(boxes_->boxes().at(1).text, kDownloadFailed);
    QVERIFY(!window_->progressDialog());
}

void TestUpdateDriver::textsInEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    for (const QString& code : kCodes)
        QTest::newRow(qPrintable(code)) << code;
}

// The question, the dialog and both failures speak the language chosen on the settings page, from
// its catalogue.
void TestUpdateDriver::textsInEveryLanguage()
{
    QFETCH(QString, code);
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/translations/Vantrel_") + code));
    const auto text = [&catalogue](const char* context, const char* source) {
        const QString found = catalogue.translate(context, source);
        return found.isEmpty() ? QString::fromLatin1(source) : found;
    };
    Answer notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    api_.setAnswer(kInstallerPath, notFound);
    signIn(QStringLiteral("3.7"));
    LocalSettings::instance()->setValue(settingsKeys::language, code);
    window_->settingsWindow()->selectLanguage();
    api_.holdAnswers(kInstallerPath);
    QSignalSpy held(&api_, &TestHttpsServer::requestHeld);
    boxes_->queueAnswer(QMessageBox::Yes);
    runPendingCheck();
    QVERIFY(held.count() == 1 || held.wait(20000));
    ProgressDlg* dialog = window_->progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), text("ProgressDlg", "Update"));
    QCOMPARE(dialog->findChild<QLabel*>()->text(), text("ProgressDlg", "Downloading update. Please wait..."));
    QCOMPARE(dialog->findChild<QPushButton*>()->text(), text("ProgressDlg", "Cancel"));
    QVERIFY(api_.releaseHeld());
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 2, 20000);

    // Offered again at the next schedule: this time the installer is refused.
    api_.setAnswer(kInstallerPath, Answer::file(installer(Kind::Unsigned)));
    window_->scheduleSoftwareUpdateCheck();
    boxes_->queueAnswer(QMessageBox::Yes);
    runPendingCheck();
    QTRY_COMPARE_WITH_TIMEOUT(boxes_->boxes().size(), 4, 20000);

    const QList<MessageBoxSpy::Box> boxes = boxes_->boxes();
    for (int question : { 0, 2 }) {
        QCOMPARE(boxes.at(question).title, text("MainWindow", "Vantrel Update"));
        QCOMPARE(boxes.at(question).text, text("MainWindow", "Available new update. Download it?"));
    }
    QCOMPARE(boxes.at(1).text, text("MainWindow", "Error during downloading update."));
    QCOMPARE(boxes.at(3).text, text("MainWindow", "Error during installing update."));
    QCOMPARE(boxes.at(1).title, QStringLiteral("Vantrel"));
    if (code != QLatin1String("en"))
        QVERIFY(boxes.at(1).text != kDownloadFailed);
}

// A verified installer ends the download with the exit, without a question when no connection is
// up. The window starts nothing: it hands the installer over for the application's last step.
void TestUpdateDriver::verifiedInstallerLeadsToTheExit()
{
    api_.setAnswer(kInstallerPath, Answer::file(installer(Kind::Good)));
    signIn(QStringLiteral("3.7"));
    boxes_->queueAnswer(QMessageBox::Yes);
    QPointer<QTimer> timer = window_->updateCheckTimer();
    QVERIFY(quitRequested([timer] { timer->start(0); }, 30000));
    QCOMPARE(boxes_->boxes().size(), 1); // the question only
    QVERIFY(!window_->progressDialog());
    QVERIFY(!window_->isVisible());
    QCOMPARE(log_->count(QStringLiteral("doUpdateClient")), 1);
    const UpdateInstaller accepted = window_->takeAcceptedInstaller();
    QVERIFY(!accepted.isNull());
    QCOMPARE(accepted.path(), downloadedFile());
    QCOMPARE(modeOf(accepted.path()), 0700);
    QVERIFY(window_->takeAcceptedInstaller().isNull());
}

QTEST_MAIN(TestUpdateDriver)
#include "tst_UpdateDriver.moc"
