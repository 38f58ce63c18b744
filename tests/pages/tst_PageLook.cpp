// The pages as the main window shows them: each header paints its blue strip behind its buttons and
// title, the buttons draw their white icons, and labels of the pages paint no background of their own.
// A style sheet of the window that holds the pages must not reach into them.
#include "core/MessageBoxes.h"
#include "pages/AccountWindow.h"
#include "pages/SettingsWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

const QRgb headerBlue = qRgb(0x33, 0xa5, 0xdb);
const QRgb pageGrey = qRgb(0xfa, 0xfa, 0xfa);

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// The widget's rectangle in the coordinates of the window's picture.
QRect rectIn(const QWidget& window, const QWidget* widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

bool hasWhitePixel(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isWhite(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

QString colourAt(const QImage& image, const QPoint& point)
{
    return QColor(image.pixel(point)).name();
}

} // namespace

class TestPageLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerAndLabels_data();
    void headerAndLabels();
    void messageBoxButtonsKeepTheirFrame();
};

void TestPageLook::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
}

void TestPageLook::headerAndLabels_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("plainLabel");

    QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("header")
                              << QStringLiteral("lbSettings") << QStringList { QStringLiteral("pbBack") }
                              << QStringLiteral("lbLanguageTitle");
    QTest::newRow("account") << QStringLiteral("account") << QStringLiteral("headerWidget")
                             << QStringLiteral("lbAccount")
                             << QStringList { QStringLiteral("pbBack"), QStringLiteral("pbLogOut") }
                             << QStringLiteral("lbExpiresDate");
    QTest::newRow("purchase") << QStringLiteral("purchase") << QStringLiteral("headerWidget")
                              << QStringLiteral("lbAccount") << QStringList { QStringLiteral("pbLogOut") }
                              << QStringLiteral("label");
}

void TestPageLook::headerAndLabels()
{
    QFETCH(QString, page);
    QFETCH(QString, header);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QString, plainLabel);

    MainWindow window;
    window.showStartPage();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* shown = nullptr;
    if (page == QLatin1String("settings")) {
        window.onSettings();
        shown = window.settingsWindow();
    } else if (page == QLatin1String("account")) {
        window.onAccount();
        shown = window.accountWindow();
    } else {
        window.loginWindow()->hide();
        window.purchaseWindow()->show();
        shown = window.purchaseWindow();
    }
    QVERIFY(shown->isVisible());
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();

    // The whole strip is blue, also behind the buttons and the title.
    const QRect strip = rectIn(window, shown->findChild<QWidget*>(header));
    QCOMPARE(strip.height(), 50);
    for (int x = strip.left(); x <= strip.right(); ++x)
        QCOMPARE(colourAt(image, QPoint(x, strip.top() + 2)), QColor(headerBlue).name());

    // The title's text and the buttons' icons are drawn in white on it.
    QVERIFY(hasWhitePixel(image, rectIn(window, shown->findChild<QLabel*>(title))));
    for (const QString& name : buttons) {
        const QRect button = rectIn(window, shown->findChild<QPushButton*>(name));
        QCOMPARE(colourAt(image, button.topLeft() + QPoint(2, 2)), QColor(headerBlue).name());
        QVERIFY2(hasWhitePixel(image, QRect(button.center() - QPoint(9, 9), QSize(18, 18))),
                 qPrintable(name));
    }

    // A label on the page's grey shows that grey beside its text, not a white box.
    const QRect label = rectIn(window, shown->findChild<QLabel*>(plainLabel));
    QCOMPARE(colourAt(image, QPoint(label.right() - 1, label.top() + 1)), QColor(pageGrey).name());
}

void TestPageLook::messageBoxButtonsKeepTheirFrame()
{
    // A box raised from a page inherits the style sheets above that page; its buttons must still be
    // drawn as buttons, not as bare text.
    MainWindow window;
    window.showStartPage();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    bool flat = true;
    setMessageBoxRunner([&](QMessageBox& box) {
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        box.show();
        QCoreApplication::processEvents();
        const QImage image = ok->grab().toImage();
        // A framed button has a border darker than its face across its top and bottom edges; a
        // flat one shows only its text, centred, with the box's background above and below it.
        const int middle = image.width() / 2;
        const auto dark = [&](int y) { return qGray(image.pixel(middle, y)) < 200; };
        flat = !((dark(0) || dark(1)) && (dark(image.height() - 1) || dark(image.height() - 2)));
        ran = true;
        box.hide();
        return QMessageBox::Ok;
    });
    showInformationMessage(window.loginWindow(), QStringLiteral("Vantrel"), QStringLiteral("text"));
    setMessageBoxRunner(nullptr);
    QVERIFY(ran);
    QVERIFY(!flat);
}

QTEST_MAIN(TestPageLook)
#include "tst_PageLook.moc"
