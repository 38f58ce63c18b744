/*
 * Pins down the text forms of the server records and the protocol table. Server records are
 * written with toString() and read back through the ServerInfo constructor, so the tests fix the
 * field order, the defaults for short texts and the treatment of separators inside values. Server
 * identifiers get the same check in both directions, along with their sort order. The protocol
 * tests walk the table to its end marker and look rows up by code and by id.
 */
#include "core/ServerIdentif.h"
#include "core/ServerInfo.h"
#include "core/VpnProtocol.h"

#include <QtTest>

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void serverRecordText();
    void serverRecordRoundTrip();
    void serverRecordParsing_data();
    void serverRecordParsing();
    void separatorsInsideValues();
    void serverIdentif_data();
    void serverIdentif();
    void protocolTable();
    void protocolLookup_data();
    void protocolLookup();
};

namespace {
// Leaves ping, favorite and sni at their defaults; the tests change a copy where they need other
// values.
ServerInfo standardServer()
{
    ServerInfo s;
    s.name = QStringLiteral("Germany");
    s.flag = QStringLiteral("DE");
    s.title = QStringLiteral("Germany");
    s.ip = QStringLiteral("10.1.2.3");
    s.user = QStringLiteral("vpn1");
    s.password = QStringLiteral("secret");
    s.tcpPorts = QStringList { QStringLiteral("443"), QStringLiteral("80") };
    s.udpPorts = QStringList { QStringLiteral("1194") };
    s.protocol = 4;
    s.sslPort = 0;
    s.type = 1;
    return s;
}
} // namespace

void TestRecords::serverRecordText()
{
    // Thirteen fields with twelve semicolons between them: the text ends in ";" because the last
    // field, sni, is empty. The TCP ports share one field, joined by dots.
    QCOMPARE(standardServer().toString(),
             QStringLiteral("Germany;DE;Germany;10.1.2.3;0;vpn1;secret;443.80;1194;4;0;1;"));
}

void TestRecords::serverRecordRoundTrip()
{
    // The values set here differ from the defaults (8443 against 0, type 2 against 1), so a field
    // lost on the way would show.
    ServerInfo original = standardServer();
    original.ping = 45;
    original.favorite = true;
    original.sslPort = 8443;
    original.type = 2;
    original.sni = QStringLiteral("cdn.example.org");
    // An empty list must come back empty, not as a list holding one empty string, which a plain
    // split of an empty field would give.
    original.udpPorts.clear();
    const ServerInfo read(original.toString());
    QCOMPARE(read.name, original.name);
    QCOMPARE(read.flag, original.flag);
    QCOMPARE(read.title, original.title);
    QCOMPARE(read.ip, original.ip);
    QCOMPARE(read.user, original.user);
    QCOMPARE(read.password, original.password);
    QCOMPARE(read.tcpPorts, original.tcpPorts);
    QVERIFY(read.udpPorts.isEmpty());
    QCOMPARE(read.favorite, true);
    QCOMPARE(read.protocol, 4);
    QCOMPARE(read.sslPort, 8443);
    QCOMPARE(read.type, 2);
    QCOMPARE(read.sni, original.sni);
    QCOMPARE(read.ping, 0); // not part of the record
}

void TestRecords::serverRecordParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tcp");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("sslPort");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("sni");

    const QStringList none;
    // Ten fields are the least that is accepted; the missing sslPort, type and sni read as 0, 1
    // and empty.
    QTest::newRow("ten fields") << "A;F;A;1.2.3.4;0;u;p;443;1194;5"
                                << "A" << QStringList { QStringLiteral("443") } << 5 << 0 << 1 << QString();
    // One field short, and the whole text is dropped: even the name "A" is not taken over.
    QTest::newRow("nine fields give the default record")
        << "A;F;A;1.2.3.4;0;u;p;443;1194" << QString() << none << 4 << 0 << 1 << QString();
    QTest::newRow("empty text") << QString() << QString() << none << 4 << 0 << 1 << QString();
    QTest::newRow("eleven fields") << "A;F;A;1.2.3.4;1;u;p;;1194;4;8443"
                                   << "A" << none << 4 << 8443 << 1 << QString();
    // Fields that are present but unreadable become 0 and do not fall back to the defaults, which
    // would be 4 for the protocol and 1 for the type.
    QTest::newRow("not a number reads as 0")
        << "A;F;A;1.2.3.4;x;u;p;1;2;four;port;kind;s"
        << "A" << QStringList { QStringLiteral("1") } << 0 << 0 << 0 << "s";
    QTest::newRow("fields beyond the 13th ignored")
        << "A;F;A;1.2.3.4;0;u;p;1;2;4;0;2;sni;extra;more"
        << "A" << QStringList { QStringLiteral("1") } << 4 << 0 << 2 << "sni";
    // An empty part between two dots stays in the list, whereas a wholly empty port field, as in
    // the row with eleven fields, gives an empty list.
    QTest::newRow("empty port parts kept")
        << "A;F;A;1.2.3.4;0;u;p;443..80;;4"
        << "A" << QStringList { QStringLiteral("443"), QString(), QStringLiteral("80") } << 4 << 0 << 1
        << QString();
}

void TestRecords::serverRecordParsing()
{
    QFETCH(QString, text);
    const ServerInfo s(text);
    QTEST(s.name, "name");
    QTEST(s.tcpPorts, "tcp");
    QTEST(s.protocol, "protocol");
    QTEST(s.sslPort, "sslPort");
    QTEST(s.type, "type");
    QTEST(s.sni, "sni");
}

void TestRecords::separatorsInsideValues()
{
    ServerInfo s = standardServer();
    // The semicolon is expected to come back as a comma. "%1" here and "%10" in the password would
    // be replaced if the record were built by chained arg() calls that see earlier values.
    s.name = QStringLiteral("Odd;name %1");
    s.password = QStringLiteral("p%10ss");
    // A dot inside a port would read back as two ports, "4" and "4", so such a port is left out of
    // the record.
    s.tcpPorts << QStringLiteral("4.4");
    const QString text = s.toString();
    QCOMPARE(text.split(QLatin1Char(';')).size(), 13); // a value never shifts the fields
    const ServerInfo read(text);
    QCOMPARE(read.name, QStringLiteral("Odd,name %1"));
    QCOMPARE(read.password, QStringLiteral("p%10ss")); // "%" is not a place marker
    QCOMPARE(read.tcpPorts, (QStringList { QStringLiteral("443"), QStringLiteral("80") }));
    QCOMPARE(read.sni, QString());
}

void TestRecords::serverIdentif_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("pair") << "vpn1::Germany"
                          << "vpn1"
                          << "Germany";
    // Without "::" both halves are empty; the text does not become the first half.
    QTest::newRow("no separator") << "vpn1Germany" << QString() << QString();
    QTest::newRow("two separators") << "a::b::c"
                                    << "a"
                                    << "b";
    QTest::newRow("empty parts") << "::" << QString() << QString();
    QTest::newRow("empty text") << QString() << QString() << QString();
}

void TestRecords::serverIdentif()
{
    QFETCH(QString, text);
    const ServerIdentif id = serverIdentifFromString(text);
    QTEST(id.first, "first");
    QTEST(id.second, "second");
    QCOMPARE(serverIdentifToString(ServerIdentif(QStringLiteral("vpn1"), QStringLiteral("Germany"))),
             QStringLiteral("vpn1::Germany"));
    // The first half decides the order: "a" sorts before "b" although "z" comes after "a" in the
    // second.
    QVERIFY(ServerIdentif(QStringLiteral("a"), QStringLiteral("z"))
            < ServerIdentif(QStringLiteral("b"), QStringLiteral("a")));
}

void TestRecords::protocolTable()
{
    QList<int> ids;
    // The table carries no length, so its walk depends on the closing row with id -1.
    for (const VpnProtocol* row = vpnProtocols(); row->id != -1; ++row)
        ids << row->id;
    QCOMPARE(ids, (QList<int> { 5, 4, 6 }));
}

void TestRecords::protocolLookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("tcp") << "tcp" << 5 << "OpenVPN TCP (safer)";
    QTest::newRow("udp") << "udp" << 4 << "OpenVPN UDP (faster)";
    QTest::newRow("stealth") << "stealth" << 6 << "Imitation HTTPS";
    // Codes match by exact case. A miss gives a row with id -1 and an empty title.
    QTest::newRow("other case") << "TCP" << -1 << QString();
    QTest::newRow("empty") << QString() << -1 << QString();
}

void TestRecords::protocolLookup()
{
    QFETCH(QString, code);
    QFETCH(int, id);
    const VpnProtocol row = protocolByCode(code);
    QCOMPARE(row.id, id);
    QTEST(row.translatedTitle(), "title");
    // On a miss the code is empty too, not an echo of what was asked for.
    QCOMPARE(row.code, id == -1 ? QString() : code);
    QCOMPARE(protocolById(id).id, id);
    // No row has the id 7, so this is the miss for the lookup by id.
    QCOMPARE(protocolById(7).id, -1);
}

// Runs on a QCoreApplication alone, so these tests need no display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_Records.moc"
