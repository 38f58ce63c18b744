#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QtTest>

// Country flags come from the npm package flag-icons, rendered at build time. Without the package
// (an offline set-up) the build has no flags, and this test says so instead of failing.
class TestFlags : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void flagLoads_data();
    void flagLoads();
    void catalogueIsComplete();
    void unknownCodeHasNoFlag();
};

namespace {
QString flagPath(const QString& code)
{
    return QStringLiteral(":/resources/flags/%1.png").arg(code);
}
} // namespace

void TestFlags::initTestCase()
{
    const bool packageThere
        = QFileInfo::exists(QStringLiteral(VANTREL_SOURCE_DIR "/node_modules/flag-icons/flags/4x3"));
    const bool embedded = QDir(QStringLiteral(":/resources/flags")).exists();
    if (!packageThere && !embedded)
        QSKIP("flag-icons is not installed (scripts/setup.sh installs it): built without flags");
    QVERIFY2(embedded, "flag-icons is installed but no flag was embedded");
}

void TestFlags::flagLoads_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : { "DE", "GB", "US", "GB-SCT", "NL", "JP" })
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestFlags::flagLoads()
{
    QFETCH(QString, code);
    const QPixmap pixmap(flagPath(code));
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(24, 24));
    // The 4:3 flag stands centred in the square: the middle is painted, the top row is not.
    const QImage image = pixmap.toImage();
    QCOMPARE(qAlpha(image.pixel(12, 12)), 255);
    QCOMPARE(qAlpha(image.pixel(12, 0)), 0);
    // The same way the server rows take it.
    QVERIFY(!QIcon(flagPath(code)).pixmap(24, 24).isNull());
}

void TestFlags::catalogueIsComplete()
{
    const QStringList files = QDir(QStringLiteral(":/resources/flags")).entryList(QDir::Files);
    QVERIFY2(files.size() >= 250, qPrintable(QString::number(files.size())));
    for (const QString& name : files)
        QCOMPARE(name, name.toUpper().replace(QLatin1String(".PNG"), QLatin1String(".png")));
}

void TestFlags::unknownCodeHasNoFlag()
{
    QVERIFY(QPixmap(flagPath(QStringLiteral("de"))).isNull());
    QVERIFY(QPixmap(flagPath(QStringLiteral("QQ"))).isNull());
}

QTEST_MAIN(TestFlags)
#include "tst_Flags.moc"
