// A refused client version ends the program after telling the user where to get a new one. Its own
// program: once the program has asked to quit, Qt runs no further event loop in it.
#include "api/NetworkManager.h"
#include "support/MessageBoxSpy.h"
#include "support/TestHttpsServer.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestOutdatedVersion : public QObject
{
    Q_OBJECT
private slots:
    void signInWithAnOutdatedVersionQuits();
};

void TestOutdatedVersion::signInWithAnOutdatedVersionQuits()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    TestHttpsServer api;
    QVERIFY2(api.start(), qPrintable(api.errorString()));
    api.setReplyFile(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                     QStringLiteral(VANTREL_TEST_DATA "/api/signin-outdated.xml"));
    qputenv("VANTREL_API_HOST", api.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api.caFile().toUtf8());

    MessageBoxSpy boxes;
    MainWindow window;
    window.showStartPage();
    window.onShow();
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("alice"));
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("pw"));

    QEventLoop loop;
    bool timedOut = false;
    QTimer::singleShot(0, &window, [&] {
        window.loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    });
    QTimer::singleShot(20000, &loop, [&] {
        timedOut = true;
        loop.exit(1);
    });
    QCOMPARE(loop.exec(), 0); // ended by the program's quit
    QVERIFY(!timedOut);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("Vantrel"));
    QCOMPARE(boxes.boxes().first().text,
             QStringLiteral("Your version is outdated. Download new version on www.vantrel.net"));
}

QTEST_MAIN(TestOutdatedVersion)
#include "tst_OutdatedVersion.moc"
