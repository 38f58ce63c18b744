// The helper's configuration policy, in process: what a client configuration needs passes, every
// other OpenVPN option is refused in every disguise OpenVPN itself reads, and so are unsafe arguments
// of the options that pass. The option list is OpenVPN's own, read from the installed program and
// its manual page at test time, so a newer OpenVPN cannot widen what passes unnoticed.

#include "helper/ConfigPolicy.h"
#include "support/VpnClientTemplate.h"
#include "vpn/MakeOVPNFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString openvpn = QStringLiteral("/usr/sbin/openvpn");
const QString manual = QStringLiteral("/usr/share/man/man8/openvpn.8.gz");

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return process.readAll();
}

// Every option name that OpenVPN's --help and its manual page mention ("--name"; the manual
// writes "\-\-name\-part").
QStringList openVpnOptions()
{
    QString text = QString::fromUtf8(run(openvpn, { QStringLiteral("--help") }));
    text += QString::fromUtf8(run(QStringLiteral("gzip"), { QStringLiteral("-dc"), manual }))
                .replace(QLatin1String("\\-"), QLatin1String("-"));
    QStringList names;
    static const QRegularExpression option(QStringLiteral("--([a-z0-9]+(?:-[a-z0-9]+)*)"));
    auto it = option.globalMatch(text);
    while (it.hasNext())
        names << it.next().captured(1);
    names.removeDuplicates();
    names.sort();
    return names;
}

// The service's own kind of template, Windows-oriented, with the transport lines switched on.
QByteArray serviceTemplate()
{
    return "ignore-unknown-option block-outside-dns register-dns ip-win32 route-method tap-sleep dhcp-renew "
           "dhcp-release show-net-up windows-driver\r\n"
           "client\r\ndev tun\r\nproto udp\r\nremote 127.0.0.1 1194\r\nremote 127.0.0.2 443 tcp\r\n"
           "remote-random\r\nresolv-retry infinite\r\nnobind\r\npersist-key\r\npersist-tun\r\n"
           "remote-cert-tls server\r\nverify-x509-name \"C=KG, O=Example, CN=server\" subject\r\n"
           "cipher AES-256-CBC\r\ndata-ciphers AES-256-GCM:AES-128-GCM:CHACHA20-POLY1305:AES-256-CBC\r\n"
           "auth SHA512\r\ntls-cipher "
           "TLS-ECDHE-RSA-WITH-AES-256-GCM-SHA384:TLS-DHE-RSA-WITH-AES-256-CBC-SHA256\r\n"
           "tls-version-min 1.2\r\ncomp-lzo no\r\nverb 3\r\nmute 20\r\nauth-user-pass\r\nauth-nocache\r\n"
           "auth-retry interact\r\ntun-mtu 1500\r\nmssfix 1450\r\nfragment 1400\r\nreneg-sec 0\r\n"
           "key-direction 1\r\nroute-delay 2\r\nredirect-gateway def1 bypass-dhcp\r\ndhcp-option DNS "
           "10.8.0.1\r\n"
           "dhcp-option DOMAIN example.net\r\nroute 192.168.0.0 255.255.0.0 "
           "net_gateway\r\npull\r\ntls-client\r\n"
           "explicit-exit-notify 2\r\nsndbuf 393216\r\nrcvbuf 393216\r\nping 10\r\nping-restart 60\r\n"
           "connect-retry 2 30\r\nconnect-timeout 10\r\nserver-poll-timeout 4\r\nfloat\r\nfast-io\r\n"
           "socket-flags TCP_NODELAY\r\nsetenv CLIENT_CERT 0\r\nblock-outside-dns\r\nregister-dns\r\n"
           "ip-win32 dynamic 0 3600\r\nroute-method exe\r\ntap-sleep 1\r\ndhcp-renew\r\ndhcp-release\r\n"
           "show-net-up\r\nwindows-driver wintun\r\n# a comment\r\n; another\r\n\r\n"
           "<ca>\r\n-----BEGIN CERTIFICATE-----\r\nup /tmp/evil.sh\r\n-----END CERTIFICATE-----\r\n</ca>\r\n"
           "<tls-auth>\r\n-----BEGIN OpenVPN Static key V1-----\r\n-----END OpenVPN Static key V1-----\r\n"
           "</tls-auth>\r\n";
}

ConfigServer server(const QString& proto)
{
    ConfigServer config;
    config.proto = proto;
    config.host = QStringLiteral("203.0.113.7");
    config.ports = QStringList { QStringLiteral("1194"), QStringLiteral("443") };
    config.localPort = 1194;
    config.cert = "-----BEGIN CERTIFICATE-----\nCERT\n-----END CERTIFICATE-----";
    config.key = "-----BEGIN PRIVATE KEY-----\nKEY\n-----END PRIVATE KEY-----";
    config.config = VpnClientTemplate::make("-----BEGIN CERTIFICATE-----\nCA\n-----END CERTIFICATE-----");
    return config;
}

QStringList words(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConfigPolicy : public QObject
{
    Q_OBJECT

    QStringList options_;

private slots:
    void initTestCase();
    void everyOtherOpenVpnOptionIsRefused_data();
    void everyOtherOpenVpnOptionIsRefused();
    void allowedDirectivesAreOpenVpnOptions();
    void clientConfigurations_data();
    void clientConfigurations();
    void openVpnReadsTheServiceTemplate();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void lineSplitting_data();
    void lineSplitting();
};

void TestConfigPolicy::initTestCase()
{
    QVERIFY2(QFile::exists(openvpn), "OpenVPN is part of this system's setup");
    options_ = openVpnOptions();
    // Both sources were read: options only --help names, and options only the manual names.
    QVERIFY(options_.contains(QStringLiteral("memstats")));
    QVERIFY(options_.contains(QStringLiteral("block-outside-dns")));
    QVERIFY(options_.contains(QStringLiteral("show-pkcs11-ids")));
    QVERIFY(options_.size() > 250);
}

// Each form puts the option's name on a line of its own; %1 is the name. The refusal must name the
// option and the line it is on.
void TestConfigPolicy::everyOtherOpenVpnOptionIsRefused_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("line");
    QTest::newRow("a config line") << QStringLiteral("client\n%1\n") << 2;
    QTest::newRow("leading dashes") << QStringLiteral("client\n--%1\n") << 2;
    QTest::newRow("name in quotes") << QStringLiteral("client\n\"%1\"\n") << 2;
    QTest::newRow("inside <connection>")
        << QStringLiteral("client\n<connection>\nremote 127.0.0.1 1194\n%1\n</connection>\n") << 4;
    QTest::newRow("behind setenv opt") << QStringLiteral("client\nsetenv opt %1\n") << 2;
}

void TestConfigPolicy::everyOtherOpenVpnOptionIsRefused()
{
    QFETCH(QString, form);
    QFETCH(int, line);
    const QStringList allowed = ConfigPolicy::allowedDirectives();
    QStringList notRefused;
    for (const QString& name : qAsConst(options_)) {
        if (allowed.contains(name))
            continue;
        const QString why = ConfigPolicy::problem(form.arg(name).toUtf8());
        if (!why.contains(QStringLiteral("'%1'").arg(name))
            || !why.contains(QStringLiteral("(line %1)").arg(line)))
            notRefused << QStringLiteral("%1: \"%2\"").arg(name, why);
    }
    QVERIFY2(notRefused.isEmpty(), qPrintable(notRefused.join(QLatin1Char('\n'))));
}

// A typing error in the list would pass nothing or something else; every name is OpenVPN's.
void TestConfigPolicy::allowedDirectivesAreOpenVpnOptions()
{
    for (const QString& name : ConfigPolicy::allowedDirectives())
        QVERIFY2(options_.contains(name), qPrintable(name));
}

// What the client's own writer produces from the service's template passes as it stands.
void TestConfigPolicy::clientConfigurations_data()
{
    QTest::addColumn<QString>("proto");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("stealth") << QStringLiteral("stealth");
}

void TestConfigPolicy::clientConfigurations()
{
    QFETCH(QString, proto);
    MakeOVPNFile writer;
    const bool written = proto == QLatin1String("stealth")
        ? writer.makeStealthOvpn(server(QStringLiteral("tcp")))
        : writer.makeOvpn(server(proto));
    QVERIFY(written);
    const QByteArray config = fileContent(writer.fileName);
    QVERIFY(config.contains("remote "));
    QCOMPARE(ConfigPolicy::problem(config), QString());
}

// The sample template is one OpenVPN itself reads without complaint about any line. "--mode server"
// after it makes OpenVPN stop at its final option check, before it opens a device or a socket.
void TestConfigPolicy::openVpnReadsTheServiceTemplate()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("service.ovpn"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(serviceTemplate());
    file.close();
    const QByteArray output
        = run(openvpn,
              { QStringLiteral("--config"), path, QStringLiteral("--verb"), QStringLiteral("1"),
                QStringLiteral("--mode"), QStringLiteral("server") });
    // Windows-only lines are skipped with a warning, as the ignore-unknown-option line asks.
    QVERIFY2(!output.contains("Options error: Unrecognized option"), output.constData());
    QVERIFY2(output.contains("cannot be used with --mode server"), output.constData());
}

void TestConfigPolicy::accepted_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("service template") << serviceTemplate();
    QTest::newRow("test template") << VpnClientTemplate::make("CA");
    QTest::newRow("host names") << QByteArray("remote vpn-1.example.net 1194\nremote de.example.net\n");
    QTest::newRow("connection blocks") << QByteArray(
        "client\n<connection>\nremote 203.0.113.7 1194 udp\n</connection>\n"
        "<connection>\nremote 203.0.113.7 443\nproto tcp-client\nconnect-timeout 5\n</connection>\n");
    QTest::newRow("inline marker before its block")
        << QByteArray("ca [inline]\ntls-auth [inline] 1\n<ca>\nC\n</ca>\n<tls-auth>\nK\n</tls-auth>\n");
    QTest::newRow("setenv opt with an allowed directive") << QByteArray("setenv opt block-outside-dns\n");
    QTest::newRow("leading dashes and quotes")
        << QByteArray("--client\n\"dev\" 'null'\n--remote \"::1\" 1194\n");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "client\n");
    QTest::newRow("inline auth-user-pass")
        << QByteArray("auth-user-pass\n<auth-user-pass>\nu\np\n</auth-user-pass>\n");
    // OpenVPN ends a block only at its own closing tag, in its own case: the rest is content.
    QTest::newRow("other case inside a block") << QByteArray("<ca>\n</CA>\nup /tmp/evil.sh\n</ca>\n");
    QTest::newRow("closing tag with text after it") << QByteArray("<ca>\nC\n</ca>   trailing\nclient\n");
    QTest::newRow("comment after a value") << QByteArray("verb 3 # quieter\nmute 10 ; and this\n");
    QTest::newRow("numbers at their limits") << QByteArray("verb 11\nport 65535\nport 1\ntap-sleep 255\n");
}

void TestConfigPolicy::accepted()
{
    QFETCH(QByteArray, config);
    QCOMPARE(ConfigPolicy::problem(config), QString());
}

// The refusal must say which directive (or block) on which line.
void TestConfigPolicy::refused_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("reason");
    auto row = [](const char* name, const QByteArray& config, const char* reason) {
        QTest::newRow(name) << config << QString::fromUtf8(reason);
    };
    // Attacks shown on the earlier refused list, and their relatives.
    row("show-pkcs11-ids loads a library", "client\nshow-pkcs11-ids /home/u/lib.so\n",
        "directive 'show-pkcs11-ids' is not allowed (line 2)");
    row("memstats writes a file", "client\nmemstats /etc/shadow\n",
        "directive 'memstats' is not allowed (line 2)");
    row("pkcs11-providers", "pkcs11-providers /home/u/p11.so\n",
        "directive 'pkcs11-providers' is not allowed (line 1)");
    row("pkcs11-id", "pkcs11-id x\n", "'pkcs11-id' is not allowed (line 1)");
    row("providers", "providers legacy default\n", "'providers' is not allowed (line 1)");
    row("engine", "engine dynamic\n", "'engine' is not allowed (line 1)");
    row("plugin", "plugin /tmp/evil.so\n", "'plugin' is not allowed (line 1)");
    row("up", "up /tmp/evil.sh\n", "'up' is not allowed (line 1)");
    row("dns-updown of a newer OpenVPN", "dns-updown /tmp/evil.sh\n", "'dns-updown' is not allowed (line 1)");
    row("log", "log /etc/passwd\n", "'log' is not allowed (line 1)");
    row("status", "status /etc/passwd 1\n", "'status' is not allowed (line 1)");
    row("config", "config /tmp/other.ovpn\n", "'config' is not allowed (line 1)");
    row("cd", "cd /tmp\n", "'cd' is not allowed (line 1)");
    row("management", "management 0.0.0.0 7505\n", "'management' is not allowed (line 1)");
    row("user", "user nobody\n", "'user' is not allowed (line 1)");
    row("http-proxy", "http-proxy proxy.example 8080 /root/secret\n", "'http-proxy' is not allowed (line 1)");
    row("upper case", "UP /tmp/evil.sh\n", "'UP' is not allowed (line 1)");
    row("dashes glued to a block", "--<up>\n#!/bin/sh\n</up>\n", "inline block <up> is not allowed (line 1)");
    row("setenv opt twice", "setenv opt setenv opt up /x\n", "'up' is not allowed (line 1)");
    row("setenv opt with dashes", "setenv opt --verb 3\n", "'--verb' is not allowed (line 1)");
    // Allowed directives with unsafe arguments.
    row("ca from a file", "ca /etc/ssl/ca.pem\n", "'ca' does not accept '/etc/ssl/ca.pem'");
    row("cert from a file", "cert /root/c.pem\n", "'cert' does not accept '/root/c.pem'");
    row("key from a file", "key /root/k.pem\n", "'key' does not accept");
    row("tls-auth from a file", "tls-auth /etc/ta.key 1\n", "'tls-auth' does not accept '/etc/ta.key'");
    row("tls-crypt from a file", "tls-crypt ta.key\n", "'tls-crypt' does not accept 'ta.key'");
    row("tls-crypt-v2 from a file", "tls-crypt-v2 /k\n", "'tls-crypt-v2' does not accept '/k'");
    row("auth-user-pass from a file", "auth-user-pass /root/secret\n",
        "'auth-user-pass' takes 0 arguments, not 1");
    row("auth-user-pass marker", "auth-user-pass [inline]\n", "'auth-user-pass' takes 0 arguments, not 1");
    row("marker without its block", "ca [inline]\n", "'ca' says [inline] but no <ca> block follows (line 1)");
    row("marker after its block", "<ca>\nC\n</ca>\nca [inline]\n", "no <ca> block follows (line 4)");
    row("marker inside <connection>, block outside",
        "<connection>\nremote h 1\ntls-auth [inline]\n</connection>\n<tls-auth>\nK\n</tls-auth>\n",
        "'tls-auth' says [inline] but no <tls-auth> block follows (line 3)");
    row("remote host with a slash", "remote /tmp/x 1194\n", "'remote' does not accept '/tmp/x' (line 1)");
    row("remote host as an option", "remote --up 1194\n", "'remote' does not accept '--up'");
    row("remote with a server protocol", "remote h 1194 tcp-server\n",
        "'remote' does not accept 'tcp-server'");
    row("remote with too much", "remote h 1194 udp extra\n", "'remote' takes 1 to 3 arguments, not 4");
    row("port 0", "port 0\n", "'port' does not accept '0'");
    row("port 65536", "port 65536\n", "'port' does not accept '65536'");
    row("verb 12", "verb 12\n", "'verb' does not accept '12'");
    row("negative number", "mute -1\n", "'mute' does not accept '-1'");
    row("dev node", "dev /dev/net/tun\n", "'dev' does not accept '/dev/net/tun'");
    row("script-security 2", "script-security 2\n", "'script-security' does not accept '2'");
    row("dhcp-option with a URL", "dhcp-option PROXY_AUTO_CONFIG_URL http://x/y\n",
        "'dhcp-option' does not accept 'PROXY_AUTO_CONFIG_URL'");
    row("dhcp-option with a path", "dhcp-option DNS /etc/hosts\n",
        "'dhcp-option' does not accept '/etc/hosts'");
    row("route with a path", "route 10.0.0.0 255.0.0.0 /x\n", "'route' does not accept '/x'");
    row("cipher with a path", "cipher ../../x\n", "'cipher' does not accept '../../x'");
    row("remote-cert-tls client", "remote-cert-tls client\n", "'remote-cert-tls' does not accept 'client'");
    row("text with a control byte", "verify-x509-name \"a\tb\"\n", "'verify-x509-name' does not accept");
    row("setenv of a loader variable", "setenv LD_PRELOAD /tmp/evil.so\n", "'setenv' is allowed only as");
    row("setenv of the program path", "setenv PATH /tmp\n", "'setenv' is allowed only as");
    row("setenv CLIENT_CERT with a path", "setenv CLIENT_CERT /x\n", "'setenv' is allowed only as");
    row("setenv opt with a file", "setenv opt ca /root/ca.pem\n", "'ca' does not accept '/root/ca.pem'");
    row("ignore-unknown-option naming a script", "ignore-unknown-option block-outside-dns up\n",
        "'ignore-unknown-option' names 'up', which is not an allowed directive (line 1)");
    row("ignore-unknown-option naming a Windows program folder", "ignore-unknown-option win-sys\n",
        "names 'win-sys'");
    row("ignore-unknown-option naming nothing", "ignore-unknown-option\n", "names no directive");
    // The way OpenVPN reads the file.
    row("inside <connection>", "client\n<connection>\nremote h 1\nup /tmp/evil.sh\n</connection>\n",
        "'up' is not allowed (line 4)");
    row("<connection> inside <connection>", "<connection>\n<connection>\nremote h 1\n</connection>\n",
        "inline block <connection> is not allowed (line 2)");
    // The <connection> block ends at the first </connection> line, whatever it is inside of.
    row("block in <connection> hides its end",
        "<connection>\n<ca>\n</connection>\nup /tmp/evil.sh\n</ca>\n</connection>\n",
        "inline block <ca> is not closed (line 2)");
    row("inline up", "<up>\n#!/bin/sh\n</up>\n", "inline block <up> is not allowed (line 1)");
    row("inline block in another case", "<CA>\nC\n</CA>\n", "inline block <CA> is not allowed (line 1)");
    row("unclosed inline block", "client\n<ca>\nAAA\n", "inline block <ca> is not closed (line 2)");
    row("text after a tag", "<ca> x\nA\n</ca>\n", "'<ca>' is not allowed (line 1)");
    row("unclosed quote", "remote \"1.2.3.4\n", "a quote is left open or a backslash is misplaced (line 1)");
    row("escaped name", "\\up /tmp/evil.sh\n", "a backslash is misplaced (line 1)");
    row("byte order mark later on", "client\n\xEF\xBB\xBFup /x\n", "is not allowed (line 2)");
    row("NUL byte", QByteArray("client\nremote 1.2.3.4\n\0up /x\n", 29),
        "the configuration holds a NUL byte");
    row("long line hides a directive", "client\n#" + QByteArray(250, 'a') + "up /tmp/evil.sh\n",
        "line too long (line 2)");
}

void TestConfigPolicy::refused()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, reason);
    const QString why = ConfigPolicy::problem(config);
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestConfigPolicy::lineSplitting_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("complete");
    const QStringList none;
    QTest::newRow("blanks") << QByteArray(" \tremote  h\t1194 \r\n") << words({ "remote", "h", "1194" })
                            << true;
    QTest::newRow("double quotes") << QByteArray("a \"b c\" d") << words({ "a", "b c", "d" }) << true;
    QTest::newRow("single quotes keep backslashes")
        << QByteArray("a 'b\\c'") << words({ "a", "b\\c" }) << true;
    QTest::newRow("escaped blank and quote")
        << QByteArray("a b\\ c \\\"d") << words({ "a", "b c", "\"d" }) << true;
    QTest::newRow("quote inside a word") << QByteArray("a\"b") << words({ "a\"b" }) << true;
    QTest::newRow("quote ends a word") << QByteArray("\"up\"/x") << words({ "up", "/x" }) << true;
    QTest::newRow("comment at a word start") << QByteArray("a #b\nc") << words({ "a" }) << true;
    QTest::newRow("comment sign inside a word") << QByteArray("a#b") << words({ "a#b" }) << true;
    QTest::newRow("escaped comment sign still a comment") << QByteArray("a \\#b") << words({ "a" }) << true;
    QTest::newRow("NUL ends the line") << QByteArray("a b\0c", 5) << words({ "a", "b" }) << true;
    QTest::newRow("open quote") << QByteArray("a \"b") << words({ "a" }) << false;
    QTest::newRow("backslash before a letter") << QByteArray("a\\b") << none << false;
    QTest::newRow("backslash at the end") << QByteArray("a\\") << QStringList {} << false;
}

void TestConfigPolicy::lineSplitting()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, words);
    QFETCH(bool, complete);
    bool whole = !complete;
    const QStringList result = ConfigPolicy::words(line, &whole);
    QCOMPARE(whole, complete);
    if (complete)
        QCOMPARE(result, words);
}

QTEST_GUILESS_MAIN(TestConfigPolicy)
#include "tst_ConfigPolicy.moc"
