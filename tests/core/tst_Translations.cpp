/*
 * Reads the .ts files as XML, loads the embedded catalogues through QTranslator and compares the
 * two, one language code at a time. The English file serves as the reference: its contexts and
 * sources are counted against a fixed table, and the other languages must have the same keys. The
 * later tests install a translator and ask QCoreApplication::translate, which falls back to the
 * source text when no translator answers. Installed translators are shared by the whole
 * application, so those tests remove theirs again after the lookups.
 */
#include <QDomDocument>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

// The catalogues are checked against the .ts files they are built from: every language must carry
// the same texts in the same contexts, and the embedded .qm must answer what the .ts says.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void everyCatalogueLoads_data();
    void everyCatalogueLoads();
    void catalogueShape();
    void everyTextTranslated_data();
    void everyTextTranslated();
    void englishWording_data();
    void englishWording();
    void installedTranslatorReplacesTexts();
    void missingCodeKeepsSourceTexts_data();
    void missingCodeKeepsSourceTexts();
};

namespace {
const QStringList kCodes
    = { QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ru"),
        QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("vi"), QStringLiteral("zh_CN") };

// Used as a lookup key in two contexts, AccountWindow and ConnectWindow, so it must match the
// source text in the .ts files character for character.
const QString kPayment = QStringLiteral("On the site we accept payments through various payment systems, "
                                        "including Bitcoin, PayPal, Yandex Money and others.");

struct Message
{
    QString context;
    QString source;
    QString translation;
    // True for an entry marked type="unfinished" in the .ts file. Such an entry may still carry a
    // text, so this flag and an empty translation are checked separately.
    bool unfinished = false;
};

// The path carries no .qm suffix. QTranslator::load also tries the name with that suffix, and then
// shorter names cut at an underscore or dot, so a successful load alone does not prove that this
// exact name exists.
QString resourcePath(const QString& code)
{
    return QStringLiteral(":/translations/Vantrel_") + code;
}

// Flattens the contexts of one .ts file into a single list in file order, keeping duplicates. The
// path is fixed at compile time and points into the source tree, not at the embedded resources. A
// file that cannot be opened or parsed gives an empty list, which the callers notice because their
// counts or key sets then differ.
QVector<Message> readTs(const QString& code)
{
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/resources/translations/Vantrel_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    if (!doc.setContent(&file))
        return {};
    QVector<Message> messages;
    const QDomNodeList contexts = doc.documentElement().elementsByTagName(QStringLiteral("context"));
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        // Walks the direct message children of the context. A missing child element yields a null
        // QDomElement whose text is empty, so an incomplete entry is still appended and shows up
        // in the checks. Entries with another type attribute are appended as finished and count
        // towards the totals.
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            messages.append({ name, m.firstChildElement(QStringLiteral("source")).text(), translation.text(),
                              translation.attribute(QStringLiteral("type")) == QLatin1String("unfinished") });
        }
    }
    return messages;
}

// Collects the numbered place markers of a text, repeats included. Sorting makes the result
// independent of word order: "%2 of %1" and "%1 / %2" both give %1, %2, while a text that drops or
// doubles a marker gives a different list.
QStringList placeholders(const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d+")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}
} // namespace

void TestTranslations::everyCatalogueLoads_data()
{
    QTest::addColumn<QString>("code");
    for (const QString& code : kCodes)
        QTest::newRow(qPrintable(code)) << code;
}

void TestTranslations::everyCatalogueLoads()
{
    QFETCH(QString, code);
    // Checks the exact resource name first, because load could otherwise succeed with a shortened
    // name.
    QVERIFY(QFile::exists(resourcePath(code)));
    QTranslator translator;
    QVERIFY(translator.load(resourcePath(code)));
    QVERIFY(!translator.isEmpty());
}

// The numbers in the table add up to 81, the same total that everyTextTranslated expects from each
// language. Adding or removing a text in the windows means changing the table and both totals.
void TestTranslations::catalogueShape()
{
    // Texts per context, as the windows use them.
    const QMap<QString, int> expected { { QStringLiteral("MainWindow"), 13 },
                                        { QStringLiteral("ConnectWindow"), 12 },
                                        { QStringLiteral("SettingsWindow"), 12 },
                                        { QStringLiteral("SystemTray"), 9 },
                                        { QStringLiteral("AccountWindow"), 8 },
                                        { QStringLiteral("LoginWindow"), 4 },
                                        { QStringLiteral("SelectionAccountWindow"), 2 },
                                        { QStringLiteral("ShowLog"), 1 },
                                        { QStringLiteral("QObject"), 4 },
                                        { QStringLiteral("SubscriptionPurchaseWindow"), 4 },
                                        { QStringLiteral("ProgressDlg"), 3 },
                                        { QStringLiteral("ServerListWindow"), 3 },
                                        { QStringLiteral("VpnProtocol"), 3 },
                                        { QStringLiteral("FavoriteServerItemDelegate"), 2 },
                                        { QStringLiteral("SearchEdit"), 1 } };

    // The set drops duplicates while counts does not. With 81 counted entries and 81 distinct
    // keys, no English text can appear twice in its context.
    QSet<QPair<QString, QString>> englishKeys;
    QMap<QString, int> counts;
    for (const Message& m : readTs(QStringLiteral("en"))) {
        englishKeys.insert({ m.context, m.source });
        ++counts[m.context];
    }
    QCOMPARE(counts, expected);
    QCOMPARE(englishKeys.size(), 81);

    for (const QString& code : kCodes) {
        // A set hides a text listed twice in another language. The check for 81 messages in
        // everyTextTranslated covers that case, since 81 distinct keys leave no room for a
        // duplicate.
        QSet<QPair<QString, QString>> keys;
        for (const Message& m : readTs(code))
            keys.insert({ m.context, m.source });
        QVERIFY2(keys == englishKeys,
                 qPrintable(code + QStringLiteral(": other texts than the English file")));
    }
}

void TestTranslations::everyTextTranslated_data()
{
    everyCatalogueLoads_data();
}

// Asks the loaded catalogue directly, without installing it. QTranslator::translate returns an
// empty string for an unknown text, whereas the application-wide lookup would hide the gap behind
// the source wording.
void TestTranslations::everyTextTranslated()
{
    QFETCH(QString, code);
    const QVector<Message> messages = readTs(code);
    QCOMPARE(messages.size(), 81);
    QTranslator translator;
    QVERIFY(translator.load(resourcePath(code)));

    for (const Message& m : messages) {
        // Code, context and source together identify the entry in a failure message, since one row
        // covers all the texts of a language.
        const QString where = code + QLatin1Char(' ') + m.context + QStringLiteral(": ") + m.source;
        const QString loaded
            = translator.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData());
        // The exception needs all three conditions. The same payment text in AccountWindow, or in
        // another language, still has to be translated.
        if (code == QLatin1String("en") && m.context == QLatin1String("ConnectWindow")
            && m.source == kPayment) {
            // Left empty on purpose: the source wording shows.
            QVERIFY2(m.unfinished && m.translation.isEmpty(), qPrintable(where));
            QVERIFY2(loaded.isEmpty(), qPrintable(where));
            // Skips the checks below, which demand a finished, filled translation and would fail
            // here.
            continue;
        }
        QVERIFY2(!m.unfinished, qPrintable(where));
        QVERIFY2(!m.translation.trimmed().isEmpty(), qPrintable(where));
        // The comparison is exact, including blanks and line breaks; trimming is used just above
        // to reject texts made of white space alone.
        QCOMPARE(loaded, m.translation);
        QVERIFY2(placeholders(loaded) == placeholders(m.source), qPrintable(where));
    }
}

// Each row names a context, the source text in the code and the English wording expected on
// screen. The context matters: the payment text appears in two rows with different results, since
// ConnectWindow has no translation and falls back to its source.
void TestTranslations::englishWording_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");

    QTest::newRow("sign-in button") << "LoginWindow"
                                    << "Login"
                                    << "Sign in";
    QTest::newRow("empty fields") << "LoginWindow"
                                  << "You must enter username and password to sign in."
                                  << "Enter Username and Password to sign in";
    QTest::newRow("placeholder loses its blank") << "LoginWindow"
                                                 << "Username "
                                                 << "Username";
    QTest::newRow("favourites header") << "FavoriteServerItemDelegate"
                                       << "Favorite"
                                       << "Favorites";
    QTest::newRow("exit question gets a line break") << "MainWindow"
                                                     << "VPN connection is active. Disconnect and exit?"
                                                     << "VPN connection is active. \nDisconnect and exit?";
    QTest::newRow("logout question unchanged") << "MainWindow"
                                               << "VPN connection is active. \nDisconnect and logout?"
                                               << "VPN connection is active. \nDisconnect and logout?";
    QTest::newRow("outdated version")
        << "MainWindow"
        << "Your version is outdated. Please, download new Vantrel app on www.vantrel.net"
        << "Your version is outdated. Download new version on www.vantrel.net";
    QTest::newRow("launch option") << "SettingsWindow"
                                   << "Launch on startup"
                                   << "Launch on OS startup";
    QTest::newRow("tray not secured") << "SystemTray"
                                      << "Your connection is not secured now!"
                                      << "DANGER. Connection is not secured";
    QTest::newRow("placeholder kept") << "SystemTray"
                                      << "Connected to %1"
                                      << "Connected to %1";
    QTest::newRow("protocol title") << "VpnProtocol"
                                    << "Imitation HTTPS"
                                    << "Imitation HTTPS";
    QTest::newRow("payment text on the account page")
        << "AccountWindow" << kPayment
        << "On the site we accept payments through various payment systems including Bitcoin, PayPal, "
           "Yandex Money and others.";
    QTest::newRow("payment text on the connect page stays") << "ConnectWindow" << kPayment << kPayment;
}

void TestTranslations::englishWording()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    QTranslator translator;
    QVERIFY(translator.load(resourcePath(QStringLiteral("en"))));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The text is fetched while the translator is installed and compared after its removal.
    // QCOMPARE leaves the function on failure, so this order means that even a failing row ends
    // with the translator removed.
    const QString text
        = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(text, shown);
}

void TestTranslations::installedTranslatorReplacesTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(resourcePath(QStringLiteral("de"))));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // QObject::tr looks up the context "QObject". The same call after the removal must give the
    // source text again, which shows that the German word came from the installed catalogue.
    QCOMPARE(QObject::tr("Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("SystemTray", "Connected to %1").arg(QStringLiteral("Berlin")),
             QStringLiteral("Verbunden mit Berlin"));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(QObject::tr("Cancel"), QStringLiteral("Cancel"));
}

void TestTranslations::missingCodeKeepsSourceTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << "xx";
    // A Chinese catalogue exists for zh_CN. Shortening the zh_TW name ends at zh, which must not
    // match it, so this row stays in the source wording.
    QTest::newRow("other region") << "zh_TW";
    QTest::newRow("empty") << "";
}

void TestTranslations::missingCodeKeepsSourceTexts()
{
    QFETCH(QString, code);
    QTranslator translator;
    // The load has to fail even though QTranslator also tries shortened names. The translator is
    // left empty and answers no lookup.
    QVERIFY(!translator.load(resourcePath(code)));
    // Installed anyway, as the settings page does: the texts stay in their source wording.
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(QCoreApplication::translate("LoginWindow", "Login"), QStringLiteral("Login"));
    QCOMPARE(QCoreApplication::translate("FavoriteServerItemDelegate", "Favorite"),
             QStringLiteral("Favorite"));
    QCoreApplication::removeTranslator(&translator);
}

// The lookups need a QCoreApplication but no windows, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_Translations.moc"
