/*
 * Checks the turning ring: its size and picture scaling, its angle per tick, and what it does
 * without a picture. Most tests put a ring on a parent that is never shown and read its state
 * directly, calling rotate_disc() by hand where an exact angle matters. A data-driven test then
 * loads the embedded pictures by resource path and compares their sizes.
 */
#include "ui/RotateWidget.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

class TestRotateWidget : public QObject
{
    Q_OBJECT
private slots:
    void coversParentAndScalesOnce();
    void angleWrapsAfterFullTurn();
    void turnsWhileItExists();
    void missingImagePaintsNothing();
    void nonSquareParentKeepsAspect();
    void ringPicturesAreEmbedded_data();
    void ringPicturesAreEmbedded();
};

void TestRotateWidget::coversParentAndScalesOnce()
{
    QLabel parent;
    parent.resize(149, 149);
    RotateWidget ring(QStringLiteral(":/resources/rotator-orange.png"), &parent);
    QCOMPARE(ring.geometry(), QRect(0, 0, 149, 149));
    // The embedded picture is 298 x 298, so here it is scaled to exactly half.
    QCOMPARE(ring.pixmap().size(), QSize(149, 149));
    QCOMPARE(ring.angle(), 0);
    // The parent is never shown, so isVisible() would be false whatever the ring did; isHidden()
    // tells the ring's own state.
    QVERIFY(!ring.isHidden());
}

void TestRotateWidget::angleWrapsAfterFullTurn()
{
    QWidget parent;
    parent.resize(50, 50);
    RotateWidget ring(QStringLiteral(":/resources/rotator-orange.png"), &parent);
    // Each tick adds 2 degrees: tick 179 gives 358, and the 180th, after the loop, must give 0 and
    // not 360.
    for (int tick = 1; tick < 180; ++tick) {
        ring.rotate_disc();
        QCOMPARE(ring.angle(), 2 * tick);
    }
    ring.rotate_disc();
    QCOMPARE(ring.angle(), 0);
}

void TestRotateWidget::turnsWhileItExists()
{
    QWidget parent;
    parent.resize(50, 50);
    RotateWidget ring(QStringLiteral(":/resources/rotator-orange.png"), &parent);
    // Nothing calls rotate_disc() here; the ring has to turn by itself while the event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(ring.angle() != 0, 5000);
}

void TestRotateWidget::missingImagePaintsNothing()
{
    QWidget parent;
    parent.resize(40, 40);
    RotateWidget ring(QStringLiteral(":/resources/no-such-picture.png"), &parent);
    QVERIFY(ring.pixmap().isNull());
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and child widgets, so a pixel that is not
    // transparent could only come from the ring's own painting.
    ring.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    // The angle advances even when there is no picture to turn.
    ring.rotate_disc();
    QCOMPARE(ring.angle(), 2);
}

void TestRotateWidget::nonSquareParentKeepsAspect()
{
    QWidget parent;
    parent.resize(200, 100);
    RotateWidget ring(QStringLiteral(":/resources/rotator-orange.png"), &parent);
    QCOMPARE(ring.size(), QSize(200, 100));
    // The widget fills the parent, but the square picture is limited by the shorter side, 100.
    QCOMPARE(ring.pixmap().size(), QSize(100, 100));
}

void TestRotateWidget::ringPicturesAreEmbedded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("orange ring") << QStringLiteral(":/resources/rotator-orange.png") << QSize(298, 298);
    QTest::newRow("close") << QStringLiteral(":/title_button/resources/title_button/close_normal.png")
                           << QSize(16, 16);
    QTest::newRow("close hover") << QStringLiteral(":/title_button/resources/title_button/close_hover.png")
                                 << QSize(16, 16);
    QTest::newRow("close pressed") << QStringLiteral(
        ":/title_button/resources/title_button/close_pressed.png")
                                   << QSize(16, 16);
    QTest::newRow("minimize") << QStringLiteral(":/title_button/resources/title_button/minimize_normal.png")
                              << QSize(16, 16);
    QTest::newRow("minimize hover") << QStringLiteral(
        ":/title_button/resources/title_button/minimize_hover.png")
                                    << QSize(16, 16);
    QTest::newRow("minimize pressed")
        << QStringLiteral(":/title_button/resources/title_button/minimize_pressed.png") << QSize(16, 16);
    QTest::newRow("disabled") << QStringLiteral(":/title_button/resources/title_button/disabled.png")
                              << QSize(16, 16);
}

void TestRotateWidget::ringPicturesAreEmbedded()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // A path missing from the resources loads as a null image; the message then names that path.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

QTEST_MAIN(TestRotateWidget)
#include "tst_RotateWidget.moc"
