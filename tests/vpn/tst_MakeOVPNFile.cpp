// The OpenVPN configuration writer: remote lines, switched-on template lines, inline blocks, the
// line naming Windows-only directives, refused server values, and the private file.

#include "platform/RuntimeFolder.h"
#include "vpn/MakeOVPNFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

// A file that cannot be opened reads as empty, so the comparison in the test fails and shows the
// difference.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives a server with fixed, acceptable values, and each test then changes only what it is about.
// The local port is not set here, so the stealth tests fill it in themselves.
ConfigServer record(const QString& proto, const QByteArray& config)
{
    ConfigServer c;
    c.proto = proto;
    c.host = QStringLiteral("10.0.0.1");
    c.ports = QStringList { QStringLiteral("1194") };
    c.cert = "CERT";
    c.key = "KEY";
    c.config = config;
    return c;
}

// The part that follows every template made with record(). It opens with a line break, so the
// certificate block starts on its own line even when the template does not end with one.
QByteArray tail()
{
    return "\r\n<cert>\r\nCERT\r\n</cert>\r\n\r\n<key>\r\nKEY\r\n</key>\r\n";
}

} // namespace

class TestMakeOVPNFile : public QObject
{
    Q_OBJECT

private slots:
    void plainFile_data();
    void plainFile();
    void stealthFile();
    void secondJobReplacesFirst_data();
    void secondJobReplacesFirst();
    void emptyCertificate();
    void refusesUnsafeValues_data();
    void refusesUnsafeValues();
    void refusalEmptiesEarlierFile();
    void fileIsPrivateAndRemoved();
    void openVpnSkipsWindowsDirectives();
};

void TestMakeOVPNFile::plainFile_data()
{
    QTest::addColumn<QString>("proto");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QByteArray>("templ");
    QTest::addColumn<QByteArray>("expectedTemplate");

    // The prefix of the chosen protocol is taken off and the other line stays a comment. The
    // template's own LF line ends are kept, while the lines the writer adds end in CR LF.
    const QByteArray twoLines = "client\n#udp proto udp\n#tcp proto tcp\nverb 3";
    QTest::newRow("udp line switched on")
        << QStringLiteral("udp") << QStringList { QStringLiteral("1194") } << twoLines
        << QByteArray("client\nproto udp\n#tcp proto tcp\nverb 3");
    QTest::newRow("tcp line switched on")
        << QStringLiteral("tcp") << QStringList { QStringLiteral("443") } << twoLines
        << QByteArray("client\n#udp proto udp\nproto tcp\nverb 3");
    // A prefix is taken off only where a line break comes before it, so the very first line stays
    // as it is.
    QTest::newRow("first line keeps its prefix")
        << QStringLiteral("udp") << QStringList() << QByteArray("#udp fast-io\nverb 3\n")
        << QByteArray("#udp fast-io\nverb 3\n");
    QTest::newRow("CR LF template") << QStringLiteral("udp") << QStringList()
                                    << QByteArray("client\r\n#udp fast-io\r\n")
                                    << QByteArray("client\r\nfast-io\r\n");
    QTest::newRow("upper case prefix stays")
        << QStringLiteral("udp") << QStringList() << QByteArray("client\n#UDP fast-io\n")
        << QByteArray("client\n#UDP fast-io\n");
    // 14 bytes of text, the NUL and 7 bytes of garbage make 22. Without the length, QByteArray
    // would cut the template before the writer sees it.
    QTest::newRow("NUL cuts the template")
        << QStringLiteral("udp") << QStringList() << QByteArray("client\nverb 3\n\0garbage", 22)
        << QByteArray("client\nverb 3\n");
    QTest::newRow("three ports") << QStringLiteral(
        "tcp") << QStringList { QStringLiteral("443"), QStringLiteral("80"), QStringLiteral("1194") }
                                 << QByteArray("client") << QByteArray("client");
}

void TestMakeOVPNFile::plainFile()
{
    QFETCH(QString, proto);
    QFETCH(QStringList, ports);
    QFETCH(QByteArray, templ);
    QFETCH(QByteArray, expectedTemplate);
    MakeOVPNFile writer;
    ConfigServer c = record(proto, templ);
    c.ports = ports;
    QVERIFY(writer.makeOvpn(c));
    QVERIFY(writer.ok);
    QByteArray expected;
    // One remote line for each port, in the order of the list. A row without ports expects none,
    // so its file begins with the ignore line.
    for (const QString& port : ports)
        expected += "remote 10.0.0.1 " + port.toLatin1() + ' ' + proto.toLatin1() + "\r\n";
    // The line naming the directives to skip comes before the template that may contain them.
    expected += MakeOVPNFile::ignoreUnknownOptionLine() + expectedTemplate + tail();
    QCOMPARE(contents(writer.fileName), expected);
}

void TestMakeOVPNFile::stealthFile()
{
    MakeOVPNFile writer;
    ConfigServer c
        = record(QStringLiteral("stealth"),
                 "client\n#tcp socket-flags TCP_NODELAY\n#stealth connect-timeout 10\n#udp fast-io\n");
    // Neither this port nor the server's host may appear in the file: OpenVPN is pointed at the
    // local port on loopback instead.
    c.ports = QStringList { QStringLiteral("9999") };
    c.localPort = 1194;
    QVERIFY(writer.makeStealthOvpn(c));
    // A stealth connection reaches the local port over TCP, so both the "#tcp" and the "#stealth"
    // lines are switched on and only "#udp" stays a comment.
    QCOMPARE(contents(writer.fileName),
             "proto tcp\r\nremote 127.0.0.1 1194\r\n" + MakeOVPNFile::ignoreUnknownOptionLine()
                 + "client\nsocket-flags TCP_NODELAY\nconnect-timeout 10\n#udp fast-io\n" + tail());
}

void TestMakeOVPNFile::secondJobReplacesFirst_data()
{
    QTest::addColumn<bool>("firstRemoved");
    QTest::newRow("first file still there") << false;
    QTest::newRow("first file already removed by the engine") << true;
}

// Every job writes a fresh file and the one before it goes.
void TestMakeOVPNFile::secondJobReplacesFirst()
{
    QFETCH(bool, firstRemoved);
    MakeOVPNFile writer;
    // Much longer than the second template, so any bytes left over from the first job would show
    // in the comparison below.
    ConfigServer c = record(QStringLiteral("udp"), QByteArray(5000, 'x'));
    QVERIFY(writer.makeOvpn(c));
    const QString first = writer.fileName;
    // The file may be gone before the writer gets to remove it, and the next job must succeed all
    // the same.
    if (firstRemoved)
        QVERIFY(QFile::remove(first));
    c.config = "short";
    QVERIFY(writer.makeOvpn(c));
    QVERIFY(writer.fileName != first);
    QVERIFY(!QFile::exists(first));
    QCOMPARE(contents(writer.fileName),
             "remote 10.0.0.1 1194 udp\r\n" + MakeOVPNFile::ignoreUnknownOptionLine() + "short" + tail());
    // Exactly one file may remain in the session folder, so this also counts on the writers of
    // earlier tests having removed theirs.
    QCOMPARE(
        QDir(RuntimeFolder::sessionFolder()).entryList({ QStringLiteral("openvpn-*") }, QDir::Files).size(),
        1);
}

void TestMakeOVPNFile::emptyCertificate()
{
    MakeOVPNFile writer;
    ConfigServer c = record(QStringLiteral("udp"), "client");
    c.cert.clear();
    QVERIFY(writer.makeOvpn(c));
    // Without a certificate the block is still written, with an empty line between its tags, and
    // the key block follows unchanged.
    QVERIFY(contents(writer.fileName)
                .endsWith("client\r\n<cert>\r\n\r\n</cert>\r\n\r\n<key>\r\nKEY\r\n</key>\r\n"));
}

void TestMakeOVPNFile::refusesUnsafeValues_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    // Written as it is, such a host would end the remote line and add a directive of its own to
    // the file, here one that runs a program.
    QTest::newRow("line break in host") << QStringLiteral("10.0.0.1\nup /tmp/x") << QStringLiteral("1194");
    QTest::newRow("blank in host") << QStringLiteral("10.0.0.1 1194 udp\nscript-security")
                                   << QStringLiteral("1194");
    QTest::newRow("control character in host") << QStringLiteral("10.0.0.1\x01") << QStringLiteral("1194");
    QTest::newRow("empty host") << QString() << QStringLiteral("1194");
    QTest::newRow("line break in port") << QStringLiteral("10.0.0.1") << QStringLiteral("1194\nup /tmp/x");
    // Valid ports run from 1 to 65535, and this row and the next try the numbers just outside that
    // range.
    QTest::newRow("port 0") << QStringLiteral("10.0.0.1") << QStringLiteral("0");
    QTest::newRow("port 65536") << QStringLiteral("10.0.0.1") << QStringLiteral("65536");
    QTest::newRow("port not a number") << QStringLiteral("10.0.0.1") << QStringLiteral("80a");
    // 80 would be in range, but a port has to consist of digits alone.
    QTest::newRow("signed port") << QStringLiteral("10.0.0.1") << QStringLiteral("+80");
}

void TestMakeOVPNFile::refusesUnsafeValues()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    MakeOVPNFile writer;
    ConfigServer c = record(QStringLiteral("udp"), "client");
    c.host = host;
    // The port under test comes second, after a good one, so a writer that checked just the first
    // port would fail here.
    c.ports = QStringList { QStringLiteral("1194"), port };
    // Must stand before the call. QtTest also fails the test if the announced warning does not
    // come, so a refusal cannot pass silently.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!writer.makeOvpn(c));
    QVERIFY(!writer.ok);
    QVERIFY(writer.fileName.isEmpty());
}

void TestMakeOVPNFile::refusalEmptiesEarlierFile()
{
    MakeOVPNFile writer;
    ConfigServer c = record(QStringLiteral("udp"), "client");
    QVERIFY(writer.makeOvpn(c));
    QVERIFY(!writer.fileName.isEmpty());
    c.host = QStringLiteral("evil host");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    // Kept before the call because the refusal clears fileName, and the path is needed to see that
    // the earlier file has gone.
    const QString earlier = writer.fileName;
    QVERIFY(!writer.makeOvpn(c));
    QVERIFY(writer.fileName.isEmpty());
    QVERIFY(!QFile::exists(earlier));
    // The stealth file checks its local port as well.
    ConfigServer stealth = record(QStringLiteral("stealth"), "client");
    // The other values are acceptable, so the refusal can only come from the local port.
    stealth.localPort = 0;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!writer.makeStealthOvpn(stealth));
}

void TestMakeOVPNFile::fileIsPrivateAndRemoved()
{
    // Declared outside the block, so the path can still be checked after the writer has been
    // destroyed.
    QString path;
    {
        MakeOVPNFile writer;
        QVERIFY(writer.makeOvpn(record(QStringLiteral("udp"), "client")));
        path = writer.fileName;
        // In this process's private session folder, under its canonical path.
        QCOMPARE(QFileInfo(path).path(), RuntimeFolder::sessionFolder());
        // Equal only if no part of the path is a symbolic link.
        QCOMPARE(QFileInfo(path).canonicalFilePath(), path);
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        QVERIFY(permissions & QFile::ReadOwner);
        // Masks out the owner's rights and expects nothing to be left for the group or for others.
        QCOMPARE(permissions
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // Between jobs the file stays, for the helper to take.
        QVERIFY(QFile::exists(path));
    }
    // The end of the block destroyed the writer, and its file has to go with it.
    QVERIFY(!QFile::exists(path));
}

// OpenVPN on Linux stops at the first unknown directive; the ignore line must let it read on.
void TestMakeOVPNFile::openVpnSkipsWindowsDirectives()
{
    MakeOVPNFile writer;
    // The null device needs no real tunnel interface, and the two noexec lines keep addresses and
    // routes untouched.
    QByteArray templ = "client\ndev null\nifconfig-noexec\nroute-noexec\n";
    // Some directives carry an argument and some do not, and both kinds must be skipped.
    for (const char* directive : { "block-outside-dns", "register-dns", "ip-win32 dynamic", "tap-sleep 1",
                                   "dhcp-renew", "dhcp-release", "show-net-up", "windows-driver wintun" })
        templ += QByteArray(directive) + '\n';
    ConfigServer c = record(QStringLiteral("udp"), templ);
    c.host = QStringLiteral("127.0.0.1");
    QVERIFY(writer.makeOvpn(c));
    QProcess openvpn;
    openvpn.setProcessChannelMode(QProcess::MergedChannels);
    // --verb 0 would hide the parse error; with no CA OpenVPN stops at its option check instead,
    // which proves every line before it was accepted.
    openvpn.start(QStringLiteral("/usr/sbin/openvpn"), { QStringLiteral("--config"), writer.fileName });
    // This is also false when the program cannot be started, so the test needs OpenVPN installed
    // at the path above.
    QVERIFY(openvpn.waitForFinished(10000));
    const QByteArray output = openvpn.readAll();
    QVERIFY2(!output.contains("Options error: Unrecognized option"), output.constData());
    // The check before this one would pass on empty output too. This message shows that OpenVPN
    // ran and got past reading the file.
    QVERIFY2(output.contains("You must define CA file"), output.constData());
}

QTEST_GUILESS_MAIN(TestMakeOVPNFile)
#include "tst_MakeOVPNFile.moc"
