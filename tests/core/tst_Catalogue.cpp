#include "api/ServiceHosts.h"

#include <QDomDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The .ts files are the translations' source and lupdate keeps them in step with the code. lupdate
// is run here as the lupdate target runs it, on copies of the sixteen files: it must find exactly
// the texts the catalogues hold, in the same contexts, and leave every file as it is. A text the
// code gained without its translations, an entry no code asks for any more, or a file Linguist's
// tools would rewrite shows here.
class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lupdateFindsTheCatalogueTexts_data();
    void lupdateFindsTheCatalogueTexts();
    void lupdateLeavesTheFileAsItIs_data();
    void lupdateLeavesTheFileAsItIs();
    void outdatedKeyMatchesTheVendorHost();

private:
    QTemporaryDir dir_;
};

namespace {
using Key = QPair<QString, QString>;

const char* const kCodes[]
    = { "ar", "de", "en", "es", "fr", "hi", "it", "ja", "ko", "pl", "pt", "ru", "tr", "uk", "vi", "zh_CN" };

QString sourcePath(const QString& code)
{
    return QStringLiteral(VANTREL_SOURCE_DIR "/resources/translations/Vantrel_%1.ts").arg(code);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every message of a .ts file, including any that lupdate marked as vanished or obsolete.
QSet<Key> readKeys(const QString& path, QString* error)
{
    QDomDocument doc;
    if (!doc.setContent(contents(path), error)) {
        *error = path + QStringLiteral(": ") + *error;
        return {};
    }
    QSet<Key> keys;
    const QDomNodeList contexts = doc.documentElement().elementsByTagName(QStringLiteral("context"));
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message")))
            keys.insert({ name, m.firstChildElement(QStringLiteral("source")).text() });
    }
    return keys;
}

QString describe(const QSet<Key>& keys)
{
    QStringList lines;
    for (const Key& key : keys)
        lines << key.first + QStringLiteral(": \"") + key.second + QLatin1Char('"');
    lines.sort();
    return lines.join(QStringLiteral("\n    "));
}

void addCodeRows()
{
    QTest::addColumn<QString>("code");
    for (const char* code : kCodes)
        QTest::newRow(code) << QString::fromLatin1(code);
}
} // namespace

void TestCatalogue::initTestCase()
{
    QVERIFY(dir_.isValid());
    QStringList arguments = QStringLiteral(VANTREL_LUPDATE_OPTIONS).split(QLatin1Char('|'));
    arguments << QStringLiteral("@" VANTREL_LUPDATE_LIST) << QStringLiteral("-ts");
    for (const char* code : kCodes) {
        const QString copy = dir_.filePath(QFileInfo(sourcePath(QString::fromLatin1(code))).fileName());
        QVERIFY(QFile::copy(sourcePath(QString::fromLatin1(code)), copy));
        arguments << copy;
    }

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.setWorkingDirectory(QStringLiteral(VANTREL_SOURCE_DIR));
    lupdate.start(QStringLiteral(VANTREL_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(300000), qPrintable(lupdate.errorString()));
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
    // A class lupdate cannot resolve would put its texts in a wrong context.
    QVERIFY2(!output.contains(QLatin1String("unknown namespace/class")), qPrintable(output));
}

void TestCatalogue::lupdateFindsTheCatalogueTexts_data()
{
    addCodeRows();
}

void TestCatalogue::lupdateFindsTheCatalogueTexts()
{
    QFETCH(QString, code);
    QString error;
    const QSet<Key> catalogue = readKeys(sourcePath(code), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QSet<Key> found = readKeys(dir_.filePath(QFileInfo(sourcePath(code)).fileName()), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!catalogue.isEmpty());

    const QSet<Key> missing = found - catalogue;
    const QSet<Key> unused = catalogue - found;
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("texts in the code that the catalogue lacks (run the lupdate target "
                                       "and translate them):\n    ")
                        + describe(missing)));
    QVERIFY2(unused.isEmpty(),
             qPrintable(QStringLiteral("catalogue entries no code asks for:\n    ") + describe(unused)));
}

void TestCatalogue::lupdateLeavesTheFileAsItIs_data()
{
    addCodeRows();
}

void TestCatalogue::lupdateLeavesTheFileAsItIs()
{
    QFETCH(QString, code);
    const QByteArray original = contents(sourcePath(code));
    QVERIFY(!original.isEmpty());
    QVERIFY2(contents(dir_.filePath(QFileInfo(sourcePath(code)).fileName())) == original,
             "lupdate rewrites this file: run the lupdate target and commit what it writes");
}

void TestCatalogue::outdatedKeyMatchesTheVendorHost()
{
    // The main window builds this key from the host at run time; lupdate reads it written out.
    const QString built = QStringLiteral("Your version is outdated. Please, download new Vantrel app on %1")
                              .arg(serviceHosts::kVendorWebHost);
    QString error;
    const QSet<Key> catalogue = readKeys(sourcePath(QStringLiteral("en")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(catalogue.contains({ QStringLiteral("MainWindow"), built }), qPrintable(built));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_Catalogue.moc"
