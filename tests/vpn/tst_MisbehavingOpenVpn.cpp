// The engine against the real helper stand-in running OpenVPNs that misbehave: one that opens its
// management port only after a few seconds, one that accepts the connection and never says a word.
// Whatever happens, the run ends, the helper ends that OpenVPN, and no secret file is left.

#include "support/HelperProcess.h"
#include "support/ProcessTable.h"

#include "platform/RuntimeFolder.h"
#include "vpn/ConfigServer.h"
#include "vpn/MakeOVPNFile.h"
#include "vpn/OpenVPNConnectorQt.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Common part of the stand-ins: the management port and password file from OpenVPN's arguments,
// and a mark beside the script that the test can wait for.
const QByteArray kPrelude = R"(#!/usr/bin/python3
import os, signal, socket, sys, time
args = sys.argv[1:]
at = args.index('--management')
port = int(args[at + 2])
here = os.path.dirname(os.path.abspath(__file__))

def mark(what):
    open(os.path.join(here, '%s-%d' % (what, os.getpid())), 'w').close()

def listen():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(('127.0.0.1', port))
    server.listen(1)
    return server
)";

// Takes its time before the management port opens, then speaks as OpenVPN does until told to end.
const QByteArray kLate = kPrelude + R"(
mark('started')
time.sleep(4)
password = open(args[at + 3]).readline().strip()
client, _ = listen().accept()
client.sendall(b'ENTER PASSWORD:')
lines = client.makefile('rb')
if lines.readline().strip().decode() != password:
    sys.exit(1)
client.sendall(b'SUCCESS: password is correct\r\n')
for line in lines:
    if line.strip() == b'signal SIGTERM':
        sys.exit(0)
)";

// Accepts the management connection and stays silent.
const QByteArray kSilent = kPrelude + R"(
server = listen()
client, _ = server.accept()
mark('accepted')
while True:
    signal.pause()
)";

QStringList marks(const QString& folder, const QString& what)
{
    return QDir(folder).entryList({ what + QStringLiteral("-*") }, QDir::Files);
}

} // namespace

class TestMisbehavingOpenVpn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopEndsTheRun_data();
    void stopEndsTheRun();
    void silentInterfaceEndsByItself();

private:
    bool startHelper(HelperProcess* helper, const QString& script);
    QString writeConfig(MakeOVPNFile* writer);
    void checkNothingLeft(const HelperProcess& helper, const QString& script);

    QTemporaryDir dir_;
};

void TestMisbehavingOpenVpn::initTestCase()
{
    if (HelperProcess::binary().isEmpty())
        QSKIP("no helper program in this build");
    if (::geteuid() != 0)
        QSKIP("the helper stand-in runs as root");
    QVERIFY(dir_.isValid());
    for (const auto& script : { std::make_pair("late.py", kLate), std::make_pair("silent.py", kSilent) }) {
        QFile file(dir_.filePath(QString::fromLatin1(script.first)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(script.second), qint64(script.second.size()));
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

bool TestMisbehavingOpenVpn::startHelper(HelperProcess* helper, const QString& script)
{
    return helper->start({ QStringLiteral("--openvpn"), dir_.filePath(script) });
}

QString TestMisbehavingOpenVpn::writeConfig(MakeOVPNFile* writer)
{
    ConfigServer config;
    config.proto = QStringLiteral("udp");
    config.host = QStringLiteral("127.0.0.1");
    config.ports = QStringList { QStringLiteral("1194") };
    config.config = "client\ndev tun\n";
    config.cert = "CERT";
    config.key = "KEY";
    return writer->makeOvpn(config) ? writer->fileName : QString();
}

// No stand-in left running, the helper journalled its end, and no secret file of the run is on the
// client's disk.
void TestMisbehavingOpenVpn::checkNothingLeft(const HelperProcess& helper, const QString& script)
{
    const QStringList requests = helper.journal(QStringLiteral("request"));
    QVERIFY(!requests.isEmpty());
    const QMap<QString, QString> last = HelperProcess::fields(requests.last());
    QCOMPARE(last.value(QStringLiteral("command")), QStringLiteral("6"));
    QCOMPARE(last.value(QStringLiteral("result")), QStringLiteral("1"));
    const QStringList started = helper.journal(QStringLiteral("openvpn-started"));
    QCOMPARE(started.size(), 1);
    const QString pid = HelperProcess::fields(started.first()).value(QStringLiteral("pid"));
    QCOMPARE(
        helper.journal(QStringLiteral("openvpn-exited")).filter(QStringLiteral("pid=%1").arg(pid)).size(), 1);
    // (The helper itself names the script among its own arguments.)
    for (const ProcessEntry& entry : ProcessTable::withArgumentContaining(dir_.filePath(script)))
        QVERIFY2(!entry.arguments.contains(QStringLiteral("--management")),
                 qPrintable(entry.arguments.join(QLatin1Char(' '))));
    QCOMPARE(QDir(RuntimeFolder::sessionFolder())
                 .entryList({ QStringLiteral("openvpn-*"), QStringLiteral("management-*") }, QDir::Files),
             QStringList());
}

void TestMisbehavingOpenVpn::stopEndsTheRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("mark");
    QTest::newRow("management port opens late") << QStringLiteral("late.py") << QStringLiteral("started");
    QTest::newRow("interface accepts and never speaks")
        << QStringLiteral("silent.py") << QStringLiteral("accepted");
}

// A cancel while OpenVPN is still starting, or while its interface is silent: the run ends at once,
// and the helper ends that OpenVPN before the run reports its end.
void TestMisbehavingOpenVpn::stopEndsTheRun()
{
    QFETCH(QString, script);
    QFETCH(QString, mark);
    HelperProcess helper;
    QVERIFY2(startHelper(&helper, script), qPrintable(helper.errorOutput()));
    MakeOVPNFile writer;
    const QString config = writeConfig(&writer);
    QVERIFY(!config.isEmpty());
    OpenVPNConnectorQt connector;
    QSignalSpy disconnected(&connector, &OpenVPNConnectorQt::disconnected);
    QSignalSpy errors(&connector, &OpenVPNConnectorQt::error);
    connector.start(config, QStringLiteral("alice"), QStringLiteral("secret"));
    QTRY_COMPARE_WITH_TIMEOUT(marks(dir_.path(), mark).size(), 1, 15000);
    // The stand-in does not close the interface or end by itself.
    QVERIFY(!connector.isFinished());
    connector.stop();
    QTRY_VERIFY_WITH_TIMEOUT(connector.isFinished(), 20000);
    QTRY_COMPARE(disconnected.count(), 1);
    QCOMPARE(errors.count(), 0);
    checkNothingLeft(helper, script);
    QVERIFY(helper.stop());
}

// A silent interface, and nobody cancels: the handshake limit ends the run with error 1.
void TestMisbehavingOpenVpn::silentInterfaceEndsByItself()
{
    HelperProcess helper;
    QVERIFY2(startHelper(&helper, QStringLiteral("silent.py")), qPrintable(helper.errorOutput()));
    MakeOVPNFile writer;
    const QString config = writeConfig(&writer);
    OpenVPNConnectorQt connector;
    QSignalSpy disconnected(&connector, &OpenVPNConnectorQt::disconnected);
    QSignalSpy errors(&connector, &OpenVPNConnectorQt::error);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not answer within")));
    connector.start(config, QStringLiteral("alice"), QStringLiteral("secret"));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 40000);
    QCOMPARE(errors.first().first().toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(connector.isFinished(), 20000);
    checkNothingLeft(helper, QStringLiteral("silent.py"));
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(helper.stop());
}

QTEST_GUILESS_MAIN(TestMisbehavingOpenVpn)
#include "tst_MisbehavingOpenVpn.moc"
