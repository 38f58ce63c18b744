#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "platform/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The warnings the store gives while a test looks.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
    previousHandler(type, context, message);
}

QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Drovik/Vantrel.conf");
}

// Files and folders set aside beside the store.
QStringList keptAside()
{
    return QDir(QFileInfo(storePath()).path())
        .entryList({ QStringLiteral("Vantrel.conf.damaged-*") },
                   QDir::AllEntries | QDir::System | QDir::Hidden);
}

// The same bytes every run, none of them text.
QByteArray garbage()
{
    QByteArray bytes(4096, '\0');
    quint32 state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return bytes;
}

QByteArray nestedLists(int depth)
{
    QByteArray value = "[General]\nx=@Variant(";
    for (int i = 0; i < depth; ++i)
        value += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return value + ")\n";
}

} // namespace

class TestLocalSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartResets();
    void rememberedUserKeepsEverything();
    void forgottenUserResetsAllButThree();
    void flagBits_data();
    void flagBits();
    void passwordIsStoredProtected();
    void plainPasswordReadsAsItself();
    void cachedKeysProtectedAsAWhole();
    void anotherUsersKeyReadsTheStoredText();
    void storeAndKeyAreOwnerOnly();
    void listsWithOnlyAnEmptyText();
    void tamperedValueDoesNotUnprotect();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void valuesThatLookLikeDamageAreKept();

private:
    std::unique_ptr<LocalSettings> fresh() { return std::unique_ptr<LocalSettings>(new LocalSettings); }
    QString rawValue(const QString& key)
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                      QStringLiteral("Vantrel"));
        return raw.value(key).toString();
    }
    QByteArray fileBytes()
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                      QStringLiteral("Vantrel"));
        QFile file(raw.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

void TestLocalSettings::init()
{
    for (const QString& name : keptAside())
        QVERIFY(QFile::remove(QFileInfo(storePath()).path() + QLatin1Char('/') + name)
                || QDir(QFileInfo(storePath()).path() + QLatin1Char('/') + name).removeRecursively());
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                  QStringLiteral("Vantrel"));
    raw.clear();
    raw.sync();
}

void TestLocalSettings::firstStartResets()
{
    auto store = fresh();
    QCOMPARE(store->value(settingsKeys::flag).toInt(), 1);
    QCOMPARE(store->value(settingsKeys::iPv6LeakProtect).toBool(), true);
    QCOMPARE(store->value(settingsKeys::advProtocol).toString(), QStringLiteral("tcp"));
    QCOMPARE(store->value(settingsKeys::rememberUser).toBool(), false);
    QVERIFY(!store->value(settingsKeys::language).isValid());
    QVERIFY(!store->value(settingsKeys::cachedConfig).isValid());
    QVERIFY(!store->value(settingsKeys::cachedKeys).isValid());
    QVERIFY(store->flagBit0());
    // Every other key of the reset, as its readers see it.
    using namespace settingsKeys;
    for (const QString& key : { login, password, favoriteServersTcp, favoriteServersUdp, favoriteServersSsl,
                                lastLocationId, vpnLogin })
        QVERIFY2(store->value(key).toString().isEmpty(), qPrintable(key));
    for (const QString& key : { cachedServers, cachedCertif, cachedUsers })
        QVERIFY2(LocalSettings::toStringList(store->value(key)).isEmpty(), qPrintable(key));
    for (const QString& key :
         { autoConnectOnStart, launchOnStart, killConnect, allowLocalDevices, changeTimezone })
        QVERIFY2(store->value(key).isValid() && !store->value(key).toBool(), qPrintable(key));
}

void TestLocalSettings::rememberedUserKeepsEverything()
{
    {
        auto store = fresh();
        store->setValue(settingsKeys::login, QStringLiteral("alice"));
        store->setValue(settingsKeys::password, QStringLiteral("pw"));
        store->setValue(settingsKeys::killConnect, true);
        store->setValue(settingsKeys::advProtocol, QStringLiteral("udp"));
        store->setValue(settingsKeys::flag, 6);
        store->setValue(settingsKeys::rememberUser, true);
    }
    auto store = fresh();
    QCOMPARE(store->value(settingsKeys::login).toString(), QStringLiteral("alice"));
    QCOMPARE(store->value(settingsKeys::password).toString(), QStringLiteral("pw"));
    QCOMPARE(store->value(settingsKeys::killConnect).toBool(), true);
    QCOMPARE(store->value(settingsKeys::advProtocol).toString(), QStringLiteral("udp"));
    QCOMPARE(store->value(settingsKeys::flag).toInt(), 6);
}

void TestLocalSettings::forgottenUserResetsAllButThree()
{
    {
        auto store = fresh();
        store->setValue(settingsKeys::login, QStringLiteral("alice"));
        store->setValue(settingsKeys::cachedConfig, QByteArray("client\n"));
        store->setValue(settingsKeys::cachedKeys, QByteArray("KEY"));
        store->setValue(settingsKeys::language, QStringLiteral("de"));
        store->setValue(settingsKeys::allowLocalDevices, true);
    }
    auto store = fresh();
    QCOMPARE(store->value(settingsKeys::login).toString(), QString());
    QCOMPARE(store->value(settingsKeys::allowLocalDevices).toBool(), false);
    QCOMPARE(store->value(settingsKeys::cachedConfig).toByteArray(), QByteArray("client\n"));
    QCOMPARE(store->value(settingsKeys::cachedKeys).toByteArray(), QByteArray("KEY"));
    QCOMPARE(store->value(settingsKeys::language).toString(), QStringLiteral("de"));
}

void TestLocalSettings::flagBits_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("expected");
    QTest::newRow("clear bit of 7") << QVariant(7) << false << 6;
    QTest::newRow("set bit of missing") << QVariant() << true << 1;
    QTest::newRow("set bit of 6") << QVariant(6) << true << 7;
    QTest::newRow("clear bit of missing") << QVariant() << false << 0;
}

void TestLocalSettings::flagBits()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, on);
    auto store = fresh();
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                      QStringLiteral("Vantrel"));
        if (stored.isValid())
            raw.setValue(settingsKeys::flag, stored);
        else
            raw.remove(settingsKeys::flag);
    }
    QCOMPARE(store->flagBit0(), stored.isValid() && (stored.toInt() & 1));
    store->setFlagBit0(on);
    QTEST(store->value(settingsKeys::flag).toInt(), "expected");
    QCOMPARE(store->flagBit0(), on);
}

void TestLocalSettings::passwordIsStoredProtected()
{
    auto store = fresh();
    store->setValue(settingsKeys::password, QStringLiteral("s3cr3t-pässword"));
    QCOMPARE(store->value(settingsKeys::password).toString(), QStringLiteral("s3cr3t-pässword"));
    const QString stored = rawValue(settingsKeys::password);
    QVERIFY(!stored.contains(QStringLiteral("s3cr3t")));
    QVERIFY(fileBytes().contains(stored.toLatin1()));
    QVERIFY(!fileBytes().contains("s3cr3t"));
    for (const QChar c : { QLatin1Char('|'), QLatin1Char(';'), QLatin1Char('.'), QLatin1Char(':') })
        QVERIFY(!stored.contains(c));
    // A fresh nonce per value: the same password never gives the same text.
    QVERIFY(LocalSettings::protectPassword(QStringLiteral("x"))
            != LocalSettings::protectPassword(QStringLiteral("x")));
    QCOMPARE(LocalSettings::protectPassword(QString()), QString());
    QCOMPARE(LocalSettings::unprotectPassword(QString()), QString());
}

void TestLocalSettings::plainPasswordReadsAsItself()
{
    auto store = fresh();
    for (const QString& plain :
         { QStringLiteral("hunter2"), QStringLiteral("QUJDRA=="), QStringLiteral("a|b;c.d:e") }) {
        {
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                          QStringLiteral("Vantrel"));
            raw.setValue(settingsKeys::password, plain);
        }
        QCOMPARE(store->value(settingsKeys::password).toString(), plain);
        QCOMPARE(LocalSettings::unprotectPassword(plain), plain);
    }
    // ... and it is protected at its next write.
    store->setValue(settingsKeys::password, store->value(settingsKeys::password));
    QVERIFY(rawValue(settingsKeys::password) != QStringLiteral("a|b;c.d:e"));
}

void TestLocalSettings::cachedKeysProtectedAsAWhole()
{
    auto store = fresh();
    const QByteArray keys("vpn1||-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBg\n-----END PRIVATE KEY-----\n");
    store->setValue(settingsKeys::cachedKeys, keys);
    QCOMPARE(store->value(settingsKeys::cachedKeys).toByteArray(), keys);
    QVERIFY(fileBytes().contains("cachedKeys="));
    QVERIFY(!fileBytes().contains("PRIVATE KEY"));
    QVERIFY(!fileBytes().contains("MIIEvQIBADANBg"));

    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Drovik"),
                      QStringLiteral("Vantrel"));
        raw.setValue(settingsKeys::cachedKeys, QByteArray("plain bytes from before"));
    }
    QCOMPARE(store->value(settingsKeys::cachedKeys).toByteArray(), QByteArray("plain bytes from before"));

    store->setValue(settingsKeys::cachedKeys, QByteArray());
    QCOMPARE(store->value(settingsKeys::cachedKeys).toByteArray(), QByteArray());
}

void TestLocalSettings::anotherUsersKeyReadsTheStoredText()
{
    auto store = fresh();
    store->setValue(settingsKeys::password, QStringLiteral("only-mine"));
    store->setValue(settingsKeys::cachedKeys, QByteArray("KEYDATA"));
    const QString storedPassword = rawValue(settingsKeys::password);
    const QString storedKeys = rawValue(settingsKeys::cachedKeys);

    // The same file read by a user who has a protection key of their own.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir otherUser;
    QVERIFY(QDir().mkpath(otherUser.filePath(QStringLiteral("Drovik"))));
    QFile otherKey(otherUser.filePath(QStringLiteral("Drovik/Vantrel.key")));
    QVERIFY(otherKey.open(QIODevice::WriteOnly));
    otherKey.write(QByteArray(32, '\x5a'));
    otherKey.close();
    qputenv("XDG_CONFIG_HOME", otherUser.path().toUtf8());
    const QString password = store->value(settingsKeys::password).toString();
    const QByteArray keys = store->value(settingsKeys::cachedKeys).toByteArray();
    qputenv("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(password, storedPassword);
    QVERIFY(password != QStringLiteral("only-mine"));
    QCOMPARE(QString::fromLatin1(keys), storedKeys);
    QVERIFY(keys != QByteArray("KEYDATA"));
    QCOMPARE(store->value(settingsKeys::password).toString(), QStringLiteral("only-mine"));
}

void TestLocalSettings::storeAndKeyAreOwnerOnly()
{
    auto store = fresh();
    store->setValue(settingsKeys::password, QStringLiteral("pw"));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions storeMode = QFile::permissions(store->fileName());
    QVERIFY((storeMode & ownerOnly) == ownerOnly);
    QVERIFY(!(storeMode & others));
    const QString keyPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Drovik/Vantrel.key");
    QVERIFY(QFile::exists(keyPath));
    QVERIFY(!(QFile::permissions(keyPath) & others));
    QCOMPARE(QFileInfo(keyPath).size(), qint64(32));
}

void TestLocalSettings::listsWithOnlyAnEmptyText()
{
    auto store = fresh();
    QVERIFY(LocalSettings::toStringList(store->value(settingsKeys::cachedServers)).isEmpty());
    QVERIFY(LocalSettings::toStringList(store->value(settingsKeys::favoriteServersTcp)).isEmpty());
    store->setValue(settingsKeys::favoriteServersUdp, QStringList { QStringLiteral("vpn1::Germany") });
    QCOMPARE(LocalSettings::toStringList(store->value(settingsKeys::favoriteServersUdp)),
             QStringList { QStringLiteral("vpn1::Germany") });
    store->setValue(settingsKeys::favoriteServersUdp, QStringList());
    QVERIFY(LocalSettings::toStringList(store->value(settingsKeys::favoriteServersUdp)).isEmpty());
    const QStringList two { QStringLiteral("a"), QString() };
    store->setValue(settingsKeys::favoriteServersSsl, two);
    QCOMPARE(LocalSettings::toStringList(store->value(settingsKeys::favoriteServersSsl)), two);
}

void TestLocalSettings::tamperedValueDoesNotUnprotect()
{
    const auto sealed = DataProtection::protect("secret");
    QVERIFY(sealed);
    QCOMPARE(*DataProtection::unprotect(*sealed), QByteArray("secret"));
    for (int i = 0; i < sealed->size(); i += 7) {
        QByteArray bad = *sealed;
        bad[i] = char(bad[i] ^ 0x01);
        QVERIFY2(!DataProtection::unprotect(bad), qPrintable(QString::number(i)));
    }
    QVERIFY(!DataProtection::unprotect(sealed->left(sealed->size() - 1)));
    QVERIFY(!DataProtection::unprotect(QByteArray()));
}

void TestLocalSettings::damagedFileIsKeptAside_data()
{
    QTest::addColumn<QString>("kind"); // what stands where the file should be
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = "[General]\nrememberUser=true\nlogin=alice\nadvProtocol=udp\n"
                            "favoriteServersTcp=vpn1::Germany, vpn1::Austria\n";
    const QByteArray huge = "[General]\nrememberUser=true\nx=@Variant(\\0\\0\\0\\vt(1)\n";
    QTest::newRow("serialised list of billions of items") << "file" << huge;
    QTest::newRow("the same in quotes")
        << "file" << QByteArray("[General]\nx=\"@Variant(\\0\\0\\0\\vt(1)\"\n");
    QTest::newRow("the same as a list item")
        << "file" << QByteArray("[General]\nx=a, @Variant(\\0\\0\\0\\vt(1)\n");
    QTest::newRow("the same with an escaped @")
        << "file" << QByteArray("[General]\nx=\\x40Variant(\\0\\0\\0\\vt(1)\n");
    QTest::newRow("the same on a continued line")
        << "file" << QByteArray("[General]\nx=\\\n@Variant(\\0\\0\\0\\vt(1)\n");
    QTest::newRow("the same in another section")
        << "file" << QByteArray("[General]\nrememberUser=true\n\n[Other]\nx=@Variant(\\0\\0\\0\\vt(1)\n");
    QTest::newRow("serialised date") << "file" << QByteArray("[General]\nx=@DateTime(\\0\\0\\0\\x10)\n");
    QTest::newRow("lists nested past the stack") << "file" << nestedLists(200000);
    QTest::newRow("binary garbage") << "file" << garbage();
    QTest::newRow("cut short in a value") << "file" << good.left(good.indexOf("udp") + 1);
    QTest::newRow("cut short in a key") << "file" << good.left(good.indexOf("advProt") + 4);
    QTest::newRow("a line without a value")
        << "file" << QByteArray("[General]\nrememberUser=true\nlanguage=de\nlogin\n");
    QTest::newRow("broken section header")
        << "file" << QByteArray("[General\nrememberUser=true\n[General]\nlanguage=de\n");
    QTest::newRow("invalid UTF-8") << "file"
                                   << QByteArray("[General]\nrememberUser=true\nlogin=al\xff\xfeice\n");
    QTest::newRow("folder in its place") << "folder" << QByteArray();
    QTest::newRow("FIFO in its place") << "fifo" << QByteArray();
    QTest::newRow("larger than any store") << "sparse" << QByteArray("[General]\nrememberUser=true\n");
}

void TestLocalSettings::damagedFileIsKeptAside()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    const QString path = storePath();
    QFile::remove(path);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        if (kind == QLatin1String("sparse"))
            QVERIFY(file.resize(65 * 1024 * 1024));
    }

    warnings.clear();
    previousHandler = qInstallMessageHandler(keepWarnings);
    auto store = fresh();
    qInstallMessageHandler(previousHandler);

    // Kept aside as it was, under a new name beside the store, and said so once.
    QCOMPARE(keptAside().size(), 1);
    const QString kept = QFileInfo(path).path() + QLatin1Char('/') + keptAside().first();
    const QStringList told = warnings.filter(path);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("kept as ") + kept), qPrintable(told.first()));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFileInfo(kept + QStringLiteral("/inside")).isDir());
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(QFileInfo(kept).exists() && !QFileInfo(kept).isFile());
    } else {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(content.size()), content);
        QCOMPARE(file.size(),
                 kind == QLatin1String("sparse") ? qint64(65 * 1024 * 1024) : qint64(content.size()));
    }

    // A fresh start from the defaults, in a store that works again.
    QCOMPARE(store->value(settingsKeys::rememberUser).toBool(), false);
    QCOMPARE(store->value(settingsKeys::login).toString(), QString());
    QCOMPARE(store->value(settingsKeys::advProtocol).toString(), QStringLiteral("tcp"));
    QCOMPARE(store->value(settingsKeys::flag).toInt(), 1);
    QVERIFY(!store->value(QStringLiteral("x")).isValid());
    QVERIFY(!store->value(settingsKeys::language).isValid()); // nothing of the old file is read
    QCOMPARE(store->fileName(), path);
    store->setValue(settingsKeys::login, QStringLiteral("bob"));
    store->setValue(settingsKeys::rememberUser, true);
    store.reset();
    warnings.clear();
    previousHandler = qInstallMessageHandler(keepWarnings);
    store = fresh();
    qInstallMessageHandler(previousHandler);
    QVERIFY2(warnings.filter(path).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QCOMPARE(store->value(settingsKeys::login).toString(), QStringLiteral("bob"));
    QCOMPARE(keptAside().size(), 1);
}

void TestLocalSettings::valuesThatLookLikeDamageAreKept()
{
    // Texts and bytes that spell what a damaged file holds are written escaped by the store and
    // must not make a good file look damaged.
    const QString lookalike = QStringLiteral("@Variant(\\0\\0\\0\\vt(1)");
    const QStringList list { QStringLiteral("@Variant(x)"), QStringLiteral("a, \"b\""),
                             QStringLiteral(" @DateTime(y)") };
    const QByteArray bytes("client\n@Variant(1)\n@DateTime(2)\n\0\x01\xff;x", 37);
    const QString unicode = QStringLiteral("Zürich \u6771\u4eac");
    {
        auto store = fresh();
        store->setValue(settingsKeys::login, lookalike);
        store->setValue(settingsKeys::favoriteServersTcp, list);
        store->setValue(settingsKeys::cachedConfig, bytes);
        store->setValue(settingsKeys::vpnLogin, unicode);
        store->setValue(settingsKeys::rememberUser, true);
    }
    warnings.clear();
    previousHandler = qInstallMessageHandler(keepWarnings);
    auto store = fresh();
    qInstallMessageHandler(previousHandler);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(keptAside().isEmpty());
    QCOMPARE(store->value(settingsKeys::login).toString(), lookalike);
    QCOMPARE(store->value(settingsKeys::favoriteServersTcp).toStringList(), list);
    QCOMPARE(store->value(settingsKeys::cachedConfig).toByteArray(), bytes);
    QCOMPARE(store->value(settingsKeys::vpnLogin).toString(), unicode);
}

QTEST_GUILESS_MAIN(TestLocalSettings)
#include "tst_LocalSettings.moc"
