// The connection front: error texts, traffic figures from OpenVPN's running totals, and the roads
// that end in an error before OpenVPN is asked for.

#include "vpn/Connection.h"
#include "vpn/OpenVPNConnectorQt.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

// The slots for OpenVPN's events are called by name through the meta-object system, so errors and
// traffic figures are tested without a running OpenVPN. Each test makes its own Connection as a
// local object, which matters to the last one: it expects none to be left.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void statistics();
    void noConfigurationFile_data();
    void noConfigurationFile();
    void disconnectWithoutConnection();
    void oneConnectorPerConnection();
};

void TestConnection::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("Invalid username or password");
    QTest::newRow("1") << 1 << QStringLiteral("Not open openvpn socket");
    QTest::newRow("2") << 2 << QStringLiteral("Can not alocate TUN");
    QTest::newRow("3") << 3 << QStringLiteral("Can not connect to helper");
    QTest::newRow("4") << 4 << QStringLiteral("Can not write to helper");
    // Codes without a text of their own fall back to a general one that carries the number.
    QTest::newRow("7") << 7 << QStringLiteral("Code error: 7");
    QTest::newRow("8") << 8 << QStringLiteral("Code error: 8");
}

void TestConnection::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    // The call returns false if no slot has this name and argument type, so a renamed slot fails
    // here and not as a missing signal. It runs at once in the same thread, so the error is
    // recorded by the next line.
    QVERIFY(QMetaObject::invokeMethod(&connection, "onOvpnError", Q_ARG(int, code)));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), text);
}

// The signal carries the received and sent bytes since the last sample, then both running totals.
// From 1000/500 to 1500/900 the steps are 500 and 400.
void TestConnection::statistics()
{
    Connection connection;
    QSignalSpy figures(&connection, &Connection::statisticsChanged);
    auto sample = [&](qulonglong in, qulonglong out) {
        QVERIFY(QMetaObject::invokeMethod(&connection, "onStatisticsUpdate", Q_ARG(qulonglong, in),
                                          Q_ARG(qulonglong, out)));
    };
    auto last = [&] {
        QList<double> values;
        for (const QVariant& v : figures.last())
            values << v.toDouble();
        return values;
    };
    QVERIFY(QMetaObject::invokeMethod(&connection, "onOvpnConnected"));
    sample(1000, 500);
    QCOMPARE(last(), (QList<double> { 1000, 500, 1000, 500 }));
    sample(1500, 900);
    QCOMPARE(last(), (QList<double> { 500, 400, 1500, 900 }));
    // Past 4 GiB the totals keep counting and the step stays the step.
    sample(4294967000ULL, 1000);
    // The two samples lie on either side of 4294967296, so totals cut to 32 bits would give a
    // wrong step instead of 1000. Doubles hold whole numbers of this size exactly.
    sample(4294968000ULL, 1100);
    QCOMPARE(last(), (QList<double> { 1000, 100, 4294968000.0, 1100 }));
    // A new connection starts from zero again.
    QVERIFY(QMetaObject::invokeMethod(&connection, "onOvpnConnected"));
    sample(10, 20);
    QCOMPARE(last(), (QList<double> { 10, 20, 10, 20 }));
}

// A "*" stands for a file that exists, so in those rows the refusal is owed to the bad value and
// not to the path. A line break in the host, server name or port would start a new line in a
// configuration, such as "up x"; port 70000 is above the limit of 65535.
void TestConnection::noConfigurationFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("sni");
    QTest::addColumn<int>("sslPort");
    QTest::addColumn<QString>("port");
    const QString ip = QStringLiteral("10.0.0.1");
    const QString sni = QStringLiteral("vpn.example.com");
    const QString port = QStringLiteral("1194");
    QTest::newRow("refused by the writer") << QString() << ip << sni << 443 << port;
    QTest::newRow("missing") << QStringLiteral("/nonexistent/vantrel.ovpn") << ip << sni << 443 << port;
    QTest::newRow("unsafe host") << QStringLiteral("*") << QStringLiteral("10.0.0.1\nup x") << sni << 443
                                 << port;
    QTest::newRow("unsafe server name")
        << QStringLiteral("*") << ip << QStringLiteral("a\n[x]") << 443 << port;
    QTest::newRow("TLS port out of range") << QStringLiteral("*") << ip << sni << 70000 << port;
    QTest::newRow("unsafe port") << QStringLiteral("*") << ip << sni << 443
                                 << QStringLiteral("1194 tcp\nup x");
}

void TestConnection::noConfigurationFile()
{
    QFETCH(QString, path);
    QFETCH(QString, host);
    QFETCH(QString, sni);
    QFETCH(int, sslPort);
    QFETCH(QString, port);
    QTemporaryFile config;
    QVERIFY(config.open());
    if (path == QLatin1String("*"))
        path = config.fileName();
    ServerInfo server;
    server.ip = host;
    server.sni = sni;
    server.sslPort = sslPort;
    server.udpPorts = QStringList { port };
    Connection connection;
    QSignalSpy errors(&connection, &Connection::error);
    // Has to be set before the call. It also makes the warning a requirement, as Qt Test fails a
    // test whose expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Invalid server address")));
    connection.connectToServer(server, QStringLiteral("u"), QStringLiteral("p"), path);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Invalid server address"));
    // The connector exists only as long as a Connection does, so it is asked while the local one
    // is still alive.
    QVERIFY(!Connection::connector()->isRunning());
}

void TestConnection::disconnectWithoutConnection()
{
    Connection connection;
    QSignalSpy disconnected(&connection, &Connection::disconnected);
    QSignalSpy errors(&connection, &Connection::error);
    connection.disconnectFromServer(true);
    // Gives signals that would come through the event loop time to arrive before their absence is
    // checked.
    QTest::qWait(100);
    QCOMPARE(disconnected.size(), 0);
    QCOMPARE(errors.size(), 0);
}

void TestConnection::oneConnectorPerConnection()
{
    // The inner scope ends the connection's life before the last two checks: the connector and the
    // instance pointer must both be null again, not left pointing at destroyed objects.
    QVERIFY(!Connection::connector());
    {
        Connection connection;
        QCOMPARE(Connection::instance(), &connection);
        QVERIFY(Connection::connector());
        QVERIFY(connection.isHelperInstalled());
    }
    QVERIFY(!Connection::connector());
    QVERIFY(!Connection::instance());
}

// A core application is enough: these tests need an event loop for waits but no display.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_Connection.moc"
