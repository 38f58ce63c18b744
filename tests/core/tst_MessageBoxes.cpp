/*
 * Checks the message boxes along two paths. With a MessageBoxSpy alive, a test may queue an
 * answer, calls a show function and then reads back the recorded boxes. Without one a real modal
 * box blocks its caller, so a timer armed beforehand finds the box from inside its event loop,
 * reads its layout and presses Enter. That second path serves both plain warning boxes and a
 * failed sign-in through a whole MainWindow. The last test stands apart and feeds Wi-Fi events to
 * a ReachabilityQt.
 */
#include "api/NetworkManager.h"
#include "core/MessageBoxes.h"
#include "core/ReachabilityQt.h"
#include "support/MessageBoxSpy.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {
// Translates the box buttons as a catalogue would.
class ButtonTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no entry, so the lookup goes on to the next
    // translator and at last to the source text. Only the context "QObject" is answered; "Yes"
    // looked up under another context stays "Yes".
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return {};
        if (qstrcmp(source, "Yes") == 0)
            return QStringLiteral("Ja");
        if (qstrcmp(source, "No") == 0)
            return QStringLiteral("Nein");
        if (qstrcmp(source, "Ok") == 0)
            return QStringLiteral("Gut");
        return {};
    }
    // With no catalogue loaded the base class calls itself empty, and installTranslator() then
    // sends no LanguageChange event.
    bool isEmpty() const override { return false; }
};

// For failure messages: a 340 by 500 rectangle at the origin reads "(0,0 340x500)".
QString rectText(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a box looked like on the screen while it was up.
struct ShownBox
{
    // Stays empty until a box has been measured; the sign-in test waits on this to learn that its
    // box has come.
    QString text;
    QRect frame; // the box with its window frame, in screen coordinates
    QRect screen; // the available geometry of the screen it was on
    bool wraps = false;
    int lines = 0;
    bool textFits = false; // the whole text is inside the label, nothing cut off
};

// Needs a box that is visible and laid out, since the sizes are read from the live widgets.
// "qt_msgbox_label" is the object name Qt gives the text label; without that label the result
// keeps its defaults and an empty text.
ShownBox measure(QMessageBox* box)
{
    ShownBox shown;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return shown;
    shown.text = box->text();
    shown.frame = box->frameGeometry();
    shown.screen = box->screen()->availableGeometry();
    shown.wraps = label->wordWrap();
    const int lineHeight = label->fontMetrics().lineSpacing();
    // The height of wrapped text depends on the width it gets, so the label is asked for its
    // present width; unwrapped text counts as one line of the font.
    const int textHeight
        = shown.wraps ? label->heightForWidth(label->contentsRect().width()) : label->fontMetrics().height();
    // Adding half a line rounds to the nearest count: with a spacing of 16, a height of 32 gives
    // 40 / 16 = 2 and a height of 15 gives 23 / 16 = 1.
    shown.lines = (textHeight + lineHeight / 2) / lineHeight;
    // Wrapped text that lacks room loses its lower lines, unwrapped text its end, so the first
    // case compares heights and the second widths.
    shown.textFits = shown.wraps ? textHeight <= label->contentsRect().height()
                                 : label->sizeHint().width() <= label->width();
    return shown;
}

// Waits, inside the box's own event loop, for the next box to be up and laid out, takes its
// measure and closes it with Enter.
void answerNextBox(ShownBox* shown)
{
    // Call this before opening the box, as the call that opens it returns only once the box is
    // closed. The timer writes through shown, which must live until then.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped first so that no later tick measures or answers this box again; deleteLater()
        // because the timer is still in the middle of its own signal.
        poll->stop();
        poll->deleteLater();
        // Layout requests still queued would size the box again: let them run first.
        QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
        *shown = measure(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start();
}
} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void questionAnswers_data();
    void questionAnswers();
    void lookOfTheBoxes();
    void realBoxRunsModally();
    void buttonsFollowTheLanguage();
    void boxFitsWindowAndScreen_data();
    void boxFitsWindowAndScreen();
    void noAccessBoxOfTheSignInFitsTheWindow();
    void wifiEvents();
};

void TestMessageBoxes::questionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

void TestMessageBoxes::questionAnswers()
{
    QFETCH(int, answer);
    MessageBoxSpy spy;
    // In the "yes" row the answer differs from the default button No, so a function that merely
    // returned the default would fail here.
    spy.queueAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(int(showQuestionMessage(nullptr, QStringLiteral("Exit"), QStringLiteral("Leave?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)),
             answer);
    QCOMPARE(spy.boxes().size(), 1);
    QCOMPARE(spy.boxes().first().defaultButton, QMessageBox::No);
}

void TestMessageBoxes::lookOfTheBoxes()
{
    MessageBoxSpy spy;
    showQuestionMessage(nullptr, QStringLiteral("Vantrel"), QStringLiteral("Q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    showInformationMessage(nullptr, QStringLiteral("Vantrel"), QStringLiteral("I"));
    showWarningMessage(nullptr, QStringLiteral("Vantrel"), QStringLiteral("W"));
    QCOMPARE(spy.boxes().size(), 3);
    const auto& question = spy.boxes().at(0);
    QVERIFY(question.hasIcon);
    // Compared as sets because the order of the buttons in a box depends on the platform.
    QCOMPARE(QSet<QString>(question.buttonTexts.begin(), question.buttonTexts.end()),
             (QSet<QString> { QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel") }));
    const auto& information = spy.boxes().at(1);
    QVERIFY(!information.hasIcon);
    QCOMPARE(information.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(information.buttonTexts, QStringList { QStringLiteral("Ok") });
    QCOMPARE(information.defaultButton, QMessageBox::Ok);
    QVERIFY(spy.boxes().at(2).hasIcon);
    QCOMPARE(spy.boxes().at(2).text, QStringLiteral("W"));
}

void TestMessageBoxes::realBoxRunsModally()
{
    // Without the seam the box really runs: Enter takes the default button, and a one-word text
    // still gets the minimum width.
    int width = 0;
    QString style;
    // Armed before the box opens: showQuestionMessage() blocks, and the timer fires inside the
    // box's event loop. The locals captured by reference outlive that call.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        style = box->styleSheet();
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        QVERIFY(grid);
        // The first cell of the last grid row must hold a spacer; its width hint is what keeps a
        // short text from making the box narrower than 150.
        QLayoutItem* keeper = grid->itemAtPosition(grid->rowCount() - 1, 0);
        QVERIFY(keeper && keeper->spacerItem());
        width = keeper->spacerItem()->sizeHint().width();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const auto result = showQuestionMessage(nullptr, QStringLiteral("Vantrel"), QStringLiteral("Word"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    QCOMPARE(result, QMessageBox::Yes);
    QCOMPARE(width, 150);
    QVERIFY(style.contains(QStringLiteral("background-color: #fafafa;")));
}

void TestMessageBoxes::buttonsFollowTheLanguage()
{
    MessageBoxSpy spy;
    ButtonTranslator translator;
    QCoreApplication::installTranslator(&translator);
    showQuestionMessage(nullptr, QStringLiteral("T"), QStringLiteral("Q"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No);
    showWarningMessage(nullptr, QStringLiteral("T"), QStringLiteral("W"));
    // Both boxes are recorded by now and the checks below read only the record, so the translator
    // can go before they run.
    QCoreApplication::removeTranslator(&translator);
    const QStringList texts = spy.boxes().at(0).buttonTexts;
    QVERIFY(texts.contains(QStringLiteral("Ja")) && texts.contains(QStringLiteral("Nein")));
    QCOMPARE(spy.boxes().at(1).buttonTexts, QStringList { QStringLiteral("Gut") });
}

void TestMessageBoxes::boxFitsWindowAndScreen_data()
{
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    const QString noAccess = QStringLiteral("No access to the Internet. Check your connection");
    // 42 characters times 12 make 504, far more than one line of a window 340 pixels wide can
    // hold.
    const QString longText = QStringLiteral("A text well over the width of any screen: ").repeated(12);
    QTest::newRow("one word stays on one line") << true << QStringLiteral("Word") << false;
    QTest::newRow("no access wraps within the window") << true << noAccess << true;
    QTest::newRow("long text wraps within the window") << true << longText << true;
    QTest::newRow("long text without a window wraps within the screen") << false << longText << true;
}

void TestMessageBoxes::boxFitsWindowAndScreen()
{
    QFETCH(bool, withWindow);
    QFETCH(QString, text);
    // The main window's size, at the screen's left edge, where a box wider than the window would
    // have to hang over the screen's edge.
    QWidget window;
    window.setFixedSize(340, 500);
    window.move(0, 0);
    if (withWindow) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    ShownBox shown;
    answerNextBox(&shown);
    // Returns only after the poll has pressed Enter, so shown is filled from here on.
    showWarningMessage(withWindow ? &window : nullptr, QStringLiteral("Vantrel"), text);

    QCOMPARE(shown.text, text);
    QVERIFY2(
        shown.screen.contains(shown.frame),
        qPrintable(
            QStringLiteral("box %1 outside screen %2").arg(rectText(shown.frame), rectText(shown.screen))));
    if (withWindow) {
        QVERIFY2(shown.frame.width() <= window.frameGeometry().width(),
                 qPrintable(QString::number(shown.frame.width())));
        QVERIFY(shown.frame.left() >= window.frameGeometry().left());
        // right() is the last column inside a rectangle: a frame at x 0 and 340 wide ends at 339,
        // and the box may reach that column but not pass it.
        QVERIFY(shown.frame.right() <= window.frameGeometry().right());
    }
    QTEST(shown.wraps, "wraps");
    QVERIFY(shown.textFits);
    if (shown.wraps)
        QVERIFY(shown.lines >= 2);
    else
        QVERIFY(shown.frame.width() >= 150);
}

void TestMessageBoxes::noAccessBoxOfTheSignInFitsTheWindow()
{
    // The real window: a manual sign-in while neither the service nor the public site answers.
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    // QSettings and the standard folders derive their paths from these two names, so they are set
    // before the window is built.
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    qRegisterMetaType<NetworkManager::ApiError>();
    // Both hosts lead to the local machine, which keeps the outcome independent of the network the
    // test runs in.
    qputenv("VANTREL_API_HOST", "127.0.0.1:9");
    qputenv("VANTREL_PROBE_HOST", "127.0.0.1:9");
    MainWindow window;
    window.showStartPage();
    window.onShow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("alice"));
    window.loginWindow()->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("pw"));
    QSignalSpy auth(NetworkManager::instance(), &NetworkManager::auth);
    ShownBox shown;
    // Armed before the click, so the poll is already running whenever the box opens.
    answerNextBox(&shown);
    window.loginWindow()->findChild<QPushButton*>(QStringLiteral("pbSignIn"))->click();
    // The wait runs the event loop, where the poll can find the box; the text turns non-empty once
    // the box has been measured.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.text.isEmpty(), 60000);

    QCOMPARE(shown.text, QStringLiteral("No access to the Internet. Check your connection"));
    QVERIFY(shown.screen.contains(shown.frame));
    QVERIFY2(shown.frame.left() >= window.frameGeometry().left()
                 && shown.frame.right() <= window.frameGeometry().right(),
             qPrintable(rectText(shown.frame) + rectText(window.frameGeometry())));
    QVERIFY(shown.wraps);
    QVERIFY(shown.lines >= 2);
    QVERIFY(shown.textFits);
    // One click must give exactly one auth signal, also when the sign-in fails.
    QCOMPARE(auth.size(), 1);
}

void TestMessageBoxes::wifiEvents()
{
    ReachabilityQt monitor;
    QSignalSpy spy(&monitor, &ReachabilityQt::statusChangeWifi);
    ReachabilityQt::WifiEvent other(10002, QStringLiteral("Cafe"));
    ReachabilityQt::WifiEvent unknown(10004, QStringLiteral("Cafe"));
    ReachabilityQt::WifiEvent gone(10003, QStringLiteral("Cafe"));
    // sendEvent() delivers at once and takes no ownership, so the events can live on the stack and
    // the spy can be read straight away.
    QCoreApplication::sendEvent(&monitor, &other);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList { true, false, QStringLiteral("Cafe") }));
    QCoreApplication::sendEvent(&monitor, &unknown);
    QCoreApplication::sendEvent(&monitor, &gone);
    // Two more events but one more signal: 10004 is expected to pass silently, while 10003 reports
    // false with an empty name.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1), (QVariantList { false, false, QString() }));
    QVERIFY(monitor.checkNow());
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_MessageBoxes.moc"
