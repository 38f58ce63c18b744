/*
 * Checks the bytes of the records sent to the helper and of its replies, without any helper or
 * socket. The request tests build a record of 32009 bytes, compare its bytes with values worked
 * out here, and then decode it, so a mistake shared by encoder and decoder still shows. Input that
 * does not fit must give an empty record, and the test row ends there. The malformed records are
 * mostly good ones with a few bytes changed, and decode() has to refuse them. Replies go from five
 * raw bytes to fields and back.
 */
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Reads the first four bytes as little-endian whatever the host's own order is. The record must
// hold at least four bytes, so the tests compare its size first.
quint32 commandOf(const QByteArray& record)
{
    return qFromLittleEndian<quint32>(record.constData());
}

// Builds the expected text by hand, low byte first, so the check does not lean on the encoder
// under test. A character beyond the 16-bit range is two QChars and gives four bytes: U+1F600
// becomes 3D D8 00 DE.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Every byte from the offset to the end is zero.
bool zeroFrom(const QByteArray& record, int offset, int end = HelperRequest::size)
{
    // The end is exclusive. With the longest address list the range is 32002 to 32004, so just the
    // two terminator bytes are looked at.
    for (int i = offset; i < end; ++i) {
        if (record.at(i) != 0)
            return false;
    }
    return true;
}

// Bit i of the number stands for the option byte at 32004 + i. For example 17 (1 + 16) switches on
// killConnect and blockDNS and leaves the three between them off.
FirewallOptions options(int bits)
{
    FirewallOptions o;
    o.killConnect = bits & 1;
    o.iPv6LeakProtect = bits & 2;
    o.allowLocalDevices = bits & 4;
    o.changeTimezone = bits & 8;
    o.blockDNS = bits & 16;
    return o;
}

} // namespace

class TestHelperRequest : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("launch");
        QTest::addColumn<bool>("fits");
        const QString line = QStringLiteral("/opt/vantrel/openvpn/openvpn --config \"/tmp/Vantrel.x1\" "
                                            "--management 127.0.0.1 41234 --management-query-passwords");
        QTest::newRow("openvpn line") << line << false << true;
        QTest::newRow("launch flag 1") << QStringLiteral("prog arg") << true << true;
        QTest::newRow("empty") << QString() << false << true;
        QTest::newRow("non-latin") << QStringLiteral("/home/j\u00fcrgen/\u65e5\u672c/openvpn \U0001F600")
                                   << false << true;
        // The exact limit: the text starts at 5 and takes 32002 bytes, and the terminator fills
        // 32007 and 32008, the last two of the record. With 16002 units there is no room left for
        // it.
        QTest::newRow("16001 units") << QString(16001, QLatin1Char('a')) << false << true;
        QTest::newRow("16002 units") << QString(16002, QLatin1Char('a')) << false << false;
        // The text ends at its first NUL when decoded, so this line would arrive as "a". It is
        // refused rather than cut.
        QTest::newRow("embedded NUL")
            << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false << false;
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, launch);
        QFETCH(bool, fits);
        const QByteArray record = HelperRequest::startProgram(text, launch);
        if (!fits) {
            QVERIFY(record.isEmpty());
            return;
        }
        QCOMPARE(record.size(), 32009);
        QCOMPARE(commandOf(record), 0u);
        QCOMPARE(int(record.at(4)), launch ? 1 : 0);
        const QByteArray encoded = utf16le(text);
        QCOMPARE(record.mid(5, encoded.size()), encoded);
        // Covers the terminator as well as the padding. For 16001 units just the two terminator
        // bytes remain to be checked.
        QVERIFY(zeroFrom(record, 5 + encoded.size()));

        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        QCOMPARE(decoded->command, HelperRequest::StartProgram);
        QCOMPARE(decoded->launchFlag, launch);
        QCOMPARE(decoded->commandLine, text);
    }

    void addresses_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("fits");
        const QString list = QStringLiteral("127.0.0.1;10.1.2.3;2001:db8::1");
        QTest::newRow("enable, all off") << 1 << list << 0 << true;
        QTest::newRow("enable, all on") << 1 << list << 31 << true;
        // This row and the next set opposite bits, 17 and 14, so each option is seen both on and
        // off, and two options that changed places across the rows would be noticed.
        QTest::newRow("update, kill+dns") << 3 << list << (1 | 16) << true;
        QTest::newRow("update, ipv6+local+tz") << 3 << list << (2 | 4 | 8) << true;
        QTest::newRow("empty list") << 1 << QString() << 1 << true;
        QTest::newRow("15999 units") << 3 << QString(15999, QLatin1Char('1')) << 31 << true;
        QTest::newRow("16000 units") << 3 << QString(16000, QLatin1Char('1')) << 31 << false;
        // Command 2 is valid without a payload, as bare_data() shows, so the refusal here comes
        // from firewall() being asked for it.
        QTest::newRow("bare command is not a firewall request") << 2 << list << 0 << false;
    }
    void addresses()
    {
        QFETCH(int, command);
        QFETCH(QString, list);
        QFETCH(int, bits);
        QFETCH(bool, fits);
        const QByteArray record
            = HelperRequest::firewall(static_cast<HelperRequest::Command>(command), list, options(bits));
        if (!fits) {
            QVERIFY(record.isEmpty());
            return;
        }
        QCOMPARE(record.size(), 32009);
        QCOMPARE(commandOf(record), quint32(command));
        const QByteArray encoded = utf16le(list);
        QCOMPARE(record.mid(4, encoded.size()), encoded);
        // The terminator always lies before the option bytes.
        QVERIFY(4 + encoded.size() + 2 <= 32004);
        // From the end of the list up to the option bytes everything is zero, and the terminator
        // is part of that stretch.
        QVERIFY(zeroFrom(record, 4 + encoded.size(), 32004));
        // Each option takes a whole byte holding 0 or 1, and the fifth, at 32008, is the last byte
        // of the record. Bits 17 must give 1, 0, 0, 0, 1.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int(record.at(32004 + i)), (bits >> i) & 1);

        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        QCOMPARE(int(decoded->command), command);
        QCOMPARE(decoded->addresses, list);
        QVERIFY(decoded->options == options(bits));
    }

    void longestAddressListEndsAt32003()
    {
        const QByteArray record
            = HelperRequest::firewall(HelperRequest::EnableFirewall, QString(15999, QLatin1Char('9')), {});
        // Last code unit at 32000..32001, its terminator at 32002..32003.
        QCOMPARE(record.at(32000), '9');
        QCOMPARE(record.at(32001), '\0');
        QCOMPARE(record.at(32002), '\0');
        QCOMPARE(record.at(32003), '\0');
        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        // The decoder must take the full length and stop at the terminator, without running into
        // the option bytes right behind it.
        QCOMPARE(decoded->addresses.size(), 15999);
    }

    void timezone_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("fits");
        QTest::newRow("set zone") << false << QStringLiteral("Europe/Berlin") << true;
        QTest::newRow("restore, empty zone") << true << QString() << true;
        QTest::newRow("non-ascii") << false << QStringLiteral("Am\u00e9rica/S\u00e3o") << true;
        // The zone is stored as UTF-8 with a one-byte terminator, so 5 + 32003 + 1 = 32009 fills
        // the record exactly. The limit counts bytes, not characters.
        QTest::newRow("32003 bytes") << false << QString(32003, QLatin1Char('z')) << true;
        QTest::newRow("32004 bytes") << false << QString(32004, QLatin1Char('z')) << false;
        // 16002 two-byte characters: few code units, too many UTF-8 bytes.
        QTest::newRow("32004 bytes of 2-byte chars") << false << QString(16002, QChar(0xe9)) << false;
        QTest::newRow("embedded NUL") << false << QStringLiteral("A") + QChar(0) << false;
    }
    void timezone()
    {
        QFETCH(bool, restore);
        QFETCH(QString, zone);
        QFETCH(bool, fits);
        const QByteArray record = HelperRequest::timezone(restore, zone);
        if (!fits) {
            QVERIFY(record.isEmpty());
            return;
        }
        QCOMPARE(record.size(), 32009);
        QCOMPARE(commandOf(record), 8u);
        QCOMPARE(int(record.at(4)), restore ? 1 : 0);
        const QByteArray utf8 = zone.toUtf8();
        QCOMPARE(record.mid(5, utf8.size()), utf8);
        // The zone's terminator is a single zero byte, so at the limit of 32003 bytes this looks
        // at index 32008 alone.
        QVERIFY(zeroFrom(record, 5 + utf8.size()));

        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        QCOMPARE(decoded->command, HelperRequest::ChangeTimezone);
        QCOMPARE(decoded->restore, restore);
        QCOMPARE(decoded->zone, zone);
    }

    void bare_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("valid");
        QTest::newRow("2") << 2 << true;
        QTest::newRow("5") << 5 << true;
        QTest::newRow("6") << 6 << true;
        QTest::newRow("7") << 7 << true;
        QTest::newRow("4 is never sent") << 4 << false;
        QTest::newRow("1 needs a payload") << 1 << false;
        QTest::newRow("8 needs a payload") << 8 << false;
    }
    void bare()
    {
        QFETCH(int, command);
        QFETCH(bool, valid);
        // The cast lets through numbers that must not be sent this way, so bare() has to check the
        // command itself.
        const QByteArray record = HelperRequest::bare(static_cast<HelperRequest::Command>(command));
        if (!valid) {
            QVERIFY(record.isEmpty());
            return;
        }
        QCOMPARE(record.size(), 32009);
        QCOMPARE(commandOf(record), quint32(command));
        // All that follows the command is zero when there is no payload.
        QVERIFY(zeroFrom(record, 4));
        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        QCOMPARE(int(decoded->command), command);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("record");
        const QByteArray good = HelperRequest::bare(HelperRequest::FirewallSupported);
        QTest::newRow("empty") << QByteArray();
        // One byte too few, and in the next row one too many: the size must match exactly.
        QTest::newRow("short") << good.left(32008);
        QTest::newRow("long") << good + '\0';
        QByteArray command4 = good;
        // The three higher command bytes are zero, so changing the lowest one replaces the whole
        // number.
        command4[0] = 4;
        QTest::newRow("command 4") << command4;
        QByteArray command9 = good;
        command9[0] = 9;
        QTest::newRow("command 9") << command9;
        QByteArray highCommand = good;
        // Sets the highest command byte and leaves the 5 in the lowest. A decoder that looked at
        // one byte only would accept this record.
        highCommand[3] = 1;
        QTest::newRow("command 5 + 2^24") << highCommand;

        QByteArray launch = HelperRequest::startProgram(QStringLiteral("x"), false);
        // Byte 4 is the launch flag, and only 0 and 1 are valid there. It is not read as "anything
        // but zero", unlike the result byte of a reply.
        launch[4] = 2;
        QTest::newRow("launch flag 2") << launch;
        QByteArray unterminatedLine = HelperRequest::startProgram(QString(), false);
        // 5 + 32004 = 32009, so the letters run to the very end and the decoder finds no zero
        // unit. The replacement has the same length as what it replaces, so the size stays right.
        unterminatedLine.replace(5, 32004, QByteArray(32004, 'a'));
        QTest::newRow("command line without terminator") << unterminatedLine;
        QByteArray loneSurrogate = HelperRequest::startProgram(QStringLiteral("ab"), false);
        // Bytes 5 and 6 now form the unit D800, the first half of a surrogate pair, and the "b"
        // behind it is no second half.
        loneSurrogate[5] = char(0x00);
        loneSurrogate[6] = char(0xd8);
        QTest::newRow("lone surrogate") << loneSurrogate;

        QByteArray optionByte
            = HelperRequest::firewall(HelperRequest::EnableFirewall, QStringLiteral("1.2.3.4"), {});
        optionByte[32008] = 2;
        QTest::newRow("option byte 2") << optionByte;
        QByteArray listIntoOptions = HelperRequest::firewall(HelperRequest::UpdateFirewall, QString(), {});
        // Fills 4 to 32003, the whole room of the list including its terminator. The decoder must
        // not go on to look for the end of the text in the option bytes from 32004.
        listIntoOptions.replace(4, 32000, QByteArray(32000, '1'));
        QTest::newRow("address list reaching the option bytes") << listIntoOptions;

        QByteArray restoreFlag = HelperRequest::timezone(false, QStringLiteral("UTC"));
        restoreFlag[4] = char(0xff);
        QTest::newRow("restore flag 255") << restoreFlag;
        QByteArray badUtf8 = HelperRequest::timezone(false, QStringLiteral("UTC"));
        // Overwrites the "T" of "UTC". The byte FF never occurs in UTF-8, so the zone must be
        // refused and not decoded with a replacement character.
        badUtf8[6] = char(0xff);
        QTest::newRow("zone not UTF-8") << badUtf8;
        QByteArray unterminatedZone = HelperRequest::timezone(false, QString());
        unterminatedZone.replace(5, 32004, QByteArray(32004, 'z'));
        QTest::newRow("zone without terminator") << unterminatedZone;
    }
    void malformed()
    {
        QFETCH(QByteArray, record);
        QVERIFY(!HelperRequest::decode(record));
    }

    void bytesAfterTheTextAreNotRead()
    {
        QByteArray record = HelperRequest::timezone(false, QStringLiteral("UTC"));
        // The zone takes bytes 5 to 7 and its terminator byte 8, so byte 100 lies in the padding.
        // The encoder writes zeros there, but the decoder does not insist on them.
        record[100] = 'x';
        const auto decoded = HelperRequest::decode(record);
        QVERIFY(decoded);
        QCOMPARE(decoded->zone, QStringLiteral("UTC"));
    }

    void reply_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("result");
        QTest::addColumn<quint32>("value");
        // The length is given because the literals contain zero bytes, at which QByteArray would
        // otherwise stop. Byte 0 is the result, and bytes 1 to 4 are the value.
        QTest::newRow("no") << QByteArray("\x00\x00\x00\x00\x00", 5) << true << 0 << 0u;
        QTest::newRow("yes") << QByteArray("\x01\x00\x00\x00\x00", 5) << true << 1 << 0u;
        QTest::newRow("2 is yes") << QByteArray("\x02\x00\x00\x00\x00", 5) << true << 2 << 0u;
        // Four different bytes, so any mix-up in their order changes the number: 78 56 34 12 must
        // read as 0x12345678.
        QTest::newRow("value little-endian")
            << QByteArray("\x01\x78\x56\x34\x12", 5) << true << 1 << 0x12345678u;
        // The result byte is unsigned: FF must come out as 255, not as -1.
        QTest::newRow("value max") << QByteArray("\xff\xff\xff\xff\xff", 5) << true << 255 << 0xffffffffu;
        QTest::newRow("4 bytes") << QByteArray("\x01\x00\x00\x00", 4) << false << 0 << 0u;
        QTest::newRow("6 bytes") << QByteArray("\x01\x00\x00\x00\x00\x00", 6) << false << 0 << 0u;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0u;
    }
    void reply()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(int, result);
        QFETCH(quint32, value);
        const auto decoded = HelperReply::decode(bytes);
        QCOMPARE(bool(decoded), valid);
        // A refused reply decodes to nothing, so the fields below must not be touched.
        if (!valid)
            return;
        QCOMPARE(int(decoded->result), result);
        QCOMPARE(decoded->succeeded(), result != 0);
        QCOMPARE(decoded->value, value);
        // Encoding must return the same bytes. A result of 2 therefore stays 2 and is not turned
        // into 1, although both mean success.
        QCOMPARE(decoded->encode(), bytes);
    }
};

QTEST_GUILESS_MAIN(TestHelperRequest)
#include "tst_HelperRequest.moc"
