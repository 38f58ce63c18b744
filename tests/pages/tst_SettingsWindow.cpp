/*
 * Drives a real settings page through its child widgets, looked up by object name, and checks both
 * what it shows and what reaches the shared settings store. A test usually writes keys into the
 * store, builds a page with makePage, calls loadSettings and then showSettings, acts on the
 * widgets and clicks back to have the values stored. The store and the autostart entry outlive a
 * page, so init resets them before a test and cleanup removes the entry afterwards. The program is
 * also its own helper: started with --language-probe, main prints the language a new page picks,
 * so a test can try another system locale in a child process.
 */
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "pages/SettingsWindow.h"
#include "platform/Autostart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

// The order is that of the rows in cbLanguage, so indexOf gives the row to select: "en" is at
// index 2 and "de" at index 1. An entry added here needs its partner at the same index in kNames.
const QStringList kCodes
    = { QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ru"),
        QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("vi"), QStringLiteral("zh_CN") };

// Runs parallel to kCodes by index. The bytes are read back with QString::fromUtf8, so the source
// has to stay UTF-8.
const char* const kNames[]
    = { "عربي",   "Deutsch", "English",   "Espanol", "Français", "हिन्दी",       "Italiano", "日本人",
        "한국인", "Polski",  "Português", "Русский", "Türk",     "Український", "Việt nam", "简体中文" };

// The tests rely on this being the same store that the page reads and writes: a value set here
// before loadSettings turns up in the widgets, and a back click is checked through it.
std::shared_ptr<LocalSettings> store()
{
    return LocalSettings::instance();
}

// Counts the language-change events another window receives.
class LanguageProbe : public QWidget
{
public:
    // The test sets this to zero after its setup, so that only events from the switch under test
    // are counted.
    int changes = 0;

protected:
    // Qt sends LanguageChange to top-level widgets when a translator is installed or removed, and
    // one switch may do both. Tests should therefore check for more than zero, not for an exact
    // count.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

// The path has no .qm suffix: "en" gives ":/translations/Vantrel_en". QFile::exists needs the
// exact resource name, so a suffix added to the resources would have to be added here too.
QString catalogue(const QString& code)
{
    return QStringLiteral(":/translations/Vantrel_") + code;
}

// Run as a child process with a given system locale: prints the language the page selects and
// its title text.
int languageProbe()
{
    // The page is never shown and loadSettings is not called; selectLanguage alone has to settle
    // the language and the title.
    SettingsWindow page;
    page.selectLanguage();
    const auto* combo = page.findChild<QComboBox*>(QStringLiteral("cbLanguage"));
    const auto* title = page.findChild<QLabel*>(QStringLiteral("lbSettings"));
    // The code goes on the first line and the title on the second, which is how
    // systemLocaleChoosesLanguage splits the output. The title is written as explicit UTF-8
    // because the parent decodes it that way, whatever locale the child runs under.
    std::printf("%s\n%s\n", qPrintable(combo->currentData().toString()), title->text().toUtf8().constData());
    return 0;
}

} // namespace

// The settings page through its widgets: languages, protocols, the five options, the Lite and
// Full modes and the autostart entry.
class TestSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before the tests; init and cleanup run around each test, and
    // around each data row of a test that has rows.
    void initTestCase();
    void init();
    void cleanup();

    void formAndVersion();
    void languageList();
    void languageNamesHaveFonts();
    void firstEntryInstalledAtConstruction();
    // The _data suffix links this slot to the one of the same name: it fills the table, and the
    // test then runs once per row. Renaming one means renaming the other.
    void storedLanguageSelected_data();
    void storedLanguageSelected();
    void systemLocaleChoosesLanguage_data();
    void systemLocaleChoosesLanguage();
    void languageSwitchedAtOnceStoredOnBack();
    void leavingWithoutBackRestoresStoredLanguage();

    void protocolList_data();
    void protocolList();
    void protocolRelabelledOnLanguageChange();

    void optionsShown_data();
    void optionsShown();
    void optionsStoredOnlyOnBack();
    void changedSignal();
    void setOptionsEnabled();

    void liteMode();
    void fullMode();
    void liteThenFullFollowsKillSwitch();

    void autostartWrittenAndRemoved();
    void autostartFollowsStoredOptionNotEntry();
    void resetSettingsRemovesAutostart();

private:
    // The host is the Qt parent of the page and deletes it. Keep the whole struct, or both names
    // of a structured binding, alive for as long as the page or one of its widgets is used.
    struct Page
    {
        std::unique_ptr<QWidget> host;
        // Borrowed pointer: it dangles once host is destroyed and must not be deleted separately.
        SettingsWindow* page;
    };
    Page makePage();
    // Finds a descendant at any depth by object name and type. A base class will do for T, so
    // QWidget serves where a loop mixes labels, check boxes and combo boxes.
    template<typename T>
    static T* child(QWidget* page, const char* name)
    {
        // In a debug build a renamed widget or a wrong type stops at the assertion below, not at a
        // later null dereference.
        T* widget = page->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(widget);
        return widget;
    }
    static QStringList protocolCodes(SettingsWindow* page);
    static void clickBack(SettingsWindow* page);
    static void clickBox(QCheckBox* box);
};

// A failure here keeps Qt Test from running the test functions, so a build without the catalogues
// gives one clear message and not a series of wrong texts.
void TestSettingsWindow::initTestCase()
{
    QVERIFY2(QFile::exists(catalogue(QStringLiteral("en"))),
             "translation catalogues missing from the resources");
}

void TestSettingsWindow::init()
{
    // The language is blanked after the defaults are set, so a test starts with no stored language
    // whatever the defaults do with that key.
    store()->setDefaults();
    store()->setValue(settingsKeys::language, QString());
    // Several tests first check that no entry exists, so one left by an earlier run has to go.
    Autostart::disable();
}

// Also runs after a failed test, so an entry written before the failure does not stay in the
// autostart folder.
void TestSettingsWindow::cleanup()
{
    Autostart::disable();
}

TestSettingsWindow::Page TestSettingsWindow::makePage()
{
    Page result;
    // The host stands in for the window that holds the page. It must be shown, because isVisible
    // is true only when the ancestors are visible too.
    result.host = std::make_unique<QWidget>();
    result.page = new SettingsWindow(result.host.get());
    // An explicitly hidden child stays hidden when its parent is shown. The page thus appears only
    // through showSettings, as the mode tests expect.
    result.page->hide();
    result.host->show();
    return result;
}

// Reads the item data in row order. Unlike the item texts, the codes stay the same when the
// language changes, so they can be compared in any language.
QStringList TestSettingsWindow::protocolCodes(SettingsWindow* page)
{
    auto* combo = child<QComboBox>(page, "cbProto");
    QStringList codes;
    for (int i = 0; i < combo->count(); ++i)
        codes << combo->itemData(i).toString();
    return codes;
}

// Clicks where the style takes clicks for the box (its padding does not).
void TestSettingsWindow::clickBox(QCheckBox* box)
{
    // The clickable area depends on the label, so the option needs the box's geometry and state
    // from initFrom and also its text. A click at the plain centre of a wide box could land in the
    // padding and do nothing.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    // A failed check marks the test as failed but returns only from this helper; the calling test
    // goes on with its next line.
    QVERIFY(!area.isEmpty());
    QTest::mouseClick(box, Qt::LeftButton, {}, area.center());
}

// Leaves the page the way a user does. This click is what stores the values; hiding the page does
// not, as leavingWithoutBackRestoresStoredLanguage shows.
void TestSettingsWindow::clickBack(SettingsWindow* page)
{
    QTest::mouseClick(child<QPushButton>(page, "pbBack"), Qt::LeftButton);
}

void TestSettingsWindow::formAndVersion()
{
    auto [host, page] = makePage();
    // Equal minimum and maximum sizes make the page a fixed size, so no layout can stretch it.
    QCOMPARE(page->minimumSize(), QSize(340, 500));
    QCOMPARE(page->maximumSize(), QSize(340, 500));
    page->setVersion(QStringLiteral("3.6.9"));
    QCOMPARE(child<QLabel>(page, "lbAppVersion")->text(), QStringLiteral("3.6.9"));
    // A language change re-applies the form's texts but not the version.
    auto* languages = child<QComboBox>(page, "cbLanguage");
    languages->setCurrentIndex(kCodes.indexOf(QStringLiteral("en")));
    QCOMPARE(child<QLabel>(page, "lbAppVersion")->text(), QStringLiteral("3.6.9"));
    QVERIFY(!child<QPushButton>(page, "pbBack")->icon().isNull());
    QCOMPARE(child<QPushButton>(page, "pbBack")->iconSize(), QSize(18, 18));
    // With NoFocus neither Tab nor a click gives these widgets the keyboard focus.
    for (const char* name : { "cbLanguage", "cbProto", "cbLaunchOnStart", "cbKillSwitch" })
        QCOMPARE(child<QWidget>(page, name)->focusPolicy(), Qt::NoFocus);
}

void TestSettingsWindow::languageList()
{
    auto [host, page] = makePage();
    auto* combo = child<QComboBox>(page, "cbLanguage");
    // Checked before the loop because a failed comparison returns here, which keeps the row index
    // inside kCodes and kNames.
    QCOMPARE(combo->count(), 16);
    for (int i = 0; i < combo->count(); ++i) {
        QCOMPARE(combo->itemData(i).toString(), kCodes.at(i));
        QCOMPARE(combo->itemText(i), QString::fromUtf8(kNames[i]));
    }
    // Both lists have rows 25 pixels high.
    for (const char* name : { "cbLanguage", "cbProto" }) {
        auto* list = child<QComboBox>(page, name);
        // A default option and an invalid index carry no item content, so the height has to come
        // from the delegate itself. The width of 0 sets no minimum for the row.
        QCOMPARE(list->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(0, 25));
    }
}

void TestSettingsWindow::languageNamesHaveFonts()
{
    // Each name needs some installed font with all its characters, or it shows as boxes.
    const QFontDatabase fonts;
    // One family has to cover the whole name; two families that cover half each do not count. The
    // result depends on the fonts installed on the machine that runs the test.
    for (const char* name : kNames) {
        const QString text = QString::fromUtf8(name);
        bool covered = false;
        for (const QString& family : fonts.families()) {
            const QFontMetrics metrics { QFont(family) };
            bool all = true;
            // Works on full code points, so a character stored as a surrogate pair is looked up
            // once and not as two halves. Spaces are skipped because they show no glyph.
            for (const uint c : text.toUcs4()) {
                if (c != ' ' && !metrics.inFontUcs4(c)) {
                    all = false;
                    break;
                }
            }
            if (all) {
                covered = true;
                break;
            }
        }
        QVERIFY2(covered, qPrintable(QStringLiteral("no font shows ") + text));
    }
}

void TestSettingsWindow::firstEntryInstalledAtConstruction()
{
    // Arabic is row 0, which a filled combo box has as its current row already. Selecting it
    // changes no index and so emits no index signal, which means the page cannot rely on that
    // signal to install this translation.
    store()->setValue(settingsKeys::language, QStringLiteral("ar"));
    auto [host, page] = makePage();
    auto* combo = child<QComboBox>(page, "cbLanguage");
    QCOMPARE(combo->currentData().toString(), QStringLiteral("ar"));
    page->selectLanguage();
    QCOMPARE(combo->currentData().toString(), QStringLiteral("ar"));
    const QString title = child<QLabel>(page, "lbSettings")->text();
    // translate returns the source text when no translation is installed, so this comparison could
    // pass with "Settings" on both sides. The check after it rules that out.
    QCOMPARE(title, QCoreApplication::translate("SettingsWindow", "Settings"));
    QVERIFY2(title != QStringLiteral("Settings"), "the Arabic translation is not installed");
}

void TestSettingsWindow::storedLanguageSelected_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    // This process runs with the C locale, which names no entry.
    QTest::newRow("French") << QStringLiteral("fr") << QStringLiteral("fr");
    // The stored code must match an entry in full, territory included, and in the same case:
    // "zh_CN" is found, while "DE" in the last row does not match "de" and gives English.
    QTest::newRow("Chinese") << QStringLiteral("zh_CN") << QStringLiteral("zh_CN");
    QTest::newRow("none") << QString() << QStringLiteral("en");
    QTest::newRow("unknown") << QStringLiteral("xx") << QStringLiteral("en");
    QTest::newRow("case differs") << QStringLiteral("DE") << QStringLiteral("en");
}

void TestSettingsWindow::storedLanguageSelected()
{
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    // Stored before the page is built, so the value is in place whether the constructor or
    // selectLanguage reads it.
    store()->setValue(settingsKeys::language, stored);
    auto [host, page] = makePage();
    page->selectLanguage();
    QCOMPARE(child<QComboBox>(page, "cbLanguage")->currentData().toString(), selected);
}

void TestSettingsWindow::systemLocaleChoosesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    QTest::newRow("German system") << QStringLiteral("de_DE.UTF-8") << QString() << QStringLiteral("de");
    // A system locale counts by its language part: de_DE gives "de" and pt_BR gives "pt". The list
    // has "zh_CN" but no plain "zh", so a Chinese system ends up with English unless the user
    // picks Chinese.
    QTest::newRow("Chinese system falls back")
        << QStringLiteral("zh_CN.UTF-8") << QString() << QStringLiteral("en");
    QTest::newRow("stored wins") << QStringLiteral("de_DE.UTF-8") << QStringLiteral("fr")
                                 << QStringLiteral("fr");
    QTest::newRow("Brazilian system") << QStringLiteral("pt_BR.UTF-8") << QString() << QStringLiteral("pt");
}

// The system locale comes from the environment a process starts with, so each row starts this same
// program again under another locale. The stored language has to reach that child, which makes the
// test depend on the store persisting outside this process.
void TestSettingsWindow::systemLocaleChoosesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    // The store resets itself at start-up unless a user is remembered.
    store()->setValue(settingsKeys::rememberUser, true);
    store()->setValue(settingsKeys::language, stored);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so a locale inherited from the test run
    // cannot win over the one in the row.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--language-probe") });
    // Returns false on a timeout after 30 seconds and also when the child could not be started.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // Output such as "de", newline, title, newline splits into three parts, the last one empty,
    // hence a check for at least two.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.at(0), selected);

    // The child installed that language's catalogue.
    QTranslator expected;
    // The translator is loaded but not installed, so translate below asks this one catalogue and
    // nothing else in the process.
    QVERIFY(expected.load(QStringLiteral(":/translations/Vantrel_") + selected));
    const QString title = expected.translate("SettingsWindow", "Settings");
    // QTranslator::translate gives an empty string for a text the catalogue lacks, whereas a
    // widget then shows the source text; the fallback makes the two comparable.
    QCOMPARE(lines.at(1), title.isEmpty() ? QStringLiteral("Settings") : title);
}

void TestSettingsWindow::languageSwitchedAtOnceStoredOnBack()
{
    store()->setValue(settingsKeys::language, QStringLiteral("de"));
    auto [host, page] = makePage();
    LanguageProbe other;
    other.show();
    page->loadSettings({ 4, 5, 6 });
    page->showSettings(1);
    // Delivers events still queued from building and showing the page, so they reach the probe
    // before its counter is cleared.
    QCoreApplication::processEvents();
    other.changes = 0;

    auto* combo = child<QComboBox>(page, "cbLanguage");
    QCOMPARE(combo->currentData().toString(), QStringLiteral("de"));
    // The source text is "Launch on startup", while the English catalogue words it "Launch on OS
    // startup". The test can thus tell a missing catalogue from an installed English one, which
    // the other labels cannot show.
    const QString german = child<QCheckBox>(page, "cbLaunchOnStart")->text();
    QVERIFY(german != QStringLiteral("Launch on startup"));

    combo->setCurrentIndex(kCodes.indexOf(QStringLiteral("en")));
    // The page's texts change at once, in the English file's wording.
    QCOMPARE(child<QCheckBox>(page, "cbLaunchOnStart")->text(), QStringLiteral("Launch on OS startup"));
    QCOMPARE(child<QCheckBox>(page, "cbKillSwitch")->text(), QStringLiteral("Kill Switch"));
    QCOMPARE(child<QLabel>(page, "lbSettings")->text(), QStringLiteral("Settings"));
    QCOMPARE(child<QLabel>(page, "lbAppVersionTitle")->text(), QStringLiteral("Version:"));
    // Every other window is told.
    QTRY_VERIFY(other.changes > 0);
    // Nothing is stored until the back button.
    QCOMPARE(store()->value(settingsKeys::language).toString(), QStringLiteral("de"));

    // Created after the switch, so the single signal counted comes from the back click.
    QSignalSpy back(page, &SettingsWindow::back);
    clickBack(page);
    QCOMPARE(back.count(), 1);
    QCOMPARE(store()->value(settingsKeys::language).toString(), QStringLiteral("en"));
}

void TestSettingsWindow::leavingWithoutBackRestoresStoredLanguage()
{
    store()->setValue(settingsKeys::language, QStringLiteral("en"));
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    page->showSettings(1);
    auto* combo = child<QComboBox>(page, "cbLanguage");
    combo->setCurrentIndex(kCodes.indexOf(QStringLiteral("de")));
    QVERIFY(child<QLabel>(page, "lbSettings")->text() != QStringLiteral("Settings"));
    // Leaves without the back button, so the German choice is dropped: the store keeps "en".
    page->hide();
    QCOMPARE(store()->value(settingsKeys::language).toString(), QStringLiteral("en"));

    // Loading again is the step that has to undo the abandoned choice, both in the list and in the
    // installed translation, since the page object is reused.
    page->loadSettings({ 5 });
    QCOMPARE(combo->currentData().toString(), QStringLiteral("en"));
    QCOMPARE(child<QLabel>(page, "lbSettings")->text(), QStringLiteral("Settings"));
    QCOMPARE(child<QCheckBox>(page, "cbKillSwitch")->text(), QStringLiteral("Kill Switch"));
}

void TestSettingsWindow::protocolList_data()
{
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("selected");
    const QString tcp = QStringLiteral("OpenVPN TCP (safer)");
    const QString udp = QStringLiteral("OpenVPN UDP (faster)");
    const QString https = QStringLiteral("Imitation HTTPS");
    // The rows below tie id 4 to udp, 5 to tcp and 6 to stealth. The list keeps the order tcp,
    // udp, stealth whatever order the ids come in, so 6, 4, 5 still shows tcp first.
    const QStringList all = { QStringLiteral("tcp"), QStringLiteral("udp"), QStringLiteral("stealth") };
    QTest::newRow("all, table order") << QList<int> { 6, 4, 5 } << QStringLiteral("udp") << all
                                      << QStringList { tcp, udp, https } << QStringLiteral("udp");
    // A stored protocol that is not on offer gives way to the first listed one: "stealth" with ids
    // 4 and 5 selects tcp.
    QTest::newRow("stealth not offered") << QList<int> { 4, 5 } << QStringLiteral("stealth")
                                         << QStringList { QStringLiteral("tcp"), QStringLiteral("udp") }
                                         << QStringList { tcp, udp } << QStringLiteral("tcp");
    QTest::newRow("stealth only") << QList<int> { 6 } << QStringLiteral("stealth")
                                  << QStringList { QStringLiteral("stealth") } << QStringList { https }
                                  << QStringLiteral("stealth");
    QTest::newRow("empty stored text") << QList<int> { 4, 6 } << QString()
                                       << QStringList { QStringLiteral("udp"), QStringLiteral("stealth") }
                                       << QStringList { udp, https } << QStringLiteral("udp");
    QTest::newRow("unknown ids ignored")
        << QList<int> { 0, 1, 7, 5 } << QStringLiteral("tcp") << QStringList { QStringLiteral("tcp") }
        << QStringList { tcp } << QStringLiteral("tcp");
    // An empty list has no current item, so its data converts to an empty string, and that is also
    // what the back click then stores.
    QTest::newRow("none offered") << QList<int> {} << QStringLiteral("tcp") << QStringList {}
                                  << QStringList {} << QString();
}

void TestSettingsWindow::protocolList()
{
    QFETCH(QList<int>, offered);
    QFETCH(QString, stored);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, titles);
    QFETCH(QString, selected);
    // The expected titles are written in English, so the language is fixed before the page loads
    // its list.
    store()->setValue(settingsKeys::language, QStringLiteral("en"));
    store()->setValue(settingsKeys::advProtocol, stored);
    auto [host, page] = makePage();
    page->loadSettings(offered);
    page->showSettings(1);
    auto* combo = child<QComboBox>(page, "cbProto");
    QCOMPARE(protocolCodes(page), codes);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, titles);
    QCOMPARE(combo->currentData().toString(), selected);
    // Back stores what the list shows, not what was stored before: in the row without stealth, the
    // stored "stealth" is replaced by "tcp".
    clickBack(page);
    QCOMPARE(store()->value(settingsKeys::advProtocol).toString(), selected);
}

void TestSettingsWindow::protocolRelabelledOnLanguageChange()
{
    store()->setValue(settingsKeys::language, QStringLiteral("en"));
    store()->setValue(settingsKeys::advProtocol, QStringLiteral("udp"));
    auto [host, page] = makePage();
    page->loadSettings({ 4, 5, 6 });
    page->showSettings(1);
    auto* combo = child<QComboBox>(page, "cbProto");
    // Offered 4, 5 and 6, the list is tcp, udp, stealth, so udp is row 1. The language change
    // refills the list and has to come back to this row.
    QCOMPARE(combo->currentIndex(), 1);
    // Created after loading, which fills the list and would otherwise be counted as well.
    QSignalSpy changed(page, &SettingsWindow::changed);

    child<QComboBox>(page, "cbLanguage")->setCurrentIndex(kCodes.indexOf(QStringLiteral("ru")));
    QCOMPARE(protocolCodes(page),
             (QStringList { QStringLiteral("tcp"), QStringLiteral("udp"), QStringLiteral("stealth") }));
    QCOMPARE(combo->currentIndex(), 1);
    // The protocol titles belong to the translation context VpnProtocol, not SettingsWindow;
    // looked up under the other context the text would not match. The check after it covers the
    // case where translate merely returns the source.
    QCOMPARE(combo->itemText(1), QCoreApplication::translate("VpnProtocol", "OpenVPN UDP (faster)"));
    QVERIFY2(combo->itemText(1) != QStringLiteral("OpenVPN UDP (faster)"), "protocol title not translated");
    QVERIFY(changed.count() > 0); // the refilled list reports its change
}

void TestSettingsWindow::optionsShown_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("checked");
    QTest::newRow("bool true") << QVariant(true) << true;
    QTest::newRow("bool false") << QVariant(false) << false;
    // Only a bool true or the exact text "true" counts as on. QVariant::toBool would also accept
    // "True" and "1", so the page needs a stricter test than that conversion.
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("text True") << QVariant(QStringLiteral("True")) << false;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("missing") << QVariant() << false;
}

void TestSettingsWindow::optionsShown()
{
    QFETCH(QVariant, value);
    QFETCH(bool, checked);
    const QList<QPair<QString, const char*>> options = {
        { settingsKeys::launchOnStart, "cbLaunchOnStart" },
        { settingsKeys::autoConnectOnStart, "cbAutoconnectOnStart" },
        { settingsKeys::killConnect, "cbKillSwitch" },
        { settingsKeys::allowLocalDevices, "cbAllowLocalDevices" },
        { settingsKeys::changeTimezone, "cbChangeTimezone" },
    };
    // Turns on one key at a time and then looks at the five boxes together, so a box wired to the
    // wrong key fails twice: once for being off and once for being on.
    for (const auto& [key, box] : options) {
        // Clears the key set in the previous round, so that at most one option is on.
        store()->setDefaults();
        store()->setValue(key, value);
        auto [host, page] = makePage();
        page->loadSettings({ 5 });
        for (const auto& [otherKey, otherBox] : options)
            QVERIFY2(child<QCheckBox>(page, otherBox)->isChecked() == (otherKey == key && checked), otherBox);
    }
}

void TestSettingsWindow::optionsStoredOnlyOnBack()
{
    // No box on the page is clicked for this key, yet back is expected to store it as true.
    // Starting from false makes that write visible.
    store()->setValue(settingsKeys::iPv6LeakProtect, false);
    auto [host, page] = makePage();
    page->loadSettings({ 4, 5 });
    page->showSettings(1);
    // The kill switch has to come before the local-devices box, which is hidden until the switch
    // is on.
    const char* boxes[]
        = { "cbAutoconnectOnStart", "cbChangeTimezone", "cbKillSwitch", "cbAllowLocalDevices" };
    for (const char* box : boxes) {
        clickBox(child<QCheckBox>(page, box));
        QCoreApplication::processEvents(); // lays out the option the kill switch reveals
    }
    for (const char* box : boxes)
        QVERIFY2(child<QCheckBox>(page, box)->isChecked(), box);
    // Row 1 is udp for ids 4 and 5, which differs from the tcp that is still in the store.
    child<QComboBox>(page, "cbProto")->setCurrentIndex(1);

    for (const QString& key : { settingsKeys::autoConnectOnStart, settingsKeys::changeTimezone,
                                settingsKeys::killConnect, settingsKeys::allowLocalDevices })
        QCOMPARE(store()->value(key).toBool(), false);
    QCOMPARE(store()->value(settingsKeys::advProtocol).toString(), QStringLiteral("tcp"));

    clickBack(page);
    for (const QString& key :
         { settingsKeys::autoConnectOnStart, settingsKeys::changeTimezone, settingsKeys::killConnect,
           settingsKeys::allowLocalDevices, settingsKeys::iPv6LeakProtect })
        QVERIFY2(store()->value(key).toString() == QStringLiteral("true"), qPrintable(key));
    // The one option left unclicked is written as "false", which shows that a back click does not
    // just turn the options on.
    QCOMPARE(store()->value(settingsKeys::launchOnStart).toString(), QStringLiteral("false"));
    QCOMPARE(store()->value(settingsKeys::advProtocol).toString(), QStringLiteral("udp"));
}

void TestSettingsWindow::changedSignal()
{
    auto [host, page] = makePage();
    page->loadSettings({ 4, 5 });
    page->showSettings(1);
    QSignalSpy changed(page, &SettingsWindow::changed);
    // One signal per click: two boxes give 2, and the new protocol row makes it 3.
    clickBox(child<QCheckBox>(page, "cbChangeTimezone"));
    clickBox(child<QCheckBox>(page, "cbLaunchOnStart"));
    QCOMPARE(changed.count(), 2);
    child<QComboBox>(page, "cbProto")->setCurrentIndex(1);
    QCOMPARE(changed.count(), 3);
    // Setting a box from the store is no click.
    store()->setValue(settingsKeys::autoConnectOnStart, true);
    changed.clear();
    page->loadSettings({ 5 });
    QVERIFY(child<QCheckBox>(page, "cbAutoconnectOnStart")->isChecked());
    QVERIFY(changed.count() >= 1); // only the refilled protocol list
    // The signal carries no arguments, so a receiver has to read the new state elsewhere.
    for (const QList<QVariant>& args : changed)
        QVERIFY(args.isEmpty());
}

void TestSettingsWindow::setOptionsEnabled()
{
    auto [host, page] = makePage();
    page->setOptionsEnabled(false);
    for (const char* box :
         { "cbAutoconnectOnStart", "cbLaunchOnStart", "cbAllowLocalDevices", "cbChangeTimezone" })
        QVERIFY2(!child<QCheckBox>(page, box)->isEnabled(), box);
    // The kill switch and the two lists are not part of the group and stay usable while the other
    // options are disabled.
    QVERIFY(child<QCheckBox>(page, "cbKillSwitch")->isEnabled());
    QVERIFY(child<QComboBox>(page, "cbProto")->isEnabled());
    QVERIFY(child<QComboBox>(page, "cbLanguage")->isEnabled());
    page->setOptionsEnabled(true);
    QVERIFY(child<QCheckBox>(page, "cbLaunchOnStart")->isEnabled());
}

void TestSettingsWindow::liteMode()
{
    // The kill switch is on, so the local-devices option can only be hidden here because of the
    // Lite mode and not because the switch is off.
    store()->setValue(settingsKeys::killConnect, true);
    store()->setValue(settingsKeys::allowLocalDevices, true);
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    // The argument picks the mode: 0 shows the Lite page and 1 the Full one.
    page->showSettings(0);
    QVERIFY(page->isVisible());
    for (const char* name : { "cbKillSwitch", "lbKillSwitchDesc", "cbAllowLocalDevices", "lbAllowLocalDesc" })
        QVERIFY2(!child<QWidget>(page, name)->isVisible(), name);
    QVERIFY(child<QCheckBox>(page, "cbChangeTimezone")->isVisible());
    clickBack(page);
    // The hidden options keep their values.
    QCOMPARE(store()->value(settingsKeys::killConnect).toString(), QStringLiteral("true"));
    QCOMPARE(store()->value(settingsKeys::allowLocalDevices).toString(), QStringLiteral("true"));
}

void TestSettingsWindow::fullMode()
{
    store()->setValue(settingsKeys::killConnect, true);
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    page->showSettings(1);
    for (const char* name : { "cbKillSwitch", "lbKillSwitchDesc", "cbAllowLocalDevices", "lbAllowLocalDesc" })
        QVERIFY2(child<QWidget>(page, name)->isVisible(), name);
    auto* killSwitch = child<QCheckBox>(page, "cbKillSwitch");
    // Local devices follow the kill switch while the page is open: the first click turns the
    // switch off and hides the option with its description, the second brings both back.
    clickBox(killSwitch);
    QVERIFY(!killSwitch->isChecked());
    QVERIFY(!child<QWidget>(page, "cbAllowLocalDevices")->isVisible());
    QVERIFY(!child<QWidget>(page, "lbAllowLocalDesc")->isVisible());
    clickBox(killSwitch);
    QVERIFY(child<QWidget>(page, "cbAllowLocalDevices")->isVisible());
    QVERIFY(child<QWidget>(page, "lbAllowLocalDesc")->isVisible());

    // With the kill switch off the local-devices option is hidden from the start.
    store()->setValue(settingsKeys::killConnect, false);
    auto [host2, page2] = makePage();
    page2->loadSettings({ 5 });
    page2->showSettings(1);
    QVERIFY(child<QWidget>(page2, "cbKillSwitch")->isVisible());
    QVERIFY(!child<QWidget>(page2, "cbAllowLocalDevices")->isVisible());
}

void TestSettingsWindow::liteThenFullFollowsKillSwitch()
{
    // A Lite session followed by a Full one in the same run (logout, other account).
    store()->setValue(settingsKeys::killConnect, true);
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    page->showSettings(0);
    clickBack(page);
    page->hide();
    page->loadSettings({ 5 });
    // The kill switch stays on across both sessions, and a check box emits toggled only when its
    // state changes. Showing the Full mode must therefore reveal the options itself and cannot
    // wait for that signal.
    page->showSettings(1);
    QVERIFY(child<QCheckBox>(page, "cbKillSwitch")->isChecked());
    QVERIFY(child<QWidget>(page, "cbAllowLocalDevices")->isVisible());
    QVERIFY(child<QWidget>(page, "lbAllowLocalDesc")->isVisible());
}

void TestSettingsWindow::autostartWrittenAndRemoved()
{
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    page->showSettings(1);
    auto* launch = child<QCheckBox>(page, "cbLaunchOnStart");
    clickBox(launch);
    QVERIFY(launch->isChecked());
    QVERIFY(!QFile::exists(Autostart::location())); // only on back
    clickBack(page);

    // The run needs XDG_CONFIG_HOME set, as the expected path is built from it: /tmp/cfg gives
    // /tmp/cfg/autostart/Vantrel.desktop. Pointing it at a scratch folder also keeps the test away
    // from the user's own autostart entries.
    const QString expected
        = QStringLiteral("%1/autostart/Vantrel.desktop").arg(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
    QCOMPARE(Autostart::location(), expected);
    QFile entry(expected);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    // Whole lines are compared, so the entry may hold further keys in any order. The quotes around
    // the path keep a program folder with spaces in one piece.
    QVERIFY(lines.contains(QStringLiteral("Exec=\"%1\" -h").arg(QCoreApplication::applicationFilePath())));
    QVERIFY(lines.contains(QStringLiteral("Name=Vantrel")));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QCOMPARE(store()->value(settingsKeys::launchOnStart).toString(), QStringLiteral("true"));

    // Uses the same page again without reloading, so the box must still hold its state after a
    // back click.
    clickBox(launch);
    clickBack(page);
    QVERIFY(!QFile::exists(expected));
    QCOMPARE(store()->value(settingsKeys::launchOnStart).toString(), QStringLiteral("false"));
    // Leaving again with no entry is fine.
    QSignalSpy back(page, &SettingsWindow::back);
    clickBack(page);
    QCOMPARE(back.count(), 1);
    QVERIFY(!QFile::exists(expected));
}

void TestSettingsWindow::autostartFollowsStoredOptionNotEntry()
{
    // Sets only the stored option; init has removed the entry, so the two disagree from the start.
    store()->setValue(settingsKeys::launchOnStart, true);
    auto [host, page] = makePage();
    page->loadSettings({ 5 });
    // Someone removed the entry: the box still shows the stored option and back writes it again.
    QVERIFY(!QFile::exists(Autostart::location()));
    QVERIFY(child<QCheckBox>(page, "cbLaunchOnStart")->isChecked());
    page->showSettings(1);
    clickBack(page);
    QVERIFY(QFile::exists(Autostart::location()));
}

void TestSettingsWindow::resetSettingsRemovesAutostart()
{
    store()->setValue(settingsKeys::launchOnStart, true);
    store()->setValue(settingsKeys::killConnect, true);
    // The entry has to exist first, or the final check for its absence would prove nothing.
    QVERIFY(Autostart::enable(QCoreApplication::applicationFilePath()));
    // Static, so it has to work from the store and the entry alone, without a page.
    SettingsWindow::resetSettings();
    QCOMPARE(store()->value(settingsKeys::launchOnStart).toString(), QStringLiteral("false"));
    QCOMPARE(store()->value(settingsKeys::killConnect).toString(), QStringLiteral("false"));
    QVERIFY(!QFile::exists(Autostart::location()));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The names are set before either branch, so the probe child runs under the same identity as
    // the test that started it.
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    // value(1) gives an empty string when there is no argument. The probe has to be handled before
    // qExec, which would reject the option as unknown.
    if (app.arguments().value(1) == QLatin1String("--language-probe"))
        return languageProbe();
    TestSettingsWindow test;
    // qExec returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SettingsWindow.moc"
