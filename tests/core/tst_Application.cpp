// The running instance as a second start finds it: the application object itself, in this process,
// with its main window.
#include "core/Application.h"
#include "support/MessageBoxSpy.h"
#include "support/QuitRequest.h"
#include "ui/MainWindow.h"

#include <QMessageBox>
#include <QtTest>

// The application object comes from main() and is only borrowed. The tests share it and its one
// window, so each of them hides the window first instead of relying on what the test before it
// left.
class TestApplication : public QObject
{
    Q_OBJECT
public:
    explicit TestApplication(Application* app)
        : app_(app)
    { }

private slots:
    void initTestCase();
    void wakeUpBringsTheWindowToFront();
    void otherMessagesChangeNothing();
    void boxClosedWhileInTheTrayKeepsTheProgram();

private:
    void deliver(const QString& message);
    Application* app_;
};

void TestApplication::initTestCase()
{
    // Has to succeed before the other tests, which use mainWindow() without checking it.
    QVERIFY(app_->start(false));
    QVERIFY(app_->mainWindow());
    QVERIFY(app_->mainWindow()->isVisible());
}

// As the single-instance channel hands a message over.
void TestApplication::deliver(const QString& message)
{
    // The method is found by name at run time, so renaming it breaks this check and not the build.
    QVERIFY(QMetaObject::invokeMethod(app_, "handleMessage", Q_ARG(QString, message)));
}

void TestApplication::wakeUpBringsTheWindowToFront()
{
    MainWindow* window = app_->mainWindow();
    window->hide();
    deliver(QStringLiteral("Wake up!"));
    QVERIFY(window->isVisible());
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestApplication::otherMessagesChangeNothing()
{
    MainWindow* window = app_->mainWindow();
    window->hide();
    // The message must match exactly: another case, a trailing space or an empty text leaves the
    // window hidden.
    for (const QString& message : { QStringLiteral("wake up!"), QStringLiteral("Wake up! "), QString() }) {
        deliver(message);
        QVERIFY2(!window->isVisible(), qPrintable(message));
    }
}

void TestApplication::boxClosedWhileInTheTrayKeepsTheProgram()
{
    app_->mainWindow()->hide(); // in the tray: no window of the program is visible
    bool boxShown = false;
    const bool quit = quitRequested(
        [&] {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"),
                            QStringLiteral("Wrong Login/Password."));
            box.show();
            // Noted while the box is open, so the test cannot pass without a box having been
            // shown.
            boxShown = box.isVisible();
            box.close();
        },
        1000);
    QVERIFY(boxShown);
    QVERIFY(!quit);
}

int main(int argc, char* argv[])
{
    // Written out instead of QTEST_MAIN because the application object is itself under test.
    Application app(argc, argv);
    TestApplication test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
