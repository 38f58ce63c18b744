/*
 * Gathers the source texts from the pages' widgets once, in initTestCase(), and then looks them up
 * in one catalogue per data row. The source texts are the lookup keys, so they must be collected
 * while no translation is active. The last test goes the other way: it switches the language
 * through the settings page and reads the results from the widgets of pages that stay hidden.
 */
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/AccountWindow.h"
#include "pages/SelectionAccountWindow.h"
#include "pages/SettingsWindow.h"
#include "pages/SubscriptionPurchaseWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Each code completes a resource name, so "zh_CN" stands for ":/translations/Vantrel_zh_CN". A
// catalogue whose code is not listed here is not tested.
const char* const kCodes[]
    = { "ar", "de", "en", "es", "fr", "hi", "it", "ja", "ko", "pl", "pt", "ru", "tr", "uk", "vi", "zh_CN" };

// Texts the forms show untranslated, replaced at once by the pages.
const QStringList kUntranslated
    = { QStringLiteral("lbLogin"), QStringLiteral("lbExpiresDate"), QStringLiteral("lbAppVersion") };

// The two parts by which Qt finds a translation; the same source under another context is a
// separate entry.
struct Text
{
    QByteArray context;
    QString source;
};

// The translatable texts a page shows, as its form sets them with no translation installed.
QList<Text> pageTexts(QWidget* page)
{
    // Qt files the texts of a class under its class name, so the page's own name serves as the
    // context for the widgets inside it.
    const QByteArray context = page->metaObject()->className();
    QList<Text> texts;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (kUntranslated.contains(widget->objectName()))
            continue;
        // Labels and buttons give their text; other widgets, such as a combo box, can add only a
        // tooltip.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        // A button that shows just an icon has no text to translate. Its tooltip is taken
        // separately below, so one widget can yield two entries or none.
        if (!text.isEmpty())
            texts.append({ context, text });
        if (!widget->toolTip().isEmpty())
            texts.append({ context, widget->toolTip() });
    }
    return texts;
}

} // namespace

// The pages' texts against the 16 catalogues, and the pages following the language that the
// settings page installs.
class TestPageTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextInEveryCatalogue_data();
    void everyTextInEveryCatalogue();
    void pagesFollowSettingsLanguage();

private:
    // Filled once by initTestCase() and then only read, by every catalogue row.
    QList<Text> texts_;
};

// The fixed total guards the collection: a text added to or lost from a page changes the sum of 29
// and fails here. Qt Test then skips the other tests, so the numbers have to be kept in step with
// the forms.
void TestPageTexts::initTestCase()
{
    SettingsWindow settings;
    // The settings page installed its first language; take the form texts without any.
    settings.findChild<QComboBox*>(QStringLiteral("cbLanguage"))->setCurrentIndex(-1);
    // These three are built after the language has been cleared, so their forms start with the
    // source texts.
    AccountWindow account;
    SelectionAccountWindow selection;
    SubscriptionPurchaseWindow purchase;
    for (QWidget* page : std::initializer_list<QWidget*> { &settings, &account, &selection, &purchase })
        texts_ += pageTexts(page);
    // The label for this text is skipped as a placeholder, so the pattern behind it is added by
    // hand, as are the protocol titles below, which have a context of their own.
    texts_.append({ "AccountWindow", QStringLiteral("VPN subscription expires: %1") });
    for (const char* title : { "OpenVPN TCP (safer)", "OpenVPN UDP (faster)", "Imitation HTTPS" })
        texts_.append({ "VpnProtocol", QString::fromLatin1(title) });
    // Settings 12, account 8, selection 2, purchase 4, protocol titles 3.
    QCOMPARE(texts_.size(), 12 + 8 + 2 + 4 + 3);
}

void TestPageTexts::everyTextInEveryCatalogue_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : kCodes)
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestPageTexts::everyTextInEveryCatalogue()
{
    QFETCH(QString, code);
    // Asked directly and never installed, so there is no fallback to the source text: a missing
    // entry comes back empty and fails. An entry equal to its source passes.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/translations/Vantrel_") + code));
    for (const Text& text : qAsConst(texts_)) {
        const QString translated
            = catalogue.translate(text.context.constData(), text.source.toUtf8().constData());
        QVERIFY2(!translated.isEmpty(),
                 qPrintable(QString::fromLatin1(text.context) + QStringLiteral(": ") + text.source));
    }
}

void TestPageTexts::pagesFollowSettingsLanguage()
{
    // Stored before the settings page is built, so that German is the language it finds.
    LocalSettings::instance()->setValue(settingsKeys::language, QStringLiteral("de"));
    QWidget host;
    auto* settings = new SettingsWindow(&host);
    auto* account = new AccountWindow(&host);
    auto* selection = new SelectionAccountWindow(&host);
    auto* purchase = new SubscriptionPurchaseWindow(&host);
    // Hidden explicitly, because showing the host would otherwise show its children as well.
    for (QWidget* page : std::initializer_list<QWidget*> { settings, account, selection, purchase })
        page->hide();
    host.show();
    // Called once all the pages exist, so that the language change can reach each of them.
    settings->selectLanguage();
    QCoreApplication::processEvents();
    const QString germanTitle = selection->findChild<QLabel*>(QStringLiteral("lbTitle"))->text();
    // Compares against the source text only, so rewording the German title does not break the
    // test.
    QVERIFY(germanTitle != QStringLiteral("Select VPN login to connect"));

    // English chosen on the settings page reaches the hidden pages at once, in the English file's words.
    auto* languages = settings->findChild<QComboBox*>(QStringLiteral("cbLanguage"));
    // Found by its code, so the order of the languages in the box does not matter.
    languages->setCurrentIndex(languages->findData(QStringLiteral("en")));
    QCoreApplication::processEvents();
    // The English catalogue says "Username VPN:" where the source text is "Login VPN:", so this
    // shows that the catalogue was loaded and not merely the German one removed. Texts such as
    // "Log out" read the same in both and show just that German is gone.
    QCOMPARE(account->findChild<QLabel*>(QStringLiteral("lbAccountIcon"))->text(),
             QStringLiteral("Username VPN:"));
    QCOMPARE(account->findChild<QAbstractButton*>(QStringLiteral("btBuy"))->text(),
             QStringLiteral("Buy VPN subscription"));
    const QString payment = QStringLiteral("On the site we accept payments through various payment systems "
                                           "including Bitcoin, PayPal, Yandex Money and others.");
    QCOMPARE(account->findChild<QLabel*>(QStringLiteral("label"))->text(), payment);
    QCOMPARE(purchase->findChild<QLabel*>(QStringLiteral("label"))->text(), payment);
    QCOMPARE(purchase->findChild<QAbstractButton*>(QStringLiteral("btBuy"))->text(),
             QStringLiteral("Buy VPN subscription"));
    QCOMPARE(purchase->findChild<QAbstractButton*>(QStringLiteral("pbLogOut"))->toolTip(),
             QStringLiteral("Log out"));
    QCOMPARE(selection->findChild<QLabel*>(QStringLiteral("lbTitle"))->text(),
             QStringLiteral("Select Username VPN"));
    QCOMPARE(selection->findChild<QAbstractButton*>(QStringLiteral("btContinue"))->text(),
             QStringLiteral("Continue"));
    // The settings page follows its own choice too, although it is hidden like the others.
    QCOMPARE(settings->findChild<QAbstractButton*>(QStringLiteral("cbLaunchOnStart"))->text(),
             QStringLiteral("Launch on OS startup"));
}

int main(int argc, char* argv[])
{
    // Has to exist before initTestCase() builds the first page.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    TestPageTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PageTexts.moc"
