/*
 * Checks how ping output becomes a reply time, and which arguments and environment ping is given.
 * The tests start no ping: output comes from recorded files or literal bytes, and each row pairs
 * it with an optional number. An empty optional means that no reading was found, which differs
 * from 0.0, the result for a time field whose number cannot be read.
 */
#include "platform/Ping.h"

#include <QFile>
#include <QTest>
#include <QTextCodec>

#include <optional>

// Lets QTest store the optional in a data column; it has to stand at global scope, ahead of the
// first addColumn that uses the type.
Q_DECLARE_METATYPE(std::optional<double>)

class TestPing : public QObject
{
    Q_OBJECT
private slots:
    void replyTime_data();
    void replyTime();
    void arguments_data();
    void arguments();
    void environmentIsUntranslated();
};

namespace {

// Returns the raw bytes, since the console encoding is part of what is tested. A missing file
// stops the program: read as empty output, it would let the rows that expect no reading pass
// unnoticed.
QByteArray recorded(const char* name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA "/ping/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QByteArray cp866(const QString& text)
{
    return QTextCodec::codecForName("CP866")->fromUnicode(text);
}

} // namespace

void TestPing::replyTime_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;

    // iputils on Debian 12 (recorded; the unreachable and loss cases in a private network namespace).
    QTest::newRow("linux loopback, sub-millisecond")
        << recorded("linux-loopback.txt") << std::optional(0.042);
    // A lost echo does not spoil the whole output; the reply that did arrive still gives the time.
    QTest::newRow("linux first echo lost") << recorded("linux-first-lost.txt") << std::optional(45.9);
    QTest::newRow("linux 100% loss") << recorded("linux-loss.txt") << none;
    QTest::newRow("linux host unreachable") << recorded("linux-unreachable.txt") << none;
    QTest::newRow("linux unknown host (stdout empty)") << QByteArray() << none;
    QTest::newRow("linux whole milliseconds")
        << QByteArray("64 bytes from 10.0.0.1: icmp_seq=1 ttl=57 time=123 ms\n") << std::optional(123.0);
    // Has an equals sign and the unit, yet is no reply, so none of its four numbers may be taken.
    QTest::newRow("linux summary line only")
        << QByteArray("rtt min/avg/max/mdev = 0.055/0.076/0.098/0.021 ms\n") << none;
    // Here "time" comes with a unit but without an equals sign; 1022 is the length of the run, not
    // a reply time.
    QTest::newRow("linux statistics line only")
        << QByteArray("2 packets transmitted, 2 received, 0% packet loss, time 1022ms\n") << none;

    // Windows ping, as its console prints it.
    QTest::newRow("windows english") << recorded("windows-english.txt") << std::optional(45.0);
    // Windows prints "time<1ms" for such replies, which holds no exact number to return.
    QTest::newRow("windows below 1 ms") << recorded("windows-below-1ms.txt") << none;
    QTest::newRow("windows russian (CP866)") << recorded("windows-russian-cp866.txt") << std::optional(45.0);
    // Both the keyword and the unit are Cyrillic in CP866, and the earlier "=32" must not be
    // mistaken for the time.
    QTest::newRow("windows russian, one line")
        << cp866(QStringLiteral("Ответ от 10.0.0.1: число байт=32 время=45мс TTL=57")) << std::optional(45.0);
    QTest::newRow("windows timeout") << recorded("windows-timeout.txt") << none;
    // The unit is found in any case but removed only in lower case, so "12MS" reads as no number.
    QTest::newRow("unit in capitals")
        << QByteArray("Reply: bytes=32 TIME=12MS TTL=57\r\n") << std::optional(0.0);

    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe garbage\n\n== =\n") << none;
    // The field is there but its text is no number, so the result is 0.0 and not an empty
    // optional.
    QTest::newRow("time that is not a number")
        << QByteArray("Reply: time=fastms TTL=1\n") << std::optional(0.0);
    QTest::newRow("empty time") << QByteArray("Reply: time= ms\n") << std::optional(0.0);
    QTest::newRow("unit without a reading") << QByteArray("ms ms\n") << none;
}

void TestPing::replyTime()
{
    QFETCH(QByteArray, output);
    QFETCH(std::optional<double>, expected);

    const std::optional<double> time = Ping::replyTime(output);
    // Compared first because a mismatch ends the test here, so time holds a value whenever it is
    // dereferenced below.
    QCOMPARE(time.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*time, *expected);
}

void TestPing::arguments_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QStringList>("expected");

    // The wait is given in milliseconds but passed on in seconds with three decimals: 300 becomes
    // "0.300". The "--" ends the options, so a host that starts with a dash is still read as a
    // host.
    QTest::newRow("quick") << QStringLiteral("10.0.0.1") << 300
                           << QStringList { QStringLiteral("-n"),      QStringLiteral("-c"),
                                            QStringLiteral("2"),       QStringLiteral("-W"),
                                            QStringLiteral("0.300"),   QStringLiteral("--"),
                                            QStringLiteral("10.0.0.1") };
    QTest::newRow("slow") << QStringLiteral("vpn.example") << 2000
                          << QStringList { QStringLiteral("-n"),         QStringLiteral("-c"),
                                           QStringLiteral("2"),          QStringLiteral("-W"),
                                           QStringLiteral("2.000"),      QStringLiteral("--"),
                                           QStringLiteral("vpn.example") };
}

void TestPing::arguments()
{
    QFETCH(QString, host);
    QFETCH(int, waitMs);
    QFETCH(QStringList, expected);

    QCOMPARE(Ping::arguments(host, waitMs), expected);
}

void TestPing::environmentIsUntranslated()
{
    // Both are set because LANGUAGE outranks LC_ALL when gettext picks a translation; replacing
    // LC_ALL alone could leave the output in Russian.
    qputenv("LANGUAGE", "ru");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    const QProcessEnvironment env = Ping::environment();
    QVERIFY(!env.contains(QStringLiteral("LANGUAGE")));
    QCOMPARE(env.value(QStringLiteral("LC_ALL")), QStringLiteral("C.UTF-8"));
    // HOME stands for the rest of the environment, which must pass through unchanged.
    QCOMPARE(env.value(QStringLiteral("HOME")), qEnvironmentVariable("HOME"));
}

QTEST_GUILESS_MAIN(TestPing)
#include "tst_Ping.moc"
