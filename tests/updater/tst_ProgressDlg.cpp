// The update progress dialog: its form, the values its bar takes, how it is left, and its texts in
// every language of the client.
#include "updater/ProgressDlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Each code ends the name of a catalogue resource and becomes one row of textsInEveryLanguage(). A
// code added here needs a catalogue that loads; this holds for English as well.
const QStringList kCodes
    = { QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ru"),
        QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("vi"), QStringLiteral("zh_CN") };
} // namespace

// Each test builds its own dialogs, so nothing carries over between them but the application's
// installed translators, which textsInEveryLanguage() puts back. The child widgets are reached by
// object name, so renaming one in the form breaks these tests.
class TestProgressDlg : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void setProgress_data();
    void setProgress();
    void cancelButtonCancels();
    void closingOnlyHides_data();
    void closingOnlyHides();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();

private:
    // Gives null when no child has this name; form() checks for that before using it.
    static QProgressBar* bar(ProgressDlg& dialog)
    {
        return dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    }
};

void TestProgressDlg::form()
{
    // Declared before the dialog so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    ProgressDlg dialog(&parent);
    QCOMPARE(dialog.parentWidget(), &parent);
    QCOMPARE(dialog.objectName(), QStringLiteral("ProgressDlg"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog.size(), QSize(370, 130));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Update"));

    auto* outer = dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_2"));
    auto* inner = dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    auto* row = dialog.findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pushButton"));
    QVERIFY(outer && inner && row && label && button && bar(dialog));
    QCOMPARE(dialog.layout(), outer);
    QCOMPARE(outer->count(), 1);
    QCOMPARE(outer->itemAt(0)->layout(), inner);
    QCOMPARE(inner->count(), 3);
    QCOMPARE(inner->itemAt(0)->widget(), label);
    QCOMPARE(inner->itemAt(1)->widget(), bar(dialog));
    QCOMPARE(inner->itemAt(2)->layout(), row);
    QCOMPARE(label->text(), QStringLiteral("Downloading update. Please wait..."));
    QCOMPARE(bar(dialog)->minimum(), 0);
    QCOMPARE(bar(dialog)->maximum(), 100);
    QCOMPARE(bar(dialog)->value(), 0);
    QCOMPARE(button->text(), QStringLiteral("Cancel"));

    // The button in the middle, between two spacers that take the room on either side.
    QCOMPARE(row->count(), 3);
    QCOMPARE(row->itemAt(1)->widget(), button);
    // Both spacers must expand alike, or the button would leave the middle. spacerItem() gives
    // null for a widget or a layout, hence the check before use.
    for (int i : { 0, 2 }) {
        QSpacerItem* spacer = row->itemAt(i)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(40, 20));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }
}

// The percentage is cut, not rounded: 0.256 shows 25 and 0.999 shows 99, so the bar does not look
// full too early.
void TestProgressDlg::setProgress_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("shown");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("a quarter") << 0.256f << 25;
    QTest::newRow("almost all") << 0.999f << 99;
    QTest::newRow("all") << 1.0f << 100;
    QTest::newRow("nothing yet") << 0.0f << 0;
    // Left as it was (40):
    QTest::newRow("negative") << -0.5f << 40;
    // Comparisons with NaN are false, so a test that only rejects values below 0 or above 1 would
    // let it through. Converting NaN, an infinity or a huge float to int is undefined in C++, so
    // these must be turned away before the conversion.
    QTest::newRow("not a number") << nan << 40;
    QTest::newRow("infinite") << inf << 40;
    QTest::newRow("minus infinite") << -inf << 40;
    QTest::newRow("more than all") << 1.5f << 40;
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << 40;
}

void TestProgressDlg::setProgress()
{
    QFETCH(float, value);
    QFETCH(int, shown);
    ProgressDlg dialog(nullptr);
    // Starting at 40 tells an ignored value from a clamped one: clamping would turn -0.5 into 0
    // and 1.5 into 100, while both must leave 40.
    dialog.setProgress(0.4f);
    QCOMPARE(bar(dialog)->value(), 40);
    dialog.setProgress(value);
    QCOMPARE(bar(dialog)->value(), shown);
}

void TestProgressDlg::cancelButtonCancels()
{
    QWidget parent;
    parent.show();
    ProgressDlg dialog(&parent);
    dialog.open();
    QSignalSpy cancel(&dialog, &ProgressDlg::cancel);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(cancel.count(), 1);
}

void TestProgressDlg::closingOnlyHides_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("title-bar button") << false;
    QTest::newRow("Escape") << true;
}

// Escape reaches the dialog through QDialog's reject(), the title-bar button through a close
// event. Both ways must hide it without the cancel signal, which cancelButtonCancels() expects
// from the button.
void TestProgressDlg::closingOnlyHides()
{
    QFETCH(bool, escape);
    QWidget parent;
    parent.show();
    ProgressDlg dialog(&parent);
    dialog.open();
    QVERIFY(dialog.isVisible());
    QSignalSpy cancel(&dialog, &ProgressDlg::cancel);
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(cancel.count(), 0);
}

void TestProgressDlg::textsInEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    for (const QString& code : kCodes)
        QTest::newRow(qPrintable(code)) << code;
}

// The dialog's texts are the catalogue's, whether it is made after the switch or is open during it.
void TestProgressDlg::textsInEveryLanguage()
{
    QFETCH(QString, code);
    // Made while no translator is installed, so it starts with the source texts and can only pass
    // by renewing them on the language change.
    ProgressDlg before(nullptr);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/Vantrel_") + code));
    // Asks the catalogue directly, not through the application. An entry that is missing comes
    // back empty, and the source text then stands in, as tr() would show it.
    const auto expected = [&translator](const char* source) {
        const QString text = translator.translate("ProgressDlg", source);
        return text.isEmpty() ? QString::fromLatin1(source) : text;
    };
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Widgets get the language change as a posted event. No event loop runs here, so it is
    // delivered by hand before the texts are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    ProgressDlg after(nullptr);
    for (ProgressDlg* dialog : { &before, &after }) {
        QCOMPARE(dialog->windowTitle(), expected("Update"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("label"))->text(),
                 expected("Downloading update. Please wait..."));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->text(), expected("Cancel"));
    }
    // For a missing entry the expected text falls back to English and the comparison above would
    // still match. This check fails in that case; English itself is left out because its text may
    // equal the source.
    if (code != QLatin1String("en"))
        QVERIFY(after.findChild<QLabel*>(QStringLiteral("label"))->text()
                != QStringLiteral("Downloading update. Please wait..."));
    // The translator must go before the next row installs its own. Removing it is a language
    // change too, so the open dialog has to return to its source texts.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(after.findChild<QLabel*>(QStringLiteral("label"))->text(),
             QStringLiteral("Downloading update. Please wait..."));
}

QTEST_MAIN(TestProgressDlg)
#include "tst_ProgressDlg.moc"
