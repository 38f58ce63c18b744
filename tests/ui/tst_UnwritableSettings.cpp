// Settings that cannot be written, for real: the configuration folder on a small tmpfs that the
// test fills (or makes read-only), in a mount namespace of the test's own. Through the real main
// window against a local HTTPS service: what the user changes is kept while the program runs, the
// user is told once, the diagnostic log says so, and the last good file stays as it was.
#include "api/NetworkManager.h"
#include "chooser/ServerListWindow.h"
#include "chooser/ServerTreeView.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/SettingsWindow.h"
#include "support/MessageBoxSpy.h"
#include "support/ProcessTable.h"
#include "support/ServiceReply.h"
#include "support/TestHttpsServer.h"
#include "support/TmpfsMount.h"
#include "ui/ConnectWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Before main, while the program has one thread: a mount namespace may only be entered then.
const bool privateMounts = TmpfsMount::enterPrivateNamespace();

const QString kUser = QStringLiteral("vpn1");
const QString kNotSaved
    = QStringLiteral("Your change could not be saved: the settings file cannot be written (is "
                     "the disk full?). It stays in effect while Vantrel runs.");

QStringList messages;
QtMessageHandler previousHandler = nullptr;
int listRequests = 0;
int listAnswers = 0;

void keepMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    messages << message;
    // A sign-in sent while a list request is out loses its answer: the tests let every list
    // request be answered first.
    if (message == QLatin1String("NetworkManager::serverListRequest"))
        ++listRequests;
    else if (message == QLatin1String("NetworkManager::slotServerListFinished"))
        ++listAnswers;
    previousHandler(type, context, message);
}

int count(const QString& text)
{
    int n = 0;
    for (const QString& message : messages)
        n += message.contains(text) ? 1 : 0;
    return n;
}

std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ServiceReply::Server location(const QString& name, const QString& flag)
{
    ServiceReply::Server s;
    s.name = name;
    s.ip = QStringLiteral("127.0.0.1");
    s.flag = flag;
    s.user = kUser;
    s.tcpPorts = QStringList { QStringLiteral("443") };
    s.udpPorts = QStringList { QStringLiteral("1194") };
    return s;
}

} // namespace

class TestUnwritableSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fullFolderKeepsTheChangeAndTellsOnce_data();
    void fullFolderKeepsTheChangeAndTellsOnce();
    void damagedFileThatCannotBeSetAsideDoesNotStopTheClient();

private:
    void signIn();
    void changeOption();
    void changeLanguage();
    void toggleStar(const QString& name);
    void openLocations();
    void fillWhenQuiet();
    QModelIndex row(const QString& name) const;

    TestHttpsServer api_;
    TmpfsMount folder_;
    std::unique_ptr<MessageBoxSpy> boxes_;
    std::unique_ptr<MainWindow> window_;
};

void TestUnwritableSettings::initTestCase()
{
    if (!privateMounts)
        QSKIP("needs a mount namespace of its own (root, and a system that allows it) to fill a disk");
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<NetworkManager::ApiError>();
    // The store's folder (settings file and protection key), before anything opens the store.
    QString error;
    QVERIFY2(folder_.mount(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Drovik"), 256 * 1024,
                           &error),
             qPrintable(error));
    previousHandler = qInstallMessageHandler(keepMessages);
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
    ServiceReply service;
    service.addLogin({ kUser, QStringLiteral("secret"), QDateTime::currentDateTimeUtc().addDays(30) });
    service.addServer(location(QStringLiteral("Germany"), QStringLiteral("DE")));
    service.addServer(location(QStringLiteral("Austria"), QStringLiteral("AT")));
    service.setCertificate(kUser, "CERT", "KEY");
    service.setConfig("client\n");
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"), service.signIn());
}

void TestUnwritableSettings::cleanupTestCase()
{
    if (previousHandler)
        qInstallMessageHandler(previousHandler);
    folder_.unmount();
}

void TestUnwritableSettings::init()
{
    boxes_ = std::make_unique<MessageBoxSpy>();
    store()->setDefaults();
    NetworkManager::instance()->clearData();
}

void TestUnwritableSettings::cleanup()
{
    QFile::remove(folder_.folder() + QStringLiteral("/filler"));
    QTRY_VERIFY_WITH_TIMEOUT(listAnswers >= listRequests, 30000);
    window_.reset();
    boxes_.reset();
}

void TestUnwritableSettings::signIn()
{
    window_ = std::make_unique<MainWindow>();
    window_->showStartPage();
    window_->onShow();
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
    QTRY_VERIFY_WITH_TIMEOUT(listAnswers >= listRequests, 30000);
}

// The pings of a sign-in run as child processes: a child forked while the store had its old file
// open keeps that file's pages for a moment after the file was replaced, and they come free again
// after the disk was filled. The disk is filled once no child runs.
void TestUnwritableSettings::fillWhenQuiet()
{
    QTRY_VERIFY_WITH_TIMEOUT(ProcessTable::childrenOf(QCoreApplication::applicationPid()).isEmpty(), 30000);
    folder_.fill();
}

void TestUnwritableSettings::changeOption()
{
    QTest::mouseClick(window_->connectWindow()->ui.btnSettings, Qt::LeftButton);
    SettingsWindow* page = window_->settingsWindow();
    QVERIFY(page->isVisible());
    auto* option = page->findChild<QCheckBox*>(QStringLiteral("cbAutoconnectOnStart"));
    QVERIFY(!option->isChecked());
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    QVERIFY(option->isChecked());
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pbBack")), Qt::LeftButton);
    QVERIFY(window_->connectWindow()->isVisible());
}

void TestUnwritableSettings::changeLanguage()
{
    QTest::mouseClick(window_->connectWindow()->ui.btnSettings, Qt::LeftButton);
    SettingsWindow* page = window_->settingsWindow();
    auto* languages = page->findChild<QComboBox*>(QStringLiteral("cbLanguage"));
    languages->setCurrentIndex(languages->findData(QStringLiteral("de")));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pbBack")), Qt::LeftButton);
    QVERIFY(window_->connectWindow()->isVisible());
}

void TestUnwritableSettings::openLocations()
{
    if (!window_->serverListWindow()->isVisible())
        QTest::mouseClick(window_->connectWindow()->ui.btnSelectLocation, Qt::LeftButton);
    QVERIFY(window_->serverListWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(listAnswers >= listRequests, 30000);
}

QModelIndex TestUnwritableSettings::row(const QString& name) const
{
    const QAbstractItemModel* model = window_->serverListWindow()->treeView()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() == name)
            return model->index(r, 0);
    }
    return {};
}

void TestUnwritableSettings::toggleStar(const QString& name)
{
    openLocations();
    ServerTreeView* view = window_->serverListWindow()->treeView();
    const QModelIndex index = row(name);
    QVERIFY(index.isValid());
    const bool before = index.sibling(index.row(), 1).data().toBool();
    const QRect rect = view->visualRect(index.sibling(index.row(), 1));
    // The star's middle: 30 px left of the cell's right edge plus half its 21 px width.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
    QCOMPARE(row(name).sibling(row(name).row(), 1).data().toBool(), !before);
}

void TestUnwritableSettings::fullFolderKeepsTheChangeAndTellsOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored"); // the line in the file once it can be written
    QTest::newRow("an option on the settings page") << "option" << settingsKeys::autoConnectOnStart << "true"
                                                    << QByteArray("\nautoConnectOnStart=true\n");
    QTest::newRow("the language") << "language" << settingsKeys::language << "de"
                                  << QByteArray("\nlanguage=de\n");
    QTest::newRow("a favourite") << "favourite" << settingsKeys::favoriteServersTcp << "vpn1::Germany"
                                 << QByteArray("\nfavoriteServersTcp=vpn1::Germany\n");
}

void TestUnwritableSettings::fullFolderKeepsTheChangeAndTellsOnce()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    signIn();
    const QString path = store()->fileName();
    QVERIFY(path.startsWith(folder_.folder()));

    // The disk fills up; the user changes something.
    fillWhenQuiet();
    const QByteArray lastGood = fileBytes(path);
    QVERIFY(lastGood.contains("rememberUser=true"));
    messages.clear();
    boxes_->clear();
    if (change == QLatin1String("option"))
        changeOption();
    else if (change == QLatin1String("language"))
        changeLanguage();
    else
        toggleStar(QStringLiteral("Germany"));

    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(boxes_->boxes().first().text, kNotSaved);
    QVERIFY(boxes_->boxes().first().hasIcon); // a warning
    QCOMPARE(count(QStringLiteral("Settings cannot be written to ") + path), 1);
    QCOMPARE(store()->value(key).toString(), value);
    QCOMPARE(fileBytes(path), lastGood);
    QVERIFY(store()->writeFailing());

    // While the disk stays full, more changes are not stored either, and nobody is told again.
    toggleStar(QStringLiteral("Austria"));
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(count(QStringLiteral("Settings cannot be written to ")), 1);
    QCOMPARE(fileBytes(path), lastGood);

    // Room again: the next write stores everything kept meanwhile.
    QVERIFY(QFile::remove(folder_.folder() + QStringLiteral("/filler")));
    toggleStar(QStringLiteral("Austria"));
    QVERIFY(!store()->writeFailing());
    QCOMPARE(boxes_->boxes().size(), 1);
    QCOMPARE(count(QStringLiteral("Settings are written to ") + path + QStringLiteral(" again")), 1);
    QVERIFY2(fileBytes(path).contains(stored), fileBytes(path).constData());

    // A new spell of failures is told again.
    fillWhenQuiet();
    toggleStar(QStringLiteral("Austria"));
    QCOMPARE(boxes_->boxes().size(), 2);
    QCOMPARE(count(QStringLiteral("Settings cannot be written to ")), 2);
}

void TestUnwritableSettings::damagedFileThatCannotBeSetAsideDoesNotStopTheClient()
{
    // The real program, on a read-only folder that holds a damaged file: the file can neither be
    // read safely nor renamed.
    QTemporaryDir config;
    TmpfsMount readOnly;
    QString error;
    QVERIFY2(readOnly.mount(config.filePath(QStringLiteral("Drovik")), 64 * 1024, &error), qPrintable(error));
    const QByteArray damaged("[General]\nrememberUser=true\nx=@Variant(\\0\\0\\0\\vt(1)\n");
    const QString path = readOnly.folder() + QStringLiteral("/Vantrel.conf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QVERIFY2(readOnly.remountReadOnly(&error), qPrintable(error));

    const QString log = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Drovik/Vantrel/log.txt");
    QFile::remove(log);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VANTREL_BINARY), QStringList());
    const auto logged = [&](const QString& text) { return QString::fromUtf8(fileBytes(log)).count(text); };
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral(" and cannot be set aside: starting from defaults")), 1,
                              15000);
    QVERIFY(QString::fromUtf8(fileBytes(log)).contains(QStringLiteral("Settings file ") + path));

    // It runs on: a second start wakes it.
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("DBG Not one")), 2, 15000);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VANTREL_BINARY), QStringList());
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    // A first start too busy to answer in time gets the second's retry as well: woken at least once.
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("DBG Wake up!")) >= 1, 15000);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(fileBytes(path), damaged);
    first.kill();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_MAIN(TestUnwritableSettings)
#include "tst_UnwritableSettings.moc"
