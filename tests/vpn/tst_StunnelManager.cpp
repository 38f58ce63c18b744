// The stunnel wrapper: the configuration it writes, refused values, and that stop() really ends
// Debian's stunnel (started in the foreground from the program folder's link).

#include "support/LocalPorts.h"
#include "support/ProcessTable.h"

#include "vpn/StunnelManager.h"

#include <QFile>
#include <QtTest>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<ProcessEntry> stunnelsOf(const StunnelManager& manager)
{
    return ProcessTable::withArgumentContaining(manager.configPath());
}

} // namespace

class tst_StunnelManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultLocalPort();
    void configuration_data();
    void configuration();
    void refusesUnsafeValues_data();
    void refusesUnsafeValues();
    void startRunsAndStopEnds();
    void secondStartEndsFirst();
    void stopWithoutStart();
    void folderRemovedWithManager();

private:
    int port_ = 0;
};

void tst_StunnelManager::initTestCase()
{
    port_ = LocalPorts::freePort();
    QVERIFY(port_ > 0);
    qputenv("VANTREL_STUNNEL_PORT", QByteArray::number(port_));
}

void tst_StunnelManager::defaultLocalPort()
{
    const QByteArray chosen = qgetenv("VANTREL_STUNNEL_PORT");
    qunsetenv("VANTREL_STUNNEL_PORT");
    StunnelManager manager;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    manager.start(QStringLiteral("bad host"), 443, QString());
    QCOMPARE(manager.localPort(), 1194);
    qputenv("VANTREL_STUNNEL_PORT", chosen);
}

void tst_StunnelManager::configuration_data()
{
    QTest::addColumn<QString>("sni");
    QTest::addColumn<QByteArray>("sniLine");
    QTest::newRow("server name") << QStringLiteral("vpn.example.com")
                                 << QByteArray("sni = vpn.example.com\r\n");
    QTest::newRow("empty server name") << QString() << QByteArray("sni = \r\n");
}

void tst_StunnelManager::configuration()
{
    QFETCH(QString, sni);
    QFETCH(QByteArray, sniLine);
    StunnelManager manager;
    QVERIFY(manager.writeConfig(QStringLiteral("10.0.0.1"), 443, sni));
    QCOMPARE(contents(manager.configPath()),
             "sslVersion = all\r\nsocket = l:TCP_NODELAY=1\r\nsocket = r:TCP_NODELAY=1\r\nforeground = "
             "yes\r\npid =\r\n"
             "[openvpn]\r\nclient = yes\r\n"
                 + sniLine + "accept = 127.0.0.1:0\r\nconnect = 10.0.0.1:443\r\n");
}

void tst_StunnelManager::refusesUnsafeValues_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("sni");
    QTest::newRow("line break in host") << QStringLiteral("10.0.0.1\r\n[evil]") << 443 << QStringLiteral("a");
    QTest::newRow("blank in host") << QStringLiteral("10.0.0.1 x") << 443 << QStringLiteral("a");
    QTest::newRow("line break in server name")
        << QStringLiteral("10.0.0.1") << 443 << QStringLiteral("a\nexec = /bin/sh");
    QTest::newRow("blank in server name") << QStringLiteral("10.0.0.1") << 443 << QStringLiteral("a b");
    QTest::newRow("port 0") << QStringLiteral("10.0.0.1") << 0 << QStringLiteral("a");
    QTest::newRow("port 70000") << QStringLiteral("10.0.0.1") << 70000 << QStringLiteral("a");
}

void tst_StunnelManager::refusesUnsafeValues()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, sni);
    StunnelManager manager;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!manager.writeConfig(host, port, sni));
    QVERIFY(!QFile::exists(manager.configPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    manager.start(host, port, sni);
    QVERIFY(stunnelsOf(manager).isEmpty());
}

void tst_StunnelManager::startRunsAndStopEnds()
{
    StunnelManager manager;
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("vpn.example.com"));
    QCOMPARE(manager.localPort(), port_);
    QVERIFY(
        contents(manager.configPath()).contains("accept = 127.0.0.1:" + QByteArray::number(port_) + "\r\n"));
    // It stays in the foreground, as this process's child.
    QTRY_COMPARE(stunnelsOf(manager).size(), 1);
    QCOMPARE(stunnelsOf(manager).first().parentPid, QCoreApplication::applicationPid());
    QTest::qWait(300);
    QCOMPARE(stunnelsOf(manager).size(), 1);
    manager.stop();
    QVERIFY(stunnelsOf(manager).isEmpty());
}

void tst_StunnelManager::secondStartEndsFirst()
{
    StunnelManager manager;
    manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("a"));
    QTRY_COMPARE(stunnelsOf(manager).size(), 1);
    const qint64 first = stunnelsOf(manager).first().pid;
    manager.start(QStringLiteral("127.0.0.1"), 10, QStringLiteral("b"));
    QTRY_COMPARE(stunnelsOf(manager).size(), 1);
    QVERIFY(stunnelsOf(manager).first().pid != first);
    QVERIFY(contents(manager.configPath()).contains("connect = 127.0.0.1:10\r\n"));
    manager.stop();
    QVERIFY(stunnelsOf(manager).isEmpty());
}

void tst_StunnelManager::stopWithoutStart()
{
    StunnelManager manager;
    QElapsedTimer timer;
    timer.start();
    manager.stop();
    QVERIFY(timer.elapsed() < 1000);
}

void tst_StunnelManager::folderRemovedWithManager()
{
    QString path;
    {
        StunnelManager manager;
        manager.start(QStringLiteral("127.0.0.1"), 9, QStringLiteral("a"));
        QTRY_COMPARE(stunnelsOf(manager).size(), 1);
        path = manager.configPath();
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(ProcessTable::withArgumentContaining(path).isEmpty());
}

QTEST_GUILESS_MAIN(tst_StunnelManager)
#include "tst_StunnelManager.moc"
