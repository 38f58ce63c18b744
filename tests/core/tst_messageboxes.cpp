/*
 * Calls the message box functions with a spy in place of the real dialog and inspects what each
 * box would have shown. One test runs a real modal box instead and presses a key in it from a
 * timer. The last test feeds events to ReachabilityQt and watches its signal. Translators
 * installed here are application-wide and are removed within the test that set them.
 */
#include "core/MessageBoxes.h"
#include "core/ReachabilityQt.h"
#include "support/MessageBoxSpy.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {
// Translates the box buttons as a catalogue would.
class ButtonTranslator : public QTranslator
{
public:
    // A null string means "not known here": Qt then asks the next translator and finally uses the
    // source text. Buttons such as Cancel, or the same words in another context, therefore stay as
    // they are.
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
    // A QTranslator that has loaded no file reports itself as empty. This one answers from code,
    // so it has to say otherwise to count as a usable translator when installed.
    bool isEmpty() const override { return false; }
};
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
    void wifiEvents();
};

void TestMessageBoxes::questionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

// The default button is No in both rows. The Yes row thus shows that the result is the queued
// answer and not the default.
void TestMessageBoxes::questionAnswers()
{
    QFETCH(int, answer);
    MessageBoxSpy spy;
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
    // Compared as a set, because the order of dialog buttons depends on the platform style.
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
    // The timer must be set before the box opens, since showQuestionMessage blocks until the box
    // closes. It fires inside the event loop of the box, where the local variables captured by
    // reference are still alive.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        style = box->styleSheet();
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        QVERIFY(grid);
        // The minimum width is held by a spacer in the first column of the last grid row. The size
        // hint of that spacer is measured, not the width of the window, which also depends on
        // fonts and style.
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
    // Removed before the checks, which can leave the function early. The spy keeps the button
    // texts as they were when each box was requested.
    QCoreApplication::removeTranslator(&translator);
    const QStringList texts = spy.boxes().at(0).buttonTexts;
    QVERIFY(texts.contains(QStringLiteral("Ja")) && texts.contains(QStringLiteral("Nein")));
    QCOMPARE(spy.boxes().at(1).buttonTexts, QStringList { QStringLiteral("Gut") });
}

void TestMessageBoxes::wifiEvents()
{
    ReachabilityQt monitor;
    QSignalSpy spy(&monitor, &ReachabilityQt::statusChangeWifi);
    ReachabilityQt::WifiEvent other(10002, QStringLiteral("Cafe"));
    ReachabilityQt::WifiEvent unknown(10004, QStringLiteral("Cafe"));
    ReachabilityQt::WifiEvent gone(10003, QStringLiteral("Cafe"));
    // sendEvent delivers at once and does not take ownership, so events on the stack are fine and
    // the signal count can be checked without waiting.
    QCoreApplication::sendEvent(&monitor, &other);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0), (QVariantList { true, false, QStringLiteral("Cafe") }));
    QCoreApplication::sendEvent(&monitor, &unknown);
    QCoreApplication::sendEvent(&monitor, &gone);
    // Two events were sent since the last count but one signal was added. The empty name and the
    // false state below show that it came from 10003, so 10004 is ignored.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1), (QVariantList { false, false, QString() }));
    QVERIFY(monitor.checkNow());
}

// Real widgets need a QApplication, which the guiless variant does not create.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
