/*
 * Checks the title bar widget: how it is built, what its buttons report and which window a mouse
 * drag moves. Signal spies count what each button click emits. The drag tests send hand-made mouse
 * events through drag() and compare the frame position before and after, so they need a window
 * that is already on screen.
 */
#include "ui/MovableWidget.h"

#include <QSignalSpy>
#include <QtTest>

class TestMovableWidget : public QObject
{
    Q_OBJECT
private slots:
    void builtAsDescribed();
    void buttonsReport();
    void leftDragMovesTarget();
    void dragWithoutTargetMovesBar();
    void otherButtonsDoNotDrag();
};

void TestMovableWidget::builtAsDescribed()
{
    MovableWidget bar;
    QCOMPARE(bar.ui.lbAppName->text(), QStringLiteral("Vantrel 3.6.9"));
    QCOMPARE(bar.minimumHeight(), 25);
    QCOMPARE(bar.ui.pbClose->size(), QSize(16, 16));
    QCOMPARE(bar.ui.pbClose->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar.ui.pbMinimize->focusPolicy(), Qt::NoFocus);
    QVERIFY(bar.ui.pbClose->text().isEmpty());
    QCOMPARE(bar.ui.label_2->minimumWidth(), 58);
    QVERIFY(bar.ui.pbClose->styleSheet().contains(
        QStringLiteral(":/title_button/resources/title_button/close_hover.png")));
}

void TestMovableWidget::buttonsReport()
{
    MovableWidget bar;
    QSignalSpy closed(&bar, &MovableWidget::closeClick);
    QSignalSpy hidden(&bar, &MovableWidget::hideClick);
    QTest::mouseClick(bar.ui.pbClose, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(hidden.count(), 0);
    QTest::mouseClick(bar.ui.pbMinimize, Qt::LeftButton);
    QCOMPARE(hidden.count(), 1);
    // A click on this button must leave both counts as they were: one close and one hide from the
    // clicks before it.
    QTest::mouseClick(bar.ui.pushButton_3, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(hidden.count(), 1);
}

namespace {
// Plays one press, move and release on the bar. sendEvent() delivers synchronously, so the caller
// can compare positions as soon as this returns.
void drag(QWidget* bar, Qt::MouseButton button, const QPoint& from, const QPoint& to)
{
    // Both global points are computed before the press, so a bar that moves during the drag cannot
    // shift its own end point.
    const QPoint globalFrom = bar->mapToGlobal(from);
    const QPoint globalTo = bar->mapToGlobal(to);
    QMouseEvent press(QEvent::MouseButtonPress, from, globalFrom, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    // A move has no button that caused it, hence NoButton, but the held button must be in the
    // button state.
    QMouseEvent move(QEvent::MouseMove, to, globalTo, Qt::NoButton, button, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, globalTo, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}
} // namespace

void TestMovableWidget::leftDragMovesTarget()
{
    QWidget window;
    window.setGeometry(100, 100, 340, 500);
    MovableWidget bar(&window);
    bar.setMoveTarget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.frameGeometry().topLeft();
    drag(&bar, Qt::LeftButton, QPoint(100, 10), QPoint(130, 50));
    // The window follows the pointer: (130, 50) minus (100, 10) is (30, 40).
    QCOMPARE(window.frameGeometry().topLeft(), before + QPoint(30, 40));
}

void TestMovableWidget::dragWithoutTargetMovesBar()
{
    MovableWidget bar;
    bar.move(50, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QPoint before = bar.frameGeometry().topLeft();
    drag(&bar, Qt::LeftButton, QPoint(10, 10), QPoint(15, 22));
    // With no target set the bar itself moves, here by (15, 22) minus (10, 10).
    QCOMPARE(bar.frameGeometry().topLeft(), before + QPoint(5, 12));
}

void TestMovableWidget::otherButtonsDoNotDrag()
{
    QWidget window;
    window.setGeometry(100, 100, 340, 500);
    MovableWidget bar(&window);
    bar.setMoveTarget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.frameGeometry().topLeft();
    drag(&bar, Qt::RightButton, QPoint(100, 10), QPoint(130, 50));
    QCOMPARE(window.frameGeometry().topLeft(), before);
}

QTEST_MAIN(TestMovableWidget)
#include "tst_MovableWidget.moc"
